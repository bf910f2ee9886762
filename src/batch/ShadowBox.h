#pragma once
// A formed document shown in a box of a larger page as it shows in a frame of its own. Its
// styles go into a shadow root of the box, so they reach neither the page nor the boxes beside
// it, and its rules for the html and body elements (and :root) apply to stand-ins for those. A
// frame costs the renderer a whole document; a box costs it a few elements.
#include <optional>
#include <string>
#include <string_view>

namespace tsf {

// The box's shadow tree, declared in HTML (a <template shadowroot> element), for a document in
// UTF-8. Nothing when the document needs a frame of its own to show as written: a script, a base
// or a style sheet of its own to load, a body with presentational or event attributes, a
// template element, or raw text or a comment left open that would swallow what follows it.
std::optional<std::string> ShadowBox(std::string_view document);

// `css` with its selectors of the html and body elements and of :root aimed at the stand-ins.
std::string ScopedStyleSheet(std::string_view css);

// The document's DOCTYPE declaration, which sets the mode it renders in; empty without one.
std::string_view DoctypeOf(std::string_view document);

}  // namespace tsf

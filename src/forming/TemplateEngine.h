#pragma once
// Forms one document: a template's bytes with every tag replaced by what it names for the
// current record, written as the template's formed file.
#include "base/DocumentViewer.h"
#include "base/Prompts.h"
#include "base/RegionalSettings.h"
#include "table/TableEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tsf {

struct FormingContext {
  TableEngine& table;
  bool isDos = false;
  const RegionalSettings& regional;
  Clock clock;
  Prompts& prompts;
  DocumentViewer* viewer = nullptr;
};

class TemplateEngine {
 public:
  TemplateEngine();
  ~TemplateEngine();

  // Drops one trailing "/" from template_dir (in the caller's entry; the root keeps it), writes
  // template_dir + "/" + formed_name (an empty template_dir is the current directory) and, with
  // navigate, shows it in the viewer. False, after the "Unable to create file" message, when the
  // file cannot be created or written whole; it is then not shown.
  bool new_file_from_template(FormingContext& context, const std::string& formed_name,
                              std::string& template_dir, const std::string& template_text,
                              std::uint32_t template_size, std::string_view open_marker,
                              char close_char, bool navigate);

  // Forgets what was prepared for earlier templates (a project closed or reopened).
  void Forget();

  // The formed bytes of one document without writing them anywhere; valid until the next call.
  // Each template is taken apart once and kept, keyed by the identity of its bytes (address and
  // size) and the table's field list, so the bytes must not change while they are kept: call
  // Forget() before reusing a template buffer for other text.
  std::string_view Form(FormingContext& context, const std::string& template_text,
                        std::uint32_t template_size, std::string_view open_marker, char close_char);

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace tsf

#pragma once
// What a formed page may load and where it may go. Record values come from tables other people
// write, so a page is kept to what a document shows: the style sheets, pictures and fonts of its
// own folder and the folders below it. It reads no other local file, loads nothing from the
// network and leaves for no remote address; a web address the user clicks opens on the desktop.
#include <QUrl>

namespace tsf {

// What a page asks for, by the kinds WebEngine tells apart.
enum class PageLoad {
  Document,  // the page itself: where a navigation goes, decided by PageNavigation
  Frame,
  Stylesheet,
  Script,
  Image,
  Font,
  Media,
  Icon,
  Other  // a script's reads (XMLHttpRequest, fetch), workers, pings, plugins, web sockets
};

// Whether `target` is a local file inside the folder of the local file `page` or below it, by
// its path as written (a ".." cannot climb out; a link the template's author made is followed).
bool IsInFolderTreeOf(const QUrl& page, const QUrl& target);

// Whether the page at `page` may load `target` as `kind`. A document is any local file. Anything
// else must lie in the page's folder tree: a frame an HTML document and a script a .js file (and
// only while scripts run), so that no data file is read through them; a style sheet, a picture,
// a font, a sound or an icon as it is. What a script reads by itself, never.
bool MayLoad(const QUrl& page, const QUrl& target, PageLoad kind, bool scripts);

// What becomes of a navigation.
enum class NavigationVerdict { Go, OpenOnDesktop, Stay };

// A navigation to `url` in the main frame or a frame. `programs`: the program asked for it (its
// own load, reload or history step). `byUser`: it follows the user's click or key. The program's
// loads of local files go; a page's own navigations of the main frame only on the user's word:
// a local file goes, a web or mail address opens on the desktop. A frame goes to local files
// (what it may show is MayLoad's), never elsewhere.
NavigationVerdict PageNavigation(const QUrl& url, bool mainFrame, bool programs, bool byUser);

}  // namespace tsf

/*
 * Decides from URLs alone what a page may load and where it may go; no file is opened and no state
 * is kept between calls. MayLoad settles the document itself first, then asks IsInFolderTreeOf,
 * then judges by kind and suffix. PageNavigation uses only the local-file and web-or-mail tests,
 * so the folder tree plays no part in it.
 */
#include "viewer/PageAccess.h"

#include <QDir>
#include <QFileInfo>

namespace tsf {
namespace {

// A file of this machine: file: with no host.
bool IsLocalFile(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("file") && url.host().isEmpty();
}

// The path a local file URL names, every "." and ".." resolved; empty for anything else.
QString CleanLocalPath(const QUrl& url) {
  if (!IsLocalFile(url)) return {};
  const QString path = url.toLocalFile();
  if (path.isEmpty() || path.contains(QChar(0))) return {};
  // Works on the text of the path: "/a/b/../c.css" becomes "/a/c.css" before any comparison, and
  // links on disk are not resolved.
  return QDir::cleanPath(path);
}

bool HasSuffix(const QUrl& url, std::initializer_list<const char*> suffixes) {
  const QString suffix = QFileInfo(url.path()).suffix();
  for (const char* s : suffixes)
    if (suffix.compare(QLatin1String(s), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsWebOrMail(const QUrl& url) {
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                           scheme == QLatin1String("mailto"));
}

}  // namespace

bool IsInFolderTreeOf(const QUrl& page, const QUrl& target) {
  const QString pagePath = CleanLocalPath(page), targetPath = CleanLocalPath(target);
  if (pagePath.isEmpty() || targetPath.isEmpty()) return false;
  QString folder = QFileInfo(pagePath).path();
  // The closing slash keeps out siblings with a longer name: for "/a/doc/p.html" the folder is
  // "/a/doc/", which "/a/docs/x.css" does not start with. A page in the root already has it.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return targetPath.startsWith(folder) && targetPath.size() > folder.size();
}

bool MayLoad(const QUrl& page, const QUrl& target, PageLoad kind, bool scripts) {
  if (kind == PageLoad::Document) return IsLocalFile(target);
  // Each kind but Document must pass this before its suffix counts.
  if (!IsInFolderTreeOf(page, target)) return false;
  switch (kind) {
    case PageLoad::Frame: return HasSuffix(target, {"htm", "html", "xhtml"});
    case PageLoad::Script: return scripts && HasSuffix(target, {"js", "mjs"});
    case PageLoad::Stylesheet:
    case PageLoad::Image:
    case PageLoad::Font:
    case PageLoad::Media:
    case PageLoad::Icon: return true;
    case PageLoad::Document:
    case PageLoad::Other: return false;
  }
  return false;
}

NavigationVerdict PageNavigation(const QUrl& url, bool mainFrame, bool programs, bool byUser) {
  const bool local = IsLocalFile(url);
  // A page's own move of the main frame without the user matches neither test and stays.
  if (local && (programs || byUser || !mainFrame)) return NavigationVerdict::Go;
  if (byUser && !local && IsWebOrMail(url)) return NavigationVerdict::OpenOnDesktop;
  return NavigationVerdict::Stay;
}

}  // namespace tsf

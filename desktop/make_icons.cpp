// Writes the program's icon for installation: make_icons FOLDER SIZE... gives
// FOLDER/hicolor/scalable/apps/ID.svg and FOLDER/hicolor/SIZExSIZE/apps/ID.png for each size.
#include "base/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <string>

// Writes the SVG first, then renders one PNG per size argument, stopping at the first file that
// cannot be written and leaving earlier ones in place. A folder without sizes gives just the SVG.
// The exit status is 2 for missing arguments and 1 for a failed write.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_icons FOLDER SIZE...\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor"));
  const QString id = QString::fromLatin1(tsf::kDesktopId);
  // Returns an empty path when the folder cannot be made; opening or saving under an empty name
  // fails in turn, so callers check once.
  const auto place = [&root, &id](const QString& folder, const char* extension) {
    if (!root.mkpath(folder + QStringLiteral("/apps"))) return QString();
    return root.filePath(folder + QStringLiteral("/apps/") + id + QLatin1String(extension));
  };

  QFile svg(place(QStringLiteral("scalable"), ".svg"));
  const std::string text = tsf::ProgramIconSvg();
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      svg.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size())) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(svg.fileName()));
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::stoi(argv[i]);
    // Both %1 markers are replaced, so 48 gives 48x48.
    const QString path = place(QStringLiteral("%1x%1").arg(size), ".png");
    if (!tsf::ProgramIconImage(size).save(path, "PNG")) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

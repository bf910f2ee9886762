#pragma once
// The program's own icon, drawn from one list of shapes on a 256 x 256 grid: as a picture at any
// size (the window's icon, the installed PNG files) and as SVG text (the installed scalable icon),
// so every size shows the same drawing.
#include <QIcon>
#include <QImage>
#include <string>

namespace tsf {

// The freedesktop name of the program: its desktop entry, its icon and its MIME package. The
// build names it (desktop/CMakeLists.txt).
inline constexpr const char* kDesktopId = TSF_DESKTOP_ID;

QImage ProgramIconImage(int size);
QIcon ProgramIcon();
std::string ProgramIconSvg();

}  // namespace tsf

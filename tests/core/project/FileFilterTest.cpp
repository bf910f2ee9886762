// The program's file-dialog filters in the form Qt's file dialog reads: the patterns in the last
// parentheses of each entry, blank-separated, entries joined by ";;".
#include "base/FileFilter.h"

#include <gtest/gtest.h>

namespace tsf {
namespace {

TEST(FileFilter, EveryFilterOfTheProgramListsItsPatterns) {
  const std::pair<const char*, const char*> cases[] = {
      // The open dialog of projects.
      {"Tessaform's projects (*.tsf)|*.tsf", "Tessaform's projects (*.tsf) (*.tsf)"},
      // The project dialog: its table file, its templates and its save dialog.
      {"All supported database formats (*.db, *dbf)|*.db;*dbf",
       "All supported database formats (*.db, *dbf) (*.db *dbf)"},
      {"HTML files (*.htm, *html)|*.htm;*.html;|Text files (*.txt)|*.txt|All files|*.*",
       "HTML files (*.htm, *html) (*.htm *.html);;Text files (*.txt) (*.txt);;All files (*)"},
      {"Tessaform project files|*.tsf", "Tessaform project files (*.tsf)"},
      // Edge forms: blanks around patterns, an entry left without one, a dangling name, Qt's own.
      {"Some| *.a ; ;*.b |None|;|Dangling", "Some (*.a *.b)"},
      {"Qt files (*.x *.y)", "Qt files (*.x *.y)"},
  };
  for (const auto& [filter, qt] : cases)
    EXPECT_EQ(QtFileFilter(QString::fromUtf8(filter)).toStdString(), qt);
}

}  // namespace
}  // namespace tsf

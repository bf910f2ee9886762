#pragma once
// The program writes its file-dialog filters as "Display name|pattern;pattern|Name|pattern";
// Qt's file dialog reads the patterns from the last parentheses of each entry instead.
#include <QString>

namespace tsf {

// Each "name|patterns" pair becomes "name (p1 p2)": the patterns after the "|", split at ";",
// empty ones dropped and "*.*" read as every file, as it means on the platform the filters were
// written for. Entries are joined with ";;". A pair left without a pattern is dropped; a text
// without "|" is taken as already in Qt's form.
QString QtFileFilter(const QString& filter);

}  // namespace tsf

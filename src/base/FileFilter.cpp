/*
 * Rewrites a "|"-separated filter list in the form Qt's file dialog reads, taking the parts two at
 * a time as name and patterns.
 */
#include "base/FileFilter.h"

#include <QStringList>

namespace tsf {

QString QtFileFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  // "Text|*.txt;*.*" becomes "Text (*.txt *)"; a last name with no partner is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'))) {
      const QString p = pattern.trimmed();
      if (p.isEmpty()) continue;
      patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    if (patterns.isEmpty()) continue;
    entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace tsf

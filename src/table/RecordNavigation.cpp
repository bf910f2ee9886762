/*
 * Moves the current record for the navigation commands and for a typed record number. MoveRecord
 * works through the session and re-forms the document afterwards; GoToRecord only positions the
 * table, using ParseRecordNumber for the text. A text that is no number counts as 1, the first
 * record.
 */
#include "table/RecordNavigation.h"

#include "project/ProjectSession.h"
#include "table/TableEngine.h"

#include <limits>

namespace tsf {

void MoveRecord(ProjectSession& session, RecordMove move) {
  if (!session.RequireProject()) return;
  TableEngine& table = session.Table();
  const bool backward = move == RecordMove::First || move == RecordMove::Prior;
  // Already at the end in question, the command stops here and the document is not re-formed
  // either.
  if (backward ? table.Bof() : table.Eof()) return;
  if (table.Active()) {
    switch (move) {
      case RecordMove::First: table.First(); break;
      case RecordMove::Last: table.Last(); break;
      case RecordMove::Prior: table.Prior(); break;
      case RecordMove::Next: table.Next(); break;
    }
  }
  session.Reform();
}

// "$1F" and "0x1F" give 31 and " -5" gives -5; "12a", "5 " and a lone "$" give 1.
int ParseRecordNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
             (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return 1;
  qint64 value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return 1;
    value = value * base + digit;
    // Checked at each digit, so `value` cannot overflow. The extra 1 lets 2147483648 through for
    // the negative limit; without a minus sign the test after the loop refuses it.
    if (value > static_cast<qint64>(std::numeric_limits<int>::max()) + 1) return 1;
  }
  value = negative ? -value : value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return 1;
  return static_cast<int>(value);
}

void GoToRecord(TableEngine& table, const QString& text) {
  table.First();
  const qint64 distance = static_cast<qint64>(ParseRecordNumber(text)) - 1;
  // The distance is taken in 64 bits because the lowest int less one would not fit; it is clamped
  // back to that lowest int.
  table.MoveBy(static_cast<int>(std::max<qint64>(distance, std::numeric_limits<int>::min())));
}

}  // namespace tsf

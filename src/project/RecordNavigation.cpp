/*
 * Moves the table's current record; MoveRecord also has the session form the shown document again,
 * while GoToRecord leaves that to its caller.
 */
#include "project/RecordNavigation.h"

#include "project/ProjectSession.h"
#include "table/TableEngine.h"

#include <limits>

namespace tsf {

void MoveRecord(ProjectSession& session, RecordMove move) {
  if (!session.RequireProject()) return;
  TableEngine& table = session.Table();
  const bool backward = move == RecordMove::First || move == RecordMove::Prior;
  // Already at that end: no move and no re-forming.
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

void GoToRecord(TableEngine& table, int number) {
  table.First();
  // Number 5 moves on by 4. The 64-bit subtraction and the clamp keep the lowest int from
  // overflowing.
  const qint64 distance = static_cast<qint64>(number) - 1;
  table.MoveBy(static_cast<int>(std::max<qint64>(distance, std::numeric_limits<int>::min())));
}

}  // namespace tsf

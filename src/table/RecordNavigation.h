#pragma once
// The record commands of the main window: first, last, prior, next and go to record, each
// followed by the re-forming of the shown document.
#include <QString>

namespace tsf {

class ProjectSession;
class TableEngine;

enum class RecordMove { First, Last, Prior, Next };

// The open-project test, the end flag of the move's direction, the move when the table is
// active, then the re-forming step.
void MoveRecord(ProjectSession& session, RecordMove move);

// The go-to-record dialog's number: leading blanks, an optional sign, decimal digits (or hex
// after "$" or "0x") and nothing after; 1 when the text is not such a number.
int ParseRecordNumber(const QString& text);

// "&Go": the first record, then on by the number less one.
void GoToRecord(TableEngine& table, const QString& text);

}  // namespace tsf

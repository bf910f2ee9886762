#pragma once
// The record commands of the main window: first, last, prior, next and go to record, each
// followed by the re-forming of the shown document.
namespace tsf {

class ProjectSession;
class TableEngine;

enum class RecordMove { First, Last, Prior, Next };

// The open-project test, the end flag of the move's direction, the move when the table is
// active, then the re-forming step.
void MoveRecord(ProjectSession& session, RecordMove move);

// "&Go": the first record, then on by the number less one.
void GoToRecord(TableEngine& table, int number);

}  // namespace tsf

#pragma once
// Projects for the record command tests: a people table (NAME, AGE, SALARY, BORN, ACTIVE) with
// three records in each kind of store, a template that shows every field, and the answers to
// the modal dialogs the commands show.
#include "MainFormFixture.h"

#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tsf::test {

enum class Store { Dbf, Paradox, Sqlite };

// The people table in `folder`, a project over it with the one template, opened through the
// Open command. The formed file reads "NAME|AGE|SALARY|BORN|ACTIVE".
// A DOS project (IsDOS=1) keeps its table's text in code page 866.
void OpenPeople(MainFormFixture& f, const QString& folder, Store store, bool dos = false);
// A project over a table given by the fixture's store factory (any database and table name).
void OpenProjectOver(MainFormFixture& f, const QString& folder, const QString& templateText);
QString FormedText(MainFormFixture& f, const QString& folder);

// Runs `answer` once `dialog` is up (from inside the command that shows it modally).
template <class Dialog>
void WhenShown(Dialog* dialog, std::function<void()> answer) {
  QTimer::singleShot(0, dialog, [dialog, answer] {
    QTRY_VERIFY(dialog->isVisible());
    answer();
  });
}

}  // namespace tsf::test

// Adding, searching and browsing records through the real main window, with scripted prompts:
// records typed in and formed on every kind of table, refused values that keep the dialog open,
// the search found and not found, and the table browser's keys, buttons and ways of closing.
#include "RecordProjects.h"
#include "WindowTestMain.h"
#include "app/TsfApplication.h"
#include "base/AnsiText.h"
#include "table/MemoryBackend.h"
#include "table/RecordGrid.h"
#include "table/ScanProgress.h"
#include "table/TBrowseForm.h"
#include "table/TInsertRecordForm.h"
#include "table/TSearchForm.h"
#include "table/TableGridModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

namespace tsf::test {
namespace {

// Drives the add, search and browse dialogs through the main window's actions and compares the
// results with the table, the page formed from the current record, the viewer's calls and the
// prompts raised. A dialog's script is handed to WhenShown before the action that opens the
// dialog, because the checks after the trigger rely on the dialog having been answered and closed
// by then. Scripts mostly store what they see in locals, and the test body compares those
// afterwards. The form pointers are shared by all tests, while each test makes its own fixture
// and, where it opens a table, its own temporary directory.
const QString kErrorCaption = QString::fromLatin1(kApplicationTitle);

// Column 2 holds the value; columns 0 and 1 hold the field name and the type hint. The text goes
// straight into the item without opening an editor, so the item must already exist.
void Type(QTableWidget* grid, int row, const QString& text) { grid->item(row, 2)->setText(text); }
QString Cell(QTableWidget* grid, int row, int column) { return grid->item(row, column)->text(); }

// Types the values (one a field, empty: left alone) and presses OK.
void AddWith(const QStringList& values) {
  // The list is captured by copy because AddWith returns before the dialog appears.
  WhenShown(InsertRecordForm, [values] {
    // Row 0 is the heading, so value i belongs to row i + 1. A list shorter than the table leaves
    // the remaining rows untouched: {"Added", "5"} fills NAME and AGE only.
    for (int i = 0; i < values.size(); ++i)
      Type(InsertRecordForm->InsertRecordStringGrid, i + 1, values[i]);
    InsertRecordForm->OKButton->click();
  });
}

// Types the criteria and presses OK; `prepare` sets the options first.
void SearchWith(const QStringList& criteria, std::function<void()> prepare = {}) {
  // Both arguments are copied into the script, since it runs after this function has returned.
  // What `prepare` itself captures by reference must still live when the dialog opens.
  WhenShown(SearchForm, [criteria, prepare] {
    // A default-constructed std::function tests false, so callers without options skip this step.
    if (prepare) prepare();
    for (int i = 0; i < criteria.size(); ++i)
      Type(SearchForm->SearchRecordStringGrid, i + 1, criteria[i]);
    SearchForm->OKButton->click();
  });
}

// Rows and columns count from 0 here while record numbers count from 1: GridIndex(1, 0) is the
// first field of record 2.
QModelIndex GridIndex(int row, int column) { return BrowseForm->GridModel()->index(row, column); }

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. Q_OBJECT in a .cpp file is why the generated .moc file is
// included at the end.
class RecordCommandsTest final : public QObject {
  Q_OBJECT

 private slots:
  void aTypedRecordIsAddedAndFormed_data() {
    QTest::addColumn<int>("store");
    // The store travels through the data table as an int and is cast back to Store when the
    // project is opened.
    QTest::newRow("dBase") << int(Store::Dbf);
    QTest::newRow("Paradox") << int(Store::Paradox);
    QTest::newRow("SQLite") << int(Store::Sqlite);
  }

  void aTypedRecordIsAddedAndFormed() {
    QFETCH(int, store);
    // Declared before the fixture, so it is destroyed after it: the directory outlives the window
    // that has its table open.
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store(store));
    // Forming record 1 first gives a known starting point: the five fields in order, joined by
    // bars.
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Ivanov|42|1234.5|05.03.70|True"));
    QStringList rows;
    // The grid is read in full before anything is typed, so the rows show the dialog as it opened,
    // with an empty value column.
    WhenShown(InsertRecordForm, [&rows] {
      QTableWidget* grid = InsertRecordForm->InsertRecordStringGrid;
      for (int r = 0; r < grid->rowCount(); ++r)
        rows << Cell(grid, r, 0) + " / " + Cell(grid, r, 1) + " / " + Cell(grid, r, 2);
      // The values are typed in forms that differ from what is formed later: "$1F" is hexadecimal
      // for 31, "01/02/2003" comes out as 01.02.03, and " t " with its blanks counts as True.
      for (const auto& [row, text] :
           {std::pair{1, "Kuznetsov"}, {2, "$1F"}, {3, "12.5"}, {4, "01/02/2003"}, {5, " t "}})
        Type(grid, row, QString::fromLatin1(text));
      InsertRecordForm->OKButton->click();
    });
    // Forgets the calls made while opening and forming, so that only those caused by the add are
    // compared below.
    f.viewer.calls.clear();
    f.Action("Addnewrecord1")->trigger();
    QCOMPARE(rows, QStringList({"Field name / Type of value / Value of field in adding record",
                                "NAME / Text / ", QStringLiteral("AGE / Integer (325) / "),
                                "SALARY / Float (1.45078) / ", "BORN / dd.mm.yy or yyyy / ",
                                "ACTIVE / True or False / "}));
    // back() on an empty container is undefined, and the message argument may be evaluated even
    // when the check passes, hence the second test for empty.
    QVERIFY2(f.prompts.shown.empty(),
             qPrintable(f.prompts.shown.empty() ? QString() : f.prompts.shown.back().text));
    // The table starts with three records; the added one becomes the current record, number 4.
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("4"));
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Kuznetsov|31|12.5|01.02.03|True"));
    QCOMPARE(f.viewer.calls, QStringList({"Refresh"}));
    QCOMPARE(f.Form().MyTable.RecordCount(), 4);
  }

  void aRefusedValueKeepsTheDialogOpenWithItsText_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The trailing blank alone makes this value invalid, and the message quotes it with the blank
    // kept.
    QTest::newRow("integer with a blank") << 2 << "12 "
                                          << "'12 ' is not a valid integer value for field AGE";
    QTest::newRow("integer text") << 2 << "abc"
                                  << "'abc' is not a valid integer value for field AGE";
    // 99999999999 is all digits but exceeds 2147483647, the largest signed 32-bit value, so it
    // gets the same message as plain text.
    QTest::newRow("integer beyond 32 bits") << 2 << "99999999999"
                                            << "'99999999999' is not a valid integer value for field AGE";
    QTest::newRow("float text") << 3 << "abc"
                                << "'abc' is not a valid floating point value for field SALARY";
    QTest::newRow("date") << 4 << "1.2.2003"
                          << "'1.2.2003' is not a valid date and time for field BORN";
    // 1000 is a valid integer, so it passes the conversion and is refused only on storing, as four
    // digits do not fit a width of 3. That is why its message differs from the others.
    QTest::newRow("store refusal") << 2 << "1000"
                                   << "Value 1000 does not fit field AGE (width 3)";
  }

  void aRefusedValueKeepsTheDialogOpenWithItsText() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Dbf);
    bool open = false;
    QStringList kept;
    // Capturing by reference works because the trigger below runs the script while these locals
    // are still in scope.
    WhenShown(InsertRecordForm, [&] {
      QTableWidget* grid = InsertRecordForm->InsertRecordStringGrid;
      Type(grid, 1, QStringLiteral("Kept"));
      Type(grid, row, typed);
      // The refusal's prompt is answered by the fixture within this click, so the next lines see
      // the dialog as the refusal left it.
      InsertRecordForm->OKButton->click();
      open = InsertRecordForm->isVisible();
      // One cell that was valid and the one refused: both must survive, so the user need not type
      // the record again.
      kept = QStringList{Cell(grid, 1, 2), Cell(grid, row, 2)};
      // Only the wrong value is typed again.
      Type(grid, row, row == 4 ? QStringLiteral("01.02.2003") : QStringLiteral("5"));
      InsertRecordForm->OKButton->click();
    });
    f.Action("Addnewrecord1")->trigger();
    QVERIFY(open);
    QCOMPARE(kept, QStringList({"Kept", typed}));
    // Exactly one prompt also proves that the second OK, with the corrected value, raised none.
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown.front().text, message);
    QCOMPARE(f.prompts.shown.front().caption, kErrorCaption);
    QCOMPARE(f.prompts.shown.front().icon, PromptIcon::Error);
    QCOMPARE(f.Form().MyTable.RecordCount(),
             4);  // the refused try stored nothing, the second one record
    // Only NAME is compared, because the other fields depend on which row of test data was typed.
    QCOMPARE(FormedText(f, dir.path()).section(QLatin1Char('|'), 0, 0), QStringLiteral("Kept"));

    QStringList values;
    // Opens the dialog a second time to show that the values of the previous record do not linger
    // in the grid.
    WhenShown(InsertRecordForm, [&values] {
      for (int r = 1; r < InsertRecordForm->InsertRecordStringGrid->rowCount(); ++r)
        values << Cell(InsertRecordForm->InsertRecordStringGrid, r, 2);
      InsertRecordForm->CancelButton->click();
    });
    f.viewer.calls.clear();
    f.Action("Addnewrecord1")->trigger();
    QCOMPARE(values, QStringList({"", "", "", "", ""}));
    QVERIFY(f.viewer.calls.isEmpty());  // Cancel forms nothing
  }

  void searchFindsTheRecordOrGoesBack() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Dbf);
    // Moves to record 2, which makes the proposed start number 3, the record after the current
    // one.
    f.Action("Forward1")->trigger();
    bool fromFirst = false, numberOff = false;
    QString start;
    // The criterion is lower case while the record holds "Sidorov", so the match must ignore case.
    SearchWith({"sidorov"}, [&] {
      fromFirst = SearchForm->SearchCheckBox->isChecked();
      // With the box checked the number cannot be edited, yet it is already filled in for when the
      // box is cleared.
      numberOff = !SearchForm->Edit1->isEnabled() && !SearchForm->Label1->isEnabled();
      start = SearchForm->Edit1->text();
    });
    f.Action("Searchrecord1")->trigger();
    QVERIFY(fromFirst);
    QVERIFY(numberOff);
    QCOMPARE(start, QStringLiteral("3"));
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("3"));
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Sidorov|30|||"));
    QVERIFY(f.prompts.shown.empty());

    f.Action("Backward1")->trigger();  // on record 2
    // Blank criteria match anything, so only ACTIVE is compared. Starting on record 2 and ending
    // on record 1 shows that the search really began at the first record.
    SearchWith({"", "", "", "", "true"});
    f.Action("Searchrecord1")->trigger();
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("1"));

    // Puts the table on record 2 before the failing search: neither the first nor the last record,
    // so a position left behind by the scan would show up in the counter.
    f.Action("Forward1")->trigger();
    SearchWith({"nobody"});
    f.Action("Searchrecord1")->trigger();
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown.back().text, QStringLiteral("No records matching search criteria!"));
    QCOMPARE(f.prompts.shown.back().caption, QStringLiteral("Information"));
    QCOMPARE(f.prompts.shown.back().icon, PromptIcon::Information);
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("2"));
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Petrov|7|0.25|31.12.01|False"));
  }

  // Without "&Search from 1st record" the search starts after the current record, so the current
  // record itself is not found.
  void theStartNumberCountsOnlyWithoutSearchingFromTheFirst() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Paradox);
    bool numberOn = false;
    SearchWith({"Ivanov"}, [&numberOn] {
      // Clearing the box makes the start number count. On record 1 the search begins at 2, so the
      // only "Ivanov", record 1, is passed over and the prompt appears.
      SearchForm->SearchCheckBox->click();
      numberOn = SearchForm->Edit1->isEnabled() && SearchForm->Label1->isEnabled();
    });
    f.Action("Searchrecord1")->trigger();
    QVERIFY(numberOn);
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("1"));

    bool checkedAgain = false;
    // The previous search cleared the box; opening the dialog again must find it checked, and the
    // same criterion then matches record 1.
    SearchWith({"Ivanov"},
               [&checkedAgain] { checkedAgain = SearchForm->SearchCheckBox->isChecked(); });
    f.Action("Searchrecord1")->trigger();
    QVERIFY(checkedAgain);
    // The count is still one because the prompt of the first search stays in the list.
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});  // found this time
  }

  void theSearchBoxIsCheckedAgainEvenWithoutAProject() {
    MainFormFixture f;
    f.Show();
    // No dialog is open here: the click changes the state of the hidden form, as an earlier search
    // would have left it.
    SearchForm->SearchCheckBox->click();
    QVERIFY(SearchForm->Edit1->isEnabled());
    // With no project open the action ends in a notice, but the box and the two controls tied to
    // it are reset all the same.
    f.Action("Searchrecord1")->trigger();
    QVERIFY(SearchForm->SearchCheckBox->isChecked());
    QVERIFY(!SearchForm->Edit1->isEnabled());
    QVERIFY(!SearchForm->Label1->isEnabled());
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown.front().caption, QStringLiteral("Notice"));
  }

  // A long search shows its progress and stops on Esc; the table goes back, with no message.
  void aLongSearchCanBeCancelled() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    // The factory ignores both of its arguments and serves rows from memory. None of the 200000
    // rows matches, so the scan lasts long enough for the timer to act.
    f.Form().MyTable.SetBackendFactory([](const std::string&, const std::string&) {
      std::vector<Record> rows(200000, Record{FieldValue::Text("Filler")});
      return std::make_unique<MemoryBackend>(
          std::vector<FieldDef>{{"NAME", FieldType::ftString, 20}}, rows);
    });
    OpenProjectOver(f, dir.path(), QStringLiteral("![NAME]"));
    f.Action("Forward1")->trigger();
    // A delay of 0 brings the progress window up without waiting. The setting is static and
    // outlives this test, so it is put back before the first check, since a failing check returns
    // at once.
    ScanProgress::SetDelay(0);
    bool pressed = false;
    QTimer escape;
    // The timer can fire only when the search lets events through, so the key press also proves
    // that the window stays responsive during the scan.
    connect(&escape, &QTimer::timeout, this, [&pressed, &escape] {
      auto* progress = SearchForm->findChild<QProgressDialog*>(QStringLiteral("SearchProgress"));
      // Until the progress window exists and is visible the tick does nothing, and the timer tries
      // again.
      if (!progress || !progress->isVisible()) return;
      QTest::keyClick(progress, Qt::Key_Escape);
      pressed = true;
      escape.stop();
    });
    escape.start(0);
    SearchWith({"nobody"});
    f.Action("Searchrecord1")->trigger();
    ScanProgress::SetDelay(400);
    // Stops the timer if the progress window never appeared; the check on `pressed` then reports
    // it.
    escape.stop();
    QVERIFY(pressed);
    QVERIFY2(f.prompts.shown.empty(),
             qPrintable(f.prompts.shown.empty() ? QString() : f.prompts.shown.back().text));
    // The outcome tells a cancelled search from one that found nothing, which would have shown a
    // message.
    QCOMPARE(SearchForm->Outcome(), SearchOutcome::Cancelled);
    QCOMPARE(f.Form().CounterLabel->text(), QStringLiteral("2"));
  }

  void theBrowserSharesTheWidthsAndPostsAnEditOnClose_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("&Close") << false;
    QTest::newRow("close box") << true;
  }

  void theBrowserSharesTheWidthsAndPostsAnEditOnClose() {
    QFETCH(bool, closeBox);
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Dbf);
    QList<int> widths;
    QString counter;
    DataSetState state = DataSetState::Browse;
    WhenShown(BrowseForm, [&] {
      for (int c = 0; c < 5; ++c) widths << BrowseForm->BrowseDBGrid->columnWidth(c);
      // Selecting a grid row moves the table too: row 1 makes the main window's counter read 2
      // while the browser is still open.
      BrowseForm->BrowseDBGrid->setCurrentIndex(GridIndex(1, 0));
      counter = f.Form().CounterLabel->text();
      // Setting a cell only puts the table in edit state; nothing is posted until the row is left
      // or the browser closes.
      BrowseForm->GridModel()->setData(GridIndex(1, 0), QStringLiteral("Petrova"), Qt::EditRole);
      state = f.Form().MyTable.State();
      if (closeBox)
        BrowseForm->close();
      else
        BrowseForm->CloseButton->click();
    });
    f.viewer.calls.clear();
    f.Action("Browse1")->trigger();
    // Five fields of 37 bytes together: 73 characters shared, 14 each.
    for (int i = 0; i < 5; ++i) QCOMPARE(f.Form().MyTable.Fields(i).DisplayWidth(), 14);
    // A column is 14 average characters wide plus 6 pixels, so the expected value follows the font
    // instead of being a fixed number.
    const int expected = 14 * QFontMetrics(BrowseForm->BrowseDBGrid->font()).averageCharWidth() + 6;
    QCOMPARE(widths, QList<int>({expected, expected, expected, expected, expected}));
    QCOMPARE(counter, QStringLiteral("2"));
    QCOMPARE(state, DataSetState::Edit);
    // Back in browse state after closing, and the formed text below carries the new name: the edit
    // was posted, not dropped.
    QCOMPARE(f.Form().MyTable.State(), DataSetState::Browse);
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Petrova|7|0.25|31.12.01|False"));
    QCOMPARE(f.viewer.calls, QStringList({"Refresh"}));
    QVERIFY(f.prompts.shown.empty());
  }

  // Columns fit their texts in a locale whose short date is long (C: "5 Mar 1970"): the
  // browser's date column and the record dialogs' "Type of value".
  void datesAndTheirHintsFitTheirColumns() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Dbf);
    const RegionalSettings c = RegionalSettings::FromLocale(QLocale::c());
    // Set on the table after it was opened, so the browser must work out its widths from the
    // settings in force when it is shown.
    f.Form().MyTable.SetRegionalSettings(c);
    int width = 0;
    QString born;
    WhenShown(BrowseForm, [&] {
      width = BrowseForm->BrowseDBGrid->columnWidth(3);
      born = BrowseForm->GridModel()->data(GridIndex(0, 3), Qt::DisplayRole).toString();
      BrowseForm->CloseButton->click();
    });
    f.Action("Browse1")->trigger();
    // The blank proves that the long date format is in use; with the short one the width check
    // would pass without testing anything.
    QVERIFY2(born.contains(QLatin1Char(' ')), qPrintable(born));
    QVERIFY(width > QFontMetrics(BrowseForm->BrowseDBGrid->font()).horizontalAdvance(born));

    // Created without a parent, so nothing else owns the grid and the test deletes it.
    QTableWidget* grid = MakeRecordGrid(nullptr, "TypeGrid");
    FillRecordGrid(*grid, f.Form().MyTable, c, QStringLiteral("Value"));
    // Row 4 is BORN, the fourth field below the heading, and column 1 is its type hint.
    const QString hint = grid->item(4, 1)->text();
    QVERIFY2(hint.startsWith(QStringLiteral("d mmm yyyy")), qPrintable(hint));
    QVERIFY(grid->columnWidth(1) > QFontMetrics(grid->font()).horizontalAdvance(hint));
    delete grid;
  }

  // A large table's browser shows the first screen's rows at once and every row right after;
  // a current record beyond that screen has every row at once. Ctrl+End reaches the last record.
  void theBrowserShowsEveryRowAndFollowsTheTable() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    f.Form().MyTable.SetBackendFactory([](const std::string&, const std::string&) {
      std::vector<Record> rows;
      for (int i = 1; i <= 1000; ++i) rows.push_back({FieldValue::Text("row" + std::to_string(i))});
      return std::make_unique<MemoryBackend>(
          std::vector<FieldDef>{{"NAME", FieldType::ftString, 20}}, rows);
    });
    OpenProjectOver(f, dir.path(), QStringLiteral("![NAME]"));
    QList<int> rows;
    QString last;
    WhenShown(BrowseForm, [&] {
      // Read before control returns to the event loop, so it counts only the rows of the first
      // portion, 128.
      rows << BrowseForm->GridModel()->rowCount();
      // Keeps processing events until the remaining rows have arrived or the wait times out.
      QTRY_COMPARE(BrowseForm->GridModel()->rowCount(), 1000);
      QTest::keyClick(BrowseForm->BrowseDBGrid, Qt::Key_End, Qt::ControlModifier);
      // The same record counted two ways: grid row 999 from 0, record number 1000 from 1.
      rows << BrowseForm->BrowseDBGrid->currentIndex().row() << f.Form().MyTable.RecNo();
      last = BrowseForm->GridModel()->data(GridIndex(999, 0), Qt::DisplayRole).toString();
      BrowseForm->CloseButton->click();
    });
    f.Action("Browse1")->trigger();
    QCOMPARE(rows, QList<int>({128, 999, 1000}));
    QCOMPARE(last, QStringLiteral("row1000"));
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("row1000"));

    f.Form().MyTable.First();
    // 499 steps from the first record lead to record 500, row 499. That lies beyond the first 128
    // rows, so the browser must open with all 1000 to be able to select it.
    f.Form().MyTable.MoveBy(499);
    WhenShown(BrowseForm, [&] {
      rows << BrowseForm->GridModel()->rowCount() << BrowseForm->BrowseDBGrid->currentIndex().row();
      f.Action("Forward1")->trigger();  // the table moves: the grid follows
      rows << BrowseForm->BrowseDBGrid->currentIndex().row();
      BrowseForm->CloseButton->click();
    });
    f.Action("Browse1")->trigger();
    // The first three entries belong to the first opening; the rest are the row count, the
    // selected row, and the row after the move forward.
    QCOMPARE(rows.mid(3), QList<int>({1000, 499, 500}));
  }

  // A refused Post on "&Close" is shown, and the change dropped: no record stays in edit state.
  void aRefusedPostOnCloseLeavesNothingInEdit() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Dbf);
    WhenShown(BrowseForm, [] {
      BrowseForm->BrowseDBGrid->setCurrentIndex(GridIndex(1, 1));
      // The model takes 1000 because it is an integer; the width of 3 is checked only at the post,
      // which the close button sets off.
      BrowseForm->GridModel()->setData(GridIndex(1, 1), QStringLiteral("1000"), Qt::EditRole);
      BrowseForm->CloseButton->click();
    });
    f.Action("Browse1")->trigger();
    // The refusal does not hold the browser open, unlike the new-record dialog, which stays up
    // with its text.
    QVERIFY(!BrowseForm->isVisible());
    QCOMPARE(f.prompts.shown.size(), std::size_t{1});
    QCOMPARE(f.prompts.shown.front().text,
             QStringLiteral("Value 1000 does not fit field AGE (width 3)"));
    QCOMPARE(f.prompts.shown.front().caption, kErrorCaption);
    QCOMPARE(f.Form().MyTable.State(), DataSetState::Browse);
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Petrov|7|0.25|31.12.01|False"));
  }

  void insAddsARowThatGoesUnchangedAndCtrlDelAsksFirst() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Paradox);
    QList<int> rows;
    QList<int> counts;
    DataSetState inserting = DataSetState::Browse;
    bool escaped = false;
    WhenShown(BrowseForm, [&] {
      QTableView* grid = BrowseForm->BrowseDBGrid;
      TableEngine& table = f.Form().MyTable;
      grid->setFocus();
      // Ins on row 0 adds the new row at the end, not at the selected place: four rows, with row 3
      // selected.
      QTest::keyClick(grid, Qt::Key_Insert);
      rows << BrowseForm->GridModel()->rowCount() << grid->currentIndex().row();
      inserting = table.State();
      grid->setCurrentIndex(GridIndex(0, 0));  // left unchanged: the new row goes
      rows << BrowseForm->GridModel()->rowCount() << grid->currentIndex().row();
      // A real change this time, so that Esc has something to undo; the cell must read "Ivanov"
      // again.
      BrowseForm->GridModel()->setData(GridIndex(0, 0), QStringLiteral("Changed"), Qt::EditRole);
      QTest::keyClick(grid, Qt::Key_Escape);  // drops the change, the browser stays
      escaped = BrowseForm->isVisible() && table.State() == DataSetState::Browse &&
                BrowseForm->GridModel()->data(GridIndex(0, 0), Qt::DisplayRole) ==
                    QStringLiteral("Ivanov");
      // The answers are used in order: the first Ctrl+Del is cancelled and leaves 3 records, the
      // second is confirmed and leaves 2.
      f.prompts.answers = {PromptAnswer::Cancel, PromptAnswer::Ok};
      QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
      counts << static_cast<int>(table.RecordCount());
      QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
      counts << static_cast<int>(table.RecordCount()) << BrowseForm->GridModel()->rowCount();
      BrowseForm->CloseButton->click();
    });
    f.Action("Browse1")->trigger();
    QCOMPARE(rows, QList<int>({4, 3, 3, 0}));
    QCOMPARE(inserting, DataSetState::Insert);
    QVERIFY(escaped);
    QCOMPARE(counts, QList<int>({3, 2, 2}));
    QCOMPARE(f.prompts.shown.size(), std::size_t{2});
    for (const ShownMessage& m : f.prompts.shown) {
      QCOMPARE(m.text, QStringLiteral("Delete record?"));
      QCOMPARE(m.caption, QStringLiteral("Confirm"));
      QCOMPARE(m.icon, PromptIcon::Question);
      QCOMPARE(m.buttons, PromptButtons::OkCancel);
    }
    // With record 1 deleted, the one that followed it has become current and is formed.
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Petrov|7|0.25|31.12.01|False"));
  }

  void addAndSearchFromInsideTheBrowser() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    OpenPeople(f, dir.path(), Store::Sqlite);
    QList<int> afterAdd, afterSearch;
    bool stillOpen = false;
    WhenShown(BrowseForm, [&] {
      TableEngine& table = f.Form().MyTable;
      // Scripts nest: the inner dialog's script is set while the browser's own is running, right
      // before the button that opens that dialog.
      AddWith({"Added", "5"});
      BrowseForm->BitBtn1->click();
      stillOpen = BrowseForm->isVisible();
      // The added record is grid row 3 and record number 4, so the grid and the table agree on the
      // position.
      afterAdd << BrowseForm->GridModel()->rowCount()
               << BrowseForm->BrowseDBGrid->currentIndex().row() << table.RecNo();
      SearchWith({"petrov"});
      BrowseForm->BitBtn2->click();
      afterSearch << BrowseForm->BrowseDBGrid->currentIndex().row() << table.RecNo();
      BrowseForm->CloseButton->click();
    });
    // Opening the project has made calls of its own; they are dropped so that the single refresh
    // on closing can be counted.
    f.viewer.calls.clear();
    f.Action("Browse1")->trigger();
    QVERIFY(stillOpen);
    QCOMPARE(afterAdd, QList<int>({4, 3, 4}));
    QCOMPARE(afterSearch, QList<int>({1, 2}));
    QCOMPARE(f.viewer.calls, QStringList({"Refresh"}));  // formed once, when the browser closed
    QCOMPARE(FormedText(f, dir.path()), QStringLiteral("Petrov|7|0.25|31.12.01|False"));
    QVERIFY(f.prompts.shown.empty());
  }

  // A DOS table's text is shown decoded from code page 866 and stored encoded to it, in the
  // browser and in the new-record dialog alike.
  void aDosTablesTextIsShownAndStoredInItsCharset() {
    QTemporaryDir dir;
    MainFormFixture f;
    f.Show();
    // The last argument asks for the DOS variant of the table, whose text is kept in code page
    // 866.
    OpenPeople(f, dir.path(), Store::Dbf, true);
    const QString petrov = QStringLiteral("\u041F\u0435\u0442\u0440\u043E\u0432");  // Петров
    const QString sidorova =
        QStringLiteral("\u0421\u0438\u0434\u043E\u0440\u043E\u0432\u0430");  // Сидорова
    QString shown;
    WhenShown(BrowseForm, [&] {
      BrowseForm->GridModel()->setData(GridIndex(0, 0), petrov, Qt::EditRole);
      BrowseForm->BrowseDBGrid->setCurrentIndex(GridIndex(1, 0));  // leaving the row posts it
      shown = BrowseForm->GridModel()->data(GridIndex(0, 0), Qt::DisplayRole).toString();
      BrowseForm->CloseButton->click();
    });
    f.Action("Browse1")->trigger();
    QCOMPARE(shown, petrov);
    // Leaving the edited row made record 2 current, so the table must go back before NAME is read.
    f.Action("Gotofirstrecord1")->trigger();
    // AsString gives the stored bytes, which must be the encoded form, while the grid above showed
    // the decoded text.
    QCOMPARE(f.Form().MyTable.FieldByName("NAME").AsString(), ToOem(petrov));
    QCOMPARE(FormedText(f, dir.path()), petrov + QStringLiteral("|42|1234.5|05.03.70|True"));

    AddWith({sidorova});
    f.Action("Addnewrecord1")->trigger();
    QCOMPARE(f.Form().MyTable.FieldByName("NAME").AsString(), ToOem(sidorova));
    QCOMPARE(FormedText(f, dir.path()), sidorova + QStringLiteral("||||"));
  }

  // With the demo open, the three keys show their dialogs.
  void theDemosKeysShowTheDialogs() {
    QTemporaryDir dir;
    const QString examples = QStringLiteral(TSF_SOURCE_DIR "/examples/");
    // The demo runs on copies in the temporary directory, so the example files themselves are not
    // touched.
    for (const char* file :
         {"letter.htm", "envelope.htm", "form.htm", "clients.dbf", "clients.dbt"})
      QVERIFY(QFile::copy(examples + QLatin1String(file),
                          dir.path() + QLatin1Char('/') + QLatin1String(file)));
    QFile in(examples + QStringLiteral("demo.tsf.in"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QFile out(dir.path() + QStringLiteral("/demo.tsf"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The project template names its directory by a placeholder; replacing it with the temporary
    // path makes the project use the copies.
    out.write(in.readAll().replace("@TSF_EXAMPLES_DIR@", dir.path().toUtf8()));
    // Closing flushes the file, which must be complete before the application opens it.
    out.close();
    ::setenv("TEMP", dir.path().toUtf8().constData(), 1);
    MainFormFixture f;
    f.Show();
    // Answers the file prompt of the open action, which would otherwise have no path to return.
    f.prompts.paths.push_back(out.fileName());
    f.Action("Openproject1")->trigger();
    QVERIFY(f.prompts.shown.empty());
    // Each key goes to the main window, active again after the dialog before; the dialog is
    // answered once it is up.
    auto press = [&f](Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> answer) {
      // Shortcuts work only in the active window, and closing a dialog does not guarantee that the
      // main window is active again.
      QApplication::setActiveWindow(&f.Form());
      QVERIFY(QTest::qWaitForWindowActive(&f.Form()));
      // The script has to be set before the key is sent, because the dialog is opened and answered
      // within the key click.
      answer();
      QTest::keyClick(&f.Form(), key, modifiers);
    };
    QStringList shown;
    press(Qt::Key_A, Qt::AltModifier, [&shown] {
      WhenShown(InsertRecordForm, [&shown] {
        shown << InsertRecordForm->windowTitle() + ' ' +
                     QString::number(InsertRecordForm->InsertRecordStringGrid->rowCount());
        InsertRecordForm->CancelButton->click();
      });
    });
    // SearchWith sets its own script, so it is called directly instead of being wrapped in
    // WhenShown. The title is noted before the criterion is typed.
    press(Qt::Key_S, Qt::AltModifier,
          [&shown] { SearchWith({"Petrov"}, [&shown] { shown << SearchForm->windowTitle(); }); });
    press(Qt::Key_B, Qt::ControlModifier, [&shown] {
      WhenShown(BrowseForm, [&shown] {
        shown << BrowseForm->windowTitle() + ' ' +
                     QString::number(BrowseForm->GridModel()->rowCount());
        BrowseForm->CloseButton->click();
      });
    });
    const int fields = f.Form().MyTable.FieldCount();
    // The new-record grid has one row more than the table has fields, for its heading, while the
    // browser's row count equals the record count. Both are taken from the open table, so changes
    // to the demo data do not break the test.
    QCOMPARE(shown,
             QStringList({"New record " + QString::number(fields + 1), "Search record",
                          "Browse table " + QString::number(f.Form().MyTable.RecordCount())}));
  }
};

}  // namespace
}  // namespace tsf::test

TSF_WINDOW_TEST_MAIN(tsf::test::RecordCommandsTest)
#include "RecordCommandsTest.moc"

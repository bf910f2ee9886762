// Record navigation, document switching and Print All on an open project.
#include "FileSizeLimit.h"
#include "SessionFixture.h"
#include "base/IntegerText.h"
#include "project/DocumentSwitching.h"
#include "project/PrintAll.h"
#include "project/RecordNavigation.h"

namespace tsf::test {
namespace {

class DocumentCommands : public SessionFixture {
 protected:
  // Builds the list "a;b;c", with the separators inside the first two Path arguments. The viewer's
  // calls are cleared last, so a test counts only what its own commands cause. A failed ASSERT
  // here leaves this helper but not the calling test.
  void OpenThree() {
    Template("t/a.htm", "A");
    Template("t/b.htm", "B");
    Template("t/c.htm", "C");
    OpenByDialog(Project("p.tsf", "Demo", Path("t/a.htm;") + Path("t/b.htm;") + Path("t/c.htm")));
    ASSERT_TRUE(session->IsProjectOpen());
    viewer.calls.clear();
  }
  // In a folder with no earlier formed files the number equals the document's zero-based index, so
  // Formed(0) belongs to template a.
  std::string Formed(int n) {
    return FileText(Path(QStringLiteral("t/TSF formed file %1.htm").arg(n)));
  }
  QUrl FormedUrl(int n) {
    return QUrl::fromLocalFile(Path(QStringLiteral("t/TSF formed file %1.htm").arg(n)));
  }

  RecordingShell shell;
};

TEST_F(DocumentCommands, WithoutAProjectEveryCommandShowsTheNoticeAndDoesNothingElse) {
  // The common function type lets one loop run commands with different parameters. The prompts are
  // cleared before each, so exactly one notice must come from every command.
  const std::function<void()> commands[] = {[&] { MoveRecord(*session, RecordMove::First); },
                                            [&] { MoveRecord(*session, RecordMove::Last); },
                                            [&] { MoveRecord(*session, RecordMove::Prior); },
                                            [&] { MoveRecord(*session, RecordMove::Next); },
                                            [&] { SwitchToPreviousDocument(*session, shell); },
                                            [&] { SwitchToNextDocument(*session, shell); },
                                            [&] { PrintAllDocuments(*session); }};
  for (const auto& command : commands) {
    prompts.shown.clear();
    command();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(
        prompts.shown[0].text,
        QStringLiteral("There is not opened any table. You should open or create a project before "
                       "working with tables!"));
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Notice"));
    EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Information);
  }
  EXPECT_TRUE(viewer.calls.isEmpty());
  EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(DocumentCommands, NavigationFollowsTheEndFlagsAndReformsOnlyTheCurrentDocument) {
  OpenThree();
  // Right after the open the first record is current and Bof is set: first does nothing.
  MoveRecord(*session, RecordMove::First);
  // Prior is held back by the same flag as First, so neither command forms the document or
  // refreshes the viewer.
  MoveRecord(*session, RecordMove::Prior);
  EXPECT_TRUE(viewer.calls.isEmpty());

  // Only a refresh is expected, not a navigation: the formed file keeps its name and just its
  // content changes.
  MoveRecord(*session, RecordMove::Next);
  EXPECT_EQ(view.counterLabel, QStringLiteral("2"));
  EXPECT_EQ(Formed(0), "A: Petrov of Omsk");
  EXPECT_EQ(Formed(1), "");  // the other documents are formed when shown
  EXPECT_EQ(viewer.calls, QStringList{QStringLiteral("Refresh")});

  // Reaching record 3 does not set Eof yet. The flag is set only by a further move that finds no
  // next record, so one more Next still does work.
  MoveRecord(*session, RecordMove::Next);  // onto the last record
  EXPECT_EQ(view.counterLabel, QStringLiteral("3"));
  EXPECT_FALSE(table.Eof());
  MoveRecord(*session, RecordMove::Next);  // runs the move: Eof set, formed again
  EXPECT_TRUE(table.Eof());
  // One call for each of the three Next commands, including the one that stayed on record 3.
  EXPECT_EQ(viewer.calls.size(), 3);
  MoveRecord(*session, RecordMove::Next);  // now nothing at all
  MoveRecord(*session, RecordMove::Last);
  EXPECT_EQ(viewer.calls.size(), 3);
  EXPECT_EQ(Formed(0), "A: Sidorov of Kursk");

  // Adds the fourth viewer call. The Prior after it must leave the count at four.
  MoveRecord(*session, RecordMove::First);
  EXPECT_EQ(view.counterLabel, QStringLiteral("1"));
  EXPECT_EQ(Formed(0), "A: Ivanov of Tver");
  MoveRecord(*session, RecordMove::Prior);  // Bof was set by first: nothing
  EXPECT_EQ(viewer.calls.size(), 4);
}

TEST_F(DocumentCommands, ADocumentNotWrittenWholeIsReportedAndNotShown) {
  OpenThree();
  {
    FileSizeLimit full(8);  // the disk fills up after 8 bytes
    ASSERT_TRUE(full.Active());
    // The text for record 2, "A: Petrov of Omsk", has 17 bytes, so it cannot fit into 8 and the
    // write fails partway.
    MoveRecord(*session, RecordMove::Next);
  }
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, QStringLiteral("Unable to create file ") +
                                       Path("t/TSF formed file 0.htm") + QStringLiteral("!"));
  EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Error"));
  EXPECT_TRUE(viewer.calls.isEmpty());  // the viewer keeps what it showed, not a cut file
}

TEST_F(DocumentCommands, GoToRecordReadsTheNumberLikeTheDialogSays) {
  OpenThree();
  // Three records are available, so 0 and -5 end at the first and 99 at the last. A leading blank,
  // a plus sign and the hexadecimal forms $2 and 0x3 are read, but a trailing blank makes the text
  // unreadable. The last number overflows and ends at 1 instead of 3, so it counts as unreadable
  // too.
  const std::pair<const char*, int> cases[] = {
      {"", 1},   {"abc", 1}, {"0", 1},  {"-5", 1},  {"99", 3}, {"2", 2},
      {" 3", 3}, {"3 ", 1},  {"$2", 2}, {"0x3", 3}, {"+2", 2}, {"99999999999", 1}};
  for (const auto& [text, recNo] : cases) {
    // Starts each case from record 3, so a result of 1 or 2 can only come from the jump itself.
    table.Last();
    GoToRecord(table, TextToInteger(QString::fromLatin1(text)).value_or(1));
    EXPECT_EQ(table.RecNo(), recNo) << '"' << text << '"';
    EXPECT_EQ(view.counterLabel, QString::number(recNo)) << '"' << text << '"';
  }
}

TEST_F(DocumentCommands, SwitchingFormsTheChosenDocumentForTheCurrentRecord) {
  OpenThree();
  // Leaves the first record before switching, so document 2 must be formed from Petrov and not
  // from the record that was current at the open.
  MoveRecord(*session, RecordMove::Next);
  viewer.calls.clear();
  SwitchToNextDocument(*session, shell);
  EXPECT_EQ(state.CurrentDocument, 1);
  EXPECT_EQ(view.documentLabel, QStringLiteral("Doc. 2 of 3"));
  EXPECT_EQ(Formed(1), "B: Petrov of Omsk");
  EXPECT_EQ(viewer.lastUrl, FormedUrl(1));

  SwitchToNextDocument(*session, shell);
  // The index stays at 2 and the label at "Doc. 3 of 3". The shell has recorded a single beep, so
  // the switch just before it made none.
  SwitchToNextDocument(*session, shell);  // the last one: beep, nothing else
  EXPECT_EQ(state.CurrentDocument, 2);
  EXPECT_EQ(view.documentLabel, QStringLiteral("Doc. 3 of 3"));
  EXPECT_EQ(shell.calls, QStringList{QStringLiteral("Beep warning")});

  // Takes a zero-based index, while the label counts from one.
  SwitchToDocument(*session, 0);
  EXPECT_EQ(view.documentLabel, QStringLiteral("Doc. 1 of 3"));
  SwitchToPreviousDocument(*session, shell);  // the first one: beep
  EXPECT_EQ(state.CurrentDocument, 0);
  EXPECT_EQ(shell.calls.size(), 2);

  // Choosing the shown document again forms it again for the current record.
  MoveRecord(*session, RecordMove::Next);
  SwitchToDocument(*session, 0);
  EXPECT_EQ(Formed(0), "A: Sidorov of Kursk");
  EXPECT_EQ(viewer.lastUrl, FormedUrl(0));
}

// With a single template there is no neighbour in either direction, so both commands beep and the
// viewer is not touched.
TEST_F(DocumentCommands, OneTemplateOrAMismatchedListOnlyBeeps) {
  Template("t/a.htm", "A");
  OpenByDialog(Project("p.tsf", "Demo", Path("t/a.htm")));
  viewer.calls.clear();
  SwitchToPreviousDocument(*session, shell);
  SwitchToNextDocument(*session, shell);
  EXPECT_EQ(shell.calls.size(), 2);
  EXPECT_TRUE(viewer.calls.isEmpty());
  EXPECT_EQ(view.documentLabel, QStringLiteral("Doc. 1 of 1"));

  // Now two entries are listed for one template. A switch by the list alone would go to index 1,
  // for which no template exists, so the command must beep and keep index 0.
  view.documents << QStringLiteral("stray");
  SwitchToNextDocument(*session, shell);
  EXPECT_EQ(shell.calls.size(), 3);
  EXPECT_EQ(state.CurrentDocument, 0);
}

TEST_F(DocumentCommands, PrintAllAsksForEachDocumentThenAboutReprinting) {
  OpenThree();
  // Puts index 1 in front, so the end of the test can tell a return to the current document from a
  // stop at the first or last one.
  SwitchToNextDocument(*session, shell);  // document 2 is the current one
  viewer.calls.clear();
  const QString wait = QStringLiteral(
      "\n(Wait until previous document will be printed (if it's being printed) and then answer)");
  // First round: document 1 yes, 2 no, 3 yes, then yes to re-printing. Second round: Cancel at
  // document 1 skips the other two and goes straight to the re-print question, where No ends the
  // command.
  prompts.answers = {PromptAnswer::Yes,    PromptAnswer::No,
                     PromptAnswer::Yes,    PromptAnswer::Yes,  // re-print
                     PromptAnswer::Cancel, PromptAnswer::No};
  PrintAllDocuments(*session);

  QStringList questions;
  for (const auto& m : prompts.shown) {
    questions << m.text;
    EXPECT_EQ(m.caption, QStringLiteral("Print All process"));
    EXPECT_EQ(m.icon, PromptIcon::Question);
  }
  // The waiting text is left out for document 1 of either round, as no earlier document of that
  // round can still be printing.
  EXPECT_EQ(questions,
            (QStringList{
                QStringLiteral("Print document 1?"), QStringLiteral("Print document 2?") + wait,
                QStringLiteral("Print document 3?") + wait, QStringLiteral("Re-print documents?"),
                QStringLiteral("Print document 1?"), QStringLiteral("Re-print documents?")}));
  EXPECT_EQ(prompts.shown[0].buttons, PromptButtons::YesNoCancel);
  EXPECT_EQ(prompts.shown[3].buttons, PromptButtons::YesNo);
  // Documents 1 and 3 of the first round. The refused document and the cancelled round print
  // nothing.
  EXPECT_EQ(viewer.calls.filter(QStringLiteral("PrintImmediately")).size(), 2);
  EXPECT_EQ(viewer.calls.first(), QStringLiteral("Navigate ") + FormedUrl(0).toString());
  // Afterwards the current document is shown again with its label.
  EXPECT_EQ(state.CurrentDocument, 1);
  EXPECT_EQ(view.documentLabel, QStringLiteral("Doc. 2 of 3"));
  EXPECT_EQ(viewer.calls.last(), QStringLiteral("Navigate ") + FormedUrl(1).toString());
  // Document 3 had not been shown before, so its text was formed by Print All, still for the first
  // record, since printing does not move the table.
  EXPECT_EQ(Formed(2), "C: Ivanov of Tver");
}

}  // namespace
}  // namespace tsf::test

// Opening, closing and tearing down projects: messages, window texts, state and files on disk.
#include "SessionFixture.h"

#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tsf::test {
namespace {

const QString kNameMessage = QStringLiteral(
    "Incorrect project name (empty string or absent). May be incorrect ini file. Process stopped. "
    "Project will not be opened.");
const QString kTableMessage =
    QStringLiteral("An error occured while opening table or database. Opening process canceled.");
// One text covers several causes: a template that is missing, one that cannot be read, a pipe in
// its place, and an empty template list.
const QString kTemplateMessage = QStringLiteral(
    "Was unable to open some files mentioned in selected project. Possibly they do not exist. "
    "Please correct your .tsf file or re-create project. PROJECT WILL NOT BE OPENED.");
const QString kLockMessage = QStringLiteral(
    "This project may be already opened or you didn't finish previous work session properly. If "
    "second, please delete all \"TSF formed file *.*\" from templates' directories of the last "
    "opened by you project.");

// One row of the outcome table. The rows are filled by position, so a new field goes at the end or
// has to be added to every row.
struct OpenCase {
  const char* name;
  // Prepares the files and starts the request.
  std::function<void(SessionFixture&)> run;
  QString message;  // empty: no message
  PromptIcon icon;
  bool opened;
  // One even when nothing is open, because the empty state still holds a single template entry.
  int templateCount;
  // The test puts a lock file in place before each run. It survives a request that ends before a
  // project file is read, is gone after a refused project, and is written anew by a successful
  // open.
  bool lockFile;
  int formedFiles;  // in the folder "t"
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
// Without it the struct would be shown as raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenOutcome : public SessionFixture, public ::testing::WithParamInterface<OpenCase> {};

// The closing semicolon leaves an empty last element, which must not count as a fourth template.
const QString kThree = QStringLiteral("t/a.htm;t/b.htm;t/c.htm;");

void ThreeTemplates(SessionFixture& f) {
  f.Template("t/a.htm", "A");
  f.Template("t/b.htm", "B");
  f.Template("t/c.htm", "C");
}

// Declared early because the helper below uses it before its definition.
QString Abs(SessionFixture& f, const QString& list);

// Template b exists but cannot be read: a socket cannot be opened at all, and a pipe would
// block whoever opens it for reading.
void SecondTemplateUnreadable(SessionFixture& f, bool pipe) {
  f.Template("t/a.htm", "A");
  f.Template("t/c.htm", "C");
  const std::string b = ToPath(f.Path(QStringLiteral("t/b.htm")));
  if (pipe) {
    // ASSERT macros return from the function at once, so they need a void function. On a failure
    // here the project is not opened at all.
    ASSERT_EQ(::mkfifo(b.c_str(), 0644), 0);
  } else {
    // Zeroed first, since the copy below brings no terminating zero of its own.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, which leaves at least one zero byte after the copied path.
    ASSERT_LT(b.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, b.c_str(), b.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the socket's entry in the folder. Closing the descriptor afterwards
    // does not remove it, so the template's path exists when the project is opened.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  f.OpenByDialog(f.Project("p.tsf", "Demo", Abs(f, kThree)));
}

// Makes every named entry absolute and leaves empty ones empty: "t/a.htm;" becomes the full path
// of a.htm followed by the same semicolon. Passing an empty entry to Path would put a folder into
// the template list.
QString Abs(SessionFixture& f, const QString& list) {
  QStringList out;
  for (const QString& e : list.split(QLatin1Char(';'))) out << (e.isEmpty() ? e : f.Path(e));
  return out.join(QLatin1Char(';'));
}

// The texts used here are defined above in the same source file, so they are initialized before
// this table copies them.
const OpenCase kOpenCases[] = {
    {"DialogCancelled",
     [](SessionFixture& f) { f.OpenByDialog({}); },
     {},
     PromptIcon::None,
     false,
     1,
     true,
     0},
    {"FavoritePathGone",
     [](SessionFixture& f) {
       // With this flag set, Open takes the path from the state and asks no file question. A file
       // that is gone ends the request without a message.
       f.state.ReopenRequested = true;
       f.state.RequestedPath = ToPath(f.Path("gone.tsf"));
       f.session->Open();
     },
     {},
     PromptIcon::None,
     false,
     1,
     true,
     0},
    {"CommandLineFileMissing",
     [](SessionFixture& f) {
       // Builds a new session with the argument. The argument is opened by the first display of
       // the start page, and the message repeats the name as it was typed.
       f.MakeSession({QStringLiteral("missing.tsf")});
       f.session->StartPageDisplay();
     },
     QStringLiteral("File missing.tsf does not exist!"), PromptIcon::Error, false, 1, true, 0},
    {"EmptyName",
     [](SessionFixture& f) {
       ThreeTemplates(f);
       f.OpenByDialog(f.Project("p.tsf", "", Abs(f, kThree)));
     },
     kNameMessage, PromptIcon::Error, false, 1, false, 0},
    {"BlankName",
     [](SessionFixture& f) {
       ThreeTemplates(f);
       // A name of blanks is refused just like an empty one, so it is trimmed before the test for
       // emptiness.
       f.OpenByDialog(f.Project("p.tsf", " \t ", Abs(f, kThree)));
     },
     kNameMessage, PromptIcon::Error, false, 1, false, 0},
    {"TableCannotBeOpened",
     [](SessionFixture& f) {
       ThreeTemplates(f);
       // All three templates exist, yet no formed file is expected: the table is opened before any
       // template is turned into a file.
       f.OpenByDialog(f.Project("p.tsf", "Demo", Abs(f, kThree), "nosuchtable"));
     },
     kTableMessage, PromptIcon::Error, false, 1, false, 0},
    {"SecondOfThreeTemplatesMissing",
     [](SessionFixture& f) {
       f.Template("t/a.htm", "A");
       f.Template("t/c.htm", "C");
       // Templates are handled in list order. The file formed for a is there when b fails, and c
       // is not reached, which gives the count of one.
       f.OpenByDialog(f.Project("p.tsf", "Demo", Abs(f, kThree)));
     },
     kTemplateMessage, PromptIcon::Error, false, 1, false, 1},
    {"SecondOfThreeTemplatesUnreadable",
     [](SessionFixture& f) { SecondTemplateUnreadable(f, false); }, kTemplateMessage,
     PromptIcon::Error, false, 1, false, 1},
    {"SecondOfThreeTemplatesAPipe", [](SessionFixture& f) { SecondTemplateUnreadable(f, true); },
     kTemplateMessage, PromptIcon::Error, false, 1, false, 1},
    {"EmptyTemplateList",
     [](SessionFixture& f) { f.OpenByDialog(f.Project("p.tsf", "Demo", QStringLiteral("  "))); },
     kTemplateMessage, PromptIcon::Error, false, 1, false, 0},
    {"Success",
     [](SessionFixture& f) {
       ThreeTemplates(f);
       f.OpenByDialog(f.Project("p.tsf", "Demo", Abs(f, kThree)));
     },
     {},
     PromptIcon::None,
     true,
     3,
     true,
     3},
};

TEST_P(OpenOutcome, LeavesTheExpectedStateAndFiles) {
  const OpenCase& c = GetParam();
  // Gives every case a lock file with foreign content, so the checks can tell an untouched one
  // from a removed or rewritten one.
  WriteFile(LockPath(), "Other project\r\n");  // a lock file of some earlier run
  c.run(*this);

  if (c.message.isEmpty()) {
    // The streamed part is evaluated only when the check fails, that is when the list is not
    // empty, so front() is not called on an empty list.
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text.toStdString();
  } else {
    ASSERT_EQ(prompts.shown.size(), 1u);
    // A refused table adds the store's reason after the message.
    const QString text = prompts.shown[0].text;
    // Only this message has a changing tail. The text is split at the first blank line: the part
    // before it must match exactly, the rest only has to mention the table's name.
    if (c.message == kTableMessage) {
      EXPECT_EQ(text.section(QStringLiteral("\n\n"), 0, 0), kTableMessage);
      EXPECT_TRUE(text.section(QStringLiteral("\n\n"), 1).contains(QStringLiteral("nosuchtable")))
          << text.toStdString();
    } else {
      EXPECT_EQ(text, c.message);
    }
    EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(prompts.shown[0].icon, c.icon);
  }
  EXPECT_EQ(session->IsProjectOpen(), c.opened);
  EXPECT_EQ(state.TemplateCount(), c.templateCount);
  EXPECT_EQ(Exists(LockPath()), c.lockFile);
  // Counts the reserved files as well, including those that are still empty.
  EXPECT_EQ(FormedFilesIn(QStringLiteral("t")).size(), c.formedFiles);
  EXPECT_EQ(state.CurrentDocument, 0);
  if (c.opened) {
    EXPECT_EQ(view.status, QStringLiteral("Project \"Demo\" is opened."));
    EXPECT_EQ(view.caption, QStringLiteral("Tessaform - v.2.00 -- Project \"Demo\""));
    EXPECT_EQ(view.recordLabel, QStringLiteral("Record:"));
    EXPECT_EQ(view.counterLabel, QStringLiteral("1"));
    EXPECT_EQ(view.documentLabel, QStringLiteral("Doc. 1 of 3"));
    EXPECT_EQ(view.documents,
              (QStringList{QStringLiteral("Document#1"), QStringLiteral("Document#2"),
                           QStringLiteral("Document#3")}));
    EXPECT_EQ(state.ProjectName, "Demo");
    EXPECT_EQ(state.ProjectFileName, ToPath(Path("p.tsf")));
    EXPECT_EQ(state.RequestedPath, ToPath(Path("p.tsf")));
    EXPECT_EQ(FileText(LockPath()), "Demo\r\n");
    EXPECT_EQ(FileText(Path("t/TSF formed file 0.htm")), "A: Ivanov of Tver");
    // Empty but present: the open reserves a file for each template and fills only the first, as
    // the others are formed when shown.
    EXPECT_EQ(FileText(Path("t/TSF formed file 1.htm")), "");
    EXPECT_EQ(viewer.lastUrl, QUrl::fromLocalFile(Path("t/TSF formed file 0.htm")));
  } else {
    EXPECT_EQ(view.status, kNoProjectStatus);
    EXPECT_TRUE(view.recordLabel.isEmpty());
    EXPECT_TRUE(view.counterLabel.isEmpty());
    EXPECT_TRUE(view.documentLabel.isEmpty());
    EXPECT_TRUE(view.documents.isEmpty());
    EXPECT_TRUE(state.ProjectFileName.empty());
    // A favorite whose file is gone leaves the request as the favorites dialog set it.
    EXPECT_EQ(state.RequestedPath.empty(), std::string(c.name) != "FavoritePathGone");
  }
}

// The returned text becomes part of the test's name, so case names must be unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OpenOutcome, ::testing::ValuesIn(kOpenCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

class Session : public SessionFixture {};

TEST_F(Session, StartPageDisplayShowsTheStartPageAndMakesTheEmptyState) {
  session->StartPageDisplay();
  EXPECT_EQ(viewer.calls,
            QStringList{QStringLiteral("Navigate ") +
                        QUrl::fromLocalFile(Path("app/StartPage/NoDocument.htm")).toString()});
  EXPECT_EQ(state.TemplateCount(), 1);
  EXPECT_FALSE(state.CommandLineOpen);
  // No argument was given, so there was no startup open that could be marked as done.
  EXPECT_FALSE(state.StartupOpenDone);
}

// The lock file of the running project is found again by the second open. That causes a warning
// and not a refusal, and the project is opened afresh.
TEST_F(Session, ReopeningTheOpenProjectWarnsAndReservesAgain) {
  Template("t/a.htm", "A");
  const QString project = Project("p.tsf", "Demo", Path("t/a.htm"));
  OpenByDialog(project);
  // Leaves the first record, so the last check can see that reopening starts from it again.
  table.Next();
  OpenByDialog(project);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, kLockMessage);
  EXPECT_EQ(prompts.shown[0].caption, QStringLiteral("Warning"));
  EXPECT_EQ(prompts.shown[0].icon, PromptIcon::Information);
  EXPECT_TRUE(session->IsProjectOpen());
  // One file with number 0, so the reopened project did not leave its old file behind and take
  // number 1.
  EXPECT_EQ(FormedFilesIn(QStringLiteral("t")),
            QStringList{QStringLiteral("TSF formed file 0.htm")});
  EXPECT_EQ(FileText(Path("t/TSF formed file 0.htm")), "A: Ivanov of Tver");  // first record again
}

// The first project's formed files and lock file are cleared away before the second looks for a
// lock file. Otherwise the same warning as for reopening would appear.
TEST_F(Session, OpeningAnotherProjectDeletesTheFormedFilesOfTheFirstWithoutWarning) {
  Template("a/x.htm", "X");
  Template("b/y.htm", "Y");
  OpenByDialog(Project("a.tsf", "A", Path("a/x.htm")));
  OpenByDialog(Project("b.tsf", "B", Path("b/y.htm")));
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_TRUE(FormedFilesIn(QStringLiteral("a")).isEmpty());
  EXPECT_EQ(FormedFilesIn(QStringLiteral("b")).size(), 1);
  EXPECT_EQ(FileText(LockPath()), "B\r\n");
  EXPECT_EQ(view.caption, QStringLiteral("Tessaform - v.2.00 -- Project \"B\""));
}

TEST_F(Session, FormedFileNumbersAreTheFirstFreeOnes) {
  Template("t/a.htm", "A");
  Template("t/b.htm", "B");
  // Occupies number 0 with a file the session did not make. It must be passed over and keep its
  // content.
  WriteFile(Path("t/TSF formed file 0.htm"), "left from an earlier run");
  OpenByDialog(
      Project("p.tsf", "Demo", Path("t/a.htm") + ";" + Path("t/b.htm") + ";" + Path("t/a.htm")));
  ASSERT_TRUE(session->IsProjectOpen());
  EXPECT_EQ(state.Templates[0].formedName, "TSF formed file 1.htm");
  EXPECT_EQ(state.Templates[1].formedName, "TSF formed file 2.htm");
  // Entries 0 and 2 use the same template but get separate files, so each document of the list has
  // its own output.
  EXPECT_EQ(state.Templates[2].formedName, "TSF formed file 3.htm");  // the same template again
  EXPECT_EQ(FileText(Path("t/TSF formed file 0.htm")), "left from an earlier run");
}

TEST_F(Session, CloseAndTeardownLeaveNoFormedFileAndNoLockFile) {
  ThreeTemplates(*this);
  OpenByDialog(Project("p.tsf", "Demo", Abs(*this, kThree)));
  ASSERT_EQ(FormedFilesIn(QStringLiteral("t")).size(), 3);
  // Cleaning up has to cope with a formed file that is already gone: no message, and the remaining
  // files are still deleted.
  QFile::remove(Path("t/TSF formed file 1.htm"));  // deleted by hand meanwhile
  session->Close();
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_TRUE(FormedFilesIn(QStringLiteral("t")).isEmpty());
  EXPECT_FALSE(Exists(LockPath()));
  EXPECT_EQ(view.status, kNoProjectStatus);
  EXPECT_EQ(view.caption, QStringLiteral("Tessaform - v.2.00"));
  EXPECT_TRUE(view.documents.isEmpty());
  EXPECT_TRUE(state.ProjectName.empty());
  EXPECT_FALSE(table.Active());
  // Closing brings the start page back, so the viewer no longer points at a deleted formed file.
  EXPECT_EQ(viewer.lastUrl, QUrl::fromLocalFile(Path("app/StartPage/NoDocument.htm")));

  // Opens the project again so that Teardown is tried with a project open and no Close before it.
  OpenByDialog(Project("p.tsf", "Demo", Abs(*this, kThree)));
  session->Teardown();
  EXPECT_TRUE(FormedFilesIn(QStringLiteral("t")).isEmpty());
  EXPECT_FALSE(Exists(LockPath()));
}

// The two calls differ here: Close returns without touching anything when no project is open,
// while Teardown removes the lock file whoever wrote it.
TEST_F(Session, CloseWithoutAProjectDoesNothingAndTeardownStillRemovesTheLockFile) {
  WriteFile(LockPath(), "Another copy\r\n");
  session->Close();
  EXPECT_TRUE(Exists(LockPath()));
  EXPECT_TRUE(viewer.calls.isEmpty());
  session->Teardown();
  EXPECT_FALSE(Exists(LockPath()));
}

TEST_F(Session, CloseKeepsTheProjectOpenWhenThePendingChangeIsRefused) {
  auto backend =
      std::make_unique<MemoryBackend>(std::vector<FieldDef>{{"NAME", FieldType::ftString, 20}},
                                      std::vector<Record>{{FieldValue::Text("Ivanov")}});
  // Ownership passes to the table with the first open. The plain pointer stays usable while the
  // table holds the backend, and is needed to arm the refusal later.
  MemoryBackend* raw = backend.get();
  // The factory moves the only backend out, so it can serve just one open. A second call would
  // hand over a null pointer.
  table.SetBackendFactory(
      [&](const std::string&, const std::string&) { return std::move(backend); });
  Template("t/a.htm", "A");
  OpenByDialog(Project("p.tsf", "Demo", Path("t/a.htm")));
  // Leaves a change that has not been posted. Closing the project must try to write it, and the
  // armed refusal makes that write fail.
  table.Edit();
  table.FieldByName("NAME").SetAsString("Changed");
  raw->RefuseNextWrite("Record locked by another user");
  // The error reaches the caller before anything is taken down, so name, path and lock file are
  // all still in place and the user can correct the record.
  EXPECT_THROW(session->Close(), TableError);
  EXPECT_TRUE(session->IsProjectOpen());
  EXPECT_EQ(state.ProjectName, "Demo");
  EXPECT_EQ(state.RequestedPath, ToPath(Path("p.tsf")));
  EXPECT_TRUE(Exists(LockPath()));
}

TEST_F(Session, TemplateWithoutFolderIsFormedInTheCurrentDirectory) {
  // The current directory belongs to the whole process. The bare name is looked up there, and the
  // formed file goes there too, because the template's dir is empty.
  QDir::setCurrent(Path(QString()));
  Template("bare.htm", "Bare");
  OpenByDialog(Project("p.tsf", "Demo", QStringLiteral("bare.htm")));
  ASSERT_TRUE(session->IsProjectOpen());
  EXPECT_EQ(state.Templates[0].dir, "");
  EXPECT_EQ(FileText(Path("TSF formed file 0.htm")), "Bare: Ivanov of Tver");
}

TEST_F(Session, CommandLineOpenTakesARelativeNameFromTheCurrentDirectory) {
  Template("t/a.htm", "A");
  // Two projects share the file name and differ in their Name value, so ProjectName tells which of
  // them was opened.
  Project("sub/proj.tsf", "Sub", Path("t/a.htm"));
  Project("proj.tsf", "Here", Path("t/a.htm"));
  QDir::setCurrent(Path(QString()));

  MakeSession({QStringLiteral("proj.tsf")});
  session->StartPageDisplay();
  // A bare file name is completed with the current directory. The second half of the test shows
  // that an argument with a folder part is kept as typed.
  EXPECT_EQ(state.RequestedPath, ToPath(Path("proj.tsf")));
  EXPECT_EQ(state.ProjectName, "Here");
  // Done is set and the pending request is cleared, which keeps the argument from being opened a
  // second time.
  EXPECT_TRUE(state.StartupOpenDone);
  EXPECT_FALSE(state.CommandLineOpen);

  // A later start-page display (after a close) never opens the argument again.
  session->Close();
  EXPECT_FALSE(session->IsProjectOpen());

  // A default state stands for a new program start. Without it StartupOpenDone would still be true
  // and the second argument would be ignored. AppDir is carried over because the start page is
  // found through it.
  ProjectState fresh;
  fresh.AppDir = state.AppDir;
  state = fresh;
  MakeSession({QStringLiteral("sub/proj.tsf")});
  session->StartPageDisplay();
  EXPECT_EQ(state.RequestedPath, "sub/proj.tsf");
  EXPECT_EQ(state.ProjectName, "Sub");
}

// Only a single argument is taken as a project. With two, neither a message nor a file question
// appears and the startup open is not marked as done.
TEST_F(Session, TwoArgumentsOpenNothing) {
  MakeSession({QStringLiteral("a.tsf"), QStringLiteral("b.tsf")});
  session->StartPageDisplay();
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_TRUE(prompts.fileRequests.empty());
  EXPECT_FALSE(state.StartupOpenDone);
}

// A table of a database: closing the database connection closes it.
class DatabaseTable final : public TableBackend {
 public:
  DatabaseTable()
      : rows_({{"NAME", FieldType::ftString, 20}},
              {{FieldValue::Text("Ivanov")}, {FieldValue::Text("Petrov")}}) {}
  const std::vector<FieldDef>& Fields() const override { return rows_.Fields(); }
  std::int64_t RecordCount() override { return rows_.RecordCount(); }
  void ReadRecord(std::int64_t index, Record& out) override { rows_.ReadRecord(index, out); }
  std::int64_t AppendRecord(const Record& values) override { return rows_.AppendRecord(values); }
  void UpdateRecord(std::int64_t index, const Record& values) override {
    rows_.UpdateRecord(index, values);
  }
  void DeleteRecord(std::int64_t index) override { rows_.DeleteRecord(index); }
  // This answer lets the table depend on the database connection, so a connection closed too early
  // would show up in the test below.
  bool IsDatabase() const override { return true; }

 private:
  MemoryBackend rows_;
};

TEST_F(Session, CancellingTheOpenDialogLeavesADatabaseProjectAsItWas) {
  // Creates a new backend on each call, so unlike a factory that moves a single one out it can
  // serve repeated opens.
  table.SetBackendFactory(
      [](const std::string&, const std::string&) { return std::make_unique<DatabaseTable>(); });
  Template("t/a.htm", "A");
  // Written by hand because the project must say IsTable=0 and name a database.
  WriteFile(Path("p.tsf"),
            "[Project]\r\nName=Db\r\n[DataStorage]\r\nIsTable=0\r\nDatabaseFilename=db\r\n"
            "TableFilename=people\r\n[DocumentTemplate]\r\nFilename=" +
                ToPath(Path("t/a.htm")) + "\r\n");
  OpenByDialog(Path("p.tsf"));
  ASSERT_TRUE(session->IsProjectOpen());
  ASSERT_TRUE(state.UsesDatabase);

  // An empty path stands for a cancelled dialog. The open project and its database must not be
  // closed before a file has really been chosen.
  OpenByDialog({});
  EXPECT_TRUE(session->IsProjectOpen());
  EXPECT_TRUE(table.Active());
  EXPECT_TRUE(state.UsesDatabase);
  // Moving on and reading Petrov shows that the table still works and had stayed on its first
  // record, which an Active flag alone would not prove.
  table.Next();
  EXPECT_EQ(table.FieldByName("NAME").AsString(), "Petrov");
}

TEST_F(Session, OpenDialogAsksWithItsTitleFilterAndFolder) {
  // Called directly with no reopen request pending, so the session has to ask for a file and the
  // request can be examined.
  session->Open();
  ASSERT_EQ(prompts.fileRequests.size(), 1u);
  EXPECT_EQ(prompts.fileRequests[0].title, QStringLiteral("Open existing project"));
  // The description and the pattern are separated by a bar in the request, and the test expects
  // that form unchanged.
  EXPECT_EQ(prompts.fileRequests[0].filter, QStringLiteral("Tessaform's projects (*.tsf)|*.tsf"));
  EXPECT_EQ(prompts.fileRequests[0].directory, Path(QStringLiteral("app/")));
}

}  // namespace
}  // namespace tsf::test

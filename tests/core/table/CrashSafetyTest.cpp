// A record that Post stored survives the process: a child appends and posts records, reports
// each, and is killed with SIGKILL as soon as it has reported the last; the table then holds
// every record whole and is not damaged.
#include "TableTestSupport.h"
#include "table/DbfBackend.h"
#include "table/ParadoxBackend.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tsf::test {
namespace {

constexpr int kPosted = 3;

std::string Name(int i) { return "record " + std::to_string(i); }
// Longer than a Paradox memo's leader and a dBase memo block, so it lives in the memo file.
std::string Memo(int i) { return std::string(700, static_cast<char>('a' + i)) + Name(i); }

// Runs in the child: posts kPosted records, writes each one's number to `report`, then waits
// to be killed. Never returns.
[[noreturn]] void PostThenWait(const std::string& database, const std::string& table, int report) {
  int status = 0;
  try {
    auto t = OpenEngine(database, table);
    for (int i = 1; i <= kPosted; ++i) {
      t->Append();
      t->FieldByName("NAME").SetAsString(Name(i));
      t->FieldByName("NOTE").SetAsString(Memo(i));
      t->Post();
      if (::write(report, &i, sizeof i) != sizeof i) _exit(4);
    }
    for (;;) ::pause();
  } catch (...) {
    status = 3;
  }
  _exit(status);
}

// Forks the child, kills it the moment it reports its last post, and gives the last number
// it reported.
int PostAndKill(const std::string& database, const std::string& table) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    PostThenWait(database, table, pipeFds[1]);
  }
  ::close(pipeFds[1]);
  int last = 0, n = 0;
  while (last < kPosted && ::read(pipeFds[0], &n, sizeof n) == sizeof n) last = n;
  ::kill(child, SIGKILL);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child ended by itself: " << status;
  return last;
}

void ExpectEveryRecordWhole(const std::string& database, const std::string& table) {
  auto t = OpenEngine(database, table);
  ASSERT_EQ(t->RecordCount(), kPosted);
  for (int i = 1; i <= kPosted; ++i, t->Next()) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t->FieldByName("NAME").AsString(), Name(i));
    EXPECT_EQ(t->FieldByName("NOTE").AsString(), Memo(i));
  }
}

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string In(const char* name) const { return dir_.path().toStdString() + "/" + name; }
  QTemporaryDir dir_;
};

TEST_F(CrashSafety, DbaseTableWithMemos) {
  const std::string path = In("t.dbf");
  CreateDbfTable(path, {{"NAME", 'C', 20}, {"NOTE", 'M'}});
  ASSERT_EQ(PostAndKill("", path), kPosted);
  ExpectEveryRecordWhole("", path);
  // The header's count and the file's length agree: header, the records, the end mark.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const auto size = static_cast<std::uint64_t>(in.tellg());
  unsigned char head[12];
  in.seekg(0);
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const std::uint32_t count =
      head[4] | head[5] << 8 | head[6] << 16 | static_cast<std::uint32_t>(head[7]) << 24;
  const std::uint64_t records =
      (head[8] | head[9] << 8) + std::uint64_t{count} * (head[10] | head[11] << 8);
  EXPECT_EQ(count, static_cast<std::uint32_t>(kPosted));
  EXPECT_TRUE(size == records || size == records + 1) << size << " bytes for " << records;
}

TEST_F(CrashSafety, ParadoxTableWithMemos) {
  const std::string path = In("t.db");
  CreateParadoxTable(path, {{"NAME", 'A', 20}, {"NOTE", 'M', 10}});
  ASSERT_EQ(PostAndKill("", path), kPosted);
  ExpectEveryRecordWhole("", path);
}

TEST_F(CrashSafety, SqliteTable) {
  const std::string path = In("t.sqlite");
  RunSql(QStringLiteral("QSQLITE"), QString::fromStdString(path),
         {QStringLiteral("CREATE TABLE people (id INTEGER PRIMARY KEY, NAME TEXT, NOTE TEXT)")});
  ASSERT_EQ(PostAndKill(path, "people"), kPosted);
  ExpectEveryRecordWhole(path, "people");
}

}  // namespace
}  // namespace tsf::test

// A record that Post stored survives the process: a child appends and posts records, reports
// each, and is killed with SIGKILL as soon as it has reported the last; the table then holds
// every record whole and is not damaged. A text table killed while it is rewritten is old or new.
#include "TableTestSupport.h"
#include "table/DbfBackend.h"
#include "table/ParadoxBackend.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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

TEST_F(CrashSafety, TextTable) {
  const std::string path = In("t.csv");
  std::ofstream(path) << "NAME,NOTE\n";
  ASSERT_EQ(PostAndKill("", path), kPosted);
  ExpectEveryRecordWhole("", path);
}

// A text table is rewritten whole for each change: killed at any moment, it holds the old
// content or the new, never a part of either.
TEST_F(CrashSafety, TextTableKilledWhileRewritingIsOldOrNew) {
  const std::string path = In("big.csv");
  std::string rest;
  for (int i = 0; i < 40000; ++i) rest += std::to_string(i) + ",some text of a record\n";
  auto content = [&rest](const char* first) {
    return std::string("ID,NAME\n-1,") + first + "\n" + rest;
  };
  std::ofstream(path) << content("start");
  const std::vector<std::string> allowed = {content("start"), content("even"), content("odd")};
  for (int round = 0; round < 6; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeFds[0]);
      try {
        auto t = OpenEngine("", path);
        for (int i = 0;; ++i) {
          t->Edit();
          t->FieldByName("NAME").SetAsString(i % 2 ? "odd" : "even");
          t->Post();
          if (i == 0 && ::write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
      } catch (...) {
        _exit(3);
      }
    }
    ::close(pipeFds[1]);
    int n = 0;
    ASSERT_EQ(::read(pipeFds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
    ::close(pipeFds[0]);
    ::usleep(static_cast<useconds_t>(1000 + round * 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    std::ifstream in(path, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end())
        << "round " << round << ": " << now.size() << " bytes";
    EXPECT_EQ(OpenEngine("", path)->RecordCount(), 40001);
  }
}

}  // namespace
}  // namespace tsf::test

// The detail tables a project file names: read and written as the file keeps them, and opened
// beside the master table, refused with the reason when they do not fit.
#include "TestFiles.h"
#include "project/ProjectDetails.h"
#include "project/ProjectSettings.h"
#include "table/DbfBackend.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace tsf {
namespace {

class ProjectDetailsTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
  }
  // Returns the path so that a call can stand directly inside a ProjectFile constructor.
  std::string Put(const std::string& name, const std::string& content) const {
    std::ofstream(PathOf(name), std::ios::binary) << content;
    return PathOf(name);
  }
  // A master of two clients and orders of the first, out of their POS order.
  void MakeTables() {
    // The tables have to exist on disk before the engines below can open them. Each field is given
    // as a name, a type (N for numbers, C for characters) and a width.
    CreateDbfTable(PathOf("clients.dbf"), {{"ID", 'N', 4}, {"NAME", 'C', 10}});
    CreateDbfTable(PathOf("orders.dbf"), {{"CLIENT_ID", 'N', 4}, {"POS", 'N', 3}, {"ITEM", 'C', 10}});
    TableEngine clients, orders;
    clients.SetTableName(PathOf("clients.dbf"));
    clients.Open();
    for (int id : {1, 2}) {
      clients.Append();
      clients.FieldByName("ID").SetAsInteger(id);
      clients.Post();
    }
    orders.SetTableName(PathOf("orders.dbf"));
    orders.Open();
    // The rows are numbered from 0 in this order. Client 1 has rows 0, 1 and 3 with POS 3, 1 and
    // 2, so sorting by POS gives 1, 3, 0. Row 2 belongs to client 3, who is not in the master
    // table, and client 2 has no orders.
    for (auto [id, pos] : {std::pair{1, 3}, {1, 1}, {3, 1}, {1, 2}}) {
      orders.Append();
      orders.FieldByName("CLIENT_ID").SetAsInteger(id);
      orders.FieldByName("POS").SetAsInteger(pos);
      orders.Post();
    }
  }

  QTemporaryDir dir_;
};

TEST_F(ProjectDetailsTest, AreReadAndWrittenAsTheFileKeepsThem) {
  const std::string path = Put("p.tsf",
                               "[Project]\r\nName=x\r\n[Details]\r\nNames=ORDERS; PAYMENTS\r\n"
                               "[Detail ORDERS]\r\nTableFilename=orders.dbf\r\n"
                               "DetailKey=CLIENT_ID;YEAR\r\nMasterKey=ID;YEAR\r\nOrderBy=POS\r\n"
                               "[Detail PAYMENTS]\r\nTableFilename=pay.db\r\nDetailKey=C\r\n"
                               "MasterKey=ID\r\n");
  ProjectFile file(path);
  // Names is split at the semicolon and the blank before PAYMENTS is dropped; otherwise its
  // section [Detail PAYMENTS] would not be found. Key lists are split in the same way, and the
  // detail and master keys pair up by position. The missing OrderBy of PAYMENTS reads as an empty
  // string.
  const std::vector<DetailDefinition> definitions = ReadDetailDefinitions(file);
  ASSERT_EQ(definitions.size(), 2u);
  EXPECT_EQ(definitions[0].name, "ORDERS");
  EXPECT_EQ(definitions[0].tableName, "orders.dbf");
  EXPECT_EQ(definitions[0].detailKeys, (std::vector<std::string>{"CLIENT_ID", "YEAR"}));
  EXPECT_EQ(definitions[0].masterKeys, (std::vector<std::string>{"ID", "YEAR"}));
  EXPECT_EQ(definitions[0].orderBy, "POS");
  EXPECT_EQ(definitions[1].name, "PAYMENTS");
  EXPECT_EQ(definitions[1].orderBy, "");

  // Written into another project and read back: the same definitions.
  ProjectFile other(Put("q.tsf", "[Project]\r\nName=y\r\n"));
  // The storage is handed in by the caller and lives on through the Write that takes the values. A
  // deque suits this, as adding at its end does not move the strings already in it.
  std::deque<std::string> storage;
  other.Write(DetailDefinitionValues(definitions, storage));
  const std::vector<DetailDefinition> again = ReadDetailDefinitions(other);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].detailKeys, definitions[0].detailKeys);
  EXPECT_EQ(again[1].tableName, "pay.db");
  // A project without a [Details] section has no detail tables; that is not an error.
  EXPECT_EQ(ReadDetailDefinitions(ProjectFile(Put("r.tsf", "[Project]\r\nName=z\r\n"))).size(), 0u);
}

// Project properties rewrites its six values and leaves the detail sections as they were.
TEST_F(ProjectDetailsTest, SurviveTheSixValuesBeingRewritten) {
  const std::string details =
      "[Details]\r\nNames=ORDERS\r\n[Detail ORDERS]\r\nTableFilename=orders.dbf\r\n"
      "DetailKey=CLIENT_ID\r\nMasterKey=ID\r\nOrderBy=POS\r\n";
  ProjectFile file(Put("p.tsf", "[Project]\r\nName=Old\r\n" + details));
  // Project is there already and is changed in place, while the sections still missing go to the
  // end, after the details. The last member is nullopt, and nothing is written for it.
  WriteProjectSettings(file, {"New", true, "", "c.dbf", "a.htm", false, std::nullopt});
  EXPECT_EQ(test::FileText(file.Path()),
            "[Project]\r\nName=New\r\n" + details +
                "[DataStorage]\r\nIsTable=1\r\nDatabaseFilename=\r\nTableFilename=c.dbf\r\n"
                "[DocumentTemplate]\r\nFilename=a.htm\r\n[Charset]\r\nIsDOS=0\r\n");
}

TEST(DetailDefinitionCheck, RefusesWhatTheFileCouldNotKeep) {
  // The names are compared without regard to letter case, so ORDERS below clashes with this
  // Orders. A semicolon is refused because it would split the name in the Names list, and a
  // closing bracket because it would end the section heading early. Unequal numbers of keys are
  // refused too, since they could not be paired.
  const std::vector<DetailDefinition> others{{"Orders", "o.dbf", {"A"}, {"B"}, ""}};
  const struct {
    DetailDefinition definition;
    const char* refusal;  // empty: taken
  } cases[] = {
      {{"Pay", "p.dbf", {"C"}, {"ID"}, ""}, ""},
      {{"Pay", "p.dbf", {"C", "Y"}, {"ID", "Y"}, "POS"}, ""},
      {{" ", "p.dbf", {"C"}, {"ID"}, ""}, "needs a name"},
      {{"Pay", "", {"C"}, {"ID"}, ""}, "needs a name"},
      {{"Pay", "p.dbf", {}, {}, ""}, "needs a name"},
      {{"Pay", "p.dbf", {"C", "Y"}, {"ID"}, ""}, "needs a name"},
      {{"Pay;Cash", "p.dbf", {"C"}, {"ID"}, ""}, "may not hold"},
      {{"Pay]", "p.dbf", {"C"}, {"ID"}, ""}, "may not hold"},
      {{"ORDERS", "p.dbf", {"C"}, {"ID"}, ""}, "named \"ORDERS\" already"},
  };
  for (const auto& c : cases) {
    const auto refusal = CheckDetailDefinition(c.definition, others);
    if (*c.refusal == '\0') {
      EXPECT_FALSE(refusal) << c.definition.name;
    } else {
      // An assertion, because the next line looks into the refusal.
      ASSERT_TRUE(refusal) << c.definition.name;
      EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.refusal))) << refusal->toStdString();
    }
  }
}

TEST_F(ProjectDetailsTest, OpenBesideTheMasterAndKeepTheirOrder) {
  MakeTables();
  ProjectFile file(Put("p.tsf", "[DataStorage]\r\nIsTable=1\r\n"));
  TableEngine master;
  master.SetTableName(PathOf("clients.dbf"));
  master.Open();
  DetailTables details;
  const DetailDefinition definition{"Orders", PathOf("orders.dbf"), {"CLIENT_ID"}, {"ID"}, "POS"};
  // OpenDetails returns a value on failure, so an empty result means the table is open.
  ASSERT_FALSE(OpenDetails(file, {definition}, master, RegionalSettings::Fixed(), details));
  // The schema has the name in capitals although the definition says Orders.
  EXPECT_EQ(details.Schema().at(0).name, "ORDERS");
  EXPECT_EQ(details.RowsOf(0, master), (std::vector<std::int64_t>{1, 3, 0}));
  std::vector<Record> rows;
  details.ReadRows(0, master, rows);
  ASSERT_EQ(rows.size(), 3u);
  // Field 1 is POS, so the records must come as 1, 2, 3: the sorted order, not the order in the
  // file.
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k][1], FieldValue::Integer(static_cast<std::int64_t>(k + 1)));
  // Moves to client 2, who has no orders. The vector still holds three records from client 1, so
  // ReadRows has to empty it and not just add nothing.
  master.Next();
  EXPECT_TRUE(details.RowsOf(0, master).empty());
  details.ReadRows(0, master, rows);
  EXPECT_TRUE(rows.empty());

  // One wrong part at a time: the file, a detail key, a master key, the order field. The reason
  // must name that part.
  const struct {
    DetailDefinition definition;
    const char* reason;
  } refused[] = {
      {{"Orders", PathOf("missing.dbf"), {"CLIENT_ID"}, {"ID"}, ""}, "missing.dbf"},
      {{"Orders", PathOf("orders.dbf"), {"CLIENT"}, {"ID"}, ""}, "\"CLIENT\" is no field"},
      {{"Orders", PathOf("orders.dbf"), {"CLIENT_ID"}, {"IDENT"}, ""}, "\"IDENT\" is no field"},
      {{"Orders", PathOf("orders.dbf"), {"CLIENT_ID"}, {"ID"}, "WHEN"}, "\"WHEN\" is no field"},
  };
  for (const auto& r : refused) {
    // The details still hold the opened table when the first bad definition comes, so a failure
    // must also clear what was open before.
    const auto failed = OpenDetails(file, {r.definition}, master, RegionalSettings::Fixed(), details);
    ASSERT_TRUE(failed) << r.reason;
    EXPECT_TRUE(failed->message.startsWith(QStringLiteral("The detail table \"Orders\"")));
    EXPECT_TRUE(failed->message.contains(QString::fromUtf8(r.reason))) << failed->message.toStdString();
    EXPECT_TRUE(details.Empty());
  }
}

}  // namespace
}  // namespace tsf

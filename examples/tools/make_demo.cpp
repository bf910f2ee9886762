// Writes the demo tables into a folder (the source tree's examples folder by default): clients.dbf (+ .dbt,
// code page 1251), clients866.dbf (+ .dbt, code page 866), clients.sqlite, orders.dbf (the
// invoice demo's rows of each client, by name) and clients.csv (UTF-8, semicolons;
// examples/tools/make_demo_xlsx.py makes clients.xlsx from it). Record 3 holds
// values found nowhere else, which the end-to-end test looks for in the printed document.
#include "base/AnsiText.h"
#include "table/CsvText.h"
#include "table/DbfBackend.h"
#include "table/TableEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

// One array of clients feeds every output, so the tables agree with each other. The dBase and
// SQLite files are deleted, created empty, then filled through TableEngine, with the UTF-8
// literals converted to the bytes each table takes; the CSV is built as one string straight from
// the literals. A failure travels as TableError to main, which stops there and leaves the files
// already written.
struct Client {
  const char* name;
  const char* sex;
  QDate birth;
  const char* city;
  const char* address;
  const char* zip;
  double balance;
  int orders;
  // Keep to 0 or 1: Fill tests for exactly 1 while MakeCsv takes any nonzero value as true.
  int vip;
  // May be null: the tables then leave NOTES unset and the CSV gets an empty field.
  const char* notes;
  const char* photo;  // beside the templates
};

// Positions matter: MakeCsv gives index 2 its line break and MakeOrders skips index 5, whose
// ORDERS is 0. Inserting or reordering clients moves both cases to someone else.
const Client kClients[] = {
    {"Иванов Иван Иванович", "M", QDate(1965, 7, 14), "Москва", "ул. Тверская, д. 7, кв. 12", "125009",
     15230.50, 12, 1, "Постоянный клиент с 1998 года. Предпочитает звонки после обеда.", "photos/ivanov.svg"},
    {"Смирнова Анна Петровна", "F", QDate(1982, 11, 2), "Санкт-Петербург", "Невский пр., д. 28", "191186",
     4800.00, 3, 0, "Просила присылать счета по электронной почте.", "photos/smirnova.svg"},
    {"Quentin Zabriskie", "M", QDate(1970, 3, 5), "Reykjavik", "Laugavegur 77", "101",
     98765.43, 42, 1, "Prefers invoices by post. Call before noon.", "photos/zabriskie.png"},
    {"Кузнецова Мария Сергеевна", "F", QDate(1990, 1, 30), "Новосибирск", "Красный пр., д. 101", "630099",
     730.25, 5, 0, "Скидка 5% на следующий заказ.", "photos/Кузнецова М.svg"},
    {"John Smith", "M", QDate(1958, 9, 9), "London", "221B Baker Street", "NW16XE",
     250.75, 1, 0, nullptr, "photos/smith.png"},
    {"Попов Дмитрий Алексеевич", "M", QDate(2001, 5, 23), "Казань", "ул. Баумана, д. 44", "420111",
     0.00, 0, 0, "Новый клиент.", "photos/popov.svg"},
    {"Maria Garcia", "F", QDate(1977, 12, 24), "Valencia", "Calle de Colón 15", "46004",
     3120.00, 8, 1, "Speaks Spanish and Russian.", "photos/garcia.svg"},
};

using Encode = std::function<std::string(const QString&)>;

// Appends one posted record per client. SEX and ZIP bypass encode because their values are plain
// ASCII; a value outside ASCII there would need it too.
void Fill(tsf::TableEngine& table, const Encode& encode) {
  for (const Client& c : kClients) {
    table.Append();
    table.FieldByName("NAME").SetAsString(encode(QString::fromUtf8(c.name)));
    table.FieldByName("SEX").SetAsString(c.sex);
    table.FieldByName("BIRTH").SetAsDateTime(QDateTime(c.birth, QTime(0, 0)));
    table.FieldByName("CITY").SetAsString(encode(QString::fromUtf8(c.city)));
    table.FieldByName("ADDRESS").SetAsString(encode(QString::fromUtf8(c.address)));
    table.FieldByName("ZIP").SetAsString(c.zip);
    table.FieldByName("BALANCE").SetAsFloat(c.balance);
    table.FieldByName("ORDERS").SetAsInteger(c.orders);
    table.FieldByName("VIP").SetAsBoolean(c.vip == 1);
    if (c.notes) table.FieldByName("NOTES").SetAsString(encode(QString::fromUtf8(c.notes)));
    table.FieldByName("PHOTO").SetAsString(encode(QString::fromUtf8(c.photo)));
    table.Post();
  }
}

// For dBase the database is empty and the name is the file's path; for SQLite the database is the
// file and the name is a table in it.
void Open(tsf::TableEngine& table, const QString& database, const QString& name) {
  table.SetDatabaseName(tsf::ToPath(database));
  table.SetTableName(tsf::ToPath(name));
  table.Open();
}

// codePage and encode must describe the same code page, as main pairs them: 1251 with ToAnsi, 866
// with ToOem.
void MakeDbf(const QString& dir, const QString& file, int codePage, const Encode& encode) {
  // The memo file goes too, so no old notes outlive the table they belonged to. A missing file is
  // no error here.
  for (const char* ext : {".dbf", ".dbt"}) QFile::remove(dir + "/" + file + ext);
  const std::string path = tsf::ToPath(dir + "/" + file + ".dbf");
  // Numeric widths include the decimal point: 98765.43 takes 8 of the 10 places of BALANCE.
  tsf::CreateDbfTable(path, {{"NAME", 'C', 40}, {"SEX", 'C', 1}, {"BIRTH", 'D'}, {"CITY", 'C', 20},
                             {"ADDRESS", 'C', 40}, {"ZIP", 'C', 6}, {"BALANCE", 'N', 10, 2},
                             {"ORDERS", 'N', 4}, {"VIP", 'L'}, {"NOTES", 'M'},
                             {"PHOTO", 'C', 40}},
                      codePage);
  tsf::TableEngine table;
  Open(table, QString(), QString::fromStdString(path));
  Fill(table, encode);
}

// A few order rows per client, stored out of their POS order; the sixth client has none.
void MakeOrders(const QString& dir) {
  const QString file = dir + "/orders.dbf";
  QFile::remove(file);
  tsf::CreateDbfTable(tsf::ToPath(file),
                      {{"CLIENT", 'C', 40}, {"POS", 'N', 3}, {"ITEM", 'C', 30}, {"QTY", 'N', 5},
                       {"PRICE", 'N', 10, 2}},
                      tsf::kDbfCodePage1251);
  tsf::TableEngine table;
  Open(table, QString(), file);
  static const char* const kItems[] = {"Бумага A4, пачка", "Картридж", "Ручка шариковая",
                                       "Папка-регистратор", "Степлер", "Notebook A5"};
  // Runs on across clients, so items, quantities and prices keep varying instead of restarting for
  // each one.
  int row = 0;
  for (std::size_t c = 0; c < std::size(kClients); ++c) {
    if (c == 5) continue;
    // Gives 2, 3, 4, 2, 3 and 2 rows to the clients not skipped, 16 in all.
    const int rows = 2 + static_cast<int>(c % 3);
    for (int pos = rows; pos >= 1; --pos, ++row) {
      table.Append();
      // Encoded just as NAME is in clients.dbf, so the two columns can be matched by value.
      table.FieldByName("CLIENT").SetAsString(tsf::ToAnsi(QString::fromUtf8(kClients[c].name)));
      table.FieldByName("POS").SetAsInteger(pos);
      table.FieldByName("ITEM").SetAsString(
          tsf::ToAnsi(QString::fromUtf8(kItems[static_cast<std::size_t>(row) % std::size(kItems)])));
      // Stays within 1 to 12 and repeats after 12 rows: rows 0, 1 and 2 give 1, 8 and 3.
      table.FieldByName("QTY").SetAsInteger(1 + (row * 7) % 12);
      // Row 1 gives 0.5 + 37 * 1.25 = 46.75 and row 11 wraps to 0.5 + 7 * 1.25 = 9.25. Results are
      // multiples of 0.25, so two decimals hold them exactly.
      table.FieldByName("PRICE").SetAsFloat(0.5 + (row * 37 % 400) * 1.25);
      table.Post();
    }
  }
}

void MakeSqlite(const QString& dir) {
  const QString file = dir + "/clients.sqlite";
  // CREATE TABLE would fail on a file left by an earlier run.
  QFile::remove(file);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo"));
    db.setDatabaseName(file);
    QSqlQuery q(db);
    if (!db.open() ||
        !q.exec(QStringLiteral("CREATE TABLE clients (NAME VARCHAR(40), SEX VARCHAR(1), BIRTH DATE, "
                               "CITY VARCHAR(20), ADDRESS VARCHAR(40), ZIP VARCHAR(6), BALANCE DOUBLE, "
                               "ORDERS SMALLINT, VIP BOOLEAN, NOTES TEXT, PHOTO VARCHAR(40))")))
      throw tsf::TableError("Cannot create " + tsf::ToPath(file) + ": " + q.lastError().text().toStdString());
    db.close();
  }
  // Qt wants no QSqlDatabase or QSqlQuery still using a connection when it is removed, hence the
  // inner block that ends both first.
  QSqlDatabase::removeDatabase(QStringLiteral("demo"));
  tsf::TableEngine table;
  Open(table, file, QStringLiteral("clients"));
  Fill(table, [](const QString& s) { return tsf::ToAnsi(s); });
}

// The text table as a spreadsheet program exports it: UTF-8 with a byte-order mark, semicolons,
// ISO dates, CR LF. The third client's note keeps a line break inside its quotes.
void MakeCsv(const QString& dir) {
  // The last hex escape ends only because N is not a hex digit; a first column starting with A to
  // F would be swallowed by it. PHOTO has no column here.
  std::string text = "\xEF\xBB\xBFNAME;SEX;BIRTH;CITY;ADDRESS;ZIP;BALANCE;ORDERS;VIP;NOTES\r\n";
  for (const Client& c : kClients) {
    // Compares addresses, so c must stay a reference into kClients; a copy would never match.
    const std::string note = &c == &kClients[2] ? "Prefers invoices by post.\nCall before noon."
                                                : (c.notes ? c.notes : "");
    // Must follow the header's column order. QString::number ignores the locale, so the decimal
    // separator is always a point, as in 15230.50.
    const std::string fields[] = {c.name, c.sex, c.birth.toString(Qt::ISODate).toStdString(),
                                  c.city, c.address, c.zip,
                                  QString::number(c.balance, 'f', 2).toStdString(),
                                  std::to_string(c.orders), c.vip ? "true" : "false", note};
    for (std::size_t k = 0; k < std::size(fields); ++k) {
      if (k) text += ';';
      tsf::AppendCsvField(text, fields[k], ';', false);
    }
    text += "\r\n";
  }
  QFile file(dir + "/clients.csv");
  // Opened without the Text flag, so the CR LF row ends and the lone LF in the note are written as
  // built.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
    throw tsf::TableError("Cannot write " + tsf::ToPath(file.fileName()));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt SQL needs an application object before MakeSqlite loads its driver.
  QCoreApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TSF_EXAMPLES_DIR);
  try {
    MakeDbf(dir, QStringLiteral("clients"), tsf::kDbfCodePage1251, [](const QString& s) { return tsf::ToAnsi(s); });
    MakeDbf(dir, QStringLiteral("clients866"), tsf::kDbfCodePage866, [](const QString& s) { return tsf::ToOem(s); });
    MakeSqlite(dir);
    MakeOrders(dir);
    MakeCsv(dir);
  } catch (const tsf::TableError& e) {
    std::fprintf(stderr, "make_demo: %s\n", e.what());
    return 1;
  }
  std::printf("demo tables written to %s\n", dir.toLocal8Bit().constData());
  return 0;
}

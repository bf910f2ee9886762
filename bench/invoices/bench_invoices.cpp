// Invoices: 10,000 clients and 100,000 order rows, ten a client, stored in no order of clients.
// Side by side in one run:
// - 10,000 invoices (a condition, a loop over the client's rows, FORMAT and SUM) to HTML files
//   from the dBase tables and from the same tables in SQLite, against the floor: the same bytes
//   written to as many new files with one write call each;
// - one invoice formed at master record 1 and at record 10,000, which must cost the same;
// - a Python script (python3-dbf and Jinja2, the orders grouped by client once) writing the same
//   invoices from the .dbf files, when it can run.
#include "../common/BulkDbf.h"
#include "base/AnsiText.h"
#include "forming/TemplateEngine.h"
#include "table/DbfBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace tsf;

constexpr int kClients = 10000;
constexpr int kRowsPerClient = 10;
constexpr int kRepetitions = 3;

class SilentPrompts final : public Prompts {
 public:
  PromptAnswer Message(const QString& text, const QString&, PromptIcon, PromptButtons) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return PromptAnswer::Ok;
  }
  std::optional<QString> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> Folder(const QString&, const QString&) override { return std::nullopt; }
};

const char kTemplate[] =
    "<html><body>\n"
    "<p>![IF SEX = \"M\"]Dear Mr ![NAME],![ELSE]Dear Ms ![NAME],![ENDIF]</p>\n"
    "<table>\n"
    "![FOR ORDERS]\n"
    "<tr><td>![ORDERS.#]</td><td>![ORDERS.ITEM]</td><td>![FORMAT(ORDERS.PRICE, "
    "\"#,##0.00\")]</td></tr>\n"
    "![ENDFOR]\n"
    "</table>\n"
    "<p>![COUNT(ORDERS)] items, ![FORMAT(SUM(ORDERS.PRICE), \"#,##0.00\")] in all.</p>\n"
    "![IF VIP]\n<p>5% off your next order.</p>\n![ENDIF]\n"
    "</body></html>\n";

// Client of order row i: the rows of one client lie far apart, as appended over time.
int ClientOf(int row) {
  return static_cast<int>((static_cast<long long>(row) * 7919) % kClients) + 1;
}

std::string Padded(std::string text, std::size_t width, bool right = false) {
  text.resize(std::min(text.size(), width));
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

void MakeDbfTables(const QString& dir) {
  const std::string clients = ToPath(dir + "/clients.dbf"), orders = ToPath(dir + "/orders.dbf");
  CreateDbfTable(clients, {{"ID", 'N', 6}, {"NAME", 'C', 30}, {"SEX", 'C', 1}, {"VIP", 'L'}});
  bench::FillDbfInBulk(clients, kClients, [](int i, std::string& out) {
    out += ' ';
    out += Padded(std::to_string(i + 1), 6, true);
    out += Padded("Client " + std::to_string(i + 1), 30);
    out += i % 2 ? 'F' : 'M';
    out += i % 5 == 0 ? 'T' : 'F';
  });
  CreateDbfTable(
      orders, {{"CLIENT_ID", 'N', 6}, {"POS", 'N', 3}, {"ITEM", 'C', 20}, {"PRICE", 'N', 10, 2}});
  bench::FillDbfInBulk(orders, kClients * kRowsPerClient, [](int i, std::string& out) {
    char price[16];
    std::snprintf(price, sizeof price, "%10.2f", 0.5 + (i * 37 % 4000) * 1.25);
    out += ' ';
    out += Padded(std::to_string(ClientOf(i)), 6, true);
    out += Padded(std::to_string(kRowsPerClient - i / kClients), 3, true);
    out += Padded("Item " + std::to_string(i % 997), 20);
    out += price;
  });
}

void MakeSqliteTables(const QString& dir) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
  db.setDatabaseName(dir + "/invoices.sqlite");
  if (!db.open()) std::abort();
  QSqlQuery q(db);
  q.exec(
      QStringLiteral("CREATE TABLE clients (ID INTEGER, NAME VARCHAR(30), SEX VARCHAR(1), "
                     "VIP BOOLEAN)"));
  q.exec(
      QStringLiteral("CREATE TABLE orders (CLIENT_ID INTEGER, POS INTEGER, ITEM VARCHAR(20), "
                     "PRICE DOUBLE)"));
  db.transaction();
  q.prepare(QStringLiteral("INSERT INTO clients VALUES (?, ?, ?, ?)"));
  for (int i = 0; i < kClients; ++i) {
    q.addBindValue(i + 1);
    q.addBindValue(QStringLiteral("Client %1").arg(i + 1));
    q.addBindValue(i % 2 ? QStringLiteral("F") : QStringLiteral("M"));
    q.addBindValue(i % 5 == 0);
    q.exec();
  }
  q.prepare(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?)"));
  for (int i = 0; i < kClients * kRowsPerClient; ++i) {
    q.addBindValue(ClientOf(i));
    q.addBindValue(kRowsPerClient - i / kClients);
    q.addBindValue(QStringLiteral("Item %1").arg(i % 997));
    q.addBindValue(0.5 + (i * 37 % 4000) * 1.25);
    q.exec();
  }
  // A detail table's key is indexed in any database that is queried by it.
  q.exec(QStringLiteral("CREATE INDEX orders_client ON orders (CLIENT_ID)"));
  db.commit();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("make"));
}

// The master, its detail table and a template, as an open project holds them.
struct Invoices {
  Invoices(const std::string& database, const std::string& clients, const std::string& orders) {
    master.SetDatabaseName(database);
    master.SetTableName(clients);
    master.SetRegionalSettings(regional);
    master.Open();
    auto detail = std::make_unique<TableEngine>();
    detail->SetDatabaseName(database);
    detail->SetTableName(orders);
    detail->SetRegionalSettings(regional);
    detail->Open();
    details.Add({"ORDERS", orders, {"CLIENT_ID"}, {"ID"}, "POS"}, std::move(detail), master);
  }

  FormingContext Context() {
    return FormingContext{master, false, regional, SystemClock(), prompts, nullptr, &details};
  }

  // Every record's invoice into its own file in `dir`.
  double FormAll(const QString& dir) {
    QDir().mkpath(dir);
    FormingContext context = Context();
    QElapsedTimer clock;
    clock.start();
    const DetailTables::Run run(details);  // as a batch run of the program takes them
    master.First();
    for (int r = 1; r <= kClients; ++r, master.Next()) {
      std::string folder = ToPath(dir);
      if (!engine.new_file_from_template(context, std::to_string(r) + ".htm", folder, prepared,
                                         false))
        std::abort();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
  }

  // One invoice formed many times at the record given.
  double FormOne(int record, int times) {
    FormingContext context = Context();
    master.First();
    master.MoveBy(record - 1);
    QElapsedTimer clock;
    clock.start();
    std::size_t bytes = 0;
    for (int i = 0; i < times; ++i) bytes += engine.Form(context, prepared).size();
    if (bytes == 0) std::abort();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9 / times;
  }

  RegionalSettings regional = RegionalSettings::Fixed();
  SilentPrompts prompts;
  TableEngine master;
  DetailTables details;
  TemplateEngine engine;
  PreparedTemplate prepared{kTemplate};
};

std::string ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  const QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The floor: the same bytes, each into a new file with one write call.
double WriteFloor(const QString& from, const QString& to) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const QString& name : QDir(from).entryList(QDir::Files))
    files.emplace_back(ToPath(to + QLatin1Char('/') + name),
                       ReadFile(from + QLatin1Char('/') + name));
  QDir().mkpath(to);
  QElapsedTimer clock;
  clock.start();
  for (const auto& [path, bytes] : files) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(fd);
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The Python peer's seconds, or a negative number when it cannot run here.
double Python(const QString& tables, const QString& out) {
  QDir().mkpath(out);
  QProcess p;
  QElapsedTimer clock;
  clock.start();
  // Debian's interpreter, which the python3-dbf and python3-jinja2 packages install for; a
  // python3 earlier on PATH (a version manager's) does not see them.
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral(TSF_SOURCE_DIR "/bench/invoices/jinja_invoices.py"),
           tables + "/clients.dbf", tables + "/orders.dbf", out});
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::fprintf(stderr, "python peer: %s\n", p.readAllStandardError().constData());
    return -1;
  }
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path();
  MakeDbfTables(root);
  MakeSqliteTables(root);

  struct Source {
    const char* name;
    std::string database, clients, orders;
  };
  const Source sources[] = {
      {"dBase", "", ToPath(root + "/clients.dbf"), ToPath(root + "/orders.dbf")},
      {"SQLite", ToPath(root + "/invoices.sqlite"), "clients", "orders"},
  };
  std::printf(
      "| tables | open and index s | invoices s | floor s | vs floor | record 1 us | "
      "record 10,000 us | 10,000 vs 1 |\n|---|---|---|---|---|---|---|---|\n");
  for (const Source& s : sources) {
    QElapsedTimer open;
    open.start();
    Invoices invoices(s.database, s.clients, s.orders);
    const double opened = static_cast<double>(open.nsecsElapsed()) / 1e9;
    std::vector<double> formed, floor;
    for (int run = 0; run < kRepetitions; ++run) {
      const QString out = root + QStringLiteral("/%1-%2").arg(QLatin1String(s.name)).arg(run);
      formed.push_back(invoices.FormAll(out + "/formed"));
      floor.push_back(WriteFloor(out + "/formed", out + "/floor"));
      QDir(out).removeRecursively();
    }
    std::vector<double> first, last;
    for (int run = 0; run < kRepetitions; ++run) {
      first.push_back(invoices.FormOne(1, 2000));
      last.push_back(invoices.FormOne(kClients, 2000));
    }
    const double f = Median(formed), w = Median(floor), a = Median(first), b = Median(last);
    std::printf("| %s | %.3f | %.3f | %.3f | %.2fx | %.1f | %.1f | %.2fx |\n", s.name, opened, f, w,
                f / w, a * 1e6, b * 1e6, b / a);
  }
  std::vector<double> python;
  for (int run = 0; run < kRepetitions; ++run) {
    const double p = Python(root, root + QStringLiteral("/python-%1").arg(run));
    if (p < 0) break;
    python.push_back(p);
  }
  if (python.empty())
    std::printf("\nPython peer: not run (python3-dbf and python3-jinja2 are needed)\n");
  else
    std::printf("\n| Python peer (python3-dbf, Jinja2, orders grouped once) | %.3f s |\n",
                Median(python));
  return 0;
}

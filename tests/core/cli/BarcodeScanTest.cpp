// What is printed scans: documents with every barcode type and pictures from a file and from a
// BLOB are formed into PDF by the program (offscreen WebEngine), rendered to pixels by pdftoppm,
// and read back by zbarimg; each decoded text equals the record's. Refused data prints its
// marker and fails the document with its reason.
#include "HeadlessProgram.h"
#include "forming/BarcodeTag.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tsf::test {
namespace {

// Symbols as zbar names them, with the texts the record holds; zbar reads no Data Matrix.
struct Symbol {
  // Names the table's column and must equal the first argument of `tag`, which looks the text up
  // by it.
  const char* column;
  const char* tag;
  // The prefix zbarimg prints before the colon, from which the expected lines are built.
  const char* zbarType;
  // Used twice: stored in the record and expected back from the scan, so it must be exactly what
  // the symbol encodes, check digit included.
  QString text;
};

QString LongText() {
  QString text;
  // Pieces 0 to 9 have 23 characters and later ones 24, so the loop stops after 26 pieces at 230 +
  // 384 = 614, or 613 once trimmed.
  for (int i = 0; text.size() < 600; ++i) text += QStringLiteral("Line %1 of a long text; ").arg(i);
  return text.trimmed();  // the field's text is encoded trimmed
}

const std::vector<Symbol>& Symbols() {
  // The order here sets the order of the table's columns, of the values bound to them and of the
  // tags on the page, as the methods below all walk this one list.
  static const std::vector<Symbol> symbols = {
      {"QR", "![BARCODE(QR, QR)]", "QR-Code", QStringLiteral("https://example.org/t?id=42&x=1")},
      {"QRCYR", "![BARCODE(QRCYR, QR, ecc=M)]", "QR-Code",
       QStringLiteral("Москва, ул. Тверская, д. 7, кв. 12")},
      {"QRLONG", "![BARCODE(QRLONG, QR, module=0.35)]", "QR-Code", LongText()},
      {"C128", "![BARCODE(C128, CODE128, height=10)]", "CODE-128", QStringLiteral("125009-Ab/7")},
      {"EAN13", "![BARCODE(EAN13, EAN13)]", "EAN-13", QStringLiteral("4006381333931")},
      {"EAN8", "![BARCODE(EAN8, EAN8)]", "EAN-8", QStringLiteral("96385074")},
      {"UPCA", "![BARCODE(UPCA, UPCA)]", "UPC-A", QStringLiteral("036000291452")},
      {"C39", "![BARCODE(C39, CODE39, height=10)]", "CODE-39", QStringLiteral("TSF-2026 A")},
      {"ITF", "![BARCODE(ITF, ITF14)]", "I2/5", QStringLiteral("15400141288763")},
  };
  return symbols;
}

class BarcodeScan : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = QFileInfo(dir_.path()).canonicalFilePath();
    temp_ = root_ + QStringLiteral("/temp");
    // MakeProject writes into the pictures folder without creating it, so it has to exist by then.
    ASSERT_TRUE(QDir().mkpath(temp_) && QDir().mkpath(root_ + QStringLiteral("/pictures")));
  }

  // A picture that is itself a QR code of `text`, so that zbar tells whether it was printed.
  static std::string QrPicture(const QString& text) {
    BarcodeWriter writer;
    std::string refusal;
    std::vector<std::string> errors;
    const auto svg = writer.Svg(text.toStdString(), *FindSymbology("QR"),
                                ReadBarcodeOptions("module=0.6", errors), refusal);
    // A refusal is returned in place of the picture; it is no QR code, so the scan would then miss
    // the expected text.
    return svg.value_or(refusal);
  }

  // The table: one column a symbol, the picture's path and a BLOB; two records, the second
  // with data EAN-13 refuses.
  void MakeTable() {
    const QString connection = QStringLiteral("scan");
    {
      // The database and query objects live in this inner block because Qt wants no user of a
      // connection left when removeDatabase is called after it.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      db.setDatabaseName(root_ + QStringLiteral("/labels.sqlite"));
      ASSERT_TRUE(db.open());
      QString columns, marks;
      // Every entry ends in a comma, which the PICTURE and PHOTO columns and the last two question
      // marks then follow: 9 symbols and 2 pictures make 11 columns and 11 values.
      for (const Symbol& s : Symbols())
        columns += QLatin1String(s.column) + QStringLiteral(" TEXT, "),
            marks += QStringLiteral("?, ");
      QSqlQuery q(db);
      ASSERT_TRUE(
          q.exec(QStringLiteral("CREATE TABLE labels (%1PICTURE TEXT, PHOTO BLOB)").arg(columns)))
          << q.lastError().text().toStdString();
      for (int record = 1; record <= 2; ++record) {
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO labels VALUES (%1?, ?)").arg(marks)));
        // Values are bound by position, so this loop must run in the order in which the columns
        // were created, with the picture's path and the BLOB last.
        for (const Symbol& s : Symbols())
          q.addBindValue(record == 2 && QLatin1String(s.column) == QLatin1String("EAN13")
                             ? QStringLiteral("AB12")
                             : s.text);
        // A relative path with a space and Cyrillic letters; MakeProject must write its files
        // under the same names. The number differs by record, so a picture printed for the wrong
        // record is noticed, whereas the BLOB is the same in both.
        q.addBindValue(QStringLiteral("pictures/фото %1.svg").arg(record));
        const std::string blob = QrPicture(QStringLiteral("picture from a BLOB"));
        q.addBindValue(QByteArray::fromStdString(blob));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
  }

  void MakeProject() {
    for (int record = 1; record <= 2; ++record) {
      QFile picture(root_ + QStringLiteral("/pictures/фото %1.svg").arg(record));
      ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
      picture.write(
          QByteArray::fromStdString(QrPicture(QStringLiteral("picture file %1").arg(record))));
    }
    // The margin keeps neighbouring symbols apart, as scanners need blank space around a code.
    QString body = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>svg, img { margin: 5mm; }"
        "</style></head><body>\n");
    for (const Symbol& s : Symbols()) body += QLatin1String(s.tag) + QStringLiteral("\n");
    body += QStringLiteral("![IMAGE(PICTURE, 25mm)] ![IMAGE(PHOTO, 25mm)]\n</body></html>");
    QFile page(root_ + QStringLiteral("/label.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(body.toUtf8());
    QFile project(root_ + QStringLiteral("/labels.tsf"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    // The database and the page are named by absolute paths, and the table's name must match the
    // one MakeTable creates. The files close when the method returns, so the program finds them
    // complete.
    project.write(("[Project]\r\nName=Labels\r\n[DataStorage]\r\nIsTable=0\r\nDatabaseFilename=" +
                   root_.toUtf8() +
                   "/labels.sqlite\r\nTableFilename=labels\r\n"
                   "[DocumentTemplate]\r\nFilename=" +
                   root_.toUtf8() + "/label.htm\r\n[Charset]\r\nIsDOS=0\r\n"));
  }

  // Every symbol zbar finds on the PDF's pages, as "TYPE:text".
  QStringList Scan(const QString& pdf) {
    QProcess render;
    // At 300 dots per inch the 0.35 mm modules of the long QR code are about 4 pixels wide (0.35 /
    // 25.4 * 300 = 4.1).
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                  QStringLiteral("-png"), pdf, root_ + QStringLiteral("/page")});
    EXPECT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0);
    QStringList pages;
    for (const QString& name : QDir(root_).entryList({QStringLiteral("page*.png")}, QDir::Files))
      pages << root_ + QLatin1Char('/') + name;
    QProcess zbar;
    // UPC-A is switched on by name, because a UPC-A code can also be read as an EAN-13 with a
    // leading zero, which would not match the expected type.
    zbar.start(QStringLiteral("zbarimg"),
               QStringList{QStringLiteral("-q"), QStringLiteral("-Supca.enable")} + pages);
    EXPECT_TRUE(zbar.waitForFinished(60000));
    QStringList found = QString::fromUtf8(zbar.readAllStandardOutput())
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The page images go before the next call, which would otherwise pick up leftovers of this PDF
    // through the same "page*.png" pattern.
    for (const QString& page : pages) QFile::remove(page);
    // Symbols come in the order zbarimg finds them, so both sides are sorted before they are
    // compared.
    found.sort();
    return found;
  }

  QTemporaryDir dir_;
  QString root_, temp_;
};

TEST_F(BarcodeScan, EveryPrintedSymbolAndPictureReadsBackAsTheRecordsText) {
  MakeTable();
  MakeProject();
  const QString out = root_ + QStringLiteral("/out");
  const ProgramRun run =
      RunProgram({QStringLiteral("--form"), root_ + QStringLiteral("/labels.tsf"),
                  QStringLiteral("--records"), QStringLiteral("all"), QStringLiteral("--out"), out,
                  QStringLiteral("--format"), QStringLiteral("pdf")},
                 root_, temp_, 180);
  // One refused barcode makes the status 1, yet both PDFs are written and scanned below.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(QString::fromUtf8(run.err).split(QLatin1Char('\n')).filter(QStringLiteral("Record")),
            QStringList{
                QStringLiteral("Record 2, document 1: EAN-13 takes 12 or 13 digits, not 'AB12'")});

  // The first record should give 11 lines, the 9 symbols and 2 pictures. The second gives 10: the
  // EAN-13 is missing and the picture file has the other number.
  QStringList expected;
  for (const Symbol& s : Symbols())
    expected << QLatin1String(s.zbarType) + QLatin1Char(':') + s.text;
  expected << QStringLiteral("QR-Code:picture file 1")
           << QStringLiteral("QR-Code:picture from a BLOB");
  expected.sort();
  EXPECT_EQ(Scan(out + QStringLiteral("/1-1.pdf")).join(QLatin1Char('\n')).toStdString(),
            expected.join(QLatin1Char('\n')).toStdString());

  // The second record prints the marker where its EAN-13 would be, and everything else.
  expected.removeOne(QStringLiteral("EAN-13:4006381333931"));
  expected.removeOne(QStringLiteral("QR-Code:picture file 1"));
  expected << QStringLiteral("QR-Code:picture file 2");
  // The new entry was appended at the end, so the list has to be sorted again to match Scan.
  expected.sort();
  EXPECT_EQ(Scan(out + QStringLiteral("/2-1.pdf")).join(QLatin1Char('\n')).toStdString(),
            expected.join(QLatin1Char('\n')).toStdString());
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {out + QStringLiteral("/2-1.pdf"), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  // The message may be broken over several lines in the PDF; simplified() turns each run of white
  // space into one space, so that it still matches.
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput())
                  .simplified()
                  .contains(QStringLiteral("EAN-13 takes 12 or 13 digits, not 'AB12'")));
}

}  // namespace
}  // namespace tsf::test

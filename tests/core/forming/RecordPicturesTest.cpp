// BARCODE and IMAGE tags: what they write for a record, the marker and reason for what they
// cannot show, the picture kinds read from bytes, and what the checker says of them.
#include "FormingFixture.h"
#include "TestDoubles.h"
#include "base/AnsiText.h"
#include "base/PictureType.h"
#include "forming/BarcodeTag.h"
#include "forming/TemplateChecker.h"
#include "forming/TemplateEngine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace tsf {
namespace {

// The whole of `text` against `pattern`. (std::regex trips GCC 12's uninitialised-use warning
// in the sanitizer build.)
QRegularExpressionMatch Matches(const std::string& text, const char* pattern) {
  // Anchoring makes the pattern cover the whole text, so stray output before or after the expected
  // element fails the match.
  return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)))
      .match(QString::fromStdString(text));
}

using test::Text;
using namespace std::string_literals;

const std::string kPng = std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + "rest of a png";
const std::string kJpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF"s;
const std::string kGif = "GIF89a\x01\0\x01\0"s;
// The length is given because of the zero bytes: 2 for BM and four fields of 4 bytes make 18. The
// pixel offset 0x36 is 54, the 14 bytes of the file header plus the 40 of the info header.
const std::string kBmp = std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) + "pixels";
const std::string kWebp = std::string("RIFF\x1A\0\0\0WEBPVP8L", 15);
const std::string kSvg = "<?xml version=\"1.0\"?>\n<!-- logo -->\n<svg xmlns=\"x\"></svg>";

// An empty expected type means the bytes are no known picture. A shared beginning such as RIFF or
// BM, or an svg element that is not the outermost, must not be enough.
TEST(PictureType, IsReadFromTheFirstBytes) {
  const struct {
    std::string bytes;
    std::string_view type;
  } cases[] = {
      {kPng, "image/png"},
      {kJpeg, "image/jpeg"},
      {"GIF87a....", "image/gif"},
      {kGif, "image/gif"},
      {kBmp, "image/bmp"},
      {kWebp, "image/webp"},
      {kSvg, "image/svg+xml"},
      {"\xEF\xBB\xBF  <svg>", "image/svg+xml"},
      {"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"x\"><svg/>", "image/svg+xml"},
      {"", ""},
      {"\x89PNG", ""},                   // cut short
      {"BM and then some text", ""},     // "BM" without a bitmap header
      {"RIFF\x1A\0\0\0WAVEfmt "s, ""},    // a sound
      {"<svgfoo>", ""},                  // another element
      {"<html><svg></svg></html>", ""},  // a page holding a drawing
      {"<!-- never closed <svg>", ""},
      {"photos/ivanov.png", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(SniffPictureType(c.bytes), c.type);
  }
}

TEST(BarcodeOptions, AreReadOrRefusedOneByOne) {
  std::vector<std::string> errors;
  // Covers the forms a value may take: a size with or without mm, two blanks between options, a
  // lower-case level and a short colour, which comes back in lower case. ecc=h gives 4, the last
  // of L, M, Q and H.
  const BarcodeOptions o =
      ReadBarcodeOptions("module=0.4 height=15mm  text=no ecc=h colour=#00A", errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_DOUBLE_EQ(o.moduleMm, 0.4);
  EXPECT_DOUBLE_EQ(o.heightMm, 15);
  EXPECT_FALSE(o.text);
  EXPECT_EQ(o.qrLevel, 4);
  EXPECT_EQ(o.colour, "#00a");

  // Nine options, nine complaints, in the order written. A refused option leaves its field at the
  // default, and reading goes on with the next one. Both colour and color are known names, and
  // five hex digits are refused where three or six are taken.
  const BarcodeOptions kept = ReadBarcodeOptions(
      "size=3 module=abc module=-1 ecc=X colour=red\" text=maybe alone =1 color=#12345", errors);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "unknown option size (module, height, text, ecc and colour are known)",
                        "option module=abc: a size in millimetres is expected, such as 0.5 or 15mm",
                        "option module=-1: a size in millimetres is expected, such as 0.5 or 15mm",
                        "option ecc=X: L, M, Q or H is expected",
                        "option colour=red\": a colour such as #000080 is expected",
                        "option text=maybe: yes or no is expected",
                        "option alone: key=value is expected",
                        "option =1: key=value is expected",
                        "option color=#12345: a colour such as #000080 is expected",
                    }));
  EXPECT_EQ(kept.moduleMm, 0);
  EXPECT_EQ(kept.colour, "#000000");
  EXPECT_TRUE(kept.text);
}

// Forms one-record tables through the real engine and hands back the written text. The engine is a
// member, so a test can ask it for the problems of the last forming after the call.
class RecordPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Links in the temporary path are resolved here, so that the URLs and paths the tests build
    // from folder_ name the real place.
    folder_ = QDir(dir_.path()).canonicalPath();
  }

  // One record of these fields; forms `text` as the template in the temporary folder.
  std::string Form(std::vector<FieldDef> fields, Record row, const std::string& text,
                   bool isDos = false) {
    table_ = test::MakeTable(std::move(fields), {std::move(row)}, regional_);
    FormingContext context{*table_, isDos, regional_, {}, prompts_, nullptr};
    std::string dir = ToPath(folder_);
    EXPECT_TRUE(engine_.new_file_from_template(
        context, "f.htm", dir, text, static_cast<std::uint32_t>(text.size()), "![", ']', false));
    // Each call writes the same f.htm, so its text is read before the next call replaces it.
    return test::FileText(dir + "/f.htm");
  }
  // The value goes into the table as bytes, so a caller with Cyrillic text converts it first, with
  // ToAnsi or, when isDos is set, with ToOem.
  std::string FormText(const std::string& value, const std::string& text, bool isDos = false) {
    return Form({Text("DATA")}, {FieldValue::Text(value)}, text, isDos);
  }

  // Makes the folders on the way as well. The file is closed on return, so its bytes are there
  // before a template is formed. A failed ASSERT leaves this method but not the test that called
  // it.
  void Put(const QString& name, const std::string& bytes) {
    QDir().mkpath(QFileInfo(folder_ + QLatin1Char('/') + name).path());
    QFile f(folder_ + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  // Takes the reason already escaped for HTML and repeats the style in full, because the tests
  // compare whole outputs.
  static std::string Marker(const std::string& reason) {
    return "<span class=\"tsf-refused\" style=\"display:inline-block;border:1px solid #c00;"
           "color:#c00;background:#fff;font:8pt sans-serif;padding:1px 3px\">" +
           reason + "</span>";
  }

  // Members are destroyed in reverse order, so the folder is removed after the engine and the
  // table are gone, and the table outlives the engine.
  QTemporaryDir dir_;
  QString folder_;
  RegionalSettings regional_ = RegionalSettings::Fixed();
  test::ScriptedPrompts prompts_;
  std::unique_ptr<TableEngine> table_;
  TemplateEngine engine_;
};

TEST_F(RecordPictures, BarcodeWritesOneInlineSvgOfTheFieldOrTheArgument) {
  const std::string svg = FormText("4006381333931", "a ![BARCODE(DATA, EAN13)] b");
  // Since the attribute parts exclude angle brackets, the svg can hold just one rect, one path and
  // three texts. Three, as EAN-13 sets its first digit apart from two groups of six: 4, 006381 and
  // 333931.
  EXPECT_TRUE(
      Matches(svg, "a <svg xmlns=\"http://www.w3.org/2000/svg\" "
                   "class=\"tsf-barcode\" width=\"[0-9.]+mm\" "
                   "height=\"[0-9.]+mm\" viewBox=[^<>]*>"
                   "<rect [^<>]*/><path [^<>]*/>(<text [^<>]*>[0-9]+</text>){3}"
                   "</svg> b").hasMatch())
      << svg;
  EXPECT_TRUE(engine_.Problems().empty());
  // No field of that name: the argument's own text, letter case kept.
  const std::string literal = FormText("", "![BARCODE(https://example.org/t?A=1, qr)]");
  EXPECT_TRUE(literal.starts_with("<svg ")) << literal;
  EXPECT_EQ(literal, FormText("https://example.org/t?A=1", "![BARCODE(DATA, QR)]"));
  // An empty value has nothing to encode and writes nothing.
  EXPECT_EQ(FormText("", "[![BARCODE( data ,QR)]]"), "[]");
  // The tag above names the field as data with blanks around it. Had that not matched DATA, the
  // word itself would have been encoded, so the empty brackets prove the match too.
  EXPECT_TRUE(engine_.Problems().empty());
}

TEST_F(RecordPictures, BarcodeOptionsChangeTheDrawing) {
  const auto mmWidth = [](const std::string& svg) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\""))
            .match(QString::fromStdString(svg));
    EXPECT_TRUE(m.hasMatch());
    return m.captured(1).toDouble();
  };
  const std::string plain = FormText("12345", "![BARCODE(DATA, CODE128)]");
  const std::string wide = FormText("12345", "![BARCODE(DATA, CODE128, module=0.66 text=no)]");
  // Twice the width at 0.66 mm means the default module is 0.33 mm for Code 128.
  EXPECT_NEAR(mmWidth(wide), 2 * mmWidth(plain), 0.01);
  EXPECT_NE(plain.find("<text"), std::string::npos);
  EXPECT_EQ(wide.find("<text"), std::string::npos);
  const std::string blue = FormText("12345", "![BARCODE(DATA, CODE128, colour=#000080)]");
  EXPECT_NE(blue.find("<path fill=\"#000080\""), std::string::npos);
  // More error correction, a larger symbol.
  EXPECT_GT(mmWidth(FormText("HELLO WORLD 123", "![BARCODE(DATA, QR, ecc=H)]")),
            mmWidth(FormText("HELLO WORLD 123", "![BARCODE(DATA, QR, ecc=L)]")));
}

// A row with an empty reason must be drawn; the others must leave a marker. The EAN-8 check digit,
// worked out: 9638507 weighted 3, 1, 3 and so on sums to 86, so 4 completes it to 90, which is why
// 96385074 passes and 96385071 is refused.
TEST_F(RecordPictures, RefusedDataLeavesAMarkerAndItsReason) {
  const struct {
    std::string type, data, reason;
  } cases[] = {
      {"EAN13", "AB12", "EAN-13 takes 12 or 13 digits, not 'AB12'"},
      {"EAN13", "12345", "EAN-13 takes 12 or 13 digits, not '12345'"},
      {"EAN13", "4006381333932", "EAN-13 check digit of '4006381333932' is wrong: 1 expected"},
      {"EAN8", "9638507", ""},
      {"EAN8", "96385074", ""},
      {"EAN8", "96385071", "EAN-8 check digit of '96385071' is wrong: 4 expected"},
      {"UPCA", "03600029145X", "UPC-A takes 11 or 12 digits, not '03600029145X'"},
      {"ITF14", "15400141288763", ""},
      {"ITF14", "1540014128876", ""},
      {"ITF14", "154001412887", "ITF-14 takes 13 or 14 digits, not '154001412887'"},
      {"CODE39", "abc", "Code 39 takes capitals, digits, blanks and - . $ / + %, not 'abc'"},
      {"CODE128", "Привет", "Code 128: invalid character in input data (ISO/IEC 8859-1 only)"},
      {"GS1-128", "0112345678901231", "GS1-128: data does not start with an AI"},
      {"GS1-128", "(01)12345678901231", ""},
      {"QR", std::string(8000, '7'), "QR: input too long for selected error correction level"},
      {"XYZ", "1", "BARCODE: unknown type 'XYZ'"},
      {"EAN13", "<b>&" + std::string(60, '1'),
       "EAN-13 takes 12 or 13 digits, not '<b>&" + std::string(36, '1') + "...'"},
  };
  // Quoted data is cut in the message after 40 characters: the last row keeps its 4 leading
  // characters and 36 of its 60 ones. The 8000 digits exceed the 7089 that the largest QR symbol
  // holds at its lowest correction level.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.data.substr(0, 20));
    const std::string formed =
        FormText(ToAnsi(QString::fromStdString(c.data)), "x![BARCODE(DATA, " + c.type + ")]y");
    if (c.reason.empty()) {
      EXPECT_TRUE(formed.starts_with("x<svg ")) << formed;
      // Also holds right after a refused row, so the engine drops the old problems when it forms
      // again.
      EXPECT_TRUE(engine_.Problems().empty());
      continue;
    }
    std::string escaped;
    for (const QChar ch : QString::fromStdString(c.reason)) {
      if (ch == QLatin1Char('<'))
        escaped += "&lt;";
      else if (ch == QLatin1Char('>'))
        escaped += "&gt;";
      else if (ch == QLatin1Char('&'))
        escaped += "&amp;";
      else if (ch == QLatin1Char('\''))
        escaped += "&#39;";
      else if (ch.unicode() >= 0x80)
        escaped += "&#" + std::to_string(ch.unicode()) + ";";
      else
        escaped += static_cast<char>(ch.unicode());
    }
    EXPECT_EQ(formed, "x" + Marker(escaped) + "y");
    // Problems() holds the plain reason, not the escaped one, and holds it once.
    EXPECT_EQ(engine_.Problems(), std::vector<std::string>{c.reason});
  }
}

TEST_F(RecordPictures, CyrillicOfADosTableOrAUtf8TemplateIsEncodedAsUtf8) {
  // The same symbol for the same text, wherever it comes from.
  const std::string fromWin =
      FormText(ToAnsi(QStringLiteral("Привет, мир")), "![BARCODE(DATA,QR)]");
  const std::string fromDos =
      FormText(ToOem(QStringLiteral("Привет, мир")), "![BARCODE(DATA,QR)]", true);
  // The field is still in code page 1251 though the template declares UTF-8, so the value must be
  // decoded by the table's charset, not the template's.
  const std::string fromUtf8 = FormText(ToAnsi(QStringLiteral("Привет, мир")),
                                        "<meta charset=\"utf-8\">![BARCODE(DATA,QR)]");
  EXPECT_EQ(fromWin, fromDos);
  EXPECT_EQ("<meta charset=\"utf-8\">" + fromWin, fromUtf8);
  // The marker is ASCII in either charset.
  const std::string marker =
      FormText(ToAnsi(QStringLiteral("Ё")), "<meta charset=\"utf-8\">![BARCODE(DATA,EAN8)]");
  // Ё is U+0401, which is 1025 in decimal.
  EXPECT_EQ(marker, "<meta charset=\"utf-8\">" +
                        Marker("EAN-8 takes 7 or 8 digits, not &#39;&#1025;&#39;"));
}

TEST_F(RecordPictures, PicturesFromPathsAreLinkedOrRefused) {
  Put(QStringLiteral("photos/a.png"), kPng);
  Put(QStringLiteral("фото 1.jpg"), kJpeg);
  Put(QStringLiteral("notes.txt"), "not a picture");
  QDir().mkpath(folder_ + QStringLiteral("/photos/dir.png"));
  // A real picture in another temporary folder, so that its place is the one ground for refusing
  // it.
  QTemporaryDir outside;
  QFile picture(outside.path() + QStringLiteral("/b.png"));
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(kPng.data(), static_cast<qint64>(kPng.size()));
  picture.close();
  // The expected link, percent-encoded by Qt: the blank in the Cyrillic name becomes %20 and its
  // letters UTF-8 escapes.
  const auto url = [&](const QString& name) {
    return QUrl::fromLocalFile(folder_ + QLatin1Char('/') + name).toEncoded().toStdString();
  };
  const std::string abs = ToPath(folder_ + QStringLiteral("/photos/a.png"));
  // The first four rows name one file in four ways and must give one link. FTP in capitals checks
  // that the scheme is matched in either case. The test makes no ../a.png, yet it is refused for
  // lying outside, so the place is judged before the file is looked for.
  const struct {
    std::string value, element;
  } cases[] = {
      {"photos/a.png", "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") + "\">"},
      {abs, "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") + "\">"},
      {"file://" + abs, "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") + "\">"},
      {"./photos/../photos/a.png",
       "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") + "\">"},
      {ToAnsi(QStringLiteral("фото 1.jpg")),
       "<img class=\"tsf-picture\" alt=\"\" src=\"" + url(QStringLiteral("фото 1.jpg")) + "\">"},
      {"photos/missing.png", Marker("IMAGE: no readable file &#39;photos/missing.png&#39;")},
      {"photos/dir.png", Marker("IMAGE: no readable file &#39;photos/dir.png&#39;")},
      {"notes.txt", Marker("IMAGE: &#39;notes.txt&#39; holds no known picture")},
      {"http://example.org/a.png",
       Marker("IMAGE: &#39;http://example.org/a.png&#39; is a network address, which is not "
              "fetched")},
      {"FTP://example.org/a.png",
       Marker("IMAGE: &#39;FTP://example.org/a.png&#39; is a network address, which is not "
              "fetched")},
      {"file://host/a.png",
       Marker("IMAGE: &#39;file://host/a.png&#39; is no file of this machine")},
      {"../a.png", Marker("IMAGE: &#39;../a.png&#39; lies outside the template&#39;s folder")},
      {ToPath(picture.fileName()), Marker("IMAGE: &#39;" + ToPath(picture.fileName()) +
                                          "&#39; lies outside the template&#39;s folder")},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormText(c.value, "![IMAGE(DATA)]"), c.element);
    EXPECT_EQ(engine_.Problems().size(),
              c.element.find("tsf-refused") != std::string::npos ? 1u : 0u);
  }
  EXPECT_EQ(engine_.Problems().size(), 0u);
  // Sizes are CSS lengths; one may be left out, and one that is no length is.
  EXPECT_EQ(FormText("photos/a.png", "![IMAGE(DATA, 30mm, )]"),
            "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") +
                "\" style=\"width:30mm;\">");
  // In the second tag x;y would close the width declaration early, so it is dropped and the height
  // alone is written. The unit may be in capitals and is copied as given.
  EXPECT_EQ(FormText("photos/a.png", "![IMAGE(DATA, , 1.5cm)] ![IMAGE(DATA, x;y, 120PX)]"),
            "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") +
                "\" style=\"height:1.5cm;\"> <img class=\"tsf-picture\" alt=\"\" src=\"" +
                url("photos/a.png") + "\" style=\"height:120PX;\">");
  // A literal path when no field has the name.
  EXPECT_EQ(FormText("", "![IMAGE(photos/a.png)]"),
            "<img class=\"tsf-picture\" alt=\"\" src=\"" + url("photos/a.png") + "\">");
}

TEST_F(RecordPictures, PicturesInBinaryFieldsAreEmbeddedByTheirKind) {
  const struct {
    FieldType type;
    std::string bytes, mime;
  } cases[] = {
      {FieldType::ftGraphic, kBmp, "image/bmp"},
      {FieldType::ftBlob, kPng, "image/png"},
      {FieldType::ftBlob, kJpeg, "image/jpeg"},
      {FieldType::ftVarBytes, kGif, "image/gif"},
      {FieldType::ftBytes, kWebp, "image/webp"},
      {FieldType::ftBlob, kSvg, "image/svg+xml"},
      {FieldType::ftMemo, kPng, "image/png"},  // a memo holding a picture's bytes
      {FieldType::ftBlob, "\0\1\2 no picture"s, ""},
  };
  // The field's type does not settle the kind of picture: three blob rows give three MIME types,
  // read from the bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mime);
    const std::string formed = Form({{"PHOTO", c.type, 0, 0, 8, false}},
                                    {FieldValue::Text(c.bytes)}, "![IMAGE(photo, 3cm)]");
    if (c.mime.empty()) {
      EXPECT_EQ(formed, Marker("IMAGE: field PHOTO holds no known picture"));
      EXPECT_EQ(engine_.Problems().size(), 1u);
      continue;
    }
    const QRegularExpressionMatch m = Matches(
        formed,
        "<img class=\"tsf-picture\" alt=\"\" src=\"data:([a-z+/]+);base64,([A-Za-z0-9+/=]+)\" "
        "style=\"width:3cm;\">");
    ASSERT_TRUE(m.hasMatch()) << formed;
    EXPECT_EQ(m.captured(1).toStdString(), c.mime);
    const QByteArray decoded = QByteArray::fromBase64(m.captured(2).toLatin1());
    EXPECT_EQ(decoded.toStdString(), c.bytes);
    EXPECT_TRUE(engine_.Problems().empty());
  }
  EXPECT_EQ(Form({{"PHOTO", FieldType::ftBlob, 0, 0, 8, false}}, {FieldValue::Null()},
                 "[![IMAGE(PHOTO)]]"),
            "[]");
}

// The first line of the template is correct and must yield no finding. Unknown types, options and
// sizes are errors, but a name that is no field is a warning, since its own text can be encoded or
// read as a path.
TEST(RecordPicturesCheck, TypesOptionsSizesAndNamesAreChecked) {
  const std::vector<CheckedField> fields{{"EAN", false}, {"PHOTO", false}};
  const std::string text =
      "![BARCODE(EAN, EAN13)] ![BARCODE(ean,qr,module=0.5 ecc=Q)] ![IMAGE(PHOTO, 3cm, )]\n"
      "![BARCODE(EAN, EAN14)] ![BARCODE(EAN)] ![BARCODE(EAN, QR, size=3 ecc=Z)]\n"
      "![BARCODE(https://example.org, QR)] ![IMAGE(PHOTOS)] ![IMAGE(PHOTO, 3 cm, auto)]";
  QStringList lines;
  for (const Finding& f : CheckTemplate("t.htm", text, fields)) lines << FindingLine(f);
  const QString known = QString::fromStdString(SymbologyNames());
  const QStringList expected{
      "t.htm:2:1: error: BARCODE: unknown type 'EAN14' (" + known + " are known)",
      "t.htm:2:24: error: BARCODE: no type (" + known + " are known)",
      "t.htm:2:40: error: BARCODE: unknown option size (module, height, text, "
      "ecc and colour are known)",
      "t.htm:2:40: error: BARCODE: option ecc=Z: L, M, Q or H is expected",
      "t.htm:3:1: warning: BARCODE: \"https://example.org\" is no field, so its "
      "own text is encoded",
      "t.htm:3:37: warning: IMAGE: \"PHOTOS\" is no field, so it is read as a "
      "picture's path; did you mean \"PHOTO\"?",
      "t.htm:3:54: error: IMAGE: the size '3 cm' is no CSS length such as 30mm "
      "or 120px, so it is left out",
      "t.htm:3:54: error: IMAGE: the size 'auto' is no CSS length such as 30mm "
      "or 120px, so it is left out",
  };
  // Joined into one string, so an extra, missing or reordered finding fails and the message shows
  // the whole list.
  EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
            expected.join(QLatin1Char('\n')).toStdString());
}

}  // namespace
}  // namespace tsf

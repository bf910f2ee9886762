// Square-module symbols are written from libzint's module rows rather than its vector pass:
// the modules they paint, their size and their quiet zone must be exactly those of libzint's own
// drawing, for every kind of text. Repeated symbols come from the writer's cache unchanged.
#include "forming/BarcodeSvg.h"
#include "forming/BarcodeTag.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <zint.h>

namespace tsf {
namespace {

// The drawing as a set of dark unit squares, with its width and height in units.
struct Grid {
  int width = 0, height = 0;
  std::set<std::pair<int, int>> dark;

  void Paint(int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row)
      for (int column = x; column < x + w; ++column) dark.emplace(column, row);
  }
};

Grid GridOfSvg(const std::string& svg) {
  Grid grid;
  const QString text = QString::fromStdString(svg);
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral("viewBox=\"0 0 ([0-9]+) ([0-9]+)\"")).match(text);
  EXPECT_TRUE(box.hasMatch()) << svg;
  grid.width = box.captured(1).toInt();
  grid.height = box.captured(2).toInt();
  const QRegularExpression path(
      QStringLiteral(" d=\"((?:M[0-9]+ [0-9]+h[0-9]+v[0-9]+h-[0-9]+z)*)\""));
  const QRegularExpressionMatch d = path.match(text);
  EXPECT_TRUE(d.hasMatch()) << svg;
  const QRegularExpression rect(QStringLiteral("M([0-9]+) ([0-9]+)h([0-9]+)v([0-9]+)h-\\3z"));
  int rectangles = 0;
  for (auto it = rect.globalMatch(d.captured(1)); it.hasNext(); ++rectangles) {
    const QRegularExpressionMatch r = it.next();
    grid.Paint(r.captured(1).toInt(), r.captured(2).toInt(), r.captured(3).toInt(),
               r.captured(4).toInt());
  }
  EXPECT_EQ(d.captured(1).count(QLatin1Char('M')), rectangles) << svg;
  return grid;
}

// libzint's own vector drawing of the same symbol, set up as the writer sets it up.
Grid GridOfZint(int symbology, const std::string& utf8, int eci, int qrLevel) {
  zint_symbol* z = ZBarcode_Create();
  z->symbology = symbology;
  z->input_mode = UNICODE_MODE;
  z->eci = eci;
  z->option_1 = qrLevel > 0 ? qrLevel : -1;
  z->scale = 0.5f;
  z->output_options = BARCODE_QUIET_ZONES;
  Grid grid;
  EXPECT_LT(ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(utf8.c_str()),
                            static_cast<int>(utf8.size())),
            ZINT_ERROR);
  EXPECT_TRUE(DrawnFromModules(*z));
  EXPECT_LT(ZBarcode_Buffer_Vector(z, 0), ZINT_ERROR);
  grid.width = static_cast<int>(z->vector->width);
  grid.height = static_cast<int>(z->vector->height);
  for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
    grid.Paint(static_cast<int>(r->x), static_cast<int>(r->y), static_cast<int>(r->width),
               static_cast<int>(r->height));
  ZBarcode_Delete(z);
  return grid;
}

TEST(SquareSymbols, PaintTheModulesLibzintsOwnDrawingPaints) {
  std::string longText;
  for (int i = 0; longText.size() < 400; ++i) longText += "Line " + std::to_string(i) + "; ";
  const std::string cyrillic = "Москва, ул. Тверская, д. 7";
  const struct {
    const char* type;
    int zint;
    std::string text;
    const char* options;
    int eci, qrLevel;
  } cases[] = {
      {"QR", BARCODE_QRCODE, "Street 12, house 4, flat 123", "", 0, 0},
      {"QR", BARCODE_QRCODE, cyrillic, "ecc=H module=0.35", 26, 4},
      {"QR", BARCODE_QRCODE, longText, "", 0, 0},
      {"QR", BARCODE_QRCODE, "1", "", 0, 0},
      {"DATAMATRIX", BARCODE_DATAMATRIX, "Street 12, house 4, flat 123", "", 0, 0},
      {"DATAMATRIX", BARCODE_DATAMATRIX, cyrillic, "", 26, 0},
      {"DATAMATRIX", BARCODE_DATAMATRIX, longText, "", 0, 0},
      {"AZTEC", BARCODE_AZTEC, "Street 12, house 4, flat 123", "", 0, 0},
      {"AZTEC", BARCODE_AZTEC, cyrillic, "", 26, 0},
      {"AZTEC", BARCODE_AZTEC, longText, "", 0, 0},
  };
  BarcodeWriter writer;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text.substr(0, 30));
    std::vector<std::string> errors;
    const BarcodeOptions options = ReadBarcodeOptions(c.options, errors);
    ASSERT_TRUE(errors.empty());
    std::string refusal;
    const auto svg = writer.Svg(c.text, *FindSymbology(c.type), options, refusal);
    ASSERT_TRUE(svg) << refusal;
    const Grid ours = GridOfSvg(*svg), libzints = GridOfZint(c.zint, c.text, c.eci, c.qrLevel);
    EXPECT_EQ(ours.width, libzints.width);
    EXPECT_EQ(ours.height, libzints.height);
    EXPECT_GT(ours.dark.size(), 20u);
    EXPECT_TRUE(ours.dark == libzints.dark);
  }
}

TEST(SquareSymbols, BarsAndStackedRowsAreLeftToLibzintsDrawing) {
  zint_symbol* z = ZBarcode_Create();
  z->symbology = BARCODE_PDF417;
  ASSERT_LT(ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>("12345"), 5), ZINT_ERROR);
  EXPECT_FALSE(DrawnFromModules(*z));
  ZBarcode_Delete(z);
  // Bars as high as a module is wide are still drawn by libzint, with their text.
  BarcodeWriter writer;
  std::vector<std::string> errors;
  std::string refusal;
  for (const char* type : {"CODE128", "CODE39", "EAN8"}) {
    const auto svg = writer.Svg("12345670", *FindSymbology(type),
                                ReadBarcodeOptions("module=0.5 height=0.5", errors), refusal);
    ASSERT_TRUE(svg) << type << ": " << refusal;
    EXPECT_NE(svg->find("<text"), std::string::npos) << *svg;
  }
  EXPECT_TRUE(errors.empty());
}

TEST(SquareSymbols, RepeatedSymbolsAndRefusalsComeBackAsFirstDrawn) {
  BarcodeWriter writer;
  std::vector<std::string> errors;
  const BarcodeOptions plain = ReadBarcodeOptions("", errors);
  const BarcodeOptions blue = ReadBarcodeOptions("colour=#000080", errors);
  std::string refusal;
  const std::string first = *writer.Svg("125009", *FindSymbology("QR"), plain, refusal);
  // Other symbols in between, more than the cache keeps, so that it starts afresh once.
  for (int i = 0; i < 300; ++i)
    ASSERT_TRUE(writer.Svg(std::to_string(i), *FindSymbology("CODE128"), plain, refusal));
  EXPECT_EQ(*writer.Svg("125009", *FindSymbology("QR"), plain, refusal), first);
  EXPECT_EQ(*writer.Svg("125009", *FindSymbology("QR"), plain, refusal), first);
  // The options, the type and the text each tell symbols apart.
  EXPECT_NE(*writer.Svg("125009", *FindSymbology("QR"), blue, refusal), first);
  EXPECT_NE(*writer.Svg("125009", *FindSymbology("DATAMATRIX"), plain, refusal), first);
  EXPECT_NE(*writer.Svg("125008", *FindSymbology("QR"), plain, refusal), first);
  // A refusal given again comes with its reason again.
  for (int i = 0; i < 2; ++i) {
    refusal.clear();
    EXPECT_FALSE(writer.Svg("AB12", *FindSymbology("EAN13"), plain, refusal));
    EXPECT_EQ(refusal, "EAN-13 takes 12 or 13 digits, not 'AB12'");
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace tsf

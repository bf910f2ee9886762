// What BARCODE and IMAGE read of outside bytes: the kind of picture a field or file holds, the
// tags' arguments and options, and libzint's drawing of any text, which comes out as ASCII markup
// that cannot leave its element.
#include "FuzzSupport.h"
#include "base/PictureType.h"
#include "forming/BarcodeTag.h"
#include "forming/MarkupText.h"
#include "forming/PictureTag.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 7> kKinds = {
    "", "image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp", "image/svg+xml"};
constexpr std::array<const char*, 11> kTypes = {"QR",      "DATAMATRIX", "PDF417", "AZTEC",
                                                "CODE128", "GS1-128",    "EAN13",  "EAN8",
                                                "UPCA",    "CODE39",     "ITF14"};

bool Within(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// No byte beyond ASCII, no control character and no markup character outside a reference.
bool PlainMarkup(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || b < 0x20 || c == '<' || c == '>' || c == '"') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (std::find(kKinds.begin(), kKinds.end(), tsf::SniffPictureType(text)) == kKinds.end())
    tsf::fuzz::Fail("a picture's kind is one of the known ones");

  const tsf::BarcodeArgs barcode = tsf::SplitBarcodeArgs(text);
  const tsf::ImageArgs image = tsf::SplitImageArgs(text);
  for (const std::string_view part :
       {barcode.field, barcode.type, barcode.options, image.field, image.width, image.height})
    if (!Within(part, text)) tsf::fuzz::Fail("an argument lies in the tag's text");

  std::vector<std::string> errors;
  const tsf::BarcodeOptions options = tsf::ReadBarcodeOptions(text, errors);
  if (options.moduleMm < 0 || options.moduleMm > 1000 || options.heightMm < 0 ||
      options.heightMm > 1000 || options.qrLevel < 0 || options.qrLevel > 4 ||
      !PlainMarkup(options.colour))
    tsf::fuzz::Fail("options read are within their ranges");

  std::string markup;
  tsf::AppendMarkup(markup, text);
  if (!PlainMarkup(markup)) tsf::fuzz::Fail("escaped text is plain ASCII markup");

  // libzint draws short texts only: long ones cost time and find nothing more of ours.
  if (size <= 256) {
    static tsf::BarcodeWriter writer;
    std::string refusal;
    tsf::BarcodeOptions drawn;
    const auto svg =
        writer.Svg(text, *tsf::FindSymbology(kTypes[data[0] % kTypes.size()]), drawn, refusal);
    if (svg ? !svg->starts_with("<svg ") || !svg->ends_with("</svg>") : refusal.empty())
      tsf::fuzz::Fail("a symbol is drawn or refused with a reason");
    if (svg && std::any_of(svg->begin(), svg->end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      tsf::fuzz::Fail("a drawing is ASCII");
  }
  return 0;
}

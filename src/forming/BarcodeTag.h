#pragma once
// ![BARCODE(FIELD, TYPE)] and ![BARCODE(FIELD, TYPE, OPTIONS)]: a field's text (or the first
// argument's own text) drawn by libzint and written as inline SVG, or the reason it cannot be.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tsf {

// The arguments, each trimmed: the text after the "(" up to the last ")", cut at the first two
// commas.
struct BarcodeArgs {
  std::string_view field, type, options;
};
BarcodeArgs SplitBarcodeArgs(std::string_view args);

struct Symbology;
// TYPE as a template writes it, letter case, "-" and "_" not minded ("EAN13", "ean-13").
const Symbology* FindSymbology(std::string_view type);
// The names the tag takes, for messages.
std::string SymbologyNames();

struct BarcodeOptions {
  double moduleMm = 0;  // the narrowest bar or one square; 0: the symbology's own default
  double heightMm = 0;  // bars of a linear code; 0: the symbology's own default
  bool text = true;     // the human-readable line under a linear code
  int qrLevel = 0;      // QR error correction 1 (L) to 4 (H); 0: libzint's choice
  std::string colour = "#000000";
};

// "key=value" pairs separated by blanks: module=0.4 (mm, "mm" may follow), height=15,
// text=yes|no, ecc=L|M|Q|H, colour=#RRGGBB (or color=, #RGB). Each pair it cannot take is one
// entry of `errors`, and leaves the default in place.
BarcodeOptions ReadBarcodeOptions(std::string_view text, std::vector<std::string>& errors);

// Draws symbols; keeps libzint's working space between them, and the symbols drawn last, as a
// run repeats a ZIP or a literal on every document.
class BarcodeWriter final {
 public:
  BarcodeWriter();
  ~BarcodeWriter();
  BarcodeWriter(const BarcodeWriter&) = delete;
  BarcodeWriter& operator=(const BarcodeWriter&) = delete;

  // utf8: the text to encode. The symbol as one <svg> element of ASCII bytes, or nullopt with
  // the reason, which names the symbology, in `refusal`.
  std::optional<std::string> Svg(std::string_view utf8, const Symbology& symbology,
                                 const BarcodeOptions& options, std::string& refusal);

 private:
  struct Zint;
  struct Drawn {
    std::optional<std::string> svg;
    std::string refusal;
  };
  static constexpr std::size_t kCachedSymbols = 128;

  static std::string CacheKey(std::string_view utf8, const Symbology& symbology,
                              const BarcodeOptions& options);
  std::optional<std::string> Draw(std::string_view utf8, const Symbology& symbology,
                                  const BarcodeOptions& options, std::string& refusal);

  std::unique_ptr<Zint> zint_;
  std::unordered_map<std::string, Drawn> drawn_;
};

}  // namespace tsf

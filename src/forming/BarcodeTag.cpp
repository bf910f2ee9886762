#include "forming/BarcodeTag.h"

#include "base/AnsiText.h"
#include "forming/BarcodeSvg.h"
#include "forming/MarkupText.h"

#include <array>
#include <charconv>
#include <zint.h>

namespace tsf {

struct Symbology {
  std::string_view key;   // TYPE upper-cased, without "-" and "_"
  std::string_view name;  // in messages
  int zint;
  bool linear;
  int digits;  // a GS1 number: its length with the check digit, which may be left off
  double moduleMm;
  int squares;  // the quiet zone, in modules, of a symbol drawn from its module rows; -1: none
};

namespace {

// Module sizes that print and scan well: the nominal EAN/UPC bar for linear codes, half a
// millimetre for the squares of a 2D code. The quiet zones are libzint's own.
constexpr std::array<Symbology, 11> kSymbologies = {{
    {"QR", "QR", BARCODE_QRCODE, false, 0, 0.5, 4},
    {"DATAMATRIX", "Data Matrix", BARCODE_DATAMATRIX, false, 0, 0.5, 1},
    {"PDF417", "PDF417", BARCODE_PDF417, false, 0, 0.33, -1},
    {"AZTEC", "Aztec", BARCODE_AZTEC, false, 0, 0.5, 0},
    {"CODE128", "Code 128", BARCODE_CODE128, true, 0, 0.33, -1},
    {"GS1128", "GS1-128", BARCODE_GS1_128, true, 0, 0.33, -1},
    {"EAN13", "EAN-13", BARCODE_EANX, true, 13, 0.33, -1},
    {"EAN8", "EAN-8", BARCODE_EANX, true, 8, 0.33, -1},
    {"UPCA", "UPC-A", BARCODE_UPCA, true, 12, 0.33, -1},
    {"CODE39", "Code 39", BARCODE_CODE39, true, 0, 0.33, -1},
    {"ITF14", "ITF-14", BARCODE_ITF14, true, 14, 0.33, -1},
}};
constexpr std::array<std::string_view, 11> kTypeNames = {"QR",      "DATAMATRIX", "PDF417", "AZTEC",
                                                         "CODE128", "GS1-128",    "EAN13",  "EAN8",
                                                         "UPCA",    "CODE39",     "ITF14"};

// The data quoted in a reason: enough to find the record's value, never a whole address.
constexpr std::size_t kQuotedCodePoints = 40;

std::string_view UpToLast(std::string_view text, char c) {
  const std::size_t at = text.rfind(c);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

std::string Key(std::string_view text) {
  std::string key;
  for (const char c : text)
    if (c != '-' && c != '_')
      key += static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return key;
}

std::string Quoted(std::string_view utf8) {
  return "'" + std::string(Utf8Prefix(utf8, kQuotedCodePoints)) +
         (Utf8Prefix(utf8, kQuotedCodePoints).size() < utf8.size() ? "...'" : "'");
}

bool AllDigits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

// The GS1 check digit of the digits before it: weights 3 and 1 from the right.
char Gs1CheckDigit(std::string_view digits) {
  int sum = 0, weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight)
    sum += (*it - '0') * weight;
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A GS1 number's digits without their check digit, which libzint works out, or the refusal.
std::optional<std::string_view> Gs1Digits(std::string_view data, const Symbology& s,
                                          std::string& refusal) {
  const auto n = static_cast<std::size_t>(s.digits);
  if (!AllDigits(data) || (data.size() != n && data.size() != n - 1)) {
    refusal = std::string(s.name) + " takes " + std::to_string(n - 1) + " or " + std::to_string(n) +
              " digits, not " + Quoted(data);
    return std::nullopt;
  }
  const std::string_view body = data.substr(0, n - 1);
  if (data.size() == n && data.back() != Gs1CheckDigit(body)) {
    refusal = std::string(s.name) + " check digit of " + Quoted(data) +
              " is wrong: " + Gs1CheckDigit(body) + " expected";
    return std::nullopt;
  }
  return body;
}

// Code 39 has capitals only; libzint would raise small letters and so print another text.
bool Code39Takes(std::string_view data, std::string& refusal) {
  for (const char c : data) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
        std::string_view(" -.$/+%").find(c) != std::string_view::npos)
      continue;
    refusal = "Code 39 takes capitals, digits, blanks and - . $ / + %, not " + Quoted(data);
    return false;
  }
  return true;
}

// libzint's message without its "Error NNN: ".
std::string ZintReason(const Symbology& s, const char* errtxt) {
  std::string_view text(errtxt);
  if (const std::size_t colon = text.find(": "); colon != std::string_view::npos && colon < 16)
    text.remove_prefix(colon + 2);
  std::string reason = std::string(s.name) + ": " + std::string(text);
  if (reason.size() > s.name.size() + 2)
    reason[s.name.size() + 2] =
        static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(reason[s.name.size() + 2])));
  return reason;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::optional<double> ReadMillimetres(std::string_view value) {
  if (value.ends_with("mm")) value.remove_suffix(2);
  double v = 0;
  const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
  if (res.ec != std::errc() || res.ptr != value.data() + value.size() || !(v > 0) || v > 1000)
    return std::nullopt;
  return v;
}

bool IsHexColour(std::string_view value) {
  if (!value.starts_with('#') || (value.size() != 4 && value.size() != 7)) return false;
  for (const char c : value.substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

void SetOption(BarcodeOptions& o, std::string_view key, std::string_view value,
               std::vector<std::string>& errors) {
  const std::string k = AnsiLower(key), v = AnsiLower(value);
  auto refuse = [&](std::string_view what) {
    errors.push_back("option " + std::string(key) + "=" + std::string(value) + ": " +
                     std::string(what));
  };
  if (k == "module" || k == "height") {
    const auto mm = ReadMillimetres(v);
    if (!mm) return refuse("a size in millimetres is expected, such as 0.5 or 15mm");
    (k == "module" ? o.moduleMm : o.heightMm) = *mm;
  } else if (k == "text") {
    if (v == "yes" || v == "1" || v == "on")
      o.text = true;
    else if (v == "no" || v == "0" || v == "off")
      o.text = false;
    else
      refuse("yes or no is expected");
  } else if (k == "ecc") {
    const std::size_t level = std::string_view("lmqh").find(v);
    if (v.size() != 1 || level == std::string_view::npos) return refuse("L, M, Q or H is expected");
    o.qrLevel = static_cast<int>(level) + 1;
  } else if (k == "colour" || k == "color") {
    if (!IsHexColour(v)) return refuse("a colour such as #000080 is expected");
    o.colour = v;
  } else {
    errors.push_back("unknown option " + std::string(key) +
                     " (module, height, text, ecc and colour are known)");
  }
}

}  // namespace

BarcodeArgs SplitBarcodeArgs(std::string_view args) {
  const std::string_view inner = UpToLast(args, ')');
  const std::size_t comma1 = inner.find(',');
  BarcodeArgs parts{AnsiTrim(inner.substr(0, comma1)), {}, {}};
  if (comma1 == std::string_view::npos) return parts;
  const std::size_t comma2 = inner.find(',', comma1 + 1);
  parts.type = AnsiTrim(inner.substr(
      comma1 + 1, comma2 == std::string_view::npos ? std::string_view::npos : comma2 - comma1 - 1));
  if (comma2 != std::string_view::npos) parts.options = AnsiTrim(inner.substr(comma2 + 1));
  return parts;
}

const Symbology* FindSymbology(std::string_view type) {
  const std::string key = Key(type);
  for (const Symbology& s : kSymbologies)
    if (s.key == key) return &s;
  return nullptr;
}

std::string SymbologyNames() {
  std::string names;
  for (const std::string_view name : kTypeNames)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

BarcodeOptions ReadBarcodeOptions(std::string_view text, std::vector<std::string>& errors) {
  BarcodeOptions options;
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && static_cast<unsigned char>(text[p]) <= 32) ++p;
    std::size_t end = p;
    while (end < text.size() && static_cast<unsigned char>(text[end]) > 32) ++end;
    if (end == p) break;
    const std::string_view pair = text.substr(p, end - p);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0)
      errors.push_back("option " + std::string(pair) + ": key=value is expected");
    else
      SetOption(options, pair.substr(0, eq), pair.substr(eq + 1), errors);
    p = end;
  }
  return options;
}

struct BarcodeWriter::Zint {
  zint_symbol* symbol = ZBarcode_Create();
  ~Zint() { ZBarcode_Delete(symbol); }
};

BarcodeWriter::BarcodeWriter() : zint_(std::make_unique<Zint>()) {}
BarcodeWriter::~BarcodeWriter() = default;

std::optional<std::string> BarcodeWriter::Svg(std::string_view utf8, const Symbology& s,
                                              const BarcodeOptions& options, std::string& refusal) {
  std::string key = CacheKey(utf8, s, options);
  if (const auto hit = drawn_.find(key); hit != drawn_.end()) {
    if (!hit->second.svg) refusal = hit->second.refusal;
    return hit->second.svg;
  }
  Drawn drawn;
  drawn.svg = Draw(utf8, s, options, drawn.refusal);
  if (!drawn.svg) refusal = drawn.refusal;
  // A run over many different values would only fill the cache: it starts afresh when full.
  if (drawn_.size() >= kCachedSymbols) drawn_.clear();
  return drawn_.emplace(std::move(key), std::move(drawn)).first->second.svg;
}

std::string BarcodeWriter::CacheKey(std::string_view utf8, const Symbology& s,
                                    const BarcodeOptions& o) {
  std::string key;
  key.reserve(64 + utf8.size());
  key.append(s.key).append(1, '\0');
  // The sizes' own bytes: sizes that differ only far behind the point are other symbols too.
  key.append(reinterpret_cast<const char*>(&o.moduleMm), sizeof o.moduleMm);
  key.append(reinterpret_cast<const char*>(&o.heightMm), sizeof o.heightMm);
  key.append(1, o.text ? 'T' : 't').append(1, static_cast<char>('0' + o.qrLevel));
  key.append(o.colour).append(1, '\0');
  return key.append(utf8);
}

std::optional<std::string> BarcodeWriter::Draw(std::string_view utf8, const Symbology& s,
                                               const BarcodeOptions& options,
                                               std::string& refusal) {
  std::string_view data = utf8;
  if (s.digits > 0) {
    const auto digits = Gs1Digits(data, s, refusal);
    if (!digits) return std::nullopt;
    data = *digits;
  } else if (s.zint == BARCODE_CODE39 && !Code39Takes(data, refusal)) {
    return std::nullopt;
  }
  zint_symbol* z = zint_->symbol;
  ZBarcode_Clear(z);
  z->symbology = s.zint;
  z->input_mode = UNICODE_MODE;
  if (s.zint == BARCODE_GS1_128)
    z->input_mode = data.starts_with('(') ? GS1_MODE | GS1PARENS_MODE : GS1_MODE;
  // Text beyond ASCII is marked as UTF-8 (ECI 26), so readers give back the field's own text.
  z->eci = !s.linear && !IsAscii(data) ? 26 : 0;
  z->option_1 = s.zint == BARCODE_QRCODE && options.qrLevel > 0 ? options.qrLevel : -1;
  z->option_2 = 0;
  z->option_3 = 0;
  z->scale = 0.5f;  // one unit of the drawing a module
  const double moduleMm = options.moduleMm > 0 ? options.moduleMm : s.moduleMm;
  z->height =
      s.linear && options.heightMm > 0 ? static_cast<float>(options.heightMm / moduleMm) : 0;
  z->show_hrt = options.text ? 1 : 0;
  z->output_options = BARCODE_QUIET_ZONES;
  z->warn_level = 0;
  // libzint reads a length of 0 as "up to the terminating zero": give it one.
  const std::string input(data);
  if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(input.c_str()),
                      static_cast<int>(input.size())) >= ZINT_ERROR) {
    refusal = ZintReason(s, z->errtxt);
    return std::nullopt;
  }
  // Squares are written from the module rows: libzint's vector pass would cost more than the
  // encoding and give the same rectangles.
  if (s.squares >= 0 && DrawnFromModules(*z))
    return ModulesSvg(*z, s.squares, moduleMm, options.colour);
  if (ZBarcode_Buffer_Vector(z, 0) >= ZINT_ERROR || !z->vector) {
    refusal = ZintReason(s, z->errtxt);
    return std::nullopt;
  }
  return VectorSvg(*z, moduleMm, options.colour);
}

}  // namespace tsf

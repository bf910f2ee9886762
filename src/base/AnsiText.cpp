/*
 * Changes case, trims and compares single-byte text through two 256-entry tables, and converts
 * between bytes and QString. The case functions and SameName share one set of tables, built on
 * first use. The conversions do not touch those tables; they go through Qt's converters, or its
 * file-name encoding for paths.
 */
#include "base/AnsiText.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace tsf {
namespace {

// Both tables start as the identity, so digits, signs and unpaired bytes pass through unchanged;
// each pair() call then overrides one entry in each table.
struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [this](int small, int capital) {
      upper[small] = static_cast<unsigned char>(capital);
      lower[capital] = static_cast<unsigned char>(small);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    // Small letters sit 32 above their capitals here, as in ASCII: 0xE0 pairs with 0xC0 and 0xFF
    // with 0xDF. The letters below have no common distance and are listed one by one.
    for (int c = 0xE0; c <= 0xFF; ++c) pair(c, c - 32);  // а..я / А..Я
    pair(0xB8, 0xA8);                                   // ё Ё
    pair(0x90, 0x80);                                   // ђ Ђ
    pair(0x83, 0x81);                                   // ѓ Ѓ
    pair(0x9A, 0x8A);                                   // љ Љ
    pair(0x9C, 0x8C);                                   // њ Њ
    pair(0x9D, 0x8D);                                   // ќ Ќ
    pair(0x9E, 0x8E);                                   // ћ Ћ
    pair(0x9F, 0x8F);                                   // џ Џ
    pair(0xA2, 0xA1);                                   // ў Ў
    pair(0xB3, 0xB2);                                   // і І
    pair(0xB4, 0xA5);                                   // ґ Ґ
    pair(0xBA, 0xAA);                                   // є Є
    pair(0xBF, 0xAF);                                   // ї Ї
    pair(0xBC, 0xA3);                                   // ј Ј
    pair(0xBE, 0xBD);                                   // ѕ Ѕ
  }
};

// A function-local static is built on the first call, and the language makes that safe between
// threads and for callers running during static initialisation.
const CaseTables& Tables() {
  static const CaseTables tables;
  return tables;
}

}  // namespace

unsigned char AnsiUpperChar(unsigned char c) { return Tables().upper[c]; }
unsigned char AnsiLowerChar(unsigned char c) { return Tables().lower[c]; }

std::string AnsiUpper(std::string_view text) {
  const auto& t = Tables().upper;
  std::string out(text);
  // Where char is signed, byte 0xE0 is -32, so without the cast to unsigned char it would index
  // before the table.
  for (auto& ch : out) ch = static_cast<char>(t[static_cast<unsigned char>(ch)]);
  return out;
}

std::string AnsiLower(std::string_view text) {
  const auto& t = Tables().lower;
  std::string out(text);
  for (auto& ch : out) ch = static_cast<char>(t[static_cast<unsigned char>(ch)]);
  return out;
}

// The result is a view into the caller's bytes and lives no longer than they do. Text made only of
// blanks gives an empty view, since the second loop stops at b.
std::string_view AnsiTrim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

bool SameName(std::string_view a, std::string_view b) {
  a = AnsiTrim(a);
  b = AnsiTrim(b);
  // One byte is one character, so case never changes the length and unequal lengths settle it
  // early. "Name " and "NAME" both trim to 4 bytes and match; two blank names match as well.
  if (a.size() != b.size()) return false;
  const auto& t = Tables().upper;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (t[static_cast<unsigned char>(a[i])] != t[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

// Converters are built once per thread: building one costs far more than a short conversion.
// Single-byte code pages keep no state between calls.
QString FromAnsi(std::string_view bytes) {
  static thread_local QStringDecoder decode("windows-1251");
  return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToAnsi(const QString& text) {
  static thread_local QStringEncoder encode("windows-1251");
  // The encoder returns a lazy object; storing it as a QByteArray is what runs the conversion.
  QByteArray b = encode(text);
  // The explicit size keeps zero bytes inside the text.
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString FromOem(std::string_view bytes) {
  static thread_local QStringDecoder decode("IBM866");
  return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToOem(const QString& text) {
  static thread_local QStringEncoder encode("IBM866");
  QByteArray b = encode(text);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString FromPath(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// Paths use Qt's file-name encoding, not code page 1251, so ToAnsi is no substitute for names with
// non-ASCII letters.
std::string ToPath(const QString& path) {
  QByteArray b = QFile::encodeName(path);
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace tsf

/*
 * Converts text byte by byte through two lookup tables, one for each direction, both filled from a
 * single list of letter pairs. The C-string functions change the caller's buffer up to its zero
 * byte, while the string functions cover the full length.
 */
#include "base/Charset.h"

#include <array>

namespace tsf {
namespace {

struct Pair {
  unsigned char win, dos;
};

// Numero sign, А..Я, Ё, а..я, ё: the standard correspondence of the two code pages.
constexpr std::array<Pair, 67> CyrillicPairs() {
  std::array<Pair, 67> pairs{};
  std::size_t n = 0;
  pairs[n++] = {0xB9, 0xFC};
  for (int i = 0; i < 32; ++i)
    pairs[n++] = {static_cast<unsigned char>(0xC0 + i), static_cast<unsigned char>(0x80 + i)};
  pairs[n++] = {0xA8, 0xF0};
  for (int i = 0; i < 32; ++i)
    pairs[n++] = {static_cast<unsigned char>(0xE0 + i),
                  static_cast<unsigned char>(i < 16 ? 0xA0 + i : 0xE0 + i - 16)};
  pairs[n++] = {0xB8, 0xF1};
  return pairs;
}

// Unpaired bytes map to themselves, so a round trip is certain to restore only ASCII and the
// paired characters.
struct Tables {
  std::array<unsigned char, 256> winToDos{}, dosToWin{};
  constexpr Tables() {
    for (int i = 0; i < 256; ++i) winToDos[i] = dosToWin[i] = static_cast<unsigned char>(i);
    for (const Pair& p : CyrillicPairs()) {
      winToDos[p.win] = p.dos;
      dosToWin[p.dos] = p.win;
    }
  }
};

// Built at compile time, so it is ready even during static initialisation.
constexpr Tables kTables;

// Each position is looked up once, so a converted byte is never converted again.
char* ConvertCString(char* text, const std::array<unsigned char, 256>& table) {
  // The length never changes, so the buffer needs no spare room; text must not be null.
  for (char* p = text; *p; ++p) *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
  return text;
}

void ConvertBytes(std::string& text, const std::array<unsigned char, 256>& table) {
  for (char& c : text) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
}

}  // namespace

char* win_to_dos(char* text) { return ConvertCString(text, kTables.winToDos); }
char* dos_to_win(char* text) { return ConvertCString(text, kTables.dosToWin); }

std::string WinToDos(std::string_view text) {
  std::string out(text);
  ConvertBytes(out, kTables.winToDos);
  return out;
}

std::string DosToWin(std::string_view text) {
  std::string out(text);
  ConvertBytes(out, kTables.dosToWin);
  return out;
}

void DosToWinInPlace(std::string& text) { ConvertBytes(text, kTables.dosToWin); }

}  // namespace tsf

// The code page 1251 <-> 866 converters, checked against the system's own code page tables.
#include <gtest/gtest.h>

#include "base/AnsiText.h"
#include "base/Charset.h"

namespace tsf {
namespace {

// № А..Я а..я Ё ё in code page 1251.
std::string Listed1251() {
  // Three single bytes plus the 64 from 0xC0 to 0xFF make the 67 the first test asserts. The
  // counter is an int because an unsigned char could not pass 0xFF and the loop would not end.
  std::string s = "\xB9\xA8\xB8";
  for (int c = 0xC0; c <= 0xFF; ++c) s += static_cast<char>(c);
  return s;
}

// Takes the text by value, so the converter overwrites this copy and the caller's string stays as
// it was. Bytes past a zero byte come back too, since the string keeps its length.
std::string Convert(std::string text, char* (*convert)(char*)) {
  convert(text.data());
  return text;
}

TEST(Charset, EveryListedCharacterMapsToItsStandardPartnerAndBack) {
  const std::string listed = Listed1251();
  ASSERT_EQ(listed.size(), 67u);
  for (char c : listed) {
    const std::string win(1, c);
    const std::string dos = ToOem(FromAnsi(win));
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(Convert(win, win_to_dos), dos) << std::hex << int(static_cast<unsigned char>(c));
    EXPECT_EQ(Convert(dos, dos_to_win), win) << std::hex << int(static_cast<unsigned char>(c));
  }
  // Starts at 1, as a zero byte would end the C string and hide what follows.
  std::string ascii;
  for (int c = 1; c < 128; ++c) ascii += static_cast<char>(c);
  const std::string mixed = ascii + listed + ascii;
  EXPECT_EQ(Convert(Convert(mixed, win_to_dos), dos_to_win), mixed);
  EXPECT_EQ(Convert(ascii, win_to_dos), ascii);
  EXPECT_EQ(Convert(ascii, dos_to_win), ascii);
}

TEST(Charset, OnlyTheListedBytesChange) {
  const std::string listed = Listed1251();
  // The bytes that change from 866 to 1251 are another set than those that change the other way,
  // so each direction is checked against its own list.
  const std::string listedDos = Convert(listed, win_to_dos);
  for (int c = 1; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    if (listed.find(one) == std::string::npos) {
      EXPECT_EQ(Convert(one, win_to_dos), one) << c;
    }
    if (listedDos.find(one) == std::string::npos) {
      EXPECT_EQ(Convert(one, dos_to_win), one) << c;
    }
  }
}

TEST(Charset, EachByteIsConvertedOnce) {
  struct Case {
    std::string win, dos;
  };
  const Case cases[] = {
      {"\xF0\xE0\xF0", "\xE0\xA0\xE0"},  // рар: р becomes the 1251 byte of а, yet stays р
      {"\xB9 5", "\xFC 5"},              // the numero sign
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.win, win_to_dos), c.dos);
    EXPECT_EQ(Convert(c.dos, dos_to_win), c.win);
    EXPECT_EQ(WinToDos(c.win), c.dos);
    EXPECT_EQ(DosToWin(c.dos), c.win);
  }
  // A box-drawing byte of 866 passes unchanged (and reads as Д in 1251).
  EXPECT_EQ(Convert("\xC4", dos_to_win), "\xC4");
  char empty[] = "";
  EXPECT_EQ(dos_to_win(empty), empty);
}

TEST(Charset, TheCStringFormStopsAtTheTerminatorTheCopyFormDoesNot) {
  // The length is given because a bare literal would end at the zero byte, leaving one character
  // to test.
  std::string withNul("\xE0\0\xE0", 3);
  EXPECT_EQ(Convert(withNul, dos_to_win), std::string("\xF0\0\xE0", 3));
  EXPECT_EQ(DosToWin(withNul), std::string("\xF0\0\xF0", 3));
  DosToWinInPlace(withNul);
  EXPECT_EQ(withNul, std::string("\xF0\0\xF0", 3));
}

}  // namespace
}  // namespace tsf

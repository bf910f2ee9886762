#pragma once
// Code page 1251 <-> 866 for the Russian alphabet and the numero sign, in place.
#include <string>
#include <string_view>

namespace tsf {

char* win_to_dos(char* text);
char* dos_to_win(char* text);

// The same mapping over every byte of a copy (bytes 0 included).
std::string WinToDos(std::string_view text);
std::string DosToWin(std::string_view text);
// In place over a whole string.
void DosToWinInPlace(std::string& text);

}  // namespace tsf

#pragma once
// Code page 1251 <-> 866 for the Russian alphabet and the numero sign, in place.

namespace tsf {

char* win_to_dos(char* text);
char* dos_to_win(char* text);

}  // namespace tsf

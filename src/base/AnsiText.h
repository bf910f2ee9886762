#pragma once
// Single-byte text in code page 1251: the upper-casing and trimming every name comparison uses,
// and the conversions at the edge where bytes meet Qt's Unicode strings.
#include <QString>
#include <string>
#include <string_view>

namespace tsf {

// Code page 1251 upper case of one byte (Latin and Cyrillic letters, Ё and the other paired letters).
unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
std::string AnsiUpper(std::string_view text);
std::string AnsiLower(std::string_view text);

// Removes leading and trailing bytes 0 to 32.
std::string_view AnsiTrim(std::string_view text);

// Names of fields, keywords and functions: both sides trimmed and upper-cased, then compared.
bool SameName(std::string_view a, std::string_view b);

// Code page 1251 bytes to and from Unicode, for controls and messages.
QString FromAnsi(std::string_view bytes);
std::string ToAnsi(const QString& text);

// Code page 866 bytes to Unicode (a DOS table's text shown in a control).
QString FromOem(std::string_view bytes);
std::string ToOem(const QString& text);

// File-system paths are bytes as the system gives them.
QString FromPath(std::string_view path);
std::string ToPath(const QString& path);

}  // namespace tsf

#pragma once
// Text tables as RFC 4180 describes them, read leniently: fields split by one delimiter, quoted
// fields with doubled quotes and line breaks inside, CR LF, LF or CR line ends, a last line
// without its end.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

// One record's fields, valid until the next read into the same row or a change of the text.
struct CsvRow {
  std::vector<std::string_view> cells;
  std::string scratch;  // quoted fields whose doubled quotes had to be undone

  struct Span {
    std::size_t at, length;
    bool inScratch;
  };
  std::vector<Span> spans;
};

// Reads the record that starts at `pos` into `row` and returns the position after its line end.
std::size_t ReadCsvRecord(std::string_view text, std::size_t pos, char delimiter, CsvRow& row);

// The delimiter among , ; TAB | that splits the first lines of `head` into the same number of
// fields, the most of them; else the one that splits the first line most; else the comma.
char DetectCsvDelimiter(std::string_view head);

// One field as written: quoted when `quoteAll` or when it holds the delimiter, a quote or a
// line break; quotes doubled.
void AppendCsvField(std::string& out, std::string_view value, char delimiter, bool quoteAll);

}  // namespace tsf

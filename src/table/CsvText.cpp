/*
 * Splits delimited text into records and fields, guesses the delimiter from a sample, and writes
 * single fields back with quoting. ReadCsvRecord is the parser, and DetectCsvDelimiter tries its
 * candidates through it. Fields that stand in the text as they are become views into it; altered
 * ones are built in the row's scratch string. A caller walks the text by passing the returned
 * position back as the next `pos`.
 */
#include "table/CsvText.h"

#include <algorithm>
#include <array>

namespace tsf {
namespace {

// Where an unquoted field stops: the delimiter or a line end.
struct Stops {
  std::array<bool, 256> stop{};
  explicit Stops(char delimiter) {
    stop[static_cast<unsigned char>(delimiter)] = true;
    stop['\n'] = stop['\r'] = true;
  }
};

// The four usual delimiters have tables built once and shared. Another delimiter uses one slot per
// thread, rebuilt when it changes, so a reference kept from an earlier call then describes the new
// delimiter.
const Stops& StopsFor(char delimiter) {
  static const Stops comma(','), semicolon(';'), tab('\t'), bar('|');
  switch (delimiter) {
    case ';': return semicolon;
    case '\t': return tab;
    case '|': return bar;
    case ',': return comma;
    default: break;
  }
  thread_local Stops other(delimiter);
  thread_local char otherDelimiter = delimiter;
  if (otherDelimiter != delimiter) other = Stops(delimiter), otherDelimiter = delimiter;
  return other;
}

std::size_t FieldEnd(std::string_view text, std::size_t i, const Stops& stops) {
  const std::size_t n = text.size();
  while (i < n && !stops.stop[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

// A quoted field from just after its opening quote; returns the position after the closing one.
std::size_t ReadQuoted(std::string_view text, std::size_t i, CsvRow& row, CsvRow::Span& span) {
  const std::size_t start = i;
  bool copied = false;
  for (;;) {
    const std::size_t q = text.find('"', i);
    if (q == std::string_view::npos) {  // never closed: the rest of the text is the field
      if (copied)
        row.scratch.append(text.substr(i));
      else
        span = {start, text.size() - start, false};
      if (copied) span.length = row.scratch.size() - span.at;
      return text.size();
    }
    if (q + 1 < text.size() && text[q + 1] == '"') {
      // The first doubled quote turns the view into a copy; `i` still equals `start` here, so
      // nothing before it is lost. For "a""b" scratch gets a" and then b, length 3.
      if (!copied) span = {row.scratch.size(), 0, true}, copied = true;
      row.scratch.append(text.substr(i, q + 1 - i));
      i = q + 2;
      continue;
    }
    if (copied) {
      row.scratch.append(text.substr(i, q - i));
      span.length = row.scratch.size() - span.at;
    } else {
      span = {start, q - start, false};
    }
    return q + 1;
  }
}

void MoveToScratch(std::string_view text, CsvRow& row, CsvRow::Span& span) {
  if (span.inScratch) return;
  const std::size_t at = row.scratch.size();
  row.scratch.append(text.substr(span.at, span.length));
  span = {at, span.length, true};
}

}  // namespace

// With `pos` at the end of the text this still yields one empty field and returns `pos` unchanged,
// so callers must test for the end themselves.
std::size_t ReadCsvRecord(std::string_view text, std::size_t pos, char delimiter, CsvRow& row) {
  const Stops& stops = StopsFor(delimiter);
  row.scratch.clear();
  row.spans.clear();
  const std::size_t n = text.size();
  std::size_t i = pos;
  for (;;) {
    CsvRow::Span span{i, 0, false};
    if (i < n && text[i] == '"') {
      i = ReadQuoted(text, i + 1, row, span);
      // Text after the closing quote belongs to the field, as lenient readers take it.
      const std::size_t end = FieldEnd(text, i, stops);
      if (end > i) {
        // The field has to be the last thing in scratch before its tail is appended, or the longer
        // span would cover other text: "ab"cd becomes abcd.
        MoveToScratch(text, row, span);
        row.scratch.append(text.substr(i, end - i));
        span.length += end - i;
      }
      i = end;
    } else {
      const std::size_t end = FieldEnd(text, i, stops);
      span = {i, end - i, false};
      i = end;
    }
    row.spans.push_back(span);
    if (i < n && text[i] == delimiter) {
      ++i;
      continue;
    }
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    break;
  }
  // Views are taken after the last field, since scratch may move its storage while it grows.
  row.cells.resize(row.spans.size());
  for (std::size_t k = 0; k < row.spans.size(); ++k) {
    const CsvRow::Span& s = row.spans[k];
    row.cells[k] = s.inScratch ? std::string_view(row.scratch).substr(s.at, s.length)
                               : text.substr(s.at, s.length);
  }
  return i;
}

char DetectCsvDelimiter(std::string_view head) {
  constexpr std::size_t kLines = 20;
  char best = 0, widestFirst = 0;
  std::size_t bestWidth = 1, firstWidth = 1;
  CsvRow row;
  for (const char candidate : {',', ';', '\t', '|'}) {
    std::size_t width = 0, pos = 0, lines = 0;
    bool same = true;
    while (pos < head.size() && lines < kLines) {
      const std::size_t next = ReadCsvRecord(head, pos, candidate, row);
      // A line cut off by the end of the head says nothing.
      if (next == head.size() && lines > 0 && head.back() != '\n') break;
      pos = next;
      if (lines++ == 0)
        width = row.cells.size();
      else
        same = same && row.cells.size() == width;
    }
    if (lines > 0 && width > firstWidth) firstWidth = width, widestFirst = candidate;
    // A single field never wins, and a tie stays with the earlier candidate. For the lines a;b,c
    // and 1;2 the comma gives 2 then 1 fields, the semicolon 2 and 2, so the semicolon is chosen.
    if (same && width > bestWidth) bestWidth = width, best = candidate;
  }
  if (best) return best;
  return widestFirst ? widestFirst : ',';
}

// Appends the field alone; delimiters and line ends are the caller's. a"b is written as "a""b".
void AppendCsvField(std::string& out, std::string_view value, char delimiter, bool quoteAll) {
  const bool quote = quoteAll || std::any_of(value.begin(), value.end(), [delimiter](char c) {
                       return c == delimiter || c == '"' || c == '\n' || c == '\r';
                     });
  if (!quote) {
    out.append(value);
    return;
  }
  out += '"';
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace tsf

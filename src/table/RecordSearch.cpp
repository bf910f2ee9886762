/*
 * Searches the table's records for the first one that meets all criteria. SearchRecord positions
 * the table at the start, builds one CriterionMatcher per criterion and lets ScanTexts feed them
 * the field texts, then moves to the hit or back to the remembered record. Case and charset
 * differences are settled by byte maps, chosen once per matcher, so comparing a record needs no
 * string conversion.
 */
#include "table/RecordSearch.h"

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "base/IntegerText.h"

#include <climits>
#include <cstring>

namespace tsf {
namespace {

using ByteMap = std::array<unsigned char, 256>;

// One lookup per byte value replaces charset conversion and upper-casing during a scan.
// `upperDosToWin` chains both steps, so `dosToWin` has to be filled first for the same byte.
struct ByteMaps {
  ByteMap upper{}, dosToWin{}, upperDosToWin{};
  ByteMaps() {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const std::string win = DosToWin(std::string(1, static_cast<char>(byte)));
      dosToWin[byte] = static_cast<unsigned char>(win[0]);
      upper[byte] = AnsiUpperChar(byte);
      upperDosToWin[byte] = AnsiUpperChar(dosToWin[byte]);
    }
  }
};

// Built on first use and kept for the whole run, so the map pointers held by matchers stay valid.
const ByteMaps& Maps() {
  static const ByteMaps maps;
  return maps;
}

}  // namespace

CriterionMatcher::CriterionMatcher(std::string_view criterion, const SearchOptions& options)
    : whole_(options.wholeWords) {
  const std::string_view c = AnsiTrim(criterion);
  const ByteMaps& maps = Maps();
  if (options.caseSensitive && options.wholeWords) {
    // The criterion goes to the table's charset; the field is compared as stored.
    needle_ = options.isDos ? WinToDos(c) : std::string(c);
  } else if (options.caseSensitive) {
    needle_ = c;
    if (options.isDos) map_ = &maps.dosToWin;
  } else {
    // Without case both sides are compared in upper case: the criterion is converted here, the
    // field's bytes through the map.
    needle_ = AnsiUpper(c);
    map_ = options.isDos ? &maps.upperDosToWin : &maps.upper;
  }
}

// Partial matching writes to the shared buffer `mapped_` although the method is const, so one
// matcher must not be used by two threads at once.
bool CriterionMatcher::Matches(std::string_view fieldText) const {
  const std::string_view f = AnsiTrim(fieldText);
  if (whole_) {
    if (f.size() != needle_.size()) return false;
    if (!map_) return f == needle_;
    for (std::size_t i = 0; i < f.size(); ++i)
      if ((*map_)[static_cast<unsigned char>(f[i])] != static_cast<unsigned char>(needle_[i]))
        return false;
    return true;
  }
  // An empty needle has to be refused explicitly, since a substring search would find it
  // everywhere.
  if (needle_.empty() || f.size() < needle_.size()) return false;
  std::string_view haystack = f;
  if (map_) {
    mapped_.resize(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
      mapped_[i] = static_cast<char>((*map_)[static_cast<unsigned char>(f[i])]);
    haystack = mapped_;
  }
  return ::memmem(haystack.data(), haystack.size(), needle_.data(), needle_.size()) != nullptr;
}

SearchOutcome SearchRecord(TableEngine& table, const SearchRequest& request,
                           const SearchProgress& progress) {
  // Must be read before First moves the table, as the way back depends on it.
  const int remembered = table.RecNo();
  table.First();
  if (!request.fromFirst) {
    // Record "10" means 9 steps on from the first; a text that is no number starts at record 1.
    // The lower clamp keeps the cast to int in range.
    const std::int64_t number = TextToInteger(request.startText).value_or(1);
    table.MoveBy(static_cast<int>(std::max<std::int64_t>(number - 1, INT_MIN)));
  }

  std::int64_t found = -1;
  bool cancelled = false;
  // Records from the start on; with no criterion none can match, so none is read.
  if (!table.Eof() && !request.criteria.empty()) {
    std::vector<int> fields;
    std::vector<CriterionMatcher> matchers;
    for (const SearchCriterion& c : request.criteria) {
      fields.push_back(c.field);
      matchers.emplace_back(c.text, request.options);
    }
    const std::int64_t start = table.RecordIndex();
    found = table.ScanTexts(start, fields,
                            [&](std::int64_t index, const std::vector<std::string_view>& texts) {
                              // The first call comes 32768 records after the start, not at the
                              // start itself.
                              if (progress && index > start &&
                                  (index - start) % kSearchProgressStep == 0 && !progress(index)) {
                                cancelled = true;
                                return false;
                              }
                              // `texts` runs parallel to `fields` and so to `matchers`. One
                              // mismatch lets the scan go on; false ends it at this record.
                              for (std::size_t k = 0; k < matchers.size(); ++k)
                                if (!matchers[k].Matches(texts[k])) return true;
                              return false;
                            });
  }

  // Stopping also ends the scan by returning false, so an index alone does not prove a match.
  if (found >= 0 && !cancelled) {
    table.MoveTo(found);
    return SearchOutcome::Found;
  }
  table.First();
  // Record numbers count from 1: returning to record 5 takes 4 steps from the first.
  table.MoveBy(remembered - 1);
  return cancelled ? SearchOutcome::Cancelled : SearchOutcome::NotFound;
}

}  // namespace tsf

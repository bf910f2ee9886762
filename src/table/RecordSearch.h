#pragma once
// Finding a record by field values: each filled criterion compared with its field's text form by
// the four kinds of comparison (case sensitive or not, whole content or a part of it) in either
// charset, over the stored records from a start on, without moving the table record by record.
#include "table/TableEngine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

struct SearchOptions {
  bool caseSensitive = false;
  bool wholeWords = true;  // the field's whole content is the word
  bool isDos = false;      // the table's text is in code page 866, criteria in 1251
};

// One criterion against the text form of one field. Both sides are trimmed of bytes 0 to 32; an
// empty criterion occurs in nothing, so in the whole-content modes it matches only an empty field.
class CriterionMatcher final {
 public:
  CriterionMatcher(std::string_view criterion, const SearchOptions& options);
  bool Matches(std::string_view fieldText) const;

 private:
  const std::array<unsigned char, 256>* map_ =
      nullptr;  // applied to the field's bytes; none: as stored
  std::string needle_;
  bool whole_ = true;
  mutable std::string mapped_;  // the field's bytes through map_, reused from record to record
};

struct SearchCriterion {
  int field = 0;
  std::string text;  // as typed, code page 1251
};

struct SearchRequest {
  std::vector<SearchCriterion> criteria;  // every filled cell, a cell of blanks included
  bool fromFirst = true;
  std::string startText;  // the record number to start from, read when fromFirst is off
  SearchOptions options;
};

enum class SearchOutcome { Found, NotFound, Cancelled };

// How many records a search reads between two calls of its progress.
inline constexpr std::int64_t kSearchProgressStep = 1 << 15;
// Told the position reached every kSearchProgressStep records; false stops the search.
using SearchProgress = std::function<bool(std::int64_t position)>;

// The search of the search dialog: from the first record (or the record number given), the
// first record where every criterion matches becomes current. Without one, or when stopped, the
// table goes back to the record that was current.
SearchOutcome SearchRecord(TableEngine& table, const SearchRequest& request,
                           const SearchProgress& progress = {});

}  // namespace tsf

#pragma once
// What the BARCODE and IMAGE tags of one document write for the record being formed, and the
// reasons of those that could not be shown: forming goes on with a marker in their place, and a
// batch run counts the document as failed.
#include "forming/BarcodeTag.h"
#include "table/TableEngine.h"

#include <string>
#include <string_view>
#include <vector>

namespace tsf {

class RecordPictures final {
 public:
  // A document of the template in `folder` (empty: the current directory) begins.
  void Begin(std::string_view folder);

  // args: the tag's text after its "(", in code page 1251; field: the field its first argument
  // names, or -1 for the argument's own text. The element, ASCII only, or the marker.
  std::string Barcode(std::string_view args, int field, TableEngine& table, bool isDos);
  std::string Image(std::string_view args, int field, TableEngine& table, bool isDos);

  // The reasons, in UTF-8, of what the document begun last could not show.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  std::string Refused(std::string reason);

  BarcodeWriter writer_;
  std::string folder_;
  std::vector<std::string> problems_;
};

// What is wrong with a tag's arguments whatever the record (an unknown TYPE or option, a size
// that is no CSS length), for the checker; args as for RecordPictures.
std::vector<std::string> BarcodeTagErrors(std::string_view args);
std::vector<std::string> ImageTagErrors(std::string_view args);

}  // namespace tsf

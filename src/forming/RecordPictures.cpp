/*
 * Turns the arguments of a barcode or picture tag into the element the formed page shows. Each
 * call takes its source from a table field or from the argument's own text and hands it to the SVG
 * writer or the picture functions. A failure goes through Refused, which returns a marker to write
 * in its place and keeps the reason until Begin starts the next document. The two functions at the
 * end examine the arguments alone, without a table.
 */
#include "forming/RecordPictures.h"

#include "base/AnsiText.h"
#include "forming/MarkupText.h"
#include "forming/PictureTag.h"
#include "forming/TemplateCharset.h"

namespace tsf {
namespace {

// Decides what becomes of a field whose bytes start no known picture: these types are refused,
// while for the rest, a memo included, the text is tried as a path.
bool HoldsBytes(FieldType type) {
  switch (type) {
    case FieldType::ftBytes:
    case FieldType::ftVarBytes:
    case FieldType::ftBlob:
    case FieldType::ftGraphic:
    case FieldType::ftParadoxOle:
    case FieldType::ftDBaseOle:
    case FieldType::ftTypedBinary: return true;
    default: return false;
  }
}

// A field's text, or the argument's own, in UTF-8, trimmed.
std::string SourceText(std::string_view literal, int field, TableEngine& table, bool isDos) {
  if (field < 0) return CodePageToUtf8(literal, false);
  const std::string text = table.Fields(field).AsString();
  return CodePageToUtf8(AnsiTrim(text), isDos);
}

}  // namespace

// Must run before each document's tags, or Problems() still lists the reasons of the one before.
void RecordPictures::Begin(std::string_view folder) {
  folder_.assign(folder);
  problems_.clear();
}

std::string RecordPictures::Refused(std::string reason) {
  // The marker is built first, because the move below leaves `reason` unspecified.
  std::string marker = RefusedMarker(reason);
  problems_.push_back(std::move(reason));
  return marker;
}

std::string RecordPictures::Barcode(std::string_view args, int field, TableEngine& table,
                                    bool isDos) {
  const BarcodeArgs parts = SplitBarcodeArgs(args);
  const Symbology* symbology = FindSymbology(parts.type);
  if (!symbology)
    return Refused("BARCODE: unknown type '" + CodePageToUtf8(parts.type, false) + "'");
  // Collected but not reported here: option errors do not depend on the record, and
  // BarcodeTagErrors gives them.
  std::vector<std::string> errors;
  const BarcodeOptions options = ReadBarcodeOptions(parts.options, errors);
  const std::string data = SourceText(parts.field, field, table, isDos);
  // An empty source writes nothing and is no problem, though an unknown type was already refused
  // above.
  if (data.empty()) return {};
  std::string refusal;
  if (auto svg = writer_.Svg(data, *symbology, options, refusal)) return std::move(*svg);
  return Refused(std::move(refusal));
}

std::string RecordPictures::Image(std::string_view args, int field, TableEngine& table,
                                  bool isDos) {
  const ImageArgs parts = SplitImageArgs(args);
  if (field >= 0) {
    const Field f = table.Fields(field);
    const std::string bytes = f.AsString();
    if (bytes.empty()) return {};
    // A binary field, or a memo that holds a picture's bytes, is embedded.
    if (auto element = EmbeddedPicture(bytes, parts.width, parts.height))
      return std::move(*element);
    if (HoldsBytes(f.DataType()))
      return Refused("IMAGE: field " + CodePageToUtf8(AnsiTrim(f.FieldName()), false) +
                     " holds no known picture");
  }
  // Reached for a literal, or for a field whose text is no picture and so must name one.
  const std::string path = SourceText(parts.field, field, table, isDos);
  if (path.empty()) return {};
  std::string refusal;
  if (auto element = LinkedPicture(QString::fromStdString(path), FromPath(folder_), parts.width,
                                   parts.height, refusal))
    return std::move(*element);
  return Refused(std::move(refusal));
}

std::vector<std::string> BarcodeTagErrors(std::string_view args) {
  const BarcodeArgs parts = SplitBarcodeArgs(args);
  std::vector<std::string> errors;
  if (!FindSymbology(parts.type))
    errors.push_back((parts.type.empty() ? std::string("no type")
                                         : "unknown type '" + std::string(parts.type) + "'") +
                     " (" + SymbologyNames() + " are known)");
  // Options are read even after an unknown type, so that one check lists both.
  ReadBarcodeOptions(parts.options, errors);
  return errors;
}

std::vector<std::string> ImageTagErrors(std::string_view args) {
  const ImageArgs parts = SplitImageArgs(args);
  std::vector<std::string> errors;
  for (const std::string_view size : {parts.width, parts.height})
    if (!size.empty() && !IsCssLength(size))
      errors.push_back("the size '" + std::string(size) +
                       "' is no CSS length such as 30mm or 120px, so it is left out");
  return errors;
}

}  // namespace tsf

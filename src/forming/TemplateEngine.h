#pragma once
// Forms one document: a template's bytes with every tag replaced by what it names for the
// current record, written as the template's formed file.
#include "base/DocumentViewer.h"
#include "base/Prompts.h"
#include "base/RegionalSettings.h"
#include "forming/CompiledTemplate.h"
#include "forming/DetailTables.h"
#include "table/TableEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsf {

class RecordPictures;

struct FormingContext {
  TableEngine& table;
  bool isDos = false;
  const RegionalSettings& regional;
  Clock clock;
  Prompts& prompts;
  DocumentViewer* viewer = nullptr;
  DetailTables* details = nullptr;  // the project's detail tables, when it names any
  RecordPictures* pictures = nullptr;  // set by the engine for the document it forms
};

// One template's bytes, kept with what they were taken apart into: a template is taken apart once
// for the field list it is formed against, and again only when that list changes. Each object is
// its own identity, so nothing depends on where the bytes happen to lie.
class PreparedTemplate final {
 public:
  PreparedTemplate() = default;
  explicit PreparedTemplate(std::string_view bytes, std::string_view openMarker = "![",
                            char closeChar = ']');

  std::string_view Bytes() const { return bytes_; }
  // The template's folder, where relative picture paths start; empty: the current directory.
  const std::string& Folder() const { return folder_; }
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const CompiledTemplate& CompiledFor(TableEngine& table,
                                      const DetailTables* details = nullptr) const;

 private:
  std::string bytes_;
  std::string folder_;
  std::string marker_ = "![";
  char close_ = ']';
  mutable const TableEngine* table_ = nullptr;
  mutable std::uint64_t fieldListId_ = 0;
  mutable int fieldCount_ = -1;
  mutable std::uint64_t detailsId_ = 0;
  mutable std::optional<CompiledTemplate> compiled_;
};

class TemplateEngine {
 public:
  TemplateEngine();
  ~TemplateEngine();

  // Drops one trailing "/" from template_dir (in the caller's entry; the root keeps it), writes
  // template_dir + "/" + formed_name (an empty template_dir is the current directory) and, with
  // navigate, shows it in the viewer. False, after the "Unable to create file" message, when the
  // file cannot be created or written whole; it is then not shown.
  bool new_file_from_template(FormingContext& context, const std::string& formed_name,
                              std::string& template_dir, const std::string& template_text,
                              std::uint32_t template_size, std::string_view open_marker,
                              char close_char, bool navigate);
  // The same for a prepared template, which keeps what it was taken apart into.
  bool new_file_from_template(FormingContext& context, const std::string& formed_name,
                              std::string& template_dir, const PreparedTemplate& prepared,
                              bool navigate);

  // The formed bytes of one document without writing them anywhere; valid until the next call.
  std::string_view Form(FormingContext& context, const PreparedTemplate& prepared);
  // The same for bytes taken apart for this call only.
  std::string_view Form(FormingContext& context, const std::string& template_text,
                        std::uint32_t template_size, std::string_view open_marker, char close_char);

  // The reasons, in UTF-8, of the barcodes and pictures the document formed last could not show
  // (a marker stands in their place).
  const std::vector<std::string>& Problems() const;

 private:
  std::string_view Form(FormingContext& context, const PreparedTemplate& prepared,
                        std::string_view folder);

  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace tsf

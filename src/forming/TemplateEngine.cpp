/*
 * Forms a document by joining the literal stretches of a compiled template with the values of its
 * tags, and writes it to a file when asked. A template is compiled when first used with a table
 * and kept until the field list or the detail tables change. Forming then runs in two passes: the
 * values are gathered in one arena while the total size is added up, and the pieces are copied
 * into a buffer of that size. Structured templates leave this path early and are formed by
 * FormStructured. Arena and buffer belong to the engine and are reused from one document to the
 * next.
 */
#include "forming/TemplateEngine.h"

#include "base/AnsiText.h"
#include "base/Charset.h"
#include "base/FileBytes.h"
#include "base/Paths.h"
#include "forming/CompiledTemplate.h"
#include "forming/RecordPictures.h"
#include "forming/StructuredForming.h"
#include "forming/TagValues.h"
#include "forming/TemplateCharset.h"

#include <QDir>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tsf {
namespace {

// Copies n bytes to out, which has 16 bytes to spare. When 16 bytes may be read at src, a short
// stretch goes as one 16-byte move instead of a call.
inline char* Put(char* out, const char* src, std::size_t n, std::size_t readable) {
  // The move may write past n: for n = 5 it writes 16 bytes, and the 11 extra are overwritten by
  // the next Put or land in the spare bytes.
  if (n <= 16 && readable >= 16) {
    std::memcpy(out, src, 16);
  } else if (n >= 16 && n <= 32) {
    // Two moves that overlap cover every length from 16 to 32: for n = 20 they write bytes 0 to 15
    // and 4 to 19, so nothing outside the n bytes is read or written.
    std::memcpy(out, src, 16);
    std::memcpy(out + n - 16, src + n - 16, 16);
  } else {
    std::memcpy(out, src, n);
  }
  return out + n;
}

// A value of the document being formed: a stretch of the values arena, which ends in 16 spare
// bytes.
struct Span {
  // An offset, not a pointer, since the arena may move in memory while values are still being
  // added.
  std::size_t offset, size;
};
// Put moves 16 bytes at a time, so both the arena and the output buffer need this many bytes past
// their last used one.
constexpr std::size_t kSpare = 16;

QString AbsolutePath(const std::string& path) {
  const QString p = FromPath(path);
  return QDir::isRelativePath(p) ? QDir::current().absoluteFilePath(p) : p;
}

}  // namespace

struct TemplateEngine::Cache {
  std::string structured;           // a document formed by walking its pieces
  std::string arena;                // the values of the document being formed
  std::vector<Span> values;         // one per op
  std::vector<Span> keywordValues;  // one per keyword tag, in template order
  RecordPictures pictures;
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;

  Span Add(const std::string& value) {
    const Span span{arena.size(), value.size()};
    arena += value;
    return span;
  }

  // Growing drops the old contents, so this is called once per document, before the first byte is
  // written. The buffer never shrinks: a request for 100 bytes gives 4096, and a later one for
  // 5000 replaces it.
  char* Reserve(std::size_t size) {
    if (size > capacity || !buffer) {
      const std::size_t grown = std::max<std::size_t>(size, 4096);
      buffer.reset(new char[grown]);
      capacity = grown;
    }
    return buffer.get();
  }
};

TemplateEngine::TemplateEngine() : cache_(std::make_unique<Cache>()) {}
TemplateEngine::~TemplateEngine() = default;

PreparedTemplate::PreparedTemplate(std::string_view bytes, std::string_view openMarker,
                                   char closeChar)
    : bytes_(bytes), marker_(openMarker), close_(closeChar) {}

// The compiled form refers to fields by index, so it holds for one table object with one field
// list and one set of detail tables; a difference in any of them compiles anew. No detail tables
// count as id 0.
const CompiledTemplate& PreparedTemplate::CompiledFor(TableEngine& table,
                                                      const DetailTables* details) const {
  const std::uint64_t fieldListId = table.FieldListId();
  const int fieldCount = table.FieldCount();
  const std::uint64_t detailsId = details ? details->Id() : 0;
  if (compiled_ && table_ == &table && fieldListId_ == fieldListId && fieldCount_ == fieldCount &&
      detailsId_ == detailsId)
    return *compiled_;
  std::vector<std::string> fieldKeys;
  fieldKeys.reserve(static_cast<std::size_t>(std::max(fieldCount, 0)));
  for (int i = 0; i < fieldCount; ++i)
    fieldKeys.push_back(AnsiUpper(AnsiTrim(table.Fields(i).FieldName())));
  static const std::vector<DetailSchema> kNoDetails;
  compiled_ =
      CompileTemplate(bytes_, marker_, close_, fieldKeys, details ? details->Schema() : kNoDetails);
  // The key is stored after compiling, so a compile that throws does not leave the new key beside
  // the old result.
  detailsId_ = detailsId;
  table_ = &table;
  fieldListId_ = fieldListId;
  fieldCount_ = fieldCount;
  return *compiled_;
}

std::string_view TemplateEngine::Form(FormingContext& context, const std::string& template_text,
                                      std::uint32_t template_size, std::string_view open_marker,
                                      char close_char) {
  // A template_size larger than the text is cut to the text's length.
  const PreparedTemplate once(
      std::string_view(template_text.data(),
                       std::min<std::size_t>(template_size, template_text.size())),
      open_marker, close_char);
  return Form(context, once);
}

const std::vector<std::string>& TemplateEngine::Problems() const {
  return cache_->pictures.Problems();
}

std::string_view TemplateEngine::Form(FormingContext& context, const PreparedTemplate& prepared) {
  return Form(context, prepared, prepared.Folder());
}

std::string_view TemplateEngine::Form(FormingContext& context, const PreparedTemplate& prepared,
                                      std::string_view folder) {
  const std::string_view bytes = prepared.Bytes();
  Cache& cache = *cache_;
  // The pictures must be set up for this folder before the first tag value is worked out, as the
  // values are given the context that points to them.
  cache.pictures.Begin(folder);
  context.pictures = &cache.pictures;
  const CompiledTemplate& compiled = prepared.CompiledFor(context.table, context.details);
  const std::vector<TagOp>& ops = compiled.ops;
  // The argument ranges of the ops count from the start of tagTexts in a UTF-8 template, and from
  // the start of the template itself otherwise.
  const std::string_view args = compiled.utf8 ? std::string_view(compiled.tagTexts) : bytes;
  if (compiled.structured) return FormStructured(context, compiled, bytes, cache.structured);

  // Values that only depend on the record are worked out once per document.
  std::size_t total = compiled.literalBytes;
  cache.values.resize(ops.size());
  // Slot 0 is an empty value, and the loop below starts at 1: a piece with op 0 adds just its
  // literal.
  cache.values[0] = Span{0, 0};
  if (ops.size() > 1) {
    cache.arena.clear();
    for (std::size_t i = 1; i < ops.size(); ++i) {
      // The slot may still hold a span of an earlier document; the copy loop takes keywordValues
      // for these ops instead.
      if (ops[i].kind == TagKind::Keyword) continue;
      cache.values[i] = cache.Add(compiled.utf8
                                      ? TagValueUtf8(ops[i], context, args, context.table)
                                      : TagValue(ops[i], context, args, context.table));
      // A value is stored once but written at each use: 12 bytes used by 3 pieces add 36 to the
      // total.
      total += cache.values[i].size * compiled.opUses[i];
    }
    // Date keywords read the clock anew at each tag, in template order.
    cache.keywordValues.clear();
    if (compiled.hasKeywords) {
      for (const Piece& piece : compiled.pieces) {
        if (ops[piece.op].kind != TagKind::Keyword) continue;
        std::string text = KeywordText(ops[piece.op].keyword, context);
        if (compiled.utf8) text = CodePageToUtf8(text, false);
        cache.keywordValues.push_back(cache.Add(text));
        total += cache.keywordValues.back().size;
      }
    }
    cache.arena.append(kSpare, '\0');
  } else if (cache.arena.size() < kSpare) {
    // Without tags the arena may be empty, yet Put still reads 16 bytes from it for the empty
    // value.
    cache.arena.assign(kSpare, '\0');
  }

  // Put checks no bounds, so total has to count every literal and value copied below.
  char* const begin = cache.Reserve(total + kSpare);
  char* out = begin;
  const char* const src = bytes.data();
  const char* const arena = cache.arena.data();
  const Span* const values = cache.values.data();
  if (!compiled.hasKeywords) {
    for (const Piece& piece : compiled.pieces) {
      // Near the template's end fewer than 16 bytes may be left to read, and Put then copies
      // exactly the literal's length.
      out = Put(out, src + piece.literalBegin, piece.literalLength,
                bytes.size() - piece.literalBegin);
      const Span value = values[piece.op];
      out = Put(out, arena + value.offset, value.size, kSpare);
    }
  } else {
    std::size_t keyword = 0;
    for (const Piece& piece : compiled.pieces) {
      out = Put(out, src + piece.literalBegin, piece.literalLength,
                bytes.size() - piece.literalBegin);
      // Keyword values are taken in the order they were gathered, so both loops must walk the
      // pieces alike.
      const Span value = ops[piece.op].kind == TagKind::Keyword ? cache.keywordValues[keyword++]
                                                                : values[piece.op];
      out = Put(out, arena + value.offset, value.size, kSpare);
    }
  }
  // The view points into the engine's buffer and holds until the next document is formed.
  return {begin, static_cast<std::size_t>(out - begin)};
}

bool TemplateEngine::new_file_from_template(FormingContext& context, const std::string& formed_name,
                                            std::string& template_dir,
                                            const std::string& template_text,
                                            std::uint32_t template_size,
                                            std::string_view open_marker, char close_char,
                                            bool navigate) {
  const PreparedTemplate once(
      std::string_view(template_text.data(),
                       std::min<std::size_t>(template_size, template_text.size())),
      open_marker, close_char);
  return new_file_from_template(context, formed_name, template_dir, once, navigate);
}

// The caller's template_dir loses one trailing separator, and serves as the folder for pictures
// too.
bool TemplateEngine::new_file_from_template(FormingContext& context, const std::string& formed_name,
                                            std::string& template_dir,
                                            const PreparedTemplate& prepared, bool navigate) {
  // The root keeps its separator, as a drive root does.
  if (template_dir.size() > 1 && template_dir.back() == '/') template_dir.pop_back();
  const std::string path = JoinPath(template_dir, formed_name);
  // Formed files sit in folders others may write to: never follow a link planted there.
  auto unableToCreate = [&] {
    context.prompts.Message(
        QStringLiteral("Unable to create file ") + FromPath(path) + QStringLiteral("!"),
        QStringLiteral("Error"), PromptIcon::Error, PromptButtons::Ok);
    return false;
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return unableToCreate();
  bool written = false;
  // The descriptor is a plain number that nothing closes by itself, so it is closed here before
  // the exception goes on.
  try {
    written = WriteAll(fd, Form(context, prepared, template_dir));
  } catch (...) {
    ::close(fd);
    throw;
  }
  // A file that is not whole (a full disk) is reported as one that could not be created, and
  // never shown.
  if (!(::close(fd) == 0 && written)) return unableToCreate();
  if (navigate && context.viewer) context.viewer->Navigate(QUrl::fromLocalFile(AbsolutePath(path)));
  return true;
}

}  // namespace tsf

/*
 * Serves a delimited text file as a table of typed records. Opening maps the file once, notes its
 * dialect, reads the header, records where each record starts and guesses the column types. Reads
 * then fetch just the bytes between offsets and convert the cells. A change composes one line and
 * has Replace write the file anew around it, after which the caller moves the offsets. offsets_
 * and fileSize_ must therefore match the file on disk at all times, and the types stay as guessed
 * at the open.
 */
#include "table/CsvBackend.h"

#include "base/FileBytes.h"
#include "table/ColumnTypes.h"
#include "table/CsvText.h"
#include "table/TextEncoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's descriptor, closed whichever way its owner ends.
struct FileHandle {
  int fd = -1;
  explicit FileHandle(int d) : fd(d) {}
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
};

// The whole file mapped for the one pass of the open.
class MappedText final {
 public:
  MappedText(int fd, std::size_t size) : size_(size) {
    // mmap refuses a length of zero, so an empty file is left unmapped and Text() gives an empty
    // view.
    if (size_ == 0) return;
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED)
      throw TableError(std::string("Cannot map table: ") + std::strerror(errno));
    data_ = static_cast<const char*>(at);
    ::madvise(at, size_, MADV_SEQUENTIAL);
  }
  ~MappedText() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
  }
  MappedText(const MappedText&) = delete;
  MappedText& operator=(const MappedText&) = delete;
  std::string_view Text() const {
    return data_ ? std::string_view(data_, size_) : std::string_view();
  }

 private:
  const char* data_ = nullptr;
  std::size_t size_;
};

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

std::size_t Utf8Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters. The
    // bytes C3 A9 make one.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// How the file writes what it holds, so a change keeps it.
struct CsvDialect {
  char delimiter = ',';
  bool byteOrderMark = false;
  bool utf8 = false;
  bool crlf = false;
  bool quoteAll = false;
  bool lastLineEnded = true;
  std::string LineEnd() const { return crlf ? "\r\n" : "\n"; }
};

class CsvTable final : public TableBackend {
 public:
  CsvTable(std::string path, TableOptions options);

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  // There is one offset more than there are records, so a table with only a header has one offset
  // and gives 0.
  std::int64_t RecordCount() override { return static_cast<std::int64_t>(offsets_.size()) - 1; }
  void ReadRecord(std::int64_t index, Record& out) override;
  std::int64_t Scan(std::int64_t first, const std::vector<int>& fields,
                    const ScanVisitor& visit) override;
  std::int64_t AppendRecord(const Record& values) override;
  void UpdateRecord(std::int64_t index, const Record& values) override;
  void DeleteRecord(std::int64_t index) override;
  std::vector<std::string> ReadingWarnings() const override;

 private:
  void Index(std::string_view text);
  void ReadHeader(std::string_view text, std::size_t& pos);
  std::string_view CodePageText(std::string_view cell, std::string& buffer) const;
  void ToValues(const CsvRow& row, const std::vector<int>* only, Record& out);
  void ReadRow(std::int64_t index, CsvRow& row);
  std::string Compose(const Record& values, const CsvRow* old);
  void Replace(std::uint64_t from, std::uint64_t to, const std::string& bytes);
  void CheckIndex(std::int64_t index) const;

  std::string path_;
  TableOptions options_;
  CsvDialect dialect_;
  std::vector<FieldDef> fields_;
  std::vector<ColumnType> columns_;
  std::vector<std::uint64_t> offsets_;  // where each record starts, then where the last one ends
  // The size at the open or after the last change made here; Replace compares the file with it.
  std::uint64_t fileSize_ = 0;
  std::int64_t longRows_ = 0;
  // Working storage shared by the reading and writing methods: a call overwrites what the one
  // before left there, even in the const CodePageText, which gets its buffer passed in.
  std::string readBuffer_, converted_;
  CsvRow row_;
};

CsvTable::CsvTable(std::string path, TableOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
  FileHandle file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
    throw TableError("Cannot open table " + path_ + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw TableError("Table " + path_ + " is not a file");
  fileSize_ = static_cast<std::uint64_t>(st.st_size);
  const MappedText mapped(file.fd, static_cast<std::size_t>(fileSize_));
  Index(mapped.Text());
}

void CsvTable::Index(std::string_view text) {
  std::size_t pos = 0;
  dialect_.byteOrderMark = text.substr(0, 3) == kByteOrderMark;
  if (dialect_.byteOrderMark) pos = 3;
  // Without a mark, the whole file has to be valid UTF-8. Plain ASCII is valid too, so other
  // characters added to such a file later are written as UTF-8.
  dialect_.utf8 = dialect_.byteOrderMark || IsValidUtf8(text.substr(pos));
  dialect_.delimiter =
      options_.delimiter ? options_.delimiter : DetectCsvDelimiter(text.substr(pos, 64 * 1024));
  const std::size_t firstEnd = text.find('\n');
  dialect_.crlf = firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r';
  // An empty text counts as ended, which also keeps back() off an empty view.
  dialect_.lastLineEnded = text.empty() || text.back() == '\n' || text.back() == '\r';
  ReadHeader(text, pos);

  // One guess for each header field, so ReadHeader must have filled fields_ before.
  std::vector<ColumnTypeGuess> guesses(fields_.size(), ColumnTypeGuess(options_.regional));
  const std::size_t width = fields_.size();
  while (pos < text.size()) {
    // No offset is noted for a blank line, so its bytes belong to the span of the record before
    // it.
    if (text[pos] == '\n' || text[pos] == '\r') {  // a blank line holds no record
      ++pos;
      continue;
    }
    offsets_.push_back(pos);
    pos = ReadCsvRecord(text, pos, dialect_.delimiter, row_);
    // A short row adds nothing to the guesses of its missing fields, and the fields past the
    // header are not guessed.
    const std::size_t n = std::min(width, row_.cells.size());
    for (std::size_t k = 0; k < n; ++k) {
      const std::string_view cell = row_.cells[k];
      // Bytes are never fewer than characters, so counting is needed only above the limit: 300
      // bytes of two-byte letters are 150 characters and stay a text field instead of a memo.
      guesses[k].Add(cell, dialect_.utf8 && cell.size() > kLongestTextField ? Utf8Characters(cell)
                                                                            : cell.size());
    }
    if (row_.cells.size() > width) ++longRows_;
  }
  offsets_.push_back(text.size());
  for (std::size_t k = 0; k < width; ++k) {
    columns_.push_back(guesses[k].Result());
    fields_[k] = ColumnField(std::move(fields_[k].name), columns_[k]);
  }
}

void CsvTable::ReadHeader(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
  if (pos >= text.size()) throw TableError("Table " + path_ + " has no line of field names");
  const std::size_t start = pos;
  pos = ReadCsvRecord(text, pos, dialect_.delimiter, row_);
  // A file that quotes every name quotes every value.
  dialect_.quoteAll = std::all_of(row_.spans.begin(), row_.spans.end(), [&](const CsvRow::Span& s) {
    // A name counts as quoted when its text is in the scratch buffer or follows a quote mark. The
    // comparison with start keeps the look back inside the header line.
    return s.inScratch || (s.at > start && text[s.at - 1] == '"');
  });
  std::vector<std::string> names;
  // Each name is copied at once, because the next conversion overwrites converted_.
  for (const std::string_view cell : row_.cells) names.emplace_back(CodePageText(cell, converted_));
  MakeFieldNamesUnique(names);
  for (std::string& name : names) fields_.push_back(FieldDef{std::move(name)});
}

std::string_view CsvTable::CodePageText(std::string_view cell, std::string& buffer) const {
  // ASCII bytes are the same in UTF-8 and in the code page, so they need no conversion. Otherwise
  // the result points into buffer and holds until that is next written.
  if (!dialect_.utf8 || IsAscii(cell)) return cell;
  Utf8ToCodePage(cell, options_.dos, buffer);
  return buffer;
}

void CsvTable::CheckIndex(std::int64_t index) const {
  // The last offset is the end of the data and no record, hence the + 1. The message counts
  // records from 1.
  if (index < 0 || index + 1 >= static_cast<std::int64_t>(offsets_.size()))
    throw TableError("Record " + std::to_string(index + 1) + " is not in table " + path_);
}

void CsvTable::ReadRow(std::int64_t index, CsvRow& row) {
  CheckIndex(index);
  const std::uint64_t from = offsets_[static_cast<std::size_t>(index)];
  const std::size_t length =
      static_cast<std::size_t>(offsets_[static_cast<std::size_t>(index) + 1] - from);
  readBuffer_.resize(length);
  FileHandle file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  // Fewer bytes than asked for, as from a file that has become shorter, count as a failure too.
  if (file.fd < 0 || ::pread(file.fd, readBuffer_.data(), length, static_cast<off_t>(from)) !=
                         static_cast<ssize_t>(length))
    throw TableError("Cannot read table " + path_);
  ReadCsvRecord(readBuffer_, 0, dialect_.delimiter, row);
}

// `only` lists the fields wanted, in the order they go into `out`; all of them when null.
void CsvTable::ToValues(const CsvRow& row, const std::vector<int>* only, Record& out) {
  const std::size_t n = only ? only->size() : fields_.size();
  out.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t f = only ? static_cast<std::size_t>((*only)[k]) : k;
    // A row shorter than the header reads as empty cells, which become null.
    const std::string_view cell = f < row.cells.size() ? row.cells[f] : std::string_view();
    const ColumnType& column = columns_[f];
    if (column.type == FieldType::ftString || column.type == FieldType::ftMemo) {
      const std::string_view text = CodePageText(cell, converted_);
      // Assigning to a string already in `out` reuses its memory from record to record during a
      // scan.
      if (text.empty())
        out[k] = FieldValue::Null();
      else if (auto* s = std::get_if<std::string>(&out[k].v))
        s->assign(text);
      else
        out[k] = FieldValue::Text(std::string(text));
    } else {
      out[k] = ColumnValue(column, cell, options_.regional);
    }
  }
}

void CsvTable::ReadRecord(std::int64_t index, Record& out) {
  ReadRow(index, row_);
  ToValues(row_, nullptr, out);
}

// Blocks of about a megabyte, each a run of whole records.
std::int64_t CsvTable::Scan(std::int64_t first, const std::vector<int>& fields,
                            const ScanVisitor& visit) {
  // Gives the index of the record at which `visit` returned false, or -1 when it went through to
  // the end.
  first = std::max<std::int64_t>(first, 0);
  const std::int64_t count = RecordCount();
  if (first >= count) return -1;
  FileHandle file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) throw TableError("Cannot read table " + path_ + ": " + std::strerror(errno));
  constexpr std::uint64_t kBlock = 1 << 20;
  Record values;
  for (std::int64_t index = first; index < count;) {
    const auto begin = offsets_.begin() + index;
    // The records that fit the block, at least one.
    auto end = std::upper_bound(begin + 1, offsets_.end(), *begin + kBlock);
    // Here the first record alone is larger than the block and is taken whole. With offsets 0,
    // 2000000, 2000050 the first block is record 0 with 2000000 bytes, the second is record 1 with
    // 50.
    if (end == begin + 1) ++end;
    if (end > offsets_.end()) end = offsets_.end();
    const std::int64_t last = (end - offsets_.begin()) - 1;  // records index .. last-1
    const std::size_t length =
        static_cast<std::size_t>(offsets_[static_cast<std::size_t>(last)] - *begin);
    readBuffer_.resize(length);
    if (::pread(file.fd, readBuffer_.data(), length, static_cast<off_t>(*begin)) !=
        static_cast<ssize_t>(length))
      throw TableError("Cannot read table " + path_);
    for (; index < last; ++index) {
      // begin stays at the block's first record while index moves on, so this is the place inside
      // readBuffer_.
      const std::size_t at =
          static_cast<std::size_t>(offsets_[static_cast<std::size_t>(index)] - *begin);
      ReadCsvRecord(readBuffer_, at, dialect_.delimiter, row_);
      ToValues(row_, &fields, values);
      // `visit` must not call back into this table: ReadRecord would overwrite readBuffer_, and a
      // change would move offsets_, both still in use here. `values` is reused for the next
      // record.
      if (!visit(index, values)) return index;
    }
  }
  return -1;
}

// A field whose value did not change keeps its text as the file had it.
std::string CsvTable::Compose(const Record& values, const CsvRow* old) {
  std::string line, text;
  Record oldValues;
  if (old) ToValues(*old, nullptr, oldValues);
  for (std::size_t k = 0; k < fields_.size(); ++k) {
    if (k > 0) line += dialect_.delimiter;
    const FieldValue& value = k < values.size() ? values[k] : FieldValue();
    // A cell "1.50" reads as 1.5 and would be written as "1.5"; taking the old cell keeps it as it
    // was. A field missing from a short old row is written anew, so the row gets the full width.
    if (old && k < old->cells.size() && oldValues[k] == value) {
      AppendCsvField(line, old->cells[k], dialect_.delimiter, dialect_.quoteAll);
      continue;
    }
    std::string plain = ColumnText(columns_[k], value, options_.regional);
    // Values hold code page text, whereas the old cells above are already in the file's encoding
    // and must not be converted again.
    if (dialect_.utf8) CodePageToUtf8Text(plain, options_.dos, text);
    AppendCsvField(line, dialect_.utf8 ? text : plain, dialect_.delimiter, dialect_.quoteAll);
  }
  // Fields past the header's width stay as they were.
  if (old)
    for (std::size_t k = fields_.size(); k < old->cells.size(); ++k) {
      line += dialect_.delimiter;
      AppendCsvField(line, old->cells[k], dialect_.delimiter, dialect_.quoteAll);
    }
  return line;
}

void CsvTable::Replace(std::uint64_t from, std::uint64_t to, const std::string& bytes) {
  FileHandle source(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (source.fd < 0 || ::fstat(source.fd, &st) != 0)
    throw TableError("Cannot write table " + path_ + ": " + std::strerror(errno));
  // The offsets fit only the file as last seen; with another size the copied ranges would cut
  // records at the wrong places.
  if (static_cast<std::uint64_t>(st.st_size) != fileSize_)
    throw TableError("Table " + path_ + " was changed by another program; open it again");
  auto copy = [&source](int fd, std::uint64_t begin, std::uint64_t end) {
    std::string block(std::min<std::uint64_t>(end - begin, 1 << 20), '\0');
    for (std::uint64_t at = begin; at < end;) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(end - at, block.size()));
      if (::pread(source.fd, block.data(), n, static_cast<off_t>(at)) != static_cast<ssize_t>(n))
        return false;
      if (!WriteAll(fd, std::string_view(block.data(), n))) return false;
      at += n;
    }
    return true;
  };
  // The new file is everything before `from`, then `bytes`, then everything after `to`. An append
  // passes the file's end for both, a deletion passes no bytes.
  const bool ok = ReplaceFileWith(path_, [&](int fd) {
    return copy(fd, 0, from) && WriteAll(fd, bytes) && copy(fd, to, fileSize_);
  });
  if (!ok) throw TableError("Cannot write table " + path_ + ": " + std::strerror(errno));
  // Reached only after a successful write, so a failure leaves fileSize_, and the offsets the
  // callers move afterwards, as they were.
  fileSize_ = fileSize_ - (to - from) + bytes.size();
}

std::int64_t CsvTable::AppendRecord(const Record& values) {
  std::string bytes = dialect_.lastLineEnded ? std::string() : dialect_.LineEnd();
  // A line end put before the record closes the old last line and is not part of the new one. With
  // 100 bytes, no final line end and "\n", the record starts at 101; writing "a,b" makes the size
  // 105.
  const std::uint64_t start = fileSize_ + bytes.size();
  bytes += Compose(values, nullptr) + dialect_.LineEnd();
  Replace(fileSize_, fileSize_, bytes);
  dialect_.lastLineEnded = true;
  // The former end mark becomes the start of the new record, and the new size becomes the end
  // mark.
  offsets_.back() = start;
  offsets_.push_back(fileSize_);
  return RecordCount() - 1;
}

void CsvTable::UpdateRecord(std::int64_t index, const Record& values) {
  CsvRow old;
  ReadRow(index, old);
  const auto i = static_cast<std::size_t>(index);
  // Three records have four offsets, so the last record has index 2. If its line had no end in the
  // file, it gets none now.
  const bool last = i + 2 == offsets_.size();
  std::string bytes = Compose(values, &old);
  if (!last || dialect_.lastLineEnded) bytes += dialect_.LineEnd();
  // Copied before the loop below, which changes offsets_[i + 1] on its first step.
  const std::uint64_t from = offsets_[i], to = offsets_[i + 1];
  Replace(from, to, bytes);
  for (std::size_t j = i + 1; j < offsets_.size(); ++j)
    offsets_[j] = offsets_[j] - (to - from) + bytes.size();
}

void CsvTable::DeleteRecord(std::int64_t index) {
  CheckIndex(index);
  const auto i = static_cast<std::size_t>(index);
  const std::uint64_t from = offsets_[i], to = offsets_[i + 1];
  Replace(from, to, std::string());
  // With offsets 10, 20, 35, 50, deleting record 1 leaves 10, 35, 50; taking its 15 bytes off the
  // later ones gives 10, 20, 35.
  offsets_.erase(offsets_.begin() + index);
  for (std::size_t j = i; j < offsets_.size(); ++j) offsets_[j] -= to - from;
}

std::vector<std::string> CsvTable::ReadingWarnings() const {
  // The count comes from the pass at the open; later changes don't alter it.
  if (longRows_ == 0) return {};
  return {std::to_string(longRows_) + (longRows_ == 1 ? " row has" : " rows have") +
          " more fields than the header; the fields past it are left out"};
}

}  // namespace

// The whole indexing pass runs in this call, so a file that can't be opened or has no header
// throws TableError from here.
std::unique_ptr<TableBackend> OpenCsvTable(const std::string& path, const TableOptions& options) {
  return std::make_unique<CsvTable>(path, options);
}

}  // namespace tsf

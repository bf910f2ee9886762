#include "table/DbfBackend.h"

#include "table/DbfFields.h"
#include "table/DbfLayout.h"
#include "table/DbtMemo.h"
#include "table/FileBlocks.h"

#include <QDate>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <shapefil.h>
#include <unistd.h>

namespace tsf {
namespace {

// Keeps the string's storage when the value already holds text, so a scan does not allocate for
// every record.
void AssignText(FieldValue& value, std::string_view text) {
  if (text.empty())
    value = FieldValue::Null();
  else if (auto* s = std::get_if<std::string>(&value.v))
    s->assign(text);
  else
    value = FieldValue::Text(std::string(text));
}

// shapelib reports through a hook; the last message goes into the error we raise.
thread_local std::string lastShapelibError;
void HookError(const char* message) { lastShapelibError = message ? message : ""; }

// A flush that reaches the disk, so that a Post that returned survives a crash.
int HookFlush(SAFile file) {
  std::FILE* f = reinterpret_cast<std::FILE*>(file);
  if (std::fflush(f) != 0) return EOF;
  return ::fsync(::fileno(f)) == 0 ? 0 : EOF;
}

// shapelib puts ".dbf" in place of the name's own extension; the table file is opened by the
// name it was given, whatever its extension.
thread_local std::string tablePath;
SAFile HookOpen(const char* name, const char* access) {
  std::string requested = name ? name : "";
  const std::size_t n = requested.size();
  if (!tablePath.empty() && n >= 4 &&
      (requested.compare(n - 4, 4, ".dbf") == 0 || requested.compare(n - 4, 4, ".DBF") == 0))
    requested = tablePath;
  return reinterpret_cast<SAFile>(std::fopen(requested.c_str(), access));
}

SAHooks Hooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = HookOpen;
  hooks.Error = HookError;
  hooks.FFlush = HookFlush;
  return hooks;
}

// shapelib's handle, closed with its file whichever way its owner ends.
struct DbfClose {
  void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using DbfHandle = std::unique_ptr<DBFInfo, DbfClose>;

DbfHandle OpenDbf(const std::string& path, const char* access, SAHooks* hooks) {
  tablePath = path;
  DbfHandle h(DBFOpenLL(path.c_str(), access, hooks));
  tablePath.clear();
  return h;
}

std::string MemoPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  const std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                               ? path.substr(0, dot)
                               : path;
  for (const char* ext : {".dbt", ".DBT", ".Dbt"})
    if (::access((stem + ext).c_str(), F_OK) == 0) return stem + ext;
  return stem + ".dbt";
}

class DbfTable final : public TableBackend {
 public:
  explicit DbfTable(const std::string& path);
  ~DbfTable() override;
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  std::int64_t RecordCount() override { return LiveCount(); }
  void ReadRecord(std::int64_t index, Record& out) override;
  void ReadRecords(const std::vector<std::int64_t>& positions, std::vector<Record>& out) override;
  void KeepRecordsRead(bool keep) override;
  std::int64_t Scan(std::int64_t first, const std::vector<int>& fields,
                    const ScanVisitor& visit) override;
  std::int64_t AppendRecord(const Record& values) override;
  void UpdateRecord(std::int64_t index, const Record& values) override;
  void DeleteRecord(std::int64_t index) override;

 private:
  std::int64_t LiveCount() const {
    return hasDeleted_ ? static_cast<std::int64_t>(live_.size()) : physicalCount_;
  }
  int Physical(std::int64_t index) const;
  int ReadFd();
  const char* Tuple(int physical);
  off_t Offset(std::int64_t physical) const;
  void ReadValue(std::size_t field, const char* raw, FieldValue& out);
  void IndexLiveRecords();
  std::string Compose(const Record& values, const char* old);
  void Store(int physical, const std::string& record);
  void CheckWritable() const;

  std::string path_;
  DbfLayout layout_;
  std::vector<FieldDef> fields_;
  DbfHandle handle_;
  std::unique_ptr<DbtMemo> memo_;
  bool writable_ = true;
  std::int64_t physicalCount_ = 0;
  bool hasDeleted_ = false;
  std::vector<std::uint32_t> live_;  // physical numbers of the live records, once one is deleted
  int readFd_ = -1;                  // for reading records, opened when first needed
  std::string tuple_;                // the record Tuple read last
  bool keepRead_ = false;
  FileBlocks kept_;  // while keepRead_: blocks of the file read together
};

DbfTable::~DbfTable() {
  if (readFd_ >= 0) ::close(readFd_);
}

DbfTable::DbfTable(const std::string& path) : path_(path), layout_(ReadDbfLayout(path)) {
  for (const DbfColumn& c : layout_.columns) fields_.push_back(DbfFieldDef(c));
  SAHooks hooks = Hooks();
  lastShapelibError.clear();
  handle_ = OpenDbf(path, "rb+", &hooks);
  if (!handle_ && (errno == EACCES || errno == EROFS)) {
    handle_ = OpenDbf(path, "rb", &hooks);
    writable_ = false;
  }
  if (!handle_)
    throw TableError("Cannot open table " + path +
                     (lastShapelibError.empty() ? std::string() : ": " + lastShapelibError));
  if (DBFGetRecordCount(handle_.get()) != static_cast<int>(layout_.recordCount) ||
      handle_->nRecordLength != layout_.recordLength)
    throw TableError("Table " + path + " changed while it was being opened");
  physicalCount_ = layout_.recordCount;
  if (layout_.HasMemoColumns())
    memo_ = std::make_unique<DbtMemo>(MemoPath(path), layout_.DBase4Memo());
  IndexLiveRecords();
}

// The deleted flag is the first byte of each record: read the records in large blocks and
// look at that byte only.
void DbfTable::IndexLiveRecords() {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TableError("Cannot open table " + path_ + ": " + std::strerror(errno));
  const std::size_t length = static_cast<std::size_t>(layout_.recordLength);
  // Blocks of up to 4 MB, no larger than the table.
  const std::size_t perBlock = std::max<std::size_t>(
      1, std::min<std::size_t>((4u << 20) / length, static_cast<std::size_t>(physicalCount_)));
  std::vector<char> block(perBlock * length);
  std::vector<std::uint32_t> deleted;
  for (std::int64_t first = 0; first < physicalCount_;) {
    const std::size_t n = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(perBlock), physicalCount_ - first));
    const off_t at =
        static_cast<off_t>(layout_.headerLength + first * static_cast<std::int64_t>(length));
    if (::pread(fd, block.data(), n * length, at) != static_cast<ssize_t>(n * length)) {
      ::close(fd);
      throw TableError("Cannot read table " + path_);
    }
    for (std::size_t i = 0; i < n; ++i)
      if (block[i * length] == '*')
        deleted.push_back(static_cast<std::uint32_t>(first + static_cast<std::int64_t>(i)));
    first += static_cast<std::int64_t>(n);
  }
  ::close(fd);
  hasDeleted_ = !deleted.empty();
  if (!hasDeleted_) return;
  live_.reserve(static_cast<std::size_t>(physicalCount_) - deleted.size());
  std::size_t d = 0;
  for (std::uint32_t p = 0; p < static_cast<std::uint32_t>(physicalCount_); ++p) {
    if (d < deleted.size() && deleted[d] == p)
      ++d;
    else
      live_.push_back(p);
  }
}

int DbfTable::Physical(std::int64_t index) const {
  if (index < 0 || index >= LiveCount())
    throw TableError("Record " + std::to_string(index + 1) + " is not in table " + path_);
  return static_cast<int>(hasDeleted_ ? live_[static_cast<std::size_t>(index)] : index);
}

int DbfTable::ReadFd() {
  if (readFd_ < 0) readFd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (readFd_ < 0) throw TableError("Cannot read table " + path_ + ": " + std::strerror(errno));
  return readFd_;
}

// One read of the record's bytes; shapelib's own seeks its stream and refills a whole buffer.
// Every change is on disk already (Store flushes).
const char* DbfTable::Tuple(int physical) {
  const std::size_t length = static_cast<std::size_t>(layout_.recordLength);
  tuple_.resize(length);
  const ssize_t got = ::pread(ReadFd(), tuple_.data(), length, Offset(physical));
  if (got != static_cast<ssize_t>(length))
    throw TableError("Cannot read table " + path_ +
                     (got < 0 ? ": " + std::string(std::strerror(errno)) : std::string()));
  return tuple_.data();
}

off_t DbfTable::Offset(std::int64_t physical) const {
  return static_cast<off_t>(layout_.headerLength +
                            physical * static_cast<std::int64_t>(layout_.recordLength));
}

// A text field's stored bytes are copied as they are, into a string that keeps its storage.
void DbfTable::ReadValue(std::size_t field, const char* raw, FieldValue& out) {
  if (const auto text = DbfStoredText(layout_.columns.at(field), raw))
    AssignText(out, *text);
  else
    out = ParseDbfValue(layout_.columns[field], fields_[field], raw, memo_.get());
}

void DbfTable::ReadRecord(std::int64_t index, Record& out) {
  const char* raw = Tuple(Physical(index));
  out.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) ReadValue(i, raw, out[i]);
}

// Straight from the file in the file's order, each record with one read and no seek of the
// shared stream (which rereads a whole buffer each time); every change is on disk already.
void DbfTable::ReadRecords(const std::vector<std::int64_t>& positions, std::vector<Record>& out) {
  const int fd = ReadFd();
  std::vector<std::pair<std::int64_t, std::size_t>> inFileOrder;
  inFileOrder.reserve(positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k)
    inFileOrder.emplace_back(Physical(positions[k]), k);
  std::sort(inFileOrder.begin(), inFileOrder.end());
  const std::size_t length = static_cast<std::size_t>(layout_.recordLength);
  std::vector<char> raw(length);
  out.resize(positions.size());
  for (const auto& [physical, k] : inFileOrder) {
    const bool read = keepRead_ ? kept_.Read(fd, Offset(physical), length, raw.data())
                                : ::pread(fd, raw.data(), length, Offset(physical)) ==
                                      static_cast<ssize_t>(length);
    if (!read) throw TableError("Cannot read table " + path_);
    Record& record = out[k];
    record.resize(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) ReadValue(i, raw.data(), record[i]);
  }
}

// A run's detail rows lie far apart: a block kept saves a system call for each of its records.
void DbfTable::KeepRecordsRead(bool keep) {
  keepRead_ = keep;
  kept_.Forget();
}

// Large blocks read straight from the file, and of each record only the listed fields.
std::int64_t DbfTable::Scan(std::int64_t first, const std::vector<int>& fields,
                            const ScanVisitor& visit) {
  first = std::max<std::int64_t>(first, 0);
  const std::int64_t count = LiveCount();
  if (first >= count) return -1;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TableError("Cannot read table " + path_ + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const std::size_t length = static_cast<std::size_t>(layout_.recordLength);
  const std::int64_t perBlock =
      std::max<std::int64_t>(1, (1 << 20) / static_cast<std::int64_t>(length));
  std::vector<char> block(static_cast<std::size_t>(perBlock) * length);
  std::int64_t blockFirst = 0, blockCount = 0;  // physical records held in `block`
  Record values(fields.size());
  for (std::int64_t index = first; index < count; ++index) {
    const std::int64_t physical = Physical(index);
    if (physical < blockFirst || physical >= blockFirst + blockCount) {
      blockFirst = physical;
      blockCount = std::min(perBlock, physicalCount_ - physical);
      const std::size_t bytes = static_cast<std::size_t>(blockCount) * length;
      if (::pread(fd, block.data(), bytes, Offset(physical)) != static_cast<ssize_t>(bytes))
        throw TableError("Cannot read table " + path_);
    }
    const char* raw = block.data() + static_cast<std::size_t>(physical - blockFirst) * length;
    for (std::size_t k = 0; k < fields.size(); ++k)
      ReadValue(static_cast<std::size_t>(fields[k]), raw, values[k]);
    if (!visit(index, values)) return index;
  }
  return -1;
}

void DbfTable::CheckWritable() const {
  if (!writable_) throw TableError("Table " + path_ + " is read-only");
}

// A field whose value did not change keeps its stored bytes (and its memo block).
std::string DbfTable::Compose(const Record& values, const char* old) {
  std::string record(static_cast<std::size_t>(layout_.recordLength), ' ');
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const DbfColumn& c = layout_.columns[i];
    const FieldValue& value = i < values.size() ? values[i] : FieldValue();
    char* dst = record.data() + c.offset;
    if (old && ParseDbfValue(c, fields_[i], old, memo_.get()) == value) {
      std::memcpy(dst, old + c.offset, static_cast<std::size_t>(c.width));
      continue;
    }
    if (c.type == 'M') {
      std::string text = DbfValueText(value);
      if (text.empty()) continue;
      if (!memo_) throw TableError("Table " + path_ + " has no memo file");
      const std::string block = std::to_string(memo_->Write(text));
      if (block.size() > static_cast<std::size_t>(c.width))
        throw TableError("Memo file of table " + path_ + " is full");
      std::memcpy(dst + c.width - block.size(), block.data(), block.size());
      continue;
    }
    FormatDbfValue(c, fields_[i], value, dst);
  }
  return record;
}

void DbfTable::Store(int physical, const std::string& record) {
  kept_.Forget();
  const QDate today = QDate::currentDate();
  DBFSetLastModifiedDate(handle_.get(), today.year() - 1900, today.month(), today.day());
  lastShapelibError.clear();
  if (!DBFWriteTuple(handle_.get(), physical, const_cast<char*>(record.data())))
    throw TableError("Cannot write table " + path_ + ": " + lastShapelibError);
  DBFUpdateHeader(handle_.get());  // writes the record and the count, then flushes to disk
  std::FILE* f = reinterpret_cast<std::FILE*>(handle_->fp);
  if (std::ferror(f)) {
    std::clearerr(f);
    throw TableError("Cannot write table " + path_ + ": " + std::strerror(errno));
  }
}

std::int64_t DbfTable::AppendRecord(const Record& values) {
  CheckWritable();
  const int physical = DBFGetRecordCount(handle_.get());
  Store(physical, Compose(values, nullptr));
  ++physicalCount_;
  if (hasDeleted_) live_.push_back(static_cast<std::uint32_t>(physical));
  return LiveCount() - 1;
}

void DbfTable::UpdateRecord(std::int64_t index, const Record& values) {
  CheckWritable();
  const int physical = Physical(index);
  const std::string old(Tuple(physical), static_cast<std::size_t>(layout_.recordLength));
  Store(physical, Compose(values, old.data()));
}

void DbfTable::DeleteRecord(std::int64_t index) {
  CheckWritable();
  const int physical = Physical(index);
  kept_.Forget();
  if (!DBFMarkRecordDeleted(handle_.get(), physical, 1))
    throw TableError("Cannot delete from table " + path_ + ": " + lastShapelibError);
  DBFUpdateHeader(handle_.get());
  if (!hasDeleted_) {
    live_.resize(static_cast<std::size_t>(physicalCount_));
    for (std::size_t p = 0; p < live_.size(); ++p) live_[p] = static_cast<std::uint32_t>(p);
    hasDeleted_ = true;
  }
  live_.erase(live_.begin() + index);
}

}  // namespace

void CreateDbfTable(const std::string& path, const std::vector<DbfColumnSpec>& columns,
                    int languageDriver) {
  SAHooks hooks = Hooks();
  lastShapelibError.clear();
  const std::string codePage = "LDID/" + std::to_string(languageDriver);
  tablePath = path;
  DbfHandle h(DBFCreateLL(path.c_str(), codePage.c_str(), &hooks));
  tablePath.clear();
  if (!h) throw TableError("Cannot create table " + path + ": " + lastShapelibError);
  bool memo = false;
  for (const DbfColumnSpec& c : columns) {
    int width = c.width;
    if (c.type == 'L') width = 1;
    if (c.type == 'D') width = 8;
    if (c.type == 'M') width = 10, memo = true;
    if (DBFAddNativeFieldType(h.get(), c.name.c_str(), c.type, width, c.decimals) < 0) {
      std::string message = "Cannot add field " + c.name;
      message.append(" to table ").append(path).append(": ").append(lastShapelibError);
      throw TableError(message);
    }
  }
  h.reset();
  if (!memo) return;
  // shapelib writes a plain dBase III header; a table with memos says so in its first byte.
  std::FILE* f = std::fopen(path.c_str(), "rb+");
  const unsigned char version = 0x83;
  const bool ok = f && std::fwrite(&version, 1, 1, f) == 1;
  if (f) std::fclose(f);
  if (!ok) throw TableError("Cannot write table " + path);
  DbtMemo::Create(MemoPath(path), false);
}

std::unique_ptr<TableBackend> OpenDbfTable(const std::string& path) {
  return std::make_unique<DbfTable>(path);
}

}  // namespace tsf

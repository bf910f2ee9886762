#include "table/ParadoxBackend.h"

#include "table/ParadoxBlobs.h"
#include "table/ParadoxHeader.h"
#include "table/ParadoxValues.h"

extern "C" {  // pxlib's header declares no C linkage of its own
#include <paradox.h>
}

#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tsf {
namespace {

constexpr long kJulianDayOfZero = 1721425;  // Paradox day 1 is 1 January of year 1
constexpr double kMsPerDay = 86400000.0;

FieldValue DateTimeOrNull(const std::optional<QDateTime>& value) {
  return value ? FieldValue::DateTime(*value) : FieldValue::Null();
}

thread_local std::string lastPxError;
void PxError(pxdoc_t*, int level, const char* message, void*) {
  if (level != PX_Warning) lastPxError = message ? message : "";
}

void BootPxlib() {
  static std::once_flag once;
  std::call_once(once, [] { PX_boot(); });
}

// pxlib's document, closed with its file whichever way its owner ends.
struct PxDocDelete {
  void operator()(pxdoc_t* doc) const { PX_delete(doc); }
};
using PxDoc = std::unique_ptr<pxdoc_t, PxDocDelete>;

PxDoc NewDoc() {
  BootPxlib();
  PxDoc doc(PX_new3(PxError, nullptr, nullptr, nullptr, nullptr));
  if (!doc) throw TableError("Out of memory for a Paradox table");
  return doc;
}

char PxType(char letter) {
  switch (letter) {
    case 'A': return pxfAlpha;
    case 'D': return pxfDate;
    case 'S': return pxfShort;
    case 'I': return pxfLong;
    case '$': return pxfCurrency;
    case 'N': return pxfNumber;
    case 'L': return pxfLogical;
    case 'M': return pxfMemoBLOb;
    case 'B': return pxfBLOb;
    case 'F': return pxfFmtMemoBLOb;
    case 'O': return pxfOLE;
    case 'G': return pxfGraphic;
    case 'T': return pxfTime;
    case '@': return pxfTimestamp;
    case '+': return pxfAutoInc;
    case '#': return pxfBCD;
    case 'Y': return pxfBytes;
    default: return 0;
  }
}

bool IsBlob(char t) {
  return t == pxfMemoBLOb || t == pxfBLOb || t == pxfFmtMemoBLOb || t == pxfOLE || t == pxfGraphic;
}

FieldDef PxFieldDef(const pxfield_t& f) {
  FieldDef d;
  d.name = f.px_fname ? f.px_fname : "";
  d.dataSize = f.px_flen;
  switch (f.px_ftype) {
    case pxfAlpha:
      d.type = FieldType::ftString, d.size = f.px_flen, d.dataSize = f.px_flen + 1;
      break;
    case pxfDate: d.type = FieldType::ftDate; break;
    case pxfShort: d.type = FieldType::ftSmallint; break;
    case pxfLong: d.type = FieldType::ftInteger; break;
    case pxfAutoInc: d.type = FieldType::ftAutoInc; break;
    case pxfCurrency: d.type = FieldType::ftCurrency; break;
    case pxfNumber: d.type = FieldType::ftFloat; break;
    case pxfLogical: d.type = FieldType::ftBoolean, d.dataSize = 2; break;
    case pxfTime: d.type = FieldType::ftTime; break;
    case pxfTimestamp: d.type = FieldType::ftDateTime; break;
    case pxfMemoBLOb: d.type = FieldType::ftMemo; break;
    case pxfFmtMemoBLOb: d.type = FieldType::ftFmtMemo; break;
    case pxfBLOb: d.type = FieldType::ftBlob; break;
    case pxfGraphic: d.type = FieldType::ftGraphic; break;
    case pxfOLE: d.type = FieldType::ftParadoxOle; break;
    case pxfBCD: d.type = FieldType::ftBCD, d.decimals = f.px_fdc; break;
    case pxfBytes: d.type = FieldType::ftBytes, d.size = f.px_flen; break;
    default: d.type = FieldType::ftUnknown; break;
  }
  return d;
}

std::string StemOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  return (dot != std::string::npos && (slash == std::string::npos || dot > slash))
             ? path.substr(0, dot)
             : path;
}

std::string BlobPath(const std::string& path) {
  const std::string stem = StemOf(path);
  for (const char* ext : {".mb", ".MB", ".Mb"})
    if (::access((stem + ext).c_str(), F_OK) == 0) return stem + ext;
  return stem + ".mb";
}

class ParadoxTable final : public TableBackend {
 public:
  explicit ParadoxTable(const std::string& path);

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  std::int64_t RecordCount() override { return PX_get_num_records(doc_.get()); }
  void ReadRecord(std::int64_t index, Record& out) override;
  std::int64_t AppendRecord(const Record& values) override;
  void UpdateRecord(std::int64_t index, const Record& values) override;
  void DeleteRecord(std::int64_t index) override;

 private:
  struct Column {
    char type;
    int size;
    int offset;
  };
  void OpenDoc();
  void Reopen();
  char* Raw(std::int64_t index);
  FieldValue Parse(std::size_t i, char* record);
  void Put(std::size_t i, const FieldValue& value, char* record);
  std::string Compose(const Record& values, char* old);
  int SlotOf(std::int64_t index);
  void CheckWritable() const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::string path_;
  ParadoxHeader header_;
  PxDoc doc_;
  std::vector<FieldDef> fields_;
  std::vector<Column> columns_;
  std::vector<char> buffer_;
  ParadoxBlobs blobs_;
  int perBlock_ = 1;
};

ParadoxTable::ParadoxTable(const std::string& path)
    : path_(path), header_(ReadParadoxHeader(path)), blobs_(BlobPath(path)) {
  OpenDoc();
  const int count = PX_get_num_fields(doc_.get());
  pxfield_t* f = PX_get_fields(doc_.get());
  int offset = 0;
  for (int i = 0; i < count; ++i) {
    fields_.push_back(PxFieldDef(f[i]));
    columns_.push_back({f[i].px_ftype, f[i].px_flen, offset});
    offset += f[i].px_flen;
  }
  if (offset != PX_get_recordsize(doc_.get()) || offset != header_.recordSize)
    throw TableError("Table " + path + " is damaged: its record size does not match its fields");
  // As with a dBase table, memo values without their file are refused at once, not when read.
  if (std::any_of(columns_.begin(), columns_.end(),
                  [](const Column& c) { return IsBlob(c.type); })) {
    if (::access(blobs_.Path().c_str(), R_OK) != 0)
      throw TableError("Cannot open memo file " + blobs_.Path() + ": " + std::strerror(errno));
    // A pipe or a device would read as empty memos: it counts as no memo file.
    struct stat st {};
    if (::stat(blobs_.Path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      throw TableError("Cannot open memo file " + blobs_.Path() + ": it is not a regular file");
  }
  buffer_.assign(static_cast<std::size_t>(offset), '\0');
  perBlock_ = (header_.blockSize - 6) / header_.recordSize;
}

void ParadoxTable::OpenDoc() {
  PxDoc doc = NewDoc();
  lastPxError.clear();
  if (PX_open_file(doc.get(), path_.c_str()) < 0) Fail("Cannot open table " + path_);
  doc_ = std::move(doc);
}

// pxlib keeps the header's counts in memory until the file is closed: closing and reopening
// after each change puts everything on disk before Post returns.
void ParadoxTable::Reopen() {
  doc_.reset();
  const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  OpenDoc();
  if (!synced) throw TableError("Cannot write table " + path_ + ": " + std::strerror(errno));
}

void ParadoxTable::Fail(const std::string& what) const {
  throw TableError(lastPxError.empty() ? what : what + ": " + lastPxError);
}

char* ParadoxTable::Raw(std::int64_t index) {
  if (index < 0 || index >= RecordCount())
    throw TableError("Record " + std::to_string(index + 1) + " is not in table " + path_);
  lastPxError.clear();
  if (!PX_get_record(doc_.get(), static_cast<int>(index), buffer_.data()))
    Fail("Cannot read table " + path_);
  return buffer_.data();
}

FieldValue ParadoxTable::Parse(std::size_t i, char* record) {
  const Column& c = columns_[i];
  char* p = record + c.offset;
  long l = 0;
  short s = 0;
  double d = 0;
  char b = 0;
  char* text = nullptr;
  // Numbers, dates and logicals are stored with their sign bit flipped, so all zero bytes can
  // only mean no value; pxlib does not say so for every type.
  if (c.type != pxfAlpha && c.type != pxfBytes && !IsBlob(c.type) &&
      std::all_of(p, p + c.size, [](char x) { return x == 0; }))
    return FieldValue::Null();
  switch (c.type) {
    case pxfAlpha:
    case pxfBytes: {
      const int r = c.type == pxfAlpha ? PX_get_data_alpha(doc_.get(), p, c.size, &text)
                                       : PX_get_data_bytes(doc_.get(), p, c.size, &text);
      if (r <= 0 || !text) return FieldValue::Null();
      std::string value = c.type == pxfAlpha ? std::string(text)
                                             : std::string(text, static_cast<std::size_t>(c.size));
      doc_->free(doc_.get(), text);
      return FieldValue::Text(std::move(value));
    }
    case pxfShort:
      return PX_get_data_short(doc_.get(), p, c.size, &s) > 0 ? FieldValue::Integer(s)
                                                              : FieldValue::Null();
    case pxfLong:
    case pxfAutoInc:
      return PX_get_data_long(doc_.get(), p, c.size, &l) > 0 ? FieldValue::Integer(l)
                                                             : FieldValue::Null();
    case pxfCurrency:
    case pxfNumber:
      return PX_get_data_double(doc_.get(), p, c.size, &d) > 0 ? FieldValue::Float(d)
                                                               : FieldValue::Null();
    case pxfLogical:
      return PX_get_data_byte(doc_.get(), p, c.size, &b) > 0 ? FieldValue::Boolean(b != 0)
                                                             : FieldValue::Null();
    // A damaged file may hold any number here: one that is no date reads as no value.
    case pxfDate:
      if (PX_get_data_long(doc_.get(), p, c.size, &l) <= 0) return FieldValue::Null();
      return DateTimeOrNull(ParadoxDate(l));
    case pxfTime:
      if (PX_get_data_long(doc_.get(), p, c.size, &l) <= 0) return FieldValue::Null();
      return DateTimeOrNull(ParadoxTime(l));
    case pxfTimestamp:
      if (PX_get_data_double(doc_.get(), p, c.size, &d) <= 0) return FieldValue::Null();
      return DateTimeOrNull(ParadoxTimestamp(d));
    case pxfBCD: {
      const auto value =
          ReadParadoxBcd(reinterpret_cast<const unsigned char*>(p), fields_[i].decimals);
      return value ? FieldValue::Float(*value) : FieldValue::Null();
    }
    default:
      if (IsBlob(c.type)) {
        auto value = blobs_.Read(reinterpret_cast<unsigned char*>(p), c.size);
        return value ? FieldValue::Text(std::move(*value)) : FieldValue::Null();
      }
      return FieldValue::Null();
  }
}

void ParadoxTable::ReadRecord(std::int64_t index, Record& out) {
  char* record = Raw(index);
  out.resize(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) out[i] = Parse(i, record);
}

void ParadoxTable::Put(std::size_t i, const FieldValue& value, char* record) {
  const Column& c = columns_[i];
  const std::string& name = fields_[i].name;
  char* p = record + c.offset;
  std::memset(p, 0, static_cast<std::size_t>(c.size));
  if (value.IsNull()) return;
  const auto* integer = std::get_if<std::int64_t>(&value.v);
  const auto* real = std::get_if<double>(&value.v);
  const auto* boolean = std::get_if<bool>(&value.v);
  const auto* moment = std::get_if<QDateTime>(&value.v);
  const auto* bytes = std::get_if<std::string>(&value.v);
  auto wrongType = [&] { throw TableError("Value of the wrong type for field " + name); };
  auto range = [&](std::int64_t lo, std::int64_t hi) {
    if (!integer) wrongType();
    if (*integer < lo || *integer > hi) throw TableError("Value out of range for field " + name);
    return *integer;
  };
  switch (c.type) {
    case pxfAlpha: {
      if (!bytes) wrongType();
      std::string text = bytes->substr(0, static_cast<std::size_t>(c.size));
      PX_put_data_alpha(doc_.get(), p, c.size, text.data());
      return;
    }
    case pxfBytes: {
      if (!bytes) wrongType();
      std::string data = *bytes;
      data.resize(static_cast<std::size_t>(c.size), '\0');
      PX_put_data_bytes(doc_.get(), p, c.size, data.data());
      return;
    }
    case pxfShort:
      PX_put_data_short(doc_.get(), p, c.size, static_cast<short>(range(-32767, 32767)));
      return;
    case pxfLong:
    case pxfAutoInc:
      PX_put_data_long(doc_.get(), p, c.size, static_cast<int>(range(-2147483647, 2147483647)));
      return;
    case pxfCurrency:
    case pxfNumber:
      if (!real && !integer) wrongType();
      PX_put_data_double(doc_.get(), p, c.size, real ? *real : static_cast<double>(*integer));
      return;
    case pxfLogical:
      if (!boolean) wrongType();
      PX_put_data_byte(doc_.get(), p, c.size, *boolean ? 1 : 0);
      return;
    case pxfDate:
      if (!moment) wrongType();
      PX_put_data_long(doc_.get(), p, c.size,
                       static_cast<int>(moment->date().toJulianDay() - kJulianDayOfZero));
      return;
    case pxfTime:
      if (!moment) wrongType();
      PX_put_data_long(doc_.get(), p, c.size, moment->time().msecsSinceStartOfDay());
      return;
    case pxfTimestamp:
      if (!moment) wrongType();
      PX_put_data_double(
          doc_.get(), p, c.size,
          static_cast<double>(moment->date().toJulianDay() - kJulianDayOfZero) * kMsPerDay +
              moment->time().msecsSinceStartOfDay());
      return;
    case pxfBCD:
      if (!real && !integer) wrongType();
      WriteParadoxBcd(real ? *real : static_cast<double>(*integer), fields_[i].decimals,
                      reinterpret_cast<unsigned char*>(p));
      return;
    default:
      if (!IsBlob(c.type)) throw TableError("Field " + name + " cannot be written");
      if (!bytes) wrongType();
      blobs_.Write(*bytes, reinterpret_cast<unsigned char*>(p), c.size);
      return;
  }
}

// A field whose value did not change keeps its stored bytes (and its blob).
std::string ParadoxTable::Compose(const Record& values, char* old) {
  std::string record(buffer_.size(), '\0');
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldValue& value = i < values.size() ? values[i] : FieldValue();
    const Column& c = columns_[i];
    if (old && Parse(i, old) == value)
      std::memcpy(record.data() + c.offset, old + c.offset, static_cast<std::size_t>(c.size));
    else
      Put(i, value, record.data());
  }
  return record;
}

// pxlib's put addresses a slot: block (counted from 1) times records a block, plus the place
// within the block. Records a block holds are packed at its start.
int ParadoxTable::SlotOf(std::int64_t index) {
  int deleted = 0;
  pxdatablockinfo_t info{};
  lastPxError.clear();
  if (PX_get_record2(doc_.get(), static_cast<int>(index), buffer_.data(), &deleted, &info) ==
      nullptr)
    Fail("Cannot read table " + path_);
  return (info.number - 1) * perBlock_ + info.recno;
}

void ParadoxTable::CheckWritable() const {
  // pxlib does not keep a primary index up to date; writing would leave it wrong.
  if (header_.fileType == 0 && header_.keyFields > 0)
    throw TableError("Table " + path_ + " has a primary index and cannot be changed here");
  if (::access(path_.c_str(), W_OK) != 0) throw TableError("Table " + path_ + " is read-only");
}

std::int64_t ParadoxTable::AppendRecord(const Record& values) {
  CheckWritable();
  const std::int64_t count = RecordCount();
  int slot = 0;
  if (count > 0) {
    slot = SlotOf(count - 1) + 1;
    if (slot % perBlock_ == 0 && slot / perBlock_ < header_.fileBlocks)
      slot = header_.fileBlocks * perBlock_;
  }
  std::string record = Compose(values, nullptr);
  lastPxError.clear();
  if (PX_put_recordn(doc_.get(), record.data(), slot) < 0) Fail("Cannot write table " + path_);
  Reopen();
  header_ = ReadParadoxHeader(path_);
  if (RecordCount() != count + 1) throw TableError("Cannot write table " + path_);
  return count;
}

void ParadoxTable::UpdateRecord(std::int64_t index, const Record& values) {
  CheckWritable();
  std::vector<char> old(buffer_.begin(), buffer_.end());
  std::memcpy(old.data(), Raw(index), old.size());
  const int slot = SlotOf(index);
  std::string record = Compose(values, old.data());
  lastPxError.clear();
  if (PX_put_recordn(doc_.get(), record.data(), slot) < 0) Fail("Cannot write table " + path_);
  Reopen();
}

void ParadoxTable::DeleteRecord(std::int64_t index) {
  CheckWritable();
  if (index < 0 || index >= RecordCount())
    throw TableError("Record " + std::to_string(index + 1) + " is not in table " + path_);
  lastPxError.clear();
  if (PX_delete_record(doc_.get(), static_cast<int>(index)) < 0)
    Fail("Cannot delete from table " + path_);
  Reopen();
}

}  // namespace

void CreateParadoxTable(const std::string& path, const std::vector<ParadoxColumnSpec>& columns) {
  for (const ParadoxColumnSpec& c : columns)
    if (PxType(c.type) == 0)
      throw TableError("Unknown Paradox field type " + std::string(1, c.type));
  PxDoc doc = NewDoc();
  auto* fields =
      static_cast<pxfield_t*>(doc->malloc(doc.get(), sizeof(pxfield_t) * columns.size(), "fields"));
  bool blobs = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ParadoxColumnSpec& c = columns[i];
    pxfield_t& f = fields[i];
    f.px_fname = PX_strdup(doc.get(), c.name.c_str());
    f.px_ftype = PxType(c.type);
    f.px_fdc = 0;
    switch (c.type) {
      case 'A':
      case 'Y': f.px_flen = c.size; break;
      case 'S': f.px_flen = 2; break;
      case 'L': f.px_flen = 1; break;
      case '$':
      case 'N':
      case '@': f.px_flen = 8; break;
      case '#': f.px_flen = kParadoxBcdBytes, f.px_fdc = c.size; break;
      case 'M':
      case 'F':
      case 'B':
      case 'G':
      case 'O': f.px_flen = c.size + 10, blobs = true; break;
      default: f.px_flen = 4; break;
    }
  }
  lastPxError.clear();
  // pxlib takes over the field list.
  if (PX_create_file(doc.get(), fields, static_cast<int>(columns.size()), path.c_str(),
                     pxfFileTypNonIndexDB) < 0)
    throw TableError("Cannot create table " + path +
                     (lastPxError.empty() ? "" : ": " + lastPxError));
  const bool blobFile = !blobs || PX_set_blob_file(doc.get(), (StemOf(path) + ".mb").c_str()) >= 0;
  doc.reset();
  if (!blobFile) throw TableError("Cannot create blob file for table " + path);
}

std::unique_ptr<TableBackend> OpenParadoxTable(const std::string& path) {
  return std::make_unique<ParadoxTable>(path);
}

}  // namespace tsf

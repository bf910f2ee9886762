#pragma once
// A table held in memory: the store tests give the record store, and a stand-in wherever a
// table without a file is wanted.
#include "table/TableBackend.h"

namespace tsf {

class MemoryBackend final : public TableBackend {
 public:
  explicit MemoryBackend(std::vector<FieldDef> fields, std::vector<Record> records = {})
      : fields_(std::move(fields)), records_(std::move(records)) {}

  const std::vector<FieldDef>& Fields() const override { return fields_; }
  std::int64_t RecordCount() override { return static_cast<std::int64_t>(records_.size()); }
  void ReadRecord(std::int64_t index, Record& out) override;
  std::int64_t AppendRecord(const Record& values) override;
  void UpdateRecord(std::int64_t index, const Record& values) override;
  void DeleteRecord(std::int64_t index) override;

  // A test makes the next Post fail with this message.
  void RefuseNextWrite(std::string message) { refusal_ = std::move(message); }
  const std::vector<Record>& Records() const { return records_; }

 private:
  void CheckRefusal();
  std::vector<FieldDef> fields_;
  std::vector<Record> records_;
  std::string refusal_;
};

}  // namespace tsf

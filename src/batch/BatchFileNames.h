#pragma once
// The names of the files a batch run writes into its folder: "R-K.htm" by default (record and
// document counted from 1), or the name pattern formed on the record and made safe to use as
// one name inside that folder.
#include <QString>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tsf {

class BatchFileNames final {
 public:
  // ".htm" or ".pdf". PDF names get ".pdf" in place of a formed ".htm" or ".html".
  explicit BatchFileNames(std::string extension);

  // The name (UTF-8 bytes) of document `document` (0-based) of record `record` (1-based).
  // `formed` is the pattern's text for the record; empty: the default name. "/" and control
  // characters become "_"; a name that is empty or starts with "." gets the default name; a name
  // given before gets the next of " (2)", " (3)"... before its extension; no name is longer than
  // the file system allows, and a name cut to fit keeps its start.
  std::string Next(const QString& formed, std::int64_t record, int document);

  std::string DefaultName(std::int64_t record, int document) const;

 private:
  std::string WithExtension(std::string name) const;
  std::string Unused(const std::string& name);

  std::string extension_;
  std::unordered_set<std::string> used_;
  std::unordered_map<std::string, int> nextNumber_;  // a name given more than once: its next " (n)"
};

}  // namespace tsf

// The names a batch run gives its files, from names formed on records: whatever the records
// hold, each name is one usable, visible name inside the folder, whole characters of UTF-8, no
// longer than the file system allows, and never given twice.
#include "FuzzSupport.h"
#include "batch/BatchFileNames.h"

#include <QString>
#include <string>
#include <unordered_set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the output, the rest are the formed names, one a line.
  const bool pdf = data[0] & 1;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  tsf::BatchFileNames names(pdf ? ".pdf" : ".htm");
  std::unordered_set<std::string> given;
  for (std::int64_t record = 1; !rest.empty() || record == 1; ++record) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const QByteArray line(rest.data(), static_cast<qsizetype>(end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::string name = names.Next(QString::fromUtf8(line), record, 0);
    if (name.empty() || name.size() > 255) tsf::fuzz::Fail("a name is empty or too long");
    if (name.front() == '.') tsf::fuzz::Fail("a name starts with a dot");
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
      tsf::fuzz::Fail("a name holds a slash or a NUL");
    if (QString::fromUtf8(name).toStdString() != name) tsf::fuzz::Fail("a name is not whole UTF-8");
    if (pdf && !QString::fromStdString(name).endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
      tsf::fuzz::Fail("a PDF file's name does not end in .pdf");
    if (!given.insert(name).second) tsf::fuzz::Fail("a name is given twice");
  }
  return 0;
}

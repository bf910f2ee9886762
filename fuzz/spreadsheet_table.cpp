// A spreadsheet: the input is the archive (an .xlsx with flag 1 clear, an .ods with it set), or
// with flag 4 the one XML part of an archive made here around it, so the XML readers are
// reached without the fuzzer having to make a zip; every field of every record read.
#include "TableReading.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

std::string ZipAround(bool ods, std::string_view part) {
  QBuffer buffer;
  QuaZip zip(&buffer);
  if (!zip.open(QuaZip::mdCreate)) std::abort();
  auto add = [&zip](const char* name, QByteArray bytes) {
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)))) std::abort();
    file.write(bytes);
    file.close();
  };
  const QByteArray xml(part.data(), static_cast<qsizetype>(part.size()));
  if (ods) {
    add("content.xml", xml);
  } else {
    add("xl/workbook.xml",
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>");
    add("xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    add("xl/worksheets/sheet1.xml", xml);
    add("xl/sharedStrings.xml",
        "<sst><si><t>a</t></si><si><r><t>b</t></r><rPh><t>c</t></rPh></si></sst>");
    add("xl/styles.xml",
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"d/m/yy\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf "
        "numFmtId=\"164\"/></cellXfs></styleSheet>");
  }
  zip.close();
  return buffer.data().toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned flags = data[0];
  const bool ods = flags & 1;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string bytes = flags & 4 ? ZipAround(ods, rest) : std::string(rest);
  const std::string path = tsf::fuzz::WriteWorkFile(ods ? "t.ods" : "t.xlsx", bytes);
  tsf::fuzz::OpenAndRead(path, false);
  return 0;
}

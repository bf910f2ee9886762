#pragma once
// The parts of a spreadsheet file (.xlsx, .ods): a zip archive of XML documents, read with
// limits so that a damaged or hostile file gives an error, never a hang or a crash.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <memory>
#include <string>

class QuaZip;

namespace tsf {

// An attribute by its local name, whatever namespace prefix the file gives it; empty if absent.
QStringView Attribute(const QXmlStreamAttributes& attributes, QStringView localName);
inline QStringView Attribute(const QXmlStreamReader& reader, QStringView localName) {
  return Attribute(reader.attributes(), localName);
}

// Limits of what a spreadsheet may hold.
constexpr int kMostArchiveEntries = 10000;
constexpr qint64 kLargestArchiveEntry = 512LL << 20;  // uncompressed bytes of one part
constexpr int kDeepestXml = 128;                      // elements within elements

class SpreadsheetArchive final {
 public:
  explicit SpreadsheetArchive(const std::string& path);  // raises TableError
  ~SpreadsheetArchive();
  SpreadsheetArchive(const SpreadsheetArchive&) = delete;
  SpreadsheetArchive& operator=(const SpreadsheetArchive&) = delete;

  bool Has(const QString& part);
  // The part's bytes; raises TableError when it is missing, damaged or larger than the limit.
  QByteArray Read(const QString& part);

 private:
  std::string path_;
  std::unique_ptr<QuaZip> zip_;
};

// QXmlStreamReader over one part with the limits: a document type declaration (and with it
// every entity declaration) is refused, and so is nesting deeper than kDeepestXml.
class GuardedXml final {
 public:
  GuardedXml(const QByteArray& bytes, std::string where);
  // The next token; raises TableError on a refused or malformed document.
  QXmlStreamReader::TokenType Next();
  QXmlStreamReader& Reader() { return reader_; }
  // The text of the current element up to its end, children's text included.
  QString ElementText();
  // Skips the current element with everything in it.
  void Skip();

 private:
  [[noreturn]] void Refuse(const QString& why) const;
  QXmlStreamReader reader_;
  std::string where_;
  int depth_ = 0;
};

}  // namespace tsf

/*
 * Unpacks single parts of a zip-based spreadsheet into memory and walks XML token by token. Read
 * selects a part by name, checks its stored size, then limits the bytes really unpacked.
 * GuardedXml is given a part's bytes; its Next counts nesting and turns refused or malformed input
 * into TableError. ElementText and Skip go through Next, so the limits hold inside them and the
 * depth stays right; advancing Reader() directly would bypass both.
 */
#include "table/SpreadsheetArchive.h"

#include "table/TableBackend.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace tsf {

QStringView Attribute(const QXmlStreamAttributes& attributes, QStringView localName) {
  for (const QXmlStreamAttribute& a : attributes)
    if (a.name() == localName) return a.value();
  return {};
}

SpreadsheetArchive::SpreadsheetArchive(const std::string& path)
    : path_(path), zip_(std::make_unique<QuaZip>(QString::fromStdString(path))) {
  if (!zip_->open(QuaZip::mdUnzip))
    throw TableError("Table " + path_ +
                     " is not a spreadsheet: it cannot be read as a zip archive");
  if (zip_->getEntriesCount() > kMostArchiveEntries)
    throw TableError("Table " + path_ + " holds more parts than a spreadsheet does");
}

SpreadsheetArchive::~SpreadsheetArchive() { zip_->close(); }

// Moves the archive's current entry as a side effect; Read selects its own entry again, so the two
// can be called in any order.
bool SpreadsheetArchive::Has(const QString& part) { return zip_->setCurrentFile(part); }

QByteArray SpreadsheetArchive::Read(const QString& part) {
  const std::string name = part.toStdString();
  if (!zip_->setCurrentFile(part))
    throw TableError("Spreadsheet " + path_ + " has no part " + name);
  QuaZipFileInfo64 info;
  if (!zip_->getCurrentFileInfo(&info) ||
      static_cast<qint64>(info.uncompressedSize) > kLargestArchiveEntry)
    throw TableError("Part " + name + " of spreadsheet " + path_ +
                     " is larger than a sane spreadsheet's");
  QuaZipFile file(zip_.get());
  if (!file.open(QIODevice::ReadOnly))
    throw TableError("Part " + name + " of spreadsheet " + path_ + " cannot be read");
  // The stored size may lie: read no more than the limit, whatever it says.
  QByteArray bytes;
  // Reserves at most 64 MiB ahead, however large the stored size; a bigger part grows the buffer
  // as its bytes arrive.
  bytes.reserve(static_cast<qsizetype>(std::min<quint64>(info.uncompressedSize, 64u << 20)));
  char block[1 << 16];
  for (;;) {
    const qint64 n = file.read(block, sizeof block);
    if (n < 0) throw TableError("Part " + name + " of spreadsheet " + path_ + " is damaged");
    if (n == 0) break;
    if (bytes.size() + n > kLargestArchiveEntry)
      throw TableError("Part " + name + " of spreadsheet " + path_ +
                       " is larger than a sane spreadsheet's");
    bytes.append(block, n);
  }
  // The checksum result comes with closing an entry read to its end, so the error is asked for
  // after close().
  file.close();
  if (file.getZipError() != 0)
    throw TableError("Part " + name + " of spreadsheet " + path_ + " is damaged");
  return bytes;
}

GuardedXml::GuardedXml(const QByteArray& bytes, std::string where)
    : reader_(bytes), where_(std::move(where)) {}

void GuardedXml::Refuse(const QString& why) const {
  throw TableError("Spreadsheet part " + where_ + " is refused: " + why.toStdString());
}

QXmlStreamReader::TokenType GuardedXml::Next() {
  const auto token = reader_.readNext();
  switch (token) {
    // Refuse does not return, so these cases need no break.
    case QXmlStreamReader::DTD: Refuse(QStringLiteral("it declares a document type"));
    case QXmlStreamReader::EntityReference: Refuse(QStringLiteral("it refers to an entity"));
    case QXmlStreamReader::StartElement:
      if (++depth_ > kDeepestXml) Refuse(QStringLiteral("its elements nest too deeply"));
      break;
    case QXmlStreamReader::EndElement: --depth_; break;
    case QXmlStreamReader::Invalid: Refuse(reader_.errorString());
    default: break;
  }
  return token;
}

// Call it when the start tag has just been read: that element is level 1, and its own end tag
// brings the level to 0. For <a>x<b>y</b></a>, called at a, the result is "xy" and the reader
// stands on the end of a.
QString GuardedXml::ElementText() {
  QString text;
  for (int level = 1; level > 0;) {
    switch (Next()) {
      case QXmlStreamReader::StartElement: ++level; break;
      case QXmlStreamReader::EndElement: --level; break;
      case QXmlStreamReader::Characters: text += reader_.text(); break;
      case QXmlStreamReader::EndDocument: return text;
      default: break;
    }
  }
  return text;
}

// Like ElementText, it expects the start tag to be the current token and stops on the matching end
// tag.
void GuardedXml::Skip() {
  for (int level = 1; level > 0;) {
    const auto token = Next();
    if (token == QXmlStreamReader::StartElement)
      ++level;
    else if (token == QXmlStreamReader::EndElement)
      --level;
    else if (token == QXmlStreamReader::EndDocument)
      return;
  }
}

}  // namespace tsf

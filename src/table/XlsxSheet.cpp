// Office Open XML workbooks: the workbook names its sheets and their parts, the shared strings
// and the cell formats (which numbers are dates) come from parts of their own.
#include "table/SpreadsheetArchive.h"
#include "table/SpreadsheetReaders.h"
#include "table/TableBackend.h"

#include <QHash>
#include <QSet>
#include <vector>

namespace tsf {
namespace {

struct Workbook {
  // Set when the workbook counts its day numbers from 1904; it matters only for numbers shown as
  // dates.
  bool system1904 = false;
  QString sheetPart;
};

// A leading slash means a path from the archive's root, where names carry no slash; anything else
// is relative to the workbook's folder, so worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
QString PartOf(const QString& target) {
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  return QStringLiteral("xl/") + target;
}

// Finds the sheet in two steps: the workbook gives the relationship id of the wanted sheet, then
// the relations part turns that id into a part name. Throws TableError if either step finds
// nothing.
Workbook ReadWorkbook(SpreadsheetArchive& zip, const std::string& path, const std::string& wanted) {
  Workbook book;
  QString sheetId;
  {
    GuardedXml xml(zip.Read(QStringLiteral("xl/workbook.xml")), "xl/workbook.xml of " + path);
    while (xml.Next() != QXmlStreamReader::EndDocument) {
      const QXmlStreamReader& r = xml.Reader();
      if (!r.isStartElement()) continue;
      if (r.name() == u"workbookPr") {
        const auto v = Attribute(r, u"date1904");
        book.system1904 = v == u"1" || v == u"true";
      } else if (r.name() == u"sheet" && sheetId.isEmpty()) {
        const QString name = Attribute(r, u"name").toString();
        // With no name wanted the first sheet that has an id is taken. The attribute is r:id in
        // the file; name() leaves out the prefix, and the separate sheetId attribute does not
        // match.
        if (wanted.empty() ||
            name.compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0)
          for (const QXmlStreamAttribute& a : r.attributes())
            if (a.name() == u"id") sheetId = a.value().toString();
      }
    }
  }
  if (sheetId.isEmpty())
    throw TableError(wanted.empty() ? "Spreadsheet " + path + " has no sheet"
                                    : "Spreadsheet " + path + " has no sheet " + wanted);
  GuardedXml rels(zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels")),
                  "the workbook's relations of " + path);
  while (rels.Next() != QXmlStreamReader::EndDocument) {
    const QXmlStreamReader& r = rels.Reader();
    if (r.isStartElement() && r.name() == u"Relationship" && Attribute(r, u"Id") == sheetId)
      book.sheetPart = PartOf(Attribute(r, u"Target").toString());
  }
  if (book.sheetPart.isEmpty())
    throw TableError("Spreadsheet " + path + " does not say where its sheet is");
  return book;
}

// The text of an <si> or <is>: its <t> elements, phonetic runs left out.
QString StringItem(GuardedXml& xml) {
  QString text;
  bool inText = false;
  int phonetic = 0;
  // The caller has already read the opening tag, so the depth starts at 1 and the loop stops on
  // the matching end tag, which it consumes. Text split over several formatted runs is joined in
  // order.
  for (int level = 1; level > 0;) {
    const auto token = xml.Next();
    const QXmlStreamReader& r = xml.Reader();
    if (token == QXmlStreamReader::StartElement) {
      ++level;
      if (r.name() == u"rPh") ++phonetic;
      if (r.name() == u"t") inText = true;
    } else if (token == QXmlStreamReader::EndElement) {
      --level;
      if (r.name() == u"rPh") --phonetic;
      if (r.name() == u"t") inText = false;
    } else if (token == QXmlStreamReader::Characters && inText && phonetic == 0) {
      text += r.text();
    } else if (token == QXmlStreamReader::EndDocument) {
      // Without this a document that ends early would never bring the depth to 0.
      break;
    }
  }
  return text;
}

// Cells refer to these strings by position, so an empty item is still added. A workbook without
// the part gives an empty list.
std::vector<std::string> ReadSharedStrings(SpreadsheetArchive& zip, const std::string& path) {
  std::vector<std::string> strings;
  const QString part = QStringLiteral("xl/sharedStrings.xml");
  if (!zip.Has(part)) return strings;
  GuardedXml xml(zip.Read(part), "xl/sharedStrings.xml of " + path);
  while (xml.Next() != QXmlStreamReader::EndDocument)
    if (xml.Reader().isStartElement() && xml.Reader().name() == u"si")
      strings.push_back(StringItem(xml).toStdString());
  return strings;
}

// Which cell formats (by their index in cellXfs) show dates.
std::vector<bool> ReadDateStyles(SpreadsheetArchive& zip, const std::string& path) {
  std::vector<bool> dates;
  const QString part = QStringLiteral("xl/styles.xml");
  if (!zip.Has(part)) return dates;
  GuardedXml xml(zip.Read(part), "xl/styles.xml of " + path);
  // Codes the file defines, by id. They are gathered in the same pass that uses them, which relies
  // on the numFmt elements standing before cellXfs.
  QHash<int, std::string> codes;
  // Other lists in this part also hold xf elements; counting those would shift the indexes that
  // cells use.
  bool inCellXfs = false;
  while (xml.Next() != QXmlStreamReader::EndDocument) {
    const QXmlStreamReader& r = xml.Reader();
    if (r.isStartElement() && r.name() == u"numFmt") {
      codes.insert(Attribute(r, u"numFmtId").toInt(),
                   Attribute(r, u"formatCode").toString().toStdString());
    } else if (r.isStartElement() && r.name() == u"cellXfs") {
      inCellXfs = true;
    } else if (r.isEndElement() && r.name() == u"cellXfs") {
      inCellXfs = false;
    } else if (inCellXfs && r.isStartElement() && r.name() == u"xf") {
      const int id = Attribute(r, u"numFmtId").toInt();
      // A format defined in the file is passed as -1 with its code; any other goes by its id with
      // an empty code.
      dates.push_back(IsXlsxDateFormat(codes.contains(id) ? -1 : id, codes.value(id)));
    }
  }
  return dates;
}

// "BC12" to 54 (0-based); -1 when the reference names no column.
int ColumnOf(QStringView reference) {
  int column = 0, letters = 0;
  for (const QChar c : reference) {
    if (c < u'A' || c > u'Z') break;
    // Letters are digits from 1 to 26: B gives 2, C gives 2 * 26 + 3 = 55, and taking 1 off at the
    // end makes 54.
    column = column * 26 + (c.unicode() - u'A' + 1);
    // Stopping at the fourth letter also keeps a long run of letters from overflowing the int.
    if (++letters > 3) return kWidestSheet;
  }
  return letters ? column - 1 : -1;
}

struct CellParts {
  QString type, value, inlineText;
  int style = 0;
  // These tell an element that is present but empty from one that is absent.
  bool hasValue = false, hasInline = false;
};

// A value that is missing or cannot be read leaves the cell as it was constructed, without an
// error. A cell with no type, or one not named here, is read as a number.
SheetCell MakeCell(const CellParts& c, const std::vector<std::string>& strings,
                   const std::vector<bool>& dateStyles, bool system1904) {
  SheetCell cell;
  if (c.type == u"inlineStr") {
    if (c.hasInline) cell.kind = SheetCell::Kind::Text, cell.text = c.inlineText.toStdString();
    return cell;
  }
  if (!c.hasValue) return cell;
  if (c.type == u"s") {
    bool ok = false;
    const qulonglong i = c.value.toULongLong(&ok);
    // The index comes from the file, so it is checked against the list before use.
    if (!ok || i >= strings.size()) return cell;
    cell.kind = SheetCell::Kind::Text;
    cell.text = strings[static_cast<std::size_t>(i)];
  } else if (c.type == u"b") {
    cell.kind = SheetCell::Kind::Boolean;
    cell.number = c.value.trimmed() == u"1" ? 1 : 0;
  } else if (c.type == u"str" || c.type == u"e") {
    cell.kind = SheetCell::Kind::Text;
    cell.text = c.value.toStdString();
  } else if (c.type == u"d") {
    const QDateTime at = QDateTime::fromString(c.value, Qt::ISODate);
    if (!at.isValid()) return cell;
    cell.kind = SheetCell::Kind::Date;
    // Days since 30 December 1899 with the time as a fraction: noon on 1 January 1900 gives 2 +
    // 0.5 = 2.5. The workbook's 1904 setting plays no part here.
    cell.number = static_cast<double>(QDate(1899, 12, 30).daysTo(at.date())) +
                  at.time().msecsSinceStartOfDay() / 86400000.0;
  } else {
    bool ok = false;
    const double v = c.value.toDouble(&ok);
    if (!ok) return cell;
    // A style outside the list, as when the workbook has no styles part, makes a plain number.
    const bool date = c.style >= 0 && static_cast<std::size_t>(c.style) < dateStyles.size() &&
                      dateStyles[static_cast<std::size_t>(c.style)];
    cell.kind = date ? SheetCell::Kind::Date : SheetCell::Kind::Number;
    cell.number = date ? XlsxSerialToDays(v, system1904) : v;
  }
  return cell;
}

}  // namespace

// Strings and date styles are loaded before the sheet because its cells hold only indexes into
// them; the sheet itself is then read in one forward pass.
SheetGrid ReadXlsxSheet(const std::string& path, const std::string& sheet) {
  SpreadsheetArchive zip(path);
  const Workbook book = ReadWorkbook(zip, path, sheet);
  const std::vector<std::string> strings = ReadSharedStrings(zip, path);
  const std::vector<bool> dateStyles = ReadDateStyles(zip, path);
  SheetGrid grid(path);
  GuardedXml xml(zip.Read(book.sheetPart), book.sheetPart.toStdString() + " of " + path);
  int nextColumn = 0;
  while (xml.Next() != QXmlStreamReader::EndDocument) {
    // A reference to the live reader: after each Next() below, r describes the new token.
    QXmlStreamReader& r = xml.Reader();
    if (!r.isStartElement()) continue;
    if (r.name() == u"row") {
      grid.StartRow();
      nextColumn = 0;
    } else if (r.name() == u"c") {
      CellParts c;
      c.type = Attribute(r, u"t").toString();
      c.style = Attribute(r, u"s").toInt();
      const int named = ColumnOf(Attribute(r, u"r"));
      // A cell without a usable reference goes right after the one before it: following C5 (column
      // 2) it lands in column 3.
      const int column = named >= 0 ? named : nextColumn;
      // The level is not raised for child elements, so each branch must consume its child through
      // the end tag, as StringItem does. Then only the end of the cell itself brings the level to
      // 0.
      for (int level = 1; level > 0;) {
        const auto token = xml.Next();
        if (token == QXmlStreamReader::EndDocument) break;
        if (token == QXmlStreamReader::EndElement) --level;
        if (token != QXmlStreamReader::StartElement) continue;
        if (r.name() == u"v") {
          c.value = xml.ElementText();
          c.hasValue = true;
        } else if (r.name() == u"is") {
          c.inlineText = StringItem(xml);
          c.hasInline = true;
        } else {
          xml.Skip();  // a formula: its cached value is in <v>
        }
      }
      grid.Put(column, MakeCell(c, strings, dateStyles, book.system1904));
      nextColumn = column + 1;
    }
  }
  return grid;
}

}  // namespace tsf

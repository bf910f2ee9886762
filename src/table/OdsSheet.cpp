// OpenDocument spreadsheets: every sheet is a table of content.xml; rows and cells may stand
// for several (number-rows-repeated, number-columns-repeated), and each cell names its type.
#include "table/SpreadsheetArchive.h"
#include "table/SpreadsheetReaders.h"
#include "table/TableBackend.h"

#include <algorithm>

namespace tsf {
namespace {

// The text of a cell: its paragraphs on lines of their own, spaces and tabs as the marks say.
QString CellText(GuardedXml& xml) {
  QString text;
  // Counts the paragraphs so that a line break goes between them and not before the first.
  int paragraphs = 0;
  // Starts with the reader on the cell's start tag, which is level 1, and ends once the cell's end
  // tag has been consumed.
  for (int level = 1; level > 0;) {
    const auto token = xml.Next();
    const QXmlStreamReader& r = xml.Reader();
    if (token == QXmlStreamReader::EndDocument) break;
    if (token == QXmlStreamReader::EndElement) --level;
    // Characters directly inside the cell, at level 1, are only layout between paragraphs and are
    // left out.
    if (token == QXmlStreamReader::Characters && level >= 2) text += r.text();
    if (token != QXmlStreamReader::StartElement) continue;
    ++level;
    if (r.name() == u"p" && paragraphs++ > 0)
      text += QLatin1Char('\n');
    else if (r.name() == u"s")
      text += QString(std::clamp(Attribute(r, u"c").toInt(), 1, 1000), QLatin1Char(' '));
    else if (r.name() == u"tab")
      text += QLatin1Char('\t');
    else if (r.name() == u"line-break")
      text += QLatin1Char('\n');
    else if (r.name() == u"annotation")
      xml.Skip(), --level;
  }
  return text;
}

// Days since 30 December 1899 with the time as a fraction: noon on 1 January 1900 gives 2.5.
double DaysOf(const QDateTime& at) {
  return static_cast<double>(QDate(1899, 12, 30).daysTo(at.date())) +
         at.time().msecsSinceStartOfDay() / 86400000.0;
}

// "PT10H30M15S" as a fraction of a day.
double DurationDays(QStringView text) {
  // The example comes to (36000 + 1800 + 15) / 86400, about 0.4377. Hours may pass 24, so "PT36H"
  // gives 1.5.
  double hours = 0, minutes = 0, seconds = 0, number = 0;
  bool inTime = false;
  QString digits;
  for (const QChar c : text) {
    if (c == u'T')
      inTime = true;
    else if (c.isDigit() || c == u'.')
      digits += c;
    else {
      number = digits.toDouble();
      digits.clear();
      // Units count only after the T, because an M before it means months in ISO 8601.
      if (inTime && c == u'H')
        hours = number;
      else if (inTime && c == u'M')
        minutes = number;
      else if (inTime && c == u'S')
        seconds = number;
    }
  }
  return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

// Takes numbers, dates, times and booleans from the cell's attributes, and text from its content.
// Whichever way it goes, the cell is consumed through its end tag, which is why ReadOdsSheet does
// not raise its level for cells.
SheetCell ReadCell(GuardedXml& xml) {
  const QXmlStreamAttributes a = xml.Reader().attributes();
  const QStringView type = Attribute(a, u"value-type");
  SheetCell cell;
  if (type == u"float" || type == u"percentage" || type == u"currency") {
    bool ok = false;
    cell.number = Attribute(a, u"value").toDouble(&ok);
    // A value that does not parse leaves the kind as it started.
    if (ok) cell.kind = SheetCell::Kind::Number;
  } else if (type == u"date") {
    const QDateTime at = QDateTime::fromString(Attribute(a, u"date-value").toString(), Qt::ISODate);
    const QDate day = QDate::fromString(Attribute(a, u"date-value").toString(), Qt::ISODate);
    // A date without a time counts as midnight.
    if (at.isValid())
      cell.kind = SheetCell::Kind::Date, cell.number = DaysOf(at);
    else if (day.isValid())
      cell.kind = SheetCell::Kind::Date, cell.number = DaysOf(QDateTime(day, QTime(0, 0)));
  } else if (type == u"time") {
    cell.kind = SheetCell::Kind::Date;
    cell.number = DurationDays(Attribute(a, u"time-value"));
  } else if (type == u"boolean") {
    cell.kind = SheetCell::Kind::Boolean;
    cell.number = Attribute(a, u"boolean-value") == u"true" ? 1 : 0;
  }
  if (type == u"string" || type.isEmpty()) {
    const QString text = CellText(xml);
    // A cell declared as string is text even when blank; one without a type becomes text only if
    // it holds some.
    if (!type.isEmpty() || !text.isEmpty())
      cell.kind = SheetCell::Kind::Text, cell.text = text.toStdString();
  } else {
    xml.Skip();
  }
  return cell;
}

// A missing, unreadable, zero or negative count means one.
std::int64_t Repeated(const QXmlStreamReader& r, QStringView attribute) {
  const std::int64_t n = Attribute(r, attribute).toLongLong();
  return n > 1 ? n : 1;
}

}  // namespace

SheetGrid ReadOdsSheet(const std::string& path, const std::string& sheet) {
  SpreadsheetArchive zip(path);
  GuardedXml xml(zip.Read(QStringLiteral("content.xml")), "content.xml of " + path);
  SheetGrid grid(path);
  bool found = false;
  while (!found && xml.Next() != QXmlStreamReader::EndDocument) {
    QXmlStreamReader& r = xml.Reader();
    if (!r.isStartElement() || r.name() != u"table") continue;
    const QString name = Attribute(r, u"name").toString();
    // An empty sheet name accepts the first table; otherwise names match regardless of case, and
    // other tables are skipped whole.
    if (!sheet.empty() && name.compare(QString::fromStdString(sheet), Qt::CaseInsensitive) != 0) {
      xml.Skip();
      continue;
    }
    found = true;
    std::int64_t column = 0, rowRepeat = 1;
    // The level counts open elements from the table itself, so the loop ends at the table's own
    // end tag.
    for (int level = 1; level > 0;) {
      const auto token = xml.Next();
      if (token == QXmlStreamReader::EndDocument) break;
      if (token == QXmlStreamReader::EndElement) {
        --level;
        // The row just read stands for one already: a repeat count of 3 asks for 2 more.
        if (r.name() == u"table-row") grid.RepeatRow(rowRepeat - 1);
        continue;
      }
      if (token != QXmlStreamReader::StartElement) continue;
      if (r.name() == u"table-row") {
        ++level;
        grid.StartRow();
        column = 0;
        rowRepeat = Repeated(r, u"number-rows-repeated");
      } else if (r.name() == u"table-cell" || r.name() == u"covered-table-cell") {
        // Must be read before ReadCell, which moves the reader past the cell and its attributes.
        const std::int64_t times = Repeated(r, u"number-columns-repeated");
        SheetCell cell = ReadCell(xml);
        // Empty cells are not stored but still advance the column: after one filled cell and an
        // empty one repeated 3 times, the next lands in column 4. The cap keeps a huge repeat
        // within int for the cast.
        if (cell.kind != SheetCell::Kind::Empty)
          for (std::int64_t k = 0; k < times; ++k)
            grid.Put(static_cast<int>(std::min<std::int64_t>(column + k, kWidestSheet)), cell);
        column += times;
      } else if (r.name() == u"table-column" || r.name() == u"table-columns" ||
                 r.name() == u"table-header-rows" || r.name() == u"table-row-group" ||
                 r.name() == u"table-rows" || r.name() == u"table-column-group" ||
                 r.name() == u"table-header-columns") {
        // These wrappers are entered, so rows grouped inside them are read like the others; their
        // end tags take the level back down.
        ++level;
      } else {
        // Skipping consumes the element's end tag as well, so the level stays as it was.
        xml.Skip();
      }
    }
  }
  if (!found)
    throw TableError(sheet.empty() ? "Spreadsheet " + path + " has no sheet"
                                   : "Spreadsheet " + path + " has no sheet " + sheet);
  return grid;
}

}  // namespace tsf

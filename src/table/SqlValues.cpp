/*
 * Translates between Qt's SQL values and the table layer's own field descriptions and values, in
 * both directions, and prepares ODBC source strings for use and for display. A column is first
 * described as a FieldDef, from what the driver reports or from an SQLite type declaration, and
 * the field type chosen there then steers how its values are read and bound. Text crosses between
 * Qt's Unicode strings and code page 1251, while binary data keeps its bytes. The only lasting
 * state is a few function-local tables and patterns, built on first use and only read afterwards.
 */
#include "table/SqlValues.h"

#include "base/AnsiText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstdint>
#include <vector>

namespace tsf {
namespace {

// ODBC's SQL type codes that Qt reports as plain strings or byte arrays.
constexpr int kSqlLongVarChar = -1, kSqlWLongVarChar = -10, kSqlLongVarBinary = -4;
constexpr int kSqlBinary = -2, kSqlBit = -7;

QDateTime Midnight(const QDate& d) { return WallClock(d); }

// ISO text as SQLite keeps dates: "yyyy-MM-dd", then " HH:mm:ss" or "THH:mm:ss.zzz".
QDateTime ParseIsoDateTime(const QString& value) {
  const QString text = value.trimmed();
  // The first ten characters must be a valid date, or the result is an invalid date-time, which
  // SqlToValue turns into null.
  const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
  if (!date.isValid()) return {};
  // Up to 11 characters there is a date and at most a separator, so the time is midnight.
  if (text.size() <= 11) return WallClock(date);
  QString rest = text.mid(11);
  // A zone suffix is cut off, not applied. "2024-03-05T07:08:09.250+02:00" leaves "07:08:09.250"
  // and keeps that clock time. The search covers only the part after the date, because the date's
  // own hyphens would match too.
  const qsizetype zone = rest.indexOf(QRegularExpression(QStringLiteral("[Z+-]")));
  if (zone >= 0) rest.truncate(zone);
  QTime time = QTime::fromString(rest, Qt::ISODateWithMs);
  if (!time.isValid()) time = QTime::fromString(rest, Qt::ISODate);
  // An unreadable time does not lose the date: the value becomes midnight of that day.
  return WallClock(date, time.isValid() ? time : QTime(0, 0));
}

// Unicode to code page 1251 through a table built once; text with a character outside the code
// page goes the slow way, which substitutes as the converter does.
void TextToAnsiInto(const QString& text, std::string& out) {
  // Indexed by UTF-16 code unit. 0xFFFF marks a unit without a code page byte and cannot clash
  // with a real entry, as those are 0 to 255.
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> t(0x10000, 0xFFFF);
    for (int b = 0; b < 256; ++b) {
      const QString u = FromAnsi(std::string(1, static_cast<char>(b)));
      // Bytes that decode to the replacement character are left out, so that character takes the
      // slow way as well.
      if (u.size() == 1 && u[0] != QChar::ReplacementCharacter) t[u[0].unicode()] = static_cast<std::uint16_t>(b);
    }
    return t;
  }();
  // One byte per UTF-16 unit. Resizing the caller's string lets its buffer be reused from one
  // value to the next.
  out.resize(static_cast<std::size_t>(text.size()));
  const QChar* p = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const std::uint16_t b = table[p[i].unicode()];
    if (b == 0xFFFF) {
      // The whole text is converted anew and the bytes written so far are dropped, so the result
      // never mixes the two ways.
      out = ToAnsi(text);
      return;
    }
    out[static_cast<std::size_t>(i)] = static_cast<char>(b);
  }
}

std::string TextToAnsi(const QString& text) {
  std::string out;
  TextToAnsiInto(text, out);
  return out;
}

}  // namespace

// The Qt type picks the field type; the driver's own type code is consulted only where one Qt type
// covers several SQL types, as with bits reported as integers or long text reported as strings.
FieldDef SqlFieldDef(const QSqlField& field) {
  FieldDef f;
  f.name = ToAnsi(field.name());
  f.required = field.requiredStatus() == QSqlField::Required;
  const int id = field.typeID();
  switch (field.metaType().id()) {
    case QMetaType::Bool: f.type = FieldType::ftBoolean, f.dataSize = 2; break;
    case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
      f.type = FieldType::ftSmallint, f.dataSize = 2; break;
    case QMetaType::UShort: case QMetaType::UChar: f.type = FieldType::ftWord, f.dataSize = 2; break;
    case QMetaType::Int: f.type = id == kSqlBit ? FieldType::ftBoolean : FieldType::ftInteger, f.dataSize = 4; break;
    // Unsigned 32-bit values can exceed a signed 32-bit integer, so they share the 64-bit type.
    case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong:
      f.type = FieldType::ftLargeint, f.dataSize = 8; break;
    case QMetaType::Double: case QMetaType::Float:
      // Qt reports a negative precision when it is unknown; that becomes 0 decimals.
      f.type = FieldType::ftFloat, f.dataSize = 8, f.decimals = std::max(0, field.precision()); break;
    case QMetaType::QDate: f.type = FieldType::ftDate, f.dataSize = 4; break;
    case QMetaType::QTime: f.type = FieldType::ftTime, f.dataSize = 4; break;
    case QMetaType::QDateTime: f.type = FieldType::ftDateTime, f.dataSize = 8; break;
    case QMetaType::QString:
      // Text of unknown length or above 8000 characters becomes a memo. A length of 50 gives a
      // string field with size 50 and dataSize 51.
      if (id == kSqlLongVarChar || id == kSqlWLongVarChar || field.length() <= 0 || field.length() > 8000) {
        f.type = FieldType::ftMemo, f.dataSize = 8;
      } else {
        f.type = FieldType::ftString, f.size = field.length(), f.dataSize = field.length() + 1;
      }
      break;
    case QMetaType::QByteArray:
      if (id == kSqlLongVarBinary || field.length() <= 0) f.type = FieldType::ftBlob, f.dataSize = 8;
      else f.type = id == kSqlBinary ? FieldType::ftBytes : FieldType::ftVarBytes, f.size = field.length(),
           f.dataSize = field.length();
      break;
    default: f.type = FieldType::ftUnknown; break;
  }
  return f;
}

// Works from the declared type's wording alone, by substring, ignoring case.
FieldDef SqliteFieldDef(const QString& name, const QString& declaredType) {
  FieldDef f;
  f.name = ToAnsi(name);
  const QString t = declaredType.toUpper();
  static const QRegularExpression lengthPattern(QStringLiteral("\\(\\s*(\\d+)"));
  const auto m = lengthPattern.match(t);
  // No length, or one too large for an int, gives 0, so such a text column becomes a memo.
  // "VARCHAR(40)" gives size 40 and dataSize 41; in "DECIMAL(10,2)" the 10 is captured but the
  // float branch ignores it.
  const int length = m.hasMatch() ? m.captured(1).toInt() : 0;
  auto has = [&](const char* word) { return t.contains(QLatin1String(word)); };
  // The order matters, since longer words contain shorter ones: "DATETIME" also contains "DATE"
  // and "TIME", and "BIGINT" and "SMALLINT" contain "INT". Testing the short word first would hide
  // the specific type.
  if (has("BOOL")) f.type = FieldType::ftBoolean, f.dataSize = 2;
  else if (has("DATETIME") || has("TIMESTAMP")) f.type = FieldType::ftDateTime, f.dataSize = 8;
  else if (has("DATE")) f.type = FieldType::ftDate, f.dataSize = 4;
  else if (has("TIME")) f.type = FieldType::ftTime, f.dataSize = 4;
  else if (has("BIGINT") || has("INT8")) f.type = FieldType::ftLargeint, f.dataSize = 8;
  else if (has("SMALLINT") || has("INT2") || has("TINYINT")) f.type = FieldType::ftSmallint, f.dataSize = 2;
  else if (has("INT")) f.type = FieldType::ftInteger, f.dataSize = 4;
  else if (has("MONEY") || has("CURRENCY")) f.type = FieldType::ftCurrency, f.dataSize = 8;
  else if (has("CHAR") || has("CLOB") || has("TEXT")) {
    if (length > 0) f.type = FieldType::ftString, f.size = length, f.dataSize = length + 1;
    else f.type = FieldType::ftMemo, f.dataSize = 8;
  } else if (has("BLOB") || t.isEmpty()) f.type = FieldType::ftBlob, f.dataSize = 8;
  else f.type = FieldType::ftFloat, f.dataSize = 8, f.decimals = 0;  // REAL, FLOAT, DOUBLE, NUMERIC
  return f;
}

FieldValue SqlToValue(const QVariant& value, FieldType type) {
  if (value.isNull() || !value.isValid()) return FieldValue::Null();
  switch (type) {
    case FieldType::ftBoolean: {
      // Text counts as true only for the words listed here, in either case; other text is false.
      if (value.metaType().id() == QMetaType::QString) {
        const QString s = value.toString().trimmed().toLower();
        return FieldValue::Boolean(s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("true") ||
                                   s == QLatin1String("y") || s == QLatin1String("yes"));
      }
      return FieldValue::Boolean(value.toBool());
    }
    case FieldType::ftSmallint: case FieldType::ftInteger: case FieldType::ftWord:
    case FieldType::ftAutoInc: case FieldType::ftLargeint:
      return FieldValue::Integer(value.toLongLong());
    case FieldType::ftFloat: case FieldType::ftCurrency: case FieldType::ftBCD:
      return FieldValue::Float(value.toDouble());
    case FieldType::ftDate: {
      const QDate d = value.metaType().id() == QMetaType::QString
                          ? QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate)
                          : value.toDate();
      return d.isValid() ? FieldValue::DateTime(Midnight(d)) : FieldValue::Null();
    }
    case FieldType::ftTime: {
      QTime t = value.metaType().id() == QMetaType::QString ? QTime::fromString(value.toString().trimmed(), Qt::ISODate)
                                                             : value.toTime();
      // A time is held as a date-time on one fixed day, so only the clock part differs between
      // values. ValueToSql takes just the time back out.
      return t.isValid() ? FieldValue::DateTime(WallClock(QDate(1899, 12, 30), t)) : FieldValue::Null();
    }
    case FieldType::ftDateTime: {
      QDateTime dt = value.metaType().id() == QMetaType::QString ? ParseIsoDateTime(value.toString()) : value.toDateTime();
      return dt.isValid() ? FieldValue::DateTime(WallClock(dt)) : FieldValue::Null();
    }
    case FieldType::ftBlob: case FieldType::ftBytes: case FieldType::ftVarBytes: case FieldType::ftGraphic: {
      // Text found in a binary column is handed over as its UTF-8 bytes, not converted to code
      // page 1251.
      const QByteArray bytes = value.metaType().id() == QMetaType::QByteArray ? value.toByteArray()
                                                                              : value.toString().toUtf8();
      return FieldValue::Text(bytes.toStdString());
    }
    default:
      return FieldValue::Text(TextToAnsi(value.toString()));
  }
}

// The types SqlToValue reads as text in code page 1251.
bool IsPlainText(FieldType type) {
  // Must agree with the default branch of SqlToValue. A type given its own case there has to be
  // listed here too, or SqlToValueInto would fill it with plain text.
  switch (type) {
    case FieldType::ftBoolean:
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
    case FieldType::ftBlob:
    case FieldType::ftBytes:
    case FieldType::ftVarBytes:
    case FieldType::ftGraphic: return false;
    default: return true;
  }
}

// Gives the same result as SqlToValue, but writes into the string that `out` already holds when
// the type is plain text. Nulls must take the general path, because otherwise `out` would stay a
// text value instead of becoming null.
void SqlToValueInto(const QVariant& value, FieldType type, FieldValue& out) {
  auto* text = std::get_if<std::string>(&out.v);
  if (text && IsPlainText(type) && value.isValid() && !value.isNull())
    return TextToAnsiInto(value.toString(), *text);
  out = SqlToValue(value, type);
}

QVariant ValueToSql(const FieldValue& value, FieldType type, bool sqliteText) {
  const bool binary = type == FieldType::ftBlob || type == FieldType::ftBytes ||
                      type == FieldType::ftVarBytes || type == FieldType::ftGraphic;
  return std::visit(
      [&](const auto& x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          // A null still carries the Qt type of its column. For SQLite, date and time nulls fall
          // through to the string type, matching the text that non-null ones are bound as.
          switch (type) {
            case FieldType::ftBoolean: return QVariant(QMetaType(QMetaType::Bool));
            case FieldType::ftSmallint: case FieldType::ftInteger: case FieldType::ftWord:
            case FieldType::ftAutoInc: return QVariant(QMetaType(QMetaType::Int));
            case FieldType::ftLargeint: return QVariant(QMetaType(QMetaType::LongLong));
            case FieldType::ftFloat: case FieldType::ftCurrency: case FieldType::ftBCD:
              return QVariant(QMetaType(QMetaType::Double));
            case FieldType::ftDate: if (!sqliteText) return QVariant(QMetaType(QMetaType::QDate)); break;
            case FieldType::ftTime: if (!sqliteText) return QVariant(QMetaType(QMetaType::QTime)); break;
            case FieldType::ftDateTime: if (!sqliteText) return QVariant(QMetaType(QMetaType::QDateTime)); break;
            default: if (binary) return QVariant(QMetaType(QMetaType::QByteArray)); break;
          }
          return QVariant(QMetaType(QMetaType::QString));
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // Values outside 32 bits go as 64-bit whatever the column type: 3000000000 is above
          // INT32_MAX and would be changed by the cast to int.
          if (type == FieldType::ftLargeint || x < INT32_MIN || x > INT32_MAX) return QVariant(qlonglong(x));
          return QVariant(int(x));
        } else if constexpr (std::is_same_v<T, double>) {
          return QVariant(x);
        } else if constexpr (std::is_same_v<T, bool>) {
          return QVariant(x);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
          if (type == FieldType::ftDate)
            return sqliteText ? QVariant(x.date().toString(Qt::ISODate)) : QVariant(x.date());
          if (type == FieldType::ftTime)
            return sqliteText ? QVariant(x.time().toString(QStringLiteral("HH:mm:ss"))) : QVariant(x.time());
          // The SQLite form has a fixed layout that ParseIsoDateTime reads back: ten characters of
          // date, one separator, then the time.
          return sqliteText ? QVariant(x.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(LocalClock(x));
        } else {
          // Binary data is passed with its explicit size, so zero bytes inside it survive, and it
          // must not go through FromAnsi, which would treat it as characters.
          if (binary) return QVariant(QByteArray(x.data(), static_cast<qsizetype>(x.size())));
          return QVariant(FromAnsi(x));
        }
      },
      value.v);
}

std::string MaskPasswords(std::string_view text) {
  // The first group keeps the key and equals sign. The braced form is tried first because a braced
  // value may contain semicolons: "PWD={x;y};UID=b" becomes "PWD=***;UID=b", where the plain form
  // would stop after "x".
  static const QRegularExpression secret(QStringLiteral("((?:PWD|PASSWORD)\\s*=\\s*)(\\{[^}]*\\}?|[^;]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString s = FromAnsi(text);
  s.replace(secret, QStringLiteral("\\1***"));
  return ToAnsi(s);
}

// Brings the source into the form the QODBC driver takes as a database name. It puts "DSN=" in
// front of a plain name itself, so the data source name must come first and without its key;
// strings with a driver, a server or a .dsn file pass unchanged.
QString OdbcDatabaseName(const QString& source) {
  if (!source.contains(QLatin1Char('='))) return source;
  if (source.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
      source.contains(QLatin1String("SERVER="), Qt::CaseInsensitive) ||
      source.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
    return source;
  // The key must stand at the start or after a semicolon, so a longer key that merely ends in
  // "DSN" does not match.
  static const QRegularExpression dsn(QStringLiteral("(^|;)\\s*DSN\\s*=\\s*([^;]*);?"),
                                      QRegularExpression::CaseInsensitiveOption);
  const auto m = dsn.match(source);
  if (!m.hasMatch()) return source;
  QString rest = source;
  rest.remove(m.capturedStart(), m.capturedLength());
  // The match swallowed the semicolons on both sides, so one is put back to keep the neighbours
  // apart. "UID=u;DSN=Sales;APP=x" leaves "UID=u;APP=x", and the result is "Sales;UID=u;APP=x".
  if (m.captured(1) == QLatin1String(";")) rest.insert(m.capturedStart(), QLatin1Char(';'));
  rest = rest.trimmed();
  while (rest.startsWith(QLatin1Char(';'))) rest.remove(0, 1);
  // With nothing left besides the name, no trailing semicolon is added: "DSN=Sales;" gives
  // "Sales".
  return rest.isEmpty() ? m.captured(2).trimmed() : m.captured(2).trimmed() + QLatin1Char(';') + rest;
}

}  // namespace tsf

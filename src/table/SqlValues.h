#pragma once
// How SQL columns and values map onto the record store's types and values. SQL text is Unicode;
// the record store holds code page 1251 bytes, converted here both ways.
#include "table/TableBackend.h"

#include <QSqlField>
#include <QString>
#include <QVariant>
#include <string_view>

namespace tsf {

// A column's type by its Qt meta type; ODBC's long text and binary types are memos and blobs.
FieldDef SqlFieldDef(const QSqlField& field);

// SQLite keeps the declared type only (dates are text there), so its columns are typed from
// that declaration, by SQLite's own affinity rules where no narrower type is named.
FieldDef SqliteFieldDef(const QString& name, const QString& declaredType);

FieldValue SqlToValue(const QVariant& value, FieldType type);
// The same into `out`, keeping the storage of text it already holds (a scan reads a million).
void SqlToValueInto(const QVariant& value, FieldType type, FieldValue& out);
// `sqliteText`: dates and times go to SQLite as ISO text, which it sorts and compares as such.
QVariant ValueToSql(const FieldValue& value, FieldType type, bool sqliteText);

// A connection string with every PWD=... and Password=... value replaced by ***.
std::string MaskPasswords(std::string_view text);

// What Qt's ODBC driver wants as its database name for a data source name or a connection
// string: it puts "DSN=" before anything that names neither a driver nor a server, so a
// "DSN=name;..." string is handed over as "name;...".
QString OdbcDatabaseName(const QString& source);

}  // namespace tsf

#pragma once
// Values between the dataset layer and Qt SQL, per engine: how parameters
// are bound and how columns are typed and read.
//
// Dates travel as ISO text ("2024-01-31" for a whole day, "2024-01-31
// 10:30:00.000" with a time): SQLite keeps them so and compares them as
// text, PostgreSQL casts the text to the column's date or time-stamp type.
// Mapping rules of the connection: decimal columns arrive as double, time
// stamps as date-times, wide text as text.

#include "db/FieldDefs.h"
#include "db/Params.h"
#include "rtl/Variant.h"

#include <QSqlQuery>
#include <QVariant>

namespace db {

// The field type of a column: from SQLite's declared type ("SMALLINT",
// "VARCHAR(40)"; size set from the parentheses) or PostgreSQL's type oid.
// ftUnknown when the type says nothing the dataset layer keeps.
TFieldType FieldTypeOfDeclared(const QString& declared, int& size);
TFieldType FieldTypeOfPgOid(unsigned oid);

QString DateTimeToSqlText(rtl::TDateTime dt, TFieldType type);
QVariant ParamToSqlValue(const TParam& param);
// Column definitions of an executed query (SQLite by declared type,
// PostgreSQL by the column's type).
TFieldDefs ColumnDefsOf(const QSqlQuery& query, bool sqlite);
rtl::Variant SqlValueToVariant(const QVariant& value, TFieldType type);

} // namespace db

// Field definitions of an answer from the engines' column types.
#pragma once

#include "QueryTypes.h"

#include <string>

namespace appsrv {

// From an SQLite declared type ("SMALLINT", "CHAR(40)", "TIMESTAMP" ...); empty
// type name when the column is an expression without one.
FieldDef FieldFromDeclaredType(const std::string& name, const char* declaredType);

// From a PostgreSQL type oid and type modifier.
FieldDef FieldFromPgType(const std::string& name, unsigned oid, int modifier);

// Variant of an integer / real / text value for a field of the given type.
Json IntegerCell(const FieldDef& field, long long value);
Json RealCell(const FieldDef& field, double value);
Json TextCell(const FieldDef& field, const std::string& text);
Json BlobCell(const std::string& bytes);

} // namespace appsrv

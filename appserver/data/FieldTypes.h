// Field definitions of an answer from the engines' column types.
#pragma once

#include "QueryTypes.h"

#include <string>
#include <vector>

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

// The same variants written straight into a JSON text (an answer of many rows
// is written without building its tree first).
void AppendIntegerCell(std::string& out, const FieldDef& field, long long value);
void AppendRealCell(std::string& out, const FieldDef& field, double value);
void AppendTextCell(std::string& out, const FieldDef& field, const std::string& text);
void AppendBlobCell(std::string& out, const std::string& bytes);
void AppendNullCell(std::string& out);
// A JSON string literal of the text (invalid UTF-8 replaced, as Json::dump does).
void AppendJsonString(std::string& out, const std::string& text);

// The same variants in MessagePack, the compact answer a client may ask for:
// the very tree the JSON text holds ({"t": tag, "v": value} per cell), so a
// reader of either gets the same events.
void PackIntegerCell(std::string& out, const FieldDef& field, long long value);
void PackRealCell(std::string& out, const FieldDef& field, double value);
void PackTextCell(std::string& out, const FieldDef& field, const std::string& text);
void PackBlobCell(std::string& out, const std::string& bytes);
void PackNullCell(std::string& out);
void PackMapHeader(std::string& out, std::size_t entries);
void PackArrayHeader(std::string& out, std::size_t items);
// A text (invalid UTF-8 replaced, as in the JSON text).
void PackString(std::string& out, const std::string& text);
// The answer's field list ([{"name","required","size","type"}, ...]): the
// bytes Json::to_msgpack writes for its tree.
void PackFieldList(std::string& out, const std::vector<FieldDef>& fields);

} // namespace appsrv

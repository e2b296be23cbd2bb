#pragma once
// How values are kept per data type: every row cell and parameter holds its
// value in the variant kind of its type, so comparisons and formatting do not
// depend on where the value came from (a definition, a text, the database).

#include "db/FieldTypes.h"
#include "rtl/Variant.h"

#include <QByteArray>

namespace db {

// Converts a value to the kind kept for `type`: Null and Empty become Null;
// integers, floats, dates (day counts), booleans and texts as the type says.
// Blobs keep their bytes as a text of one character per byte. Impossible
// conversions raise the variant's conversion error.
rtl::Variant CoerceToFieldType(const rtl::Variant& value, TFieldType type);

// The variant kind a type keeps its values in.
quint16 VarTypeOfField(TFieldType type);

// Blob bytes to and from their kept form.
rtl::Variant BlobToVariant(const QByteArray& bytes);
QByteArray VariantToBlob(const rtl::Variant& value);

} // namespace db

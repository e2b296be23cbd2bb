/*
 * Fixes one variant kind per field type and brings values into it. CoerceToFieldType settles
 * missing values, untyped fields and blobs first, then asks VarTypeOfField for the target kind and
 * converts only if the value has another one. Blobs travel as Latin-1 text, byte 0xE9 becoming
 * character U+00E9 and back, so no byte value is lost.
 */
#include "db/FieldValue.h"

#include <QString>

namespace db {

quint16 VarTypeOfField(TFieldType type) {
    switch (type) {
    case ftSmallint:
        return rtl::varSmallint;
    case ftInteger:
    case ftAutoInc:
        return rtl::varInteger;
    case ftWord:
        return rtl::varWord;
    case ftLongWord:
        return rtl::varLongWord;
    case ftShortint:
        return rtl::varShortInt;
    case ftByte:
        return rtl::varByte;
    case ftLargeint:
        return rtl::varInt64;
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
        return rtl::varDouble;
    case ftCurrency:
        return rtl::varCurrency;
    case ftSingle:
        return rtl::varSingle;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return rtl::varDate;
    case ftBoolean:
        return rtl::varBoolean;
    case ftBlob:
    case ftGraphic:
        return rtl::varString;
    // Text and memo types end here, and so does ftUnknown, which CoerceToFieldType returns
    // unconverted before it asks.
    default:
        return rtl::varUString;
    }
}

rtl::Variant BlobToVariant(const QByteArray& bytes) {
    // One character per byte; AnsiString kind as the platform keeps blobs.
    return rtl::Variant(QString::fromLatin1(bytes)).AsType(rtl::varString);
}

QByteArray VariantToBlob(const rtl::Variant& value) {
    if (value.IsNull() || value.IsEmpty())
        return {};
    return value.ToString().toLatin1();
}

rtl::Variant CoerceToFieldType(const rtl::Variant& value, TFieldType type) {
    if (value.IsNull() || value.IsEmpty())
        return rtl::Variant::Null();
    if (type == ftUnknown)
        return value;
    if (type == ftBlob || type == ftGraphic) {
        if (value.vType() == rtl::varString)
            return value;
        // Only characters up to U+00FF have a byte to go to; others do not survive this step.
        return BlobToVariant(value.ToString().toLatin1());
    }
    const quint16 kind = VarTypeOfField(type);
    if (value.vType() == kind)
        return value;
    if (kind == rtl::varDate)
        return rtl::Variant::FromDate(value.ToDateTime());
    if (kind == rtl::varUString)
        return rtl::Variant(value.ToString());
    return value.AsType(kind);
}

} // namespace db

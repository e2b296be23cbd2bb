/*
 * Turns field and parameter types into their names and back, and sorts field types into groups
 * such as text, integer or date. Both directions walk the same constant tables, so one row serves
 * writing and reading alike. The group tests are plain membership checks that keep no state. The
 * text and blob groups overlap, since both hold the two memo types.
 */
#include "db/FieldTypes.h"

#include <array>
#include <utility>

namespace db {

namespace {

// The array size must equal the number of rows: more rows do not compile, and fewer leave
// zero-filled pairs with a null name at the end. A type left out of the table is written as
// "ftUnknown".
constexpr std::array<std::pair<TFieldType, const char*>, 26> kFieldTypeNames{{
    {ftUnknown, "ftUnknown"},
    {ftString, "ftString"},
    {ftFixedChar, "ftFixedChar"},
    {ftWideString, "ftWideString"},
    {ftSmallint, "ftSmallint"},
    {ftInteger, "ftInteger"},
    {ftWord, "ftWord"},
    {ftLongWord, "ftLongWord"},
    {ftShortint, "ftShortint"},
    {ftByte, "ftByte"},
    {ftLargeint, "ftLargeint"},
    {ftFloat, "ftFloat"},
    {ftCurrency, "ftCurrency"},
    {ftSingle, "ftSingle"},
    {ftBCD, "ftBCD"},
    {ftFMTBcd, "ftFMTBcd"},
    {ftDate, "ftDate"},
    {ftTime, "ftTime"},
    {ftDateTime, "ftDateTime"},
    {ftTimeStamp, "ftTimeStamp"},
    {ftBoolean, "ftBoolean"},
    {ftMemo, "ftMemo"},
    {ftWideMemo, "ftWideMemo"},
    {ftBlob, "ftBlob"},
    {ftGraphic, "ftGraphic"},
    {ftAutoInc, "ftAutoInc"},
}};

constexpr std::array<std::pair<TParamType, const char*>, 5> kParamTypeNames{{
    {ptUnknown, "ptUnknown"},
    {ptInput, "ptInput"},
    {ptOutput, "ptOutput"},
    {ptInputOutput, "ptInputOutput"},
    {ptResult, "ptResult"},
}};

} // namespace

QString FieldTypeName(TFieldType type) {
    for (const auto& [t, name] : kFieldTypeNames)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("ftUnknown");
}

bool FieldTypeFromName(const QString& name, TFieldType& type) {
    for (const auto& [t, n] : kFieldTypeNames)
        if (const QLatin1String known(n);
            name.size() == known.size() && name.compare(known, Qt::CaseInsensitive) == 0) {
            type = t;
            return true;
        }
    // The output is overwritten on failure too, so a default put there by the caller is lost. The
    // text "ftUnknown" gives the same type but returns true.
    type = ftUnknown;
    return false;
}

QString ParamTypeName(TParamType type) {
    for (const auto& [t, name] : kParamTypeNames)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("ptUnknown");
}

bool ParamTypeFromName(const QString& name, TParamType& type) {
    for (const auto& [t, n] : kParamTypeNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            type = t;
            return true;
        }
    type = ptUnknown;
    return false;
}

bool IsTextType(TFieldType type) {
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo ||
           type == ftWideMemo;
}

bool IsIntegerType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLongWord:
    case ftShortint:
    case ftByte:
    case ftLargeint:
    case ftAutoInc:
        return true;
    // A type added to the enumeration counts as no integer until it is listed above.
    default:
        return false;
    }
}

bool IsFloatType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftSingle || type == ftBCD ||
           type == ftFMTBcd;
}

bool IsDateType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsBlobType(TFieldType type) {
    return type == ftMemo || type == ftWideMemo || type == ftBlob || type == ftGraphic;
}

} // namespace db

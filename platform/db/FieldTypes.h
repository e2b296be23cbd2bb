#pragma once
// Data types, field kinds and parameter kinds of the dataset layer, with the
// names under which stored definitions and the wire protocol write them.

#include <QString>

namespace db {

enum TFieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftLongWord,
    ftShortint,
    ftByte,
    ftLargeint,
    ftFloat,
    ftCurrency,
    ftSingle,
    ftBCD,
    ftFMTBcd,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBoolean,
    ftMemo,
    ftWideMemo,
    ftBlob,
    ftGraphic,
    ftAutoInc,
};

enum TFieldKind { fkData, fkCalculated, fkLookup };

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// "ftSmallint" and back; an unknown name gives false / ftUnknown.
QString FieldTypeName(TFieldType type);
bool FieldTypeFromName(const QString& name, TFieldType& type);
QString ParamTypeName(TParamType type);
bool ParamTypeFromName(const QString& name, TParamType& type);

bool IsTextType(TFieldType type);    // string, fixed, wide string, memo, wide memo
bool IsIntegerType(TFieldType type); // every integer width and auto-increment
bool IsFloatType(TFieldType type);   // float, currency, single, BCD, FMTBcd
bool IsDateType(TFieldType type);    // date, time, date-time, time stamp
bool IsBlobType(TFieldType type);    // memo, wide memo, blob, graphic

} // namespace db

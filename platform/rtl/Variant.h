#pragma once
// The platform's variant: a tagged value of one of the OLE kinds, with the
// platform's conversion and comparison rules. Texts convert to numbers and
// dates under the process-wide format settings.

#include "rtl/DateTime.h"

#include <QList>
#include <QString>
#include <initializer_list>
#include <memory>

namespace rtl {

enum VarType : quint16 {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varError = 0x000A,
    varBoolean = 0x000B,
    varVariant = 0x000C,
    varUnknown = 0x000D,
    varDecimal = 0x000E,
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varUInt64 = 0x0015,
    varString = 0x0100,
    varUString = 0x0102,
    varTypeMask = 0x0FFF,
    varArray = 0x2000,
    varByRef = 0x4000,
};

// Relationship answered by VarCompare.
enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
public:
    Variant() = default; // varEmpty
    Variant(qint8 v);
    Variant(quint8 v);
    Variant(qint16 v);
    Variant(quint16 v);
    Variant(int v);
    Variant(unsigned int v);
    Variant(long v);
    Variant(unsigned long v);
    Variant(long long v);
    Variant(unsigned long long v);
    Variant(float v);
    Variant(double v);
    Variant(bool v);
    Variant(const QString& v);
    Variant(const char* v);
    Variant(const char16_t* v);

    static Variant Null();
    static Variant Empty() { return {}; }
    static Variant FromDate(TDateTime dt);
    // Currency keeps four decimals (the platform's fixed-point scale of 10^4).
    static Variant FromCurrency(double value);
    static Variant FromOleStr(const QString& text);
    // Decimal: a scaled integer; value = unscaled / 10^scale.
    static Variant FromDecimal(qint64 unscaled, quint8 scale);
    static Variant FromDecimal(double value);

    // Kind of the value, including varArray for arrays.
    quint16 vType() const { return m_type; }
    bool IsEmpty() const { return m_type == varEmpty; }
    bool IsNull() const { return m_type == varNull; }
    bool IsArray() const { return (m_type & varArray) != 0; }
    bool IsNumeric() const; // any integer, float, currency or decimal kind
    bool IsOrdinal() const; // integer kinds and boolean
    bool IsFloat() const;   // single, double, currency, decimal
    bool IsStr() const;     // OLE or Unicode text

    // Conversions with the platform's rules; failures raise EVariantTypeCastError.
    // Empty becomes 0, 0.0, false, "" or day 0. Null converts to nothing: every
    // To... of Null raises (a missing value must not pass for zero); use
    // VarToStr / VarToStrDef where Null should read as an empty text. Texts
    // convert to numbers, dates and booleans ("True"/"False", numbers) under the
    // process-wide format settings, and raise when they do not parse. Boolean
    // True reads as -1 as a number (the OLE convention), False as 0. Floats
    // become integers to the nearest, a half to the even one.
    int ToInteger() const;
    qint64 ToInt64() const;
    double ToDouble() const;
    double ToCurrency() const;
    QString ToString() const;
    TDateTime ToDateTime() const;
    bool ToBool() const;

    // Array access (arrays made by VarArrayOf / VarArrayCreate).
    int LowBound() const;
    int HighBound() const;
    int ElementCount() const;
    const Variant& operator[](int index) const;
    Variant& operator[](int index);

    // Strict identity of kind and content (used by tests and containers);
    // the platform's value equality is VarEquals.
    bool SameAs(const Variant& other) const;

    // Converts to the given kind (VarAsType); raises on impossible conversions.
    Variant AsType(quint16 type) const;

    // Name of the kind as the conversion messages show it ("Integer", "String"...).
    static QString TypeName(quint16 type);

    // Raw access for code that switches on the kind.
    qint64 RawInt() const { return m_int; }
    double RawDouble() const { return m_double; }
    const QString& RawString() const { return m_string; }

private:
    struct ArrayData {
        int low = 0;
        QList<Variant> items;
    };
    quint16 m_type = varEmpty;
    qint64 m_int = 0;      // integer kinds, boolean (0/1), decimal unscaled
    double m_double = 0.0; // single, double, currency, date
    quint8 m_scale = 0;    // decimal scale
    QString m_string;
    std::shared_ptr<ArrayData> m_array; // copy-on-write through detach()

    void detach();
    static QString QStringFromUtf16(const char16_t* v);
    static Variant makeArray(int low, int high);
    friend Variant VarArrayOf(std::initializer_list<Variant> items);
    friend Variant VarArrayOf(const QList<Variant>& items);
    friend Variant VarArrayCreate(int low, int high, quint16 elementType);
};

using VariantList = QList<Variant>;

Variant VarArrayOf(std::initializer_list<Variant> items);
Variant VarArrayOf(const QList<Variant>& items);
// Array with bounds low..high inclusive, every element Empty.
Variant VarArrayCreate(int low, int high, quint16 elementType = varVariant);
int VarArrayLowBound(const Variant& v, int dim = 1);
int VarArrayHighBound(const Variant& v, int dim = 1);
int VarArrayDimCount(const Variant& v);

bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsClear(const Variant& v);
bool VarIsArray(const Variant& v);
bool VarIsStr(const Variant& v);
bool VarIsNumeric(const Variant& v);
quint16 VarType(const Variant& v);
Variant VarAsType(const Variant& v, quint16 type);
// Null and Empty give an empty text.
QString VarToStr(const Variant& v);
QString VarToStrDef(const Variant& v, const QString& def);

// Value comparison: numbers of any kind by value, dates by value, texts
// character by character with case; a text against a number converts the
// text. Null equals only Null; Empty equals Empty, 0 and "". Null against
// any other value is vrNotEqual (neither less nor greater).
TVariantRelationship VarCompare(const Variant& a, const Variant& b);
bool VarEquals(const Variant& a, const Variant& b);

} // namespace rtl

/*
 * Stores one tagged value and converts or compares it by its tag. m_type decides which field
 * counts: m_int for ordinals, Currency (times 10^4) and Decimal (with m_scale), m_double for
 * Single, Double and Date, m_string for texts, m_array for arrays. AsType reads through the To...
 * methods and rebuilds the value with a constructor or From... function; VarCompare picks a common
 * kind and uses the same methods. Copied arrays share one ArrayData until a writer calls detach.
 * Failed conversions leave by exception.
 */
#include "rtl/Variant.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

// Currency is held in m_int as ten-thousandths: 1.5 is stored as 15000.
constexpr double kCurrencyScale = 10000.0;

double powerOfTen(int n) {
    return std::pow(10.0, n);
}

bool isOrdinalType(quint16 t) {
    switch (t) {
    case varSmallint:
    case varInteger:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
        return true;
    default:
        return false;
    }
}

// Groups kinds by meaning, not storage: Currency and Decimal live in m_int. Date is left out
// although it uses m_double, so code that accepts dates has to name varDate as well.
bool isFloatType(quint16 t) {
    return t == varSingle || t == varDouble || t == varCurrency || t == varDecimal;
}

bool isStringType(quint16 t) {
    return t == varOleStr || t == varString || t == varUString;
}

// Never returns, which lets the conversion switches end in it without a value.
[[noreturn]] void raiseCast(quint16 from, quint16 to) {
    throw EVariantTypeCastError(
        QStringLiteral("No se puede convertir una variante de tipo (%1) en tipo (%2)")
            .arg(Variant::TypeName(from), Variant::TypeName(to)));
}

[[noreturn]] void raiseOverflow() {
    throw EVariantOverflowError(QStringLiteral("Desbordamiento en la conversión de la variante"));
}

[[noreturn]] void raiseBadIndex() {
    throw EVariantBadIndexError(QStringLiteral("Índice de matriz variante fuera de límites"));
}

// Variants round floats to integers to the nearest, a half to the even one.
qint64 roundToInt64(double value) {
    // 2^63 is exact as a double while the largest qint64 is not, so the upper test is >= and the
    // lower one <. NaN and infinities are refused too, since casting them to qint64 is undefined.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        raiseOverflow();
    // Follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

QString decimalText(qint64 unscaled, quint8 scale) {
    const bool negative = unscaled < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart.
    QString digits = QString::number(negative ? -quint64(unscaled) : quint64(unscaled));
    if (scale > 0) {
        // Pads so that at least one digit stays before the separator: 5 at scale 2 becomes "005",
        // split into "0" and "05". Trailing zeros then go, so 1500 at scale 3 keeps only 1 and 5
        // around the separator, and 2000 at scale 3 is a plain 2.
        if (digits.size() <= scale)
            digits = digits.rightJustified(scale + 1, u'0');
        QString frac = digits.right(scale);
        digits.chop(scale);
        while (frac.endsWith(u'0'))
            frac.chop(1);
        if (!frac.isEmpty())
            digits += FormatSettings().DecimalSeparator + frac;
    }
    return negative ? QStringLiteral("-") + digits : digits;
}

int compareNumbers(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Takes any negative or positive number, not just -1 and 1, since QString::compare promises only
// the sign.
TVariantRelationship relation(int c) {
    return c < 0 ? TVariantRelationship::vrLessThan
                 : (c > 0 ? TVariantRelationship::vrGreaterThan : TVariantRelationship::vrEqual);
}

} // namespace

// ---- Construction -----------------------------------------------------------

Variant::Variant(qint8 v) : m_type(varShortInt), m_int(v) {}
Variant::Variant(quint8 v) : m_type(varByte), m_int(v) {}
Variant::Variant(qint16 v) : m_type(varSmallint), m_int(v) {}
Variant::Variant(quint16 v) : m_type(varWord), m_int(v) {}
Variant::Variant(int v) : m_type(varInteger), m_int(v) {}
Variant::Variant(unsigned int v) : m_type(varLongWord), m_int(v) {}
Variant::Variant(long v) : m_type(varInt64), m_int(v) {}
// Keeps the 64 bits in the signed field. Values from 2^63 up look negative there, so code that
// reads a varUInt64 must cast back to quint64 or test the sign.
Variant::Variant(unsigned long v) : m_type(varUInt64), m_int(qint64(v)) {}
Variant::Variant(long long v) : m_type(varInt64), m_int(v) {}
Variant::Variant(unsigned long long v) : m_type(varUInt64), m_int(qint64(v)) {}
Variant::Variant(float v) : m_type(varSingle), m_double(v) {}
Variant::Variant(double v) : m_type(varDouble), m_double(v) {}
Variant::Variant(bool v) : m_type(varBoolean), m_int(v ? 1 : 0) {}
Variant::Variant(const QString& v) : m_type(varUString), m_string(v) {}
// A null pointer gives an empty text, not Null.
Variant::Variant(const char* v) : m_type(varUString), m_string(QString::fromUtf8(v ? v : "")) {}
Variant::Variant(const char16_t* v) : m_type(varUString), m_string(QStringFromUtf16(v)) {}

QString Variant::QStringFromUtf16(const char16_t* v) {
    return v ? QString::fromUtf16(v) : QString();
}

Variant Variant::Null() {
    Variant v;
    v.m_type = varNull;
    return v;
}

Variant Variant::FromDate(TDateTime dt) {
    Variant v;
    v.m_type = varDate;
    v.m_double = dt;
    return v;
}

Variant Variant::FromCurrency(double value) {
    // Rounds to whole ten-thousandths: 1.23456 gives 12345.6 and is stored as 12346. The limit of
    // 9.2e18 lies just below 2^63, so the cast cannot overflow; it bounds the amount to about
    // 9.2e14.
    const double scaled = std::round(value * kCurrencyScale);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        raiseOverflow();
    Variant v;
    v.m_type = varCurrency;
    v.m_int = qint64(scaled);
    return v;
}

Variant Variant::FromOleStr(const QString& text) {
    Variant v(text);
    v.m_type = varOleStr;
    return v;
}

Variant Variant::FromDecimal(qint64 unscaled, quint8 scale) {
    Variant v;
    v.m_type = varDecimal;
    v.m_int = unscaled;
    v.m_scale = qMin<quint8>(scale, 18);
    return v;
}

Variant Variant::FromDecimal(double value) {
    if (!std::isfinite(value))
        raiseOverflow();
    // The smallest scale that holds the value to 15 significant digits.
    for (int scale = 0; scale <= 18; ++scale) {
        // 1.25 gives 1.25, 12.5 and then 125, which is whole within the tolerance, so it is stored
        // as 125 with scale 2. The tolerance grows with the value because the binary error of the
        // product does too.
        const double scaled = value * powerOfTen(scale);
        if (std::fabs(scaled) >= 9e18)
            break;
        const double rounded = std::round(scaled);
        if (std::fabs(scaled - rounded) <= 1e-9 * qMax(1.0, std::fabs(scaled)))
            return FromDecimal(qint64(rounded), quint8(scale));
    }
    // A magnitude of 9e18 or more leaves the loop at scale 0 and raises here, because this product
    // is larger still.
    const double scaled = value * 1e4;
    if (std::fabs(scaled) >= 9e18)
        raiseOverflow();
    return FromDecimal(qint64(std::round(scaled)), 4);
}

// ---- Kind tests -------------------------------------------------------------

bool Variant::IsNumeric() const {
    return isOrdinalType(m_type) || isFloatType(m_type);
}

bool Variant::IsOrdinal() const {
    return isOrdinalType(m_type);
}

bool Variant::IsFloat() const {
    return isFloatType(m_type);
}

bool Variant::IsStr() const {
    return isStringType(m_type);
}

// The mask in the recursive call drops varArray, so the recursion ends after one step: varArray
// with varVariant gives "Array Variant". varByRef is masked off as well and does not show.
QString Variant::TypeName(quint16 type) {
    if (type & varArray)
        return QStringLiteral("Array ") + TypeName(type & varTypeMask);
    switch (type & varTypeMask) {
    case varEmpty:
        return QStringLiteral("Empty");
    case varNull:
        return QStringLiteral("Null");
    case varSmallint:
        return QStringLiteral("Smallint");
    case varInteger:
        return QStringLiteral("Integer");
    case varSingle:
        return QStringLiteral("Single");
    case varDouble:
        return QStringLiteral("Double");
    case varCurrency:
        return QStringLiteral("Currency");
    case varDate:
        return QStringLiteral("Date");
    case varOleStr:
        return QStringLiteral("OleStr");
    case varDispatch:
        return QStringLiteral("Dispatch");
    case varError:
        return QStringLiteral("Error");
    case varBoolean:
        return QStringLiteral("Boolean");
    case varVariant:
        return QStringLiteral("Variant");
    case varUnknown:
        return QStringLiteral("Unknown");
    case varDecimal:
        return QStringLiteral("Decimal");
    case varShortInt:
        return QStringLiteral("ShortInt");
    case varByte:
        return QStringLiteral("Byte");
    case varWord:
        return QStringLiteral("Word");
    case varLongWord:
        return QStringLiteral("LongWord");
    case varInt64:
        return QStringLiteral("Int64");
    case varUInt64:
        return QStringLiteral("UInt64");
    case varString:
        return QStringLiteral("String");
    case varUString:
        return QStringLiteral("UnicodeString");
    default:
        return QStringLiteral("Unknown");
    }
}

// ---- Conversions ------------------------------------------------------------

double Variant::ToDouble() const {
    switch (m_type) {
    case varEmpty:
        return 0.0;
    case varBoolean:
        return m_int ? -1.0 : 0.0;
    case varUInt64:
        // Without the cast back, 2^64 - 1 would read as -1.
        return double(quint64(m_int));
    case varSingle:
    case varDouble:
    case varDate:
        return m_double;
    case varCurrency:
        return double(m_int) / kCurrencyScale;
    case varDecimal:
        return double(m_int) / powerOfTen(m_scale);
    case varOleStr:
    case varString:
    case varUString: {
        double value = 0;
        if (!TryStrToFloat(m_string, value))
            raiseCast(m_type, varDouble);
        return value;
    }
    default:
        if (isOrdinalType(m_type))
            return double(m_int);
        raiseCast(m_type, varDouble);
    }
}

qint64 Variant::ToInt64() const {
    switch (m_type) {
    case varEmpty:
        return 0;
    case varBoolean:
        return m_int ? -1 : 0;
    case varUInt64:
        // A set sign bit means a value of 2^63 or more, which qint64 cannot hold.
        if (m_int < 0)
            raiseOverflow();
        return m_int;
    case varSingle:
    case varDouble:
    case varDate:
    case varCurrency:
    case varDecimal:
        return roundToInt64(ToDouble());
    case varOleStr:
    case varString:
    case varUString: {
        qint64 value = 0;
        // Tried as an integer first to keep every digit: 9007199254740993 would lose its last one
        // as a double. Text that fails here may still parse as a float, which is then rounded.
        if (TryStrToInt64(m_string, value))
            return value;
        double d = 0;
        if (!TryStrToFloat(m_string, d))
            raiseCast(m_type, varInt64);
        return roundToInt64(d);
    }
    default:
        if (isOrdinalType(m_type))
            return m_int;
        raiseCast(m_type, varInt64);
    }
}

int Variant::ToInteger() const {
    // Tested before ToInt64 so that the message names Integer as the target, not Int64.
    if (m_type == varNull || IsArray())
        raiseCast(m_type, varInteger);
    const qint64 v = ToInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        raiseOverflow();
    return int(v);
}

double Variant::ToCurrency() const {
    if (m_type == varCurrency)
        return double(m_int) / kCurrencyScale;
    return std::round(ToDouble() * kCurrencyScale) / kCurrencyScale;
}

QString Variant::ToString() const {
    switch (m_type) {
    case varEmpty:
        return {};
    case varBoolean:
        return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case varUInt64:
        return QString::number(quint64(m_int));
    case varSingle:
        // Seven significant digits suit a single; the stored double for 0.1f is 0.10000000149...,
        // and its extra digits are noise.
        return FloatToStrF(m_double, TFloatFormat::ffGeneral, 7, 0);
    case varDouble:
        return FloatToStr(m_double);
    case varCurrency:
        return FloatToStr(double(m_int) / kCurrencyScale);
    case varDecimal:
        // Written from the integer digits, so a Decimal does not pass through a double here.
        return decimalText(m_int, m_scale);
    case varDate:
        return DateTimeToStr(m_double);
    case varOleStr:
    case varString:
    case varUString:
        return m_string;
    default:
        if (isOrdinalType(m_type))
            return QString::number(m_int);
        raiseCast(m_type, varUString);
    }
}

TDateTime Variant::ToDateTime() const {
    switch (m_type) {
    case varEmpty:
        return 0.0;
    case varDate:
        return m_double;
    case varOleStr:
    case varString:
    case varUString: {
        TDateTime value = 0;
        if (!TryStrToDateTime(m_string, value))
            raiseCast(m_type, varDate);
        return value;
    }
    default:
        if (isOrdinalType(m_type) || isFloatType(m_type)) {
            const double value = ToDouble();
            // A number outside the range is a cast error, not an overflow; -693593 is still
            // accepted, 2958466 is not. Date values and parsed texts return above without this
            // test.
            if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0)
                raiseCast(m_type, varDate);
            return value;
        }
        raiseCast(m_type, varDate);
    }
}

bool Variant::ToBool() const {
    switch (m_type) {
    case varEmpty:
        return false;
    case varOleStr:
    case varString:
    case varUString: {
        // The words are tried first, then a number in text form: "0" is false, "2" is true, and
        // text that is neither raises.
        const QString s = Trim(m_string);
        if (SameText(s, QStringLiteral("True")))
            return true;
        if (SameText(s, QStringLiteral("False")))
            return false;
        double value = 0;
        if (!TryStrToFloat(s, value))
            raiseCast(m_type, varBoolean);
        return value != 0.0;
    }
    default:
        if (isOrdinalType(m_type))
            return m_int != 0;
        // Date is named separately because isFloatType leaves it out; day 0 reads as false.
        if (isFloatType(m_type) || m_type == varDate)
            return ToDouble() != 0.0;
        raiseCast(m_type, varBoolean);
    }
}

Variant Variant::AsType(quint16 type) const {
    // Comes before the tests below, so an array or Null asked for its own kind returns a copy
    // instead of raising.
    if (type == m_type)
        return *this;
    if (IsArray() || (type & varArray))
        raiseCast(m_type, type);
    if (type == varEmpty)
        return {};
    if (type == varNull)
        return Null();
    // Empty and Null as targets are served before this test, so they accept a Null source; the
    // kinds below refuse one.
    if (m_type == varNull)
        raiseCast(m_type, type);
    // Narrowing goes through ToInt64, so the value is parsed and rounded first and its range
    // checked after: 255.5 becomes 256 and overflows a Byte, 254.5 becomes 254 and fits. Boolean
    // True is -1, so it fits a Smallint but not a Byte.
    auto checked = [this, type](qint64 low, qint64 high) {
        const qint64 v = ToInt64();
        if (v < low || v > high)
            raiseOverflow();
        Q_UNUSED(type);
        return v;
    };
    switch (type) {
    case varSmallint:
        return Variant(qint16(checked(-32768, 32767)));
    case varInteger:
        return Variant(ToInteger());
    case varShortInt:
        return Variant(qint8(checked(-128, 127)));
    case varByte:
        return Variant(quint8(checked(0, 255)));
    case varWord:
        return Variant(quint16(checked(0, 65535)));
    case varLongWord:
        return Variant((unsigned int)(checked(0, 4294967295LL)));
    case varInt64:
        return Variant((long long)ToInt64());
    case varUInt64: {
        if (m_type == varUInt64)
            return *this;
        // Values from another kind can reach 2^63 - 1 at most, as ToInt64 raises above that.
        return Variant((unsigned long long)checked(0, std::numeric_limits<qint64>::max()));
    }
    case varSingle:
        return Variant(float(ToDouble()));
    case varDouble:
        return Variant(ToDouble());
    case varCurrency:
        return FromCurrency(ToDouble());
    case varDecimal:
        return FromDecimal(ToDouble());
    case varDate:
        return FromDate(ToDateTime());
    case varBoolean:
        return Variant(ToBool());
    case varOleStr:
        return FromOleStr(ToString());
    case varString:
    case varUString:
        // Both text kinds come back tagged varUString.
        return Variant(ToString());
    default:
        raiseCast(m_type, type);
    }
}

// Compares the kind first and then the field that kind uses, without conversion: Integer 1 and
// Double 1.0 differ. Arrays must agree in low bound and length, and their elements are compared by
// recursion.
bool Variant::SameAs(const Variant& other) const {
    if (m_type != other.m_type)
        return false;
    if (IsArray()) {
        if (m_array == other.m_array)
            return true;
        if (!m_array || !other.m_array || m_array->low != other.m_array->low ||
            m_array->items.size() != other.m_array->items.size())
            return false;
        for (qsizetype i = 0; i < m_array->items.size(); ++i) {
            if (!m_array->items[i].SameAs(other.m_array->items[i]))
                return false;
        }
        return true;
    }
    switch (m_type) {
    case varSingle:
    case varDouble:
    case varDate:
        return m_double == other.m_double;
    case varDecimal:
        // 1.5 held as 15 at scale 1 and as 150 at scale 2 is not the same here, though VarEquals
        // finds the two equal.
        return m_int == other.m_int && m_scale == other.m_scale;
    default:
        if (isStringType(m_type))
            return m_string == other.m_string;
        return m_int == other.m_int;
    }
}

// ---- Arrays -----------------------------------------------------------------

Variant Variant::makeArray(int low, int high) {
    // high may be low - 1, which makes an empty array; VarArrayOf relies on this for an empty
    // list, with bounds 0 and -1. The count is computed in 64 bits because high - low can exceed
    // an int.
    if (high < low - 1 || qint64(high) - low + 1 > 100000000)
        throw EVariantError(QStringLiteral("Límites de matriz variante no válidos"));
    Variant v;
    v.m_type = varArray | varVariant;
    v.m_array = std::make_shared<ArrayData>();
    v.m_array->low = low;
    v.m_array->items.resize(qsizetype(high) - low + 1);
    return v;
}

// Gives this variant its own ArrayData when another one shares it. It must run before a write to
// the elements, or the change would show in the other copies.
void Variant::detach() {
    if (m_array && m_array.use_count() > 1)
        m_array = std::make_shared<ArrayData>(*m_array);
}

int Variant::LowBound() const {
    if (!IsArray())
        throw EVariantError(QStringLiteral("La variante no es una matriz"));
    return m_array->low;
}

int Variant::HighBound() const {
    if (!IsArray())
        throw EVariantError(QStringLiteral("La variante no es una matriz"));
    // Gives low - 1 for an empty array, so a loop from LowBound to HighBound runs zero times.
    return m_array->low + int(m_array->items.size()) - 1;
}

int Variant::ElementCount() const {
    return IsArray() ? int(m_array->items.size()) : 0;
}

const Variant& Variant::operator[](int index) const {
    if (!IsArray())
        throw EVariantError(QStringLiteral("La variante no es una matriz"));
    // 64 bits keep a large index minus a negative low from overflowing. In an array from 5 to 7,
    // index 6 is offset 1, while index 8 is offset 3 and out of bounds.
    const qint64 offset = qint64(index) - m_array->low;
    if (offset < 0 || offset >= m_array->items.size())
        raiseBadIndex();
    return m_array->items[qsizetype(offset)];
}

// Chosen for a non-const Variant even when the element is only read, so it may copy the storage.
// Use the reference before the variant is copied: a later copy shares the elements it points to.
Variant& Variant::operator[](int index) {
    if (!IsArray())
        throw EVariantError(QStringLiteral("La variante no es una matriz"));
    const qint64 offset = qint64(index) - m_array->low;
    if (offset < 0 || offset >= m_array->items.size())
        raiseBadIndex();
    // Placed after the bounds test, so a bad index costs no copy.
    detach();
    return m_array->items[qsizetype(offset)];
}

Variant VarArrayOf(std::initializer_list<Variant> items) {
    return VarArrayOf(QList<Variant>(items));
}

Variant VarArrayOf(const QList<Variant>& items) {
    Variant v = Variant::makeArray(0, int(items.size()) - 1);
    v.m_array->items = items;
    return v;
}

Variant VarArrayCreate(int low, int high, quint16 elementType) {
    Variant v = Variant::makeArray(low, high);
    const quint16 element = elementType & varTypeMask;
    if (element != varVariant && element != varEmpty) {
        // Converting Empty yields the kind's zero: 0, False or an empty text. A kind AsType cannot
        // build, such as varDispatch, raises. The element type is not recorded: the array's own
        // tag stays varArray with varVariant.
        const Variant zero = Variant().AsType(element);
        for (Variant& item : v.m_array->items)
            item = zero;
    }
    return v;
}

int VarArrayLowBound(const Variant& v, int dim) {
    // Arrays here have one dimension, so another dim raises before v is looked at.
    if (dim != 1)
        throw EVariantError(QStringLiteral("Dimensión de matriz variante no válida: %1").arg(dim));
    return v.LowBound();
}

int VarArrayHighBound(const Variant& v, int dim) {
    if (dim != 1)
        throw EVariantError(QStringLiteral("Dimensión de matriz variante no válida: %1").arg(dim));
    return v.HighBound();
}

int VarArrayDimCount(const Variant& v) {
    return v.IsArray() ? 1 : 0;
}

// ---- Free functions -----------------------------------------------------------

bool VarIsNull(const Variant& v) {
    return v.IsNull();
}
bool VarIsEmpty(const Variant& v) {
    return v.IsEmpty();
}
bool VarIsClear(const Variant& v) {
    return v.IsEmpty();
}
bool VarIsArray(const Variant& v) {
    return v.IsArray();
}
bool VarIsStr(const Variant& v) {
    return v.IsStr();
}
bool VarIsNumeric(const Variant& v) {
    return v.IsNumeric();
}
quint16 VarType(const Variant& v) {
    return v.vType();
}

Variant VarAsType(const Variant& v, quint16 type) {
    return v.AsType(type);
}

QString VarToStr(const Variant& v) {
    return VarToStrDef(v, QString());
}

QString VarToStrDef(const Variant& v, const QString& def) {
    // Null must be caught before ToString, which raises for it. Empty also gives def rather than
    // its own empty text, and an array still raises.
    if (v.IsNull() || v.IsEmpty())
        return def;
    return v.ToString();
}

TVariantRelationship VarCompare(const Variant& a, const Variant& b) {
    if (a.IsArray() || b.IsArray())
        throw EVariantError(QStringLiteral("Operación no válida con una matriz variante"));
    // Settled before the conversions below, since the To... methods raise for Null.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull() ? TVariantRelationship::vrEqual
                                        : TVariantRelationship::vrNotEqual;
    if (a.IsEmpty() && b.IsEmpty())
        return TVariantRelationship::vrEqual;
    // Empty counts as text beside a text and as zero beside a number, so it equals both "" and 0.
    const bool aText = a.IsStr() || a.IsEmpty();
    const bool bText = b.IsStr() || b.IsEmpty();
    if (aText && bText) {
        const int c = QString::compare(a.ToString(), b.ToString(), Qt::CaseSensitive);
        return relation(c);
    }
    // At least one side is neither text nor Empty here. With a text or Empty on the left, the
    // right side's kind decides; otherwise the left one does. "12" against Integer 12 gets
    // varInteger and ends in the double comparison.
    const quint16 other = a.IsStr() || a.IsEmpty() ? b.vType() : a.vType();
    // True sorts below False, in line with their numbers -1 and 0.
    if (other == varBoolean)
        return relation(int(a.ToBool()) - int(b.ToBool()) == 0 ? 0 : (a.ToBool() ? -1 : 1));
    if (other == varDate)
        return relation(compareNumbers(a.ToDateTime(), b.ToDateTime()));
    // Whole numbers compare exactly; anything else by double value.
    if (a.IsOrdinal() && b.IsOrdinal() && a.vType() != varUInt64 && b.vType() != varUInt64) {
        // Above 2^53 neighbouring integers can become the same double, so these stay in qint64.
        // UInt64 is kept out because ToInt64 raises from 2^63 up.
        const qint64 x = a.ToInt64();
        const qint64 y = b.ToInt64();
        return relation(x < y ? -1 : (x > y ? 1 : 0));
    }
    return relation(compareNumbers(a.ToDouble(), b.ToDouble()));
}

// Goes by value where SameAs goes by kind and content: Integer 1 equals Double 1.0. Null against
// another value gives vrNotEqual and so false, while an array on either side raises.
bool VarEquals(const Variant& a, const Variant& b) {
    return VarCompare(a, b) == TVariantRelationship::vrEqual;
}

} // namespace rtl

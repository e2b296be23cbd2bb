/*
 * Turns tagged wire variants, JSON objects with a type tag "t" and a value "v", into values ready
 * to bind, and also builds such variants and base64 text. ToBound, IntegerOf and TextOf read the
 * tag first and then fetch "v" through helpers that check its JSON type, so a mismatch ends in an
 * EConvertError refusal. Dates, whether sent as numbers or as text, end in TextFromDayCount, which
 * gives them one spelling. The functions share no mutable state.
 */
#include "Variant.h"

#include "rtl/DateTime.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace appsrv {

namespace {

// The calendar's first and last days: 1 Jan 0001 and 31 Dec 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// Reads exactly the given number of digits and leaves pos after them, or on the offending
// character when it fails. Signs and spaces are refused. Callers ask for four digits at most, so
// out cannot overflow.
bool ReadNumber(const std::string& text, std::size_t& pos, std::size_t digits, unsigned& out) {
    out = 0;
    for (std::size_t i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return false;
        out = out * 10 + static_cast<unsigned>(text[pos] - '0');
    }
    return true;
}

Refusal ConvertError(const std::string& what) {
    return Refusal("EConvertError", what);
}

bool IsIntegerTag(const std::string& t) {
    return t == "i1" || t == "i2" || t == "i4" || t == "i8" || t == "u1" || t == "u2" ||
           t == "u4" || t == "u8";
}

bool IsRealTag(const std::string& t) {
    return t == "r4" || t == "r8" || t == "cy";
}

std::string TagOf(const Json& variant) {
    if (!variant.is_object() || !variant.contains("t") || !variant["t"].is_string())
        throw ConvertError("El valor recibido no tiene el formato de variante esperado.");
    return variant["t"].get<std::string>();
}

double FiniteNumber(const Json& variant) {
    if (!variant.contains("v") || !variant["v"].is_number())
        throw ConvertError("El valor numérico recibido no es válido.");
    const double value = variant["v"].get<double>();
    // DateFromNumber relies on this check: both its comparisons are false for NaN and would let it
    // through.
    if (!std::isfinite(value))
        throw ConvertError("El valor numérico recibido no es finito.");
    return value;
}

long long IntegerValue(const Json& variant) {
    if (!variant.contains("v") || !variant["v"].is_number_integer())
        throw ConvertError("El valor entero recibido no es válido.");
    if (variant["v"].is_number_unsigned()) {
        const auto value = variant["v"].get<unsigned long long>();
        // Non-negative JSON integers can be held unsigned, so one above 2^63 - 1 is refused here;
        // the cast would turn 2^64 - 1 into -1.
        if (value > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            throw ConvertError("El valor entero recibido es demasiado grande.");
        return static_cast<long long>(value);
    }
    return variant["v"].get<long long>();
}

std::string StringValue(const Json& variant) {
    if (!variant.contains("v") || !variant["v"].is_string())
        throw ConvertError("El texto recibido no es válido.");
    return variant["v"].get<std::string>();
}

Refusal DateOutOfRange() {
    return ConvertError("La fecha recibida está fuera de rango.");
}

BoundValue DateFromNumber(double days) {
    // 0.99999 of a day is 86399.136 seconds, which rounds to 86399, so no accepted value rolls
    // past the last day. TextFromDayCount therefore has a result and can be dereferenced
    // unchecked.
    if (days < -657434.0 || days > 2958465.99999)
        throw DateOutOfRange();
    return BoundValue::Date(*TextFromDayCount(days));
}

// Parsing and printing again gives equal dates equal text: "2024-03-01T10:30" and "2024-03-01
// 10:30:00" are both bound as the latter.
BoundValue DateFromText(const std::string& text) {
    const auto days = DayCountFromText(text);
    if (!days)
        throw ConvertError("'" + text +
                           "' no es una fecha válida (se espera AAAA-MM-DD HH:MM:SS).");
    const auto canonical = TextFromDayCount(*days);
    if (!canonical) // 9999-12-31 late enough to round to the next day
        throw DateOutOfRange();
    return BoundValue::Date(*canonical);
}

} // namespace

Json Tagged(const char* tag, Json value) {
    return Json{{"t", tag}, {"v", std::move(value)}};
}
// Carries no "v"; the readers return on the tag before they look for one.
Json NullVariant() {
    return Json{{"t", "null"}};
}
Json TextVariant(const std::string& text) {
    return Tagged("str", text);
}

std::optional<double> DayCountFromText(const std::string& text) {
    std::size_t pos = 0;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (!ReadNumber(text, pos, 4, year) || pos >= text.size() || text[pos++] != '-' ||
        !ReadNumber(text, pos, 2, month) || pos >= text.size() || text[pos++] != '-' ||
        !ReadNumber(text, pos, 2, day))
        return std::nullopt;
    if (pos < text.size()) {
        if ((text[pos] != ' ' && text[pos] != 'T') || !ReadNumber(text, ++pos, 2, hour) ||
            pos >= text.size() || text[pos++] != ':' || !ReadNumber(text, pos, 2, minute))
            return std::nullopt;
        if (pos < text.size() && text[pos] == ':' && !ReadNumber(text, ++pos, 2, second))
            return std::nullopt;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            // The digits weigh 100, 10 and 1 ms, then 0: ".5" gives 500, and ".0689" gives 68, cut
            // and not rounded.
            unsigned scale = 100;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                millis += static_cast<unsigned>(text[pos++] - '0') * scale;
                scale /= 10;
            }
        }
        // Left-over characters, such as a trailing "Z" or a zone offset, refuse the whole text.
        if (pos != text.size())
            return std::nullopt;
    }
    rtl::TDateTime date = 0, time = 0;
    if (!rtl::TryEncodeDate(static_cast<quint16>(year), static_cast<quint16>(month),
                            static_cast<quint16>(day), date) ||
        !rtl::TryEncodeTime(static_cast<quint16>(hour), static_cast<quint16>(minute),
                            static_cast<quint16>(second), static_cast<quint16>(millis), time))
        return std::nullopt;
    // Before the epoch the day is negative and the time still counts forward from it.
    return date < 0 ? date - time : date + time;
}

std::optional<std::string> TextFromDayCount(double days) {
    // The limits lie a day outside the calendar because a negative count carries its time away
    // from zero: -693593.5 is noon on the first day.
    if (!(days > kFirstDay - 1 && days < kLastDay + 1)) // NaN too
        return std::nullopt;
    // Whole seconds, as the engines keep the texts they compare.
    double whole = std::trunc(days);
    // The sign belongs to the day alone, so the time is the absolute fraction: -1.25 is day -1 at
    // 0.25 * 86400 = 21600 s, 1899-12-29 06:00:00.
    long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += days >= 0 ? 1 : -1;
    }
    // Checked again after rounding: 2958465.999999 gives 86400 seconds and so day 2958466, past
    // the last one.
    if (whole < kFirstDay || whole > kLastDay)
        return std::nullopt;
    quint16 year = 0, month = 0, day = 0;
    rtl::DecodeDate(whole, year, month, day);
    // "YYYY-MM-DD HH:MM:SS", digits written straight (years 1 to 9999).
    char text[] = "0000-00-00 00:00:00";
    // Fills in digits from the right and leaves the template's separators alone; put(5, 3, 2)
    // writes "03".
    auto put = [&text](std::size_t at, unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, static_cast<unsigned>(seconds / 3600), 2);
    put(14, static_cast<unsigned>((seconds / 60) % 60), 2);
    put(17, static_cast<unsigned>(seconds % 60), 2);
    return std::string(text, sizeof text - 1);
}

// Only the integer, real and str tags look at fieldType: 45292 becomes 2024-01-01 00:00:00 for a
// date field and stays a number for others. The date tag yields a date whatever the field is.
BoundValue ToBound(const Json& variant, db::TFieldType fieldType) {
    const std::string tag = TagOf(variant);
    if (tag == "null" || tag == "empty")
        return BoundValue::Null();
    if (IsIntegerTag(tag))
        return db::IsDateType(fieldType)
                   ? DateFromNumber(static_cast<double>(IntegerValue(variant)))
                   : BoundValue::Int(IntegerValue(variant));
    if (IsRealTag(tag))
        return db::IsDateType(fieldType) ? DateFromNumber(FiniteNumber(variant))
                                         : BoundValue::Real(FiniteNumber(variant));
    if (tag == "date")
        return DateFromNumber(FiniteNumber(variant));
    if (tag == "str")
        return db::IsDateType(fieldType) ? DateFromText(StringValue(variant))
                                         : BoundValue::Text(StringValue(variant));
    if (tag == "dec") {
        const std::string text = StringValue(variant);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // For an empty text *end is already zero, so emptiness needs its own test. A value such as
        // "1e400" overflows to infinity and is caught by isfinite.
        if (text.empty() || *end || !std::isfinite(value))
            throw ConvertError("'" + text + "' no es un número decimal válido.");
        return BoundValue::Real(value);
    }
    if (tag == "bool") {
        if (!variant.contains("v") || !variant["v"].is_boolean())
            throw ConvertError("El valor lógico recibido no es válido.");
        return BoundValue::Bool(variant["v"].get<bool>());
    }
    if (tag == "blob") {
        const auto bytes = Base64Decode(StringValue(variant));
        if (!bytes)
            throw ConvertError("El contenido binario recibido no es base64 válido.");
        return BoundValue::Blob(*bytes);
    }
    throw ConvertError("El tipo de valor '" + tag + "' no se puede usar como parámetro.");
}

std::optional<long long> IntegerOf(const Json& variant) {
    const std::string tag = TagOf(variant);
    if (tag == "null" || tag == "empty")
        return std::nullopt;
    if (IsIntegerTag(tag))
        return IntegerValue(variant);
    if (IsRealTag(tag)) {
        const double value = FiniteNumber(variant);
        // 9.0e15 is below 2^53 (about 9.007e15), so up to it a double holds every whole number
        // exactly and the cast cannot overflow. 3.0 gives 3, 3.5 is refused.
        if (value != std::trunc(value) || std::fabs(value) > 9.0e15)
            throw ConvertError("Se esperaba un número entero.");
        return static_cast<long long>(value);
    }
    if (tag == "str" || tag == "dec") {
        const std::string text = StringValue(variant);
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // strtoll stops at the first character it cannot use, so "12.5" leaves end on the point
        // and is refused.
        if (text.empty() || *end)
            throw ConvertError("'" + text + "' no es un número entero válido.");
        return value;
    }
    throw ConvertError("Se esperaba un número entero.");
}

// A dec keeps its text as sent and integers are printed in decimal; real, date, bool and blob tags
// are refused.
std::optional<std::string> TextOf(const Json& variant) {
    const std::string tag = TagOf(variant);
    if (tag == "null" || tag == "empty")
        return std::nullopt;
    if (tag == "str" || tag == "dec")
        return StringValue(variant);
    if (IsIntegerTag(tag))
        return std::to_string(IntegerValue(variant));
    throw ConvertError("Se esperaba un texto.");
}

// Qt's codec, as the platform's wire variants and data packets use it.
std::string Base64Encode(const std::string& bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))
        .toBase64()
        .toStdString();
}

std::optional<std::string> Base64Decode(const std::string& text) {
    // Without the abort option Qt skips characters outside the alphabet and would return bytes for
    // a damaged text.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded.toStdString();
}

} // namespace appsrv

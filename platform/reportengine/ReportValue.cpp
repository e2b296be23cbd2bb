/*
 * Turns the report engine's values into numbers, dates, bytes and printed text. formatValue walks
 * a display format, copies its literal characters and hands each format item to parseFormatSpec
 * and applyFormatSpec; these read the value through toFloat or toInteger and build fixed-point
 * text in formatFixed. Without a display format, toText decides. A conversion that does not apply
 * yields zero, false or an empty result instead of throwing.
 */
#include "reportengine/ReportValue.h"

#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace report {

QString ValueFormat::date(const QDateTime& dt) const {
    return dateText ? dateText(dt) : dt.date().toString(shortDateFormat);
}

QString ValueFormat::time(const QDateTime& dt) const {
    return timeText ? timeText(dt) : dt.time().toString(longTimeFormat);
}

namespace {

rtl::TDateTime toPlatformDate(const QDateTime& dt) {
    return rtl::EncodeDateTime(dt.date().year(), dt.date().month(), dt.date().day(),
                               dt.time().hour(), dt.time().minute(), dt.time().second(),
                               dt.time().msec());
}

} // namespace

// The separators are copied now, while the two converters call the rtl functions each time a date
// or time is printed.
ValueFormat ValueFormat::platform() {
    const rtl::TFormatSettings& settings = rtl::FormatSettings();
    ValueFormat format;
    format.decimalSeparator = settings.DecimalSeparator;
    format.thousandSeparator = settings.ThousandSeparator;
    format.dateText = [](const QDateTime& dt) { return rtl::DateToStr(toPlatformDate(dt)); };
    format.timeText = [](const QDateTime& dt) { return rtl::TimeToStr(toPlatformDate(dt)); };
    return format;
}

Value Value::fromBlob(const QByteArray& bytes) {
    Value v;
    v.m_data = Blob{bytes};
    return v;
}

// Boolean counts as a number, so true under "%d" prints as 1 and not as "True".
bool Value::isNumeric() const {
    return kind() == Kind::Integer || kind() == Kind::Float || kind() == Kind::Boolean;
}

// kind() is the variant's index cast to Kind, so each std::get in these methods relies on Kind
// listing its members in the order of the variant's types. A new kind needs the same position in
// both.
long double Value::toFloat() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(m_data) ? 1.0L : 0.0L;
    case Kind::Integer:
        return static_cast<long double>(std::get<qint64>(m_data));
    case Kind::Float:
        return std::get<long double>(m_data);
    // A point is the decimal sign here, whatever the ValueFormat says: " 12.50 " gives 12.5, while
    // "12,50" does not parse and gives 0.
    case Kind::Text: {
        bool ok = false;
        const double d = std::get<QString>(m_data).trimmed().toDouble(&ok);
        return ok ? static_cast<long double>(d) : 0.0L;
    }
    default:
        return 0.0L;
    }
}

qint64 Value::toInteger() const {
    // Integers are returned directly because the detour through double loses digits above 2^53.
    // Other kinds round halves away from zero: 2.5 gives 3, -2.5 gives -3.
    if (kind() == Kind::Integer)
        return std::get<qint64>(m_data);
    return static_cast<qint64>(std::llround(static_cast<double>(toFloat())));
}

bool Value::toBool() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(m_data);
    case Kind::Text: {
        const QString t = std::get<QString>(m_data).trimmed();
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || (t.toDouble() != 0.0);
    }
    default:
        return toFloat() != 0.0L;
    }
}

static QString floatText(long double v, const ValueFormat& format) {
    // Fifteen significant digits, as the platform's float-to-text conversion.
    QString text = QString::number(static_cast<double>(v), 'g', 15);
    if (format.decimalSeparator != u'.')
        text.replace(u'.', format.decimalSeparator);
    return text;
}

QString Value::toText(const ValueFormat& format) const {
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return std::get<bool>(m_data) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return QString::number(std::get<qint64>(m_data));
    case Kind::Float:
        return floatText(std::get<long double>(m_data), format);
    case Kind::Text:
        return std::get<QString>(m_data);
    case Kind::DateTime: {
        const QDateTime dt = std::get<QDateTime>(m_data);
        // A time of exactly midnight is taken as a date without a time, so only the date is
        // printed.
        if (dt.time() == QTime(0, 0))
            return format.date(dt);
        return format.date(dt) + u' ' + format.time(dt);
    }
    case Kind::Blob:
        return {};
    }
    return {};
}

// Texts are not parsed as dates: every kind but DateTime gives an invalid QDateTime.
QDateTime Value::toDateTime() const {
    if (kind() == Kind::DateTime)
        return std::get<QDateTime>(m_data);
    return {};
}

QByteArray Value::toBlob() const {
    if (kind() == Kind::Blob)
        return std::get<Blob>(m_data).bytes;
    if (kind() == Kind::Text)
        return std::get<QString>(m_data).toLatin1();
    return {};
}

// Formats the absolute value, so that the sign does not disturb the grouping, and puts the sign
// back at the end: -1234.5 with two decimals and grouping goes through "1234.50" and "1,234.50" to
// "-1,234.50".
QString formatFixed(long double value, int decimals, bool grouped, const ValueFormat& format) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, std::fabs(value));
    QString digits = QString::fromLatin1(buffer);
    QString whole = digits.section(u'.', 0, 0);
    const QString fraction = digits.section(u'.', 1);
    if (grouped) {
        // Works from the right so that positions still to come do not shift: seven digits get a
        // separator at 4, then at 1. Stopping at 0 keeps a separator from leading a six-digit
        // number.
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, format.thousandSeparator);
    }
    QString text = whole;
    if (decimals > 0)
        text += format.decimalSeparator + fraction;
    // The rounded text must hold a nonzero digit too: -0.004 with two decimals prints as "0.00",
    // not "-0.00".
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? u'-' + text : text;
}

namespace {

// -1 marks a part that was not given, which differs from 0: "%.0f" prints no decimals, "%f" prints
// two.
struct FormatSpec {
    int width = -1;
    int precision = -1;
    QChar kind;
    bool leftAlign = false;
};

// Reads "%[-][width][.precision]kind"; false when the text is not such a format.
bool parseFormatSpec(const QString& text, FormatSpec& spec, int& end) {
    // Position 0 is the percent sign, which the caller has already checked.
    int i = 1;
    if (i < text.size() && text[i] == u'-') {
        spec.leftAlign = true;
        ++i;
    }
    int start = i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i > start)
        spec.width = text.mid(start, i - start).toInt();
    if (i < text.size() && text[i] == u'.') {
        start = ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        spec.precision = text.mid(start, i - start).toInt();
    }
    if (i >= text.size())
        return false;
    spec.kind = text[i].toLower();
    // Counted from the percent sign, so the caller can add it to its own position; "%2.2n" gives
    // 5.
    end = i + 1;
    return QStringLiteral("dfngem").contains(spec.kind);
}

QString applyFormatSpec(const Value& value, const FormatSpec& spec, const ValueFormat& format) {
    const long double v = value.toFloat();
    QString text;
    switch (spec.kind.unicode()) {
    case u'd':
        text = QString::number(value.toInteger());
        if (spec.precision > 0 && text.size() < spec.precision)
            text = text.rightJustified(spec.precision, u'0');
        break;
    case u'f':
        text = formatFixed(v, spec.precision < 0 ? 2 : spec.precision, false, format);
        break;
    case u'n':
    case u'm':
        text = formatFixed(v, spec.precision < 0 ? 2 : spec.precision, true, format);
        break;
    case u'e':
        text =
            QString::number(static_cast<double>(v), 'E', spec.precision < 0 ? 15 : spec.precision);
        break;
    default: // 'g'
        text =
            QString::number(static_cast<double>(v), 'g', spec.precision < 0 ? 15 : spec.precision);
        if (format.decimalSeparator != u'.')
            text.replace(u'.', format.decimalSeparator);
        break;
    }
    // Padding comes last and never cuts: 3.5 under "%8.2f" is "3.50" with four blanks before it.
    // An absent width, -1, never pads.
    if (spec.width > text.size())
        text = spec.leftAlign ? text.leftJustified(spec.width) : text.rightJustified(spec.width);
    return text;
}

} // namespace

QString formatValue(const Value& value, const QString& displayFormat, const ValueFormat& format) {
    if (displayFormat.isEmpty())
        return value.toText(format);
    QString result;
    for (int i = 0; i < displayFormat.size();) {
        // Has to come before the format test: otherwise "%%d" would print a percent sign and then
        // the value, instead of "%d".
        if (displayFormat[i] == u'%' && i + 1 < displayFormat.size() &&
            displayFormat[i + 1] == u'%') {
            result += u'%';
            i += 2;
            continue;
        }
        FormatSpec spec;
        int end = 0;
        if (displayFormat[i] == u'%' && parseFormatSpec(displayFormat.mid(i), spec, end)) {
            // Null is printable and reads as zero, so it gives "0.00" under "%2.2n". Dates and
            // blobs ignore the format item and use toText.
            const bool printable =
                value.isNumeric() || value.isNull() || value.kind() == Value::Kind::Text;
            if (value.isText()) {
                bool ok = false;
                value.toText().trimmed().toDouble(&ok);
                result += ok ? applyFormatSpec(value, spec, format) : value.toText(format);
            } else {
                result += printable ? applyFormatSpec(value, spec, format) : value.toText(format);
            }
            i += end;
            continue;
        }
        // A percent sign that starts no valid format also ends up here, so "50% off" prints as
        // written.
        result += displayFormat[i++];
    }
    return result;
}

} // namespace report

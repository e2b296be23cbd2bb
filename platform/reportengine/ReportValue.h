#pragma once
// The value type of the report engine: what fields, script variables and
// expressions yield. Script variables of type Extended need the full 80-bit
// precision, which is why the engine keeps its own value instead of a variant
// with only double precision.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <variant>

namespace report {

// Separators and date/time texts used when values become text. The
// patterns are Qt's; when the converters are set they replace them (the
// front ends set the platform's DateToStr / TimeToStr).
struct ValueFormat {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
    std::function<QString(const QDateTime&)> dateText, timeText;

    QString date(const QDateTime& dt) const;
    QString time(const QDateTime& dt) const;
    // The separators and date and time texts of the platform's settings in force.
    static ValueFormat platform();
};

class Value {
public:
    enum class Kind { Null, Boolean, Integer, Float, Text, DateTime, Blob };

    Value() = default;
    Value(bool v) : m_data(v) {}
    Value(int v) : m_data(static_cast<qint64>(v)) {}
    Value(qint64 v) : m_data(v) {}
    Value(double v) : m_data(static_cast<long double>(v)) {}
    Value(long double v) : m_data(v) {}
    Value(const QString& v) : m_data(v) {}
    Value(const char* v) : m_data(QString::fromUtf8(v)) {}
    Value(const QDateTime& v) : m_data(v) {}
    static Value fromBlob(const QByteArray& bytes);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumeric() const;
    bool isText() const { return kind() == Kind::Text; }

    // Null reads as zero, false or an empty text: reports print missing
    // amounts as 0.00 instead of failing.
    long double toFloat() const;
    qint64 toInteger() const;
    bool toBool() const;
    QString toText(const ValueFormat& format = {}) const;
    QDateTime toDateTime() const;
    QByteArray toBlob() const;

    bool operator==(const Value& other) const { return m_data == other.m_data; }

private:
    struct Blob {
        QByteArray bytes;
        bool operator==(const Blob&) const = default;
    };
    std::variant<std::monostate, bool, qint64, long double, QString, QDateTime, Blob> m_data;
};

// Formats a value with a display format: "%2.2n" (thousands separators and
// two decimals), "%g" (general number), "%d", "%f", "%e", "%m"; an empty
// format gives the value's plain text. A non-numeric text under a numeric
// format is printed as it is.
QString formatValue(const Value& value, const QString& displayFormat, const ValueFormat& format);

// Fixed-point text with optional grouping, under the given separators.
QString formatFixed(long double value, int decimals, bool grouped, const ValueFormat& format);

} // namespace report

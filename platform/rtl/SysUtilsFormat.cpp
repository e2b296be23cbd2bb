// Format: the platform's printf-like text formatter over variant arguments.

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace rtl {

namespace {

struct Directive {
    int index = -1; // explicit "%n:" argument index
    bool leftAlign = false;
    int width = -1;
    // -1 means not given, which lets convert choose a default for each type.
    int precision = -1;
    QChar type;
};

[[noreturn]] void raiseBadFormat(const QString& format) {
    throw EConvertError(
        QStringLiteral("El formato '%1' no es válido o no corresponde a sus argumentos")
            .arg(format));
}

class Formatter {
public:
    Formatter(const QString& format, const VariantList& args, const TFormatSettings& fs)
        : m_format(format), m_args(args), m_fs(fs) {}

    QString run() {
        QString out;
        qsizetype i = 0;
        while (i < m_format.size()) {
            const QChar c = m_format[i];
            if (c != u'%') {
                out += c;
                ++i;
                continue;
            }
            if (i + 1 < m_format.size() && m_format[i + 1] == u'%') {
                out += u'%';
                i += 2;
                continue;
            }
            // directive takes i by reference and leaves it just past the type letter, which keeps
            // this loop moving.
            out += directive(i);
        }
        return out;
    }

private:
    const QString& m_format;
    const VariantList& m_args;
    const TFormatSettings& m_fs;
    // Cursor shared by '*' and the values: "%*.*f" takes width, precision and value from three
    // consecutive arguments. An explicit index moves it, so after "%2:s" a plain "%s" takes
    // argument 3.
    int m_next = 0;

    // Reads digits or '*' (taken from the arguments); -1 when neither is there.
    int readNumber(qsizetype& i) {
        if (i < m_format.size() && m_format[i] == u'*') {
            ++i;
            const Variant& arg = nextArgument();
            if (!arg.IsOrdinal())
                raiseBadFormat(m_format);
            const qint64 n = arg.ToInt64();
            // A width or precision is never negative nor absurdly large.
            if (n > 100000)
                raiseBadFormat(m_format);
            // A negative '*' counts as absent: a width stays unset, and a precision becomes 0
            // through the qMax in directive.
            return n < 0 ? -1 : int(n);
        }
        int value = -1;
        while (i < m_format.size() && m_format[i].isDigit() && m_format[i].unicode() < 128) {
            value = (value < 0 ? 0 : value) * 10 + (m_format[i].unicode() - u'0');
            // Checked after each digit, so value stays far below the int limit however long the
            // run of digits is.
            if (value > 100000)
                raiseBadFormat(m_format);
            ++i;
        }
        return value;
    }

    const Variant& nextArgument() {
        if (m_next < 0 || m_next >= m_args.size())
            raiseBadFormat(m_format);
        return m_args[m_next++];
    }

    QString directive(qsizetype& i) {
        ++i; // '%'
        Directive d;
        // "%2:s": an argument index, digits followed by a colon.
        qsizetype j = i;
        // Only j moves during this look ahead. In "%10s" no colon follows, so i still stands at
        // the digits and readNumber reads them as the width.
        int index = 0;
        while (j < m_format.size() && m_format[j] >= u'0' && m_format[j] <= u'9' && index < 100000)
            index = index * 10 + (m_format[j++].unicode() - u'0');
        if (j > i && j < m_format.size() && m_format[j] == u':') {
            d.index = index;
            m_next = index;
            i = j + 1;
        }
        if (i < m_format.size() && m_format[i] == u'-') {
            d.leftAlign = true;
            ++i;
        }
        d.width = readNumber(i);
        if (i < m_format.size() && m_format[i] == u'.') {
            ++i;
            // A point without digits means precision 0, not the default of the type.
            d.precision = qMax(0, readNumber(i));
        }
        if (i >= m_format.size())
            raiseBadFormat(m_format);
        d.type = m_format[i].toLower();
        ++i;
        // Width and precision must be read before this, because a '*' in them takes its argument
        // ahead of the value. A text longer than the width is left whole.
        const QString text = convert(d, nextArgument());
        if (d.width > text.size()) {
            return d.leftAlign ? text.leftJustified(d.width, u' ')
                               : text.rightJustified(d.width, u' ');
        }
        return text;
    }

    // UInt64 values beyond Int64 keep their bits (written unsigned by %u and %x).
    qint64 integerOf(const Variant& v) const {
        if (!v.IsOrdinal())
            raiseBadFormat(m_format);
        return v.vType() == varUInt64 ? v.RawInt() : v.ToInt64();
    }

    double floatOf(const Variant& v) const {
        if (!v.IsNumeric() && v.vType() != varDate)
            raiseBadFormat(m_format);
        return v.ToDouble();
    }

    static QString withMinimumDigits(qint64 value, int precision) {
        const bool negative = value < 0;
        // The magnitude is taken in unsigned arithmetic, since negating the lowest qint64 would
        // overflow. Padding counts digits without the sign: -5 with precision 3 gives -005.
        QString digits = QString::number(negative ? -quint64(value) : quint64(value));
        if (precision > digits.size())
            digits = digits.rightJustified(precision, u'0');
        return negative ? QStringLiteral("-") + digits : digits;
    }

    QString convert(const Directive& d, const Variant& v) const {
        switch (d.type.unicode()) {
        case u'd':
            // A UInt64 above the Int64 range has a negative RawInt, so it is written unsigned
            // here; withMinimumDigits would put a minus before it.
            if (v.vType() == varUInt64 && v.RawInt() < 0) {
                const QString digits = QString::number(quint64(v.RawInt()));
                return digits.rightJustified(qMax(0, d.precision), u'0');
            }
            return withMinimumDigits(integerOf(v), d.precision);
        case u'u': {
            const qint64 n = integerOf(v);
            // A negative argument of 32-bit size is written as a 32-bit unsigned number, so an
            // Integer -1 gives 4294967295; values below INT32_MIN keep their 64 bits.
            const quint64 u = (n < 0 && n >= INT32_MIN) ? quint64(quint32(qint32(n))) : quint64(n);
            QString digits = QString::number(u);
            return d.precision > digits.size() ? digits.rightJustified(d.precision, u'0') : digits;
        }
        case u'x': {
            const qint64 n = integerOf(v);
            const quint64 u = (n < 0 && n >= INT32_MIN) ? quint64(quint32(qint32(n))) : quint64(n);
            QString digits = QString::number(u, 16).toUpper();
            return d.precision > digits.size() ? digits.rightJustified(d.precision, u'0') : digits;
        }
        case u'e':
            // FloatToStrF counts significant digits here, so "%.3e" turns 1234.5 into 1.23E+003.
            // The 3 passed as digits is the minimum width of the exponent.
            return FloatToStrF(floatOf(v), TFloatFormat::ffExponent,
                               d.precision < 0 ? 15 : d.precision, 3, m_fs);
        case u'f':
            // ffFixed takes its decimals from the last number, not from the 18: two by default,
            // and at most 18 after the clamping in FloatToStrF.
            return FloatToStrF(floatOf(v), TFloatFormat::ffFixed, 18,
                               d.precision < 0 ? 2 : d.precision, m_fs);
        case u'g':
            return FloatToStrF(floatOf(v), TFloatFormat::ffGeneral,
                               d.precision < 0 ? 15 : d.precision, 3, m_fs);
        case u'n':
            return FloatToStrF(floatOf(v), TFloatFormat::ffNumber, 18,
                               d.precision < 0 ? 2 : d.precision, m_fs);
        case u'm':
            return FloatToStrF(floatOf(v), TFloatFormat::ffCurrency, 18,
                               d.precision < 0 ? m_fs.CurrencyDecimals : d.precision, m_fs);
        case u'p':
            // Eight digits is a minimum; a longer value is not cut.
            return QString::number(quint64(integerOf(v)), 16).toUpper().rightJustified(8, u'0');
        case u's': {
            if (v.IsArray())
                raiseBadFormat(m_format);
            const QString s = VarToStr(v);
            // For text the precision is a maximum length: "%.3s" of "abcdef" gives abc.
            return d.precision >= 0 ? s.left(d.precision) : s;
        }
        default:
            raiseBadFormat(m_format);
        }
    }
};

} // namespace

QString Format(const QString& format, const VariantList& args) {
    return Format(format, args, FormatSettings());
}

QString Format(const QString& format, const VariantList& args, const TFormatSettings& fs) {
    // The Formatter holds references to the three parameters, not copies, so it must not outlive
    // this call.
    return Formatter(format, args, fs).run();
}

} // namespace rtl

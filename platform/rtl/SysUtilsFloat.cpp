// Floating-point part of SysUtils: FloatToStr, FormatFloat, StrToFloat.
// Digits come from the exact decimal expansion of the double, so rounding
// "half away from zero" is decided on the true value, never on a printout
// that was already rounded.

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace rtl {

namespace {

// value = 0.digits × 10^pointPos; no digits means zero.
struct Decimal {
    // Significant digits as characters, without leading or trailing zeros once exactDecimal is
    // done. Decimal 123.45 is "12345" with pointPos 3, and 0.05 is "5" with pointPos -1.
    std::string digits;
    int pointPos = 0;
    bool negative = false;

    bool isZero() const { return digits.empty(); }
};

void stripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.pointPos = 0;
}

Decimal exactDecimal(double value) {
    Decimal d;
    // signbit is also set for -0.0, so the comparison keeps negative zero unsigned.
    d.negative = std::signbit(value) && value != 0.0;
    // 40 significant digits: beyond any double's ulp, so ties are real ties.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.39e", std::fabs(value));
    const char* p = buf;
    // 1234.5 arrives as 1.2345000...e+03: the digits are collected without the point, and exponent
    // 3 gives pointPos 4, that is 0.12345 × 10^4.
    d.digits.push_back(*p++);
    if (*p == '.')
        ++p;
    while (*p >= '0' && *p <= '9')
        d.digits.push_back(*p++);
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    d.pointPos = exponent + 1;
    // The %e form starts with a nonzero digit unless the value is zero. For zero this removes
    // every digit, and stripTrailingZeros then resets pointPos from 1 to 0.
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    stripTrailingZeros(d);
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void roundDigits(Decimal& d, int keep) {
    if (d.isZero() || keep >= int(d.digits.size()))
        return;
    // The value is below a tenth of the last kept unit and vanishes: 0.004 to one decimal has
    // pointPos -2, hence keep is -1.
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    // The first dropped digit decides alone, on the magnitude: 2.5 gives 3 and -2.5 gives -3. The
    // double nearest 1.005 is 1.00499..., so two decimals give 1.00.
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            // The carry ran past the first digit, or keep was 0. 9.996 to two decimals goes from
            // "999" to "000" to "1000" with pointPos 2, which strips to "1", that is 10. 0.07 to
            // one decimal has keep 0 and becomes "1" with pointPos 0, that is 0.1.
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    stripTrailingZeros(d);
}

void roundToDecimals(Decimal& d, int decimals) {
    roundDigits(d, d.pointPos + decimals);
}

void roundToSignificant(Decimal& d, int significant) {
    roundDigits(d, significant);
}

// Digit at the given power of ten (0 = units).
char digitAt(const Decimal& d, int power) {
    // digits[0] stands at power pointPos - 1. In "12345" with pointPos 3, power 2 is index 0 and
    // power -1 is index 3, the '4'. Positions outside the stored digits read as '0', which
    // supplies the stripped zeros of 1200.
    const int index = d.pointPos - 1 - power;
    if (index < 0 || index >= int(d.digits.size()))
        return '0';
    return d.digits[size_t(index)];
}

// Empty when pointPos is 0 or less, that is for magnitudes below 1. generalFloat then writes its
// own "0", while render pads to the zeros the pattern asks for.
QString integerDigits(const Decimal& d) {
    QString out;
    for (int power = d.pointPos - 1; power >= 0; --power)
        out += QChar(digitAt(d, power));
    return out;
}

// Pads with zeros but does not round, so d must already be rounded to count decimals. "5" with
// pointPos -1 and count 3 gives "050".
QString fractionDigits(const Decimal& d, int count) {
    QString out;
    for (int i = 1; i <= count; ++i)
        out += QChar(digitAt(d, -i));
    return out;
}

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString generalFloat(double value, int precision, const TFormatSettings& fs) {
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = exactDecimal(value);
    // Rounding comes before the choice of notation because a carry can move pointPos:
    // 999999999999999.9 at 15 digits becomes 10^15 with pointPos 16 and is written 1E15.
    roundToSignificant(d, precision);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    // Plain notation holds while the whole part fits in precision digits and at most three zeros
    // follow the point: 0.0001 has pointPos -3 and stays plain, 0.00001 has -4 and becomes 1E-5.
    if (d.pointPos > precision || d.pointPos < -3) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            out += fs.DecimalSeparator;
            out += QString::fromLatin1(d.digits.c_str() + 1);
        }
        out += QStringLiteral("E") + QString::number(d.pointPos - 1);
        return out;
    }
    const QString whole = integerDigits(d);
    out += whole.isEmpty() ? QStringLiteral("0") : whole;
    // Trailing zeros are already stripped, so this is the exact number of decimals needed. For
    // 1200, "12" with pointPos 4, it is -2 and no separator is written.
    const int decimals = int(d.digits.size()) - d.pointPos;
    if (decimals > 0)
        out += fs.DecimalSeparator + fractionDigits(d, decimals);
    return out;
}

// ---- FormatFloat patterns -------------------------------------------------

enum class TokenKind { Literal, IntDigit, Point, FracDigit, Exponent };

struct Token {
    TokenKind kind;
    QString text;      // literal text
    QChar placeholder; // '0' or '#'
    QChar expLetter;   // 'E' or 'e'
    bool expPlus = false;
    int expDigits = 0;
};

// The tokens drive the output in render; the counts tell the rounding and padding steps what the
// section can show. "#,##0.0#" gives intCount 4, minInt 1, fracCount 2, minFrac 1 and grouping.
struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    bool hasExponent = false;
    int intCount = 0;
    int minInt = 0;
    int fracCount = 0;
    int minFrac = 0;
};

// Quotes stay in the sections because parseSection interprets them later; here they only protect a
// quoted semicolon. Even an empty pattern gives one section, and empty sections are kept: "0;;-"
// gives "0", "" and "-".
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

void addLiteral(Section& s, const QString& text) {
    if (!s.tokens.empty() && s.tokens.back().kind == TokenKind::Literal)
        s.tokens.back().text += text;
    else
        s.tokens.push_back({TokenKind::Literal, text, {}, {}, false, 0});
}

Section parseSection(const QString& pattern) {
    Section s;
    bool afterPoint = false;
    int firstIntZero = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            qsizetype end = pattern.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (end < 0)
                end = pattern.size();
            addLiteral(s, pattern.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (s.hasExponent) {
                addLiteral(s, c);
            } else if (afterPoint) {
                s.tokens.push_back({TokenKind::FracDigit, {}, c, {}, false, 0});
                ++s.fracCount;
                // The last '0' sets the minimum, so a '#' before it is shown too: "0.0#0#" gives
                // minFrac 3 and fracCount 4.
                if (c == u'0')
                    s.minFrac = s.fracCount;
            } else {
                s.tokens.push_back({TokenKind::IntDigit, {}, c, {}, false, 0});
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = s.intCount;
                ++s.intCount;
            }
        } else if (c == u'.' && !afterPoint && !s.hasExponent) {
            afterPoint = true;
            s.tokens.push_back({TokenKind::Point, {}, {}, {}, false, 0});
        } else if (c == u',' && !s.hasExponent) {
            // The position of the comma does not matter: anywhere before the exponent it turns on
            // grouping by three and leaves no token.
            s.grouping = true;
        } else if ((c == u'E' || c == u'e') && !s.hasExponent && i + 1 < pattern.size() &&
                   (pattern[i + 1] == u'+' || pattern[i + 1] == u'-')) {
            Token t{TokenKind::Exponent, {}, {}, c, pattern[i + 1] == u'+', 0};
            i += 2;
            while (i < pattern.size() && pattern[i] == u'0' && t.expDigits < 4) {
                ++t.expDigits;
                ++i;
            }
            // The for loop increments i again, so step back to the last character used.
            --i;
            s.tokens.push_back(t);
            s.hasExponent = true;
        } else {
            addLiteral(s, c);
        }
    }
    // Every place from the first '0' to the units must be shown, even one marked '#': "0##" gives
    // 3, and "#,##0" gives 4 - 3 = 1.
    s.minInt = firstIntZero < 0 ? 0 : s.intCount - firstIntZero;
    return s;
}

QString groupedInteger(const QString& digits, int index, bool grouping, QChar separator) {
    const int fromRight = int(digits.size()) - 1 - index;
    QString out(digits[index]);
    // A settings record without a thousand separator simply does not group.
    if (grouping && !separator.isNull() && fromRight > 0 && fromRight % 3 == 0)
        out += separator;
    return out;
}

QString render(const Section& s, const QString& intDigitsIn, const QString& fracDigits,
               int exponent, const TFormatSettings& fs) {
    QString intDigits = intDigitsIn;
    // Padding comes before length is taken, so the added zeros are aligned and grouped like real
    // digits: 7 under "0,000" gives 0,007.
    while (intDigits.size() < s.minInt)
        intDigits.prepend(u'0');
    const int length = int(intDigits.size());
    int placeholder = 0;
    int nextDigit = 0;
    int fracIndex = 0;
    QString out;
    // Integer digits are right-aligned on the integer placeholders; the
    // surplus leading digits all go out at the first one.
    auto emitIntegerUpTo = [&](int lastIndex) {
        for (; nextDigit <= lastIndex && nextDigit < length; ++nextDigit)
            out += groupedInteger(intDigits, nextDigit, s.grouping, fs.ThousandSeparator);
    };
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case TokenKind::Literal:
            out += t.text;
            break;
        case TokenKind::IntDigit:
            ++placeholder;
            // The argument is the index of the digit that stands at this placeholder. With "#,##0"
            // and "12" the four placeholders give -2, -1, 0 and 1, so the first two emit nothing.
            // With "0" and "123" the single one gives 2 and emits all three digits.
            emitIntegerUpTo(length - (s.intCount - placeholder + 1));
            break;
        case TokenKind::Point:
            if (s.intCount == 0)
                emitIntegerUpTo(length - 1); // ".00" still shows a whole part
            // Optional decimals may all have been trimmed: 3 under "0.##" shows no separator.
            if (!fracDigits.isEmpty())
                out += fs.DecimalSeparator;
            break;
        case TokenKind::FracDigit:
            if (fracIndex < fracDigits.size())
                out += fracDigits[fracIndex++];
            break;
        case TokenKind::Exponent:
            out += t.expLetter;
            if (exponent < 0)
                out += u'-';
            else if (t.expPlus)
                out += u'+';
            out += QString::number(std::abs(exponent)).rightJustified(t.expDigits, u'0');
            break;
        }
    }
    return out;
}

// Drops zeros that only '#' places would show: under "0.0##", 1.5 arrives as "500" and leaves as
// "5", while 2 arrives as "000" and keeps one "0".
QString trimFraction(QString digits, int minFrac) {
    while (digits.size() > minFrac && digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

QString formatFixed(const Section& s, const Decimal& d, const TFormatSettings& fs) {
    const QString frac = trimFraction(fractionDigits(d, s.fracCount), s.minFrac);
    return render(s, integerDigits(d), frac, 0, fs);
}

QString formatScientific(const Section& s, Decimal d, const TFormatSettings& fs) {
    int exponent = 0;
    if (!d.isZero()) {
        roundToSignificant(d, qMax(1, s.intCount + s.fracCount));
        // Puts intCount digits before the point and lets the exponent make up the difference.
        // 12345 under "0.00E+00" is rounded to "123" with pointPos 5, so the exponent is 4 and the
        // result 1.23E+04; under "000.0E+0" it is 123.5E+2.
        exponent = d.pointPos - s.intCount;
        d.pointPos = s.intCount;
    }
    const QString frac = trimFraction(fractionDigits(d, s.fracCount), s.minFrac);
    return render(s, integerDigits(d), frac, exponent, fs);
}

// Rounds as the section will show the value, so that the sign and the
// choice of the zero section follow what is displayed.
Decimal roundedFor(const Section& s, double value) {
    Decimal d = exactDecimal(value);
    // With an exponent the point moves with the value, so the placeholders count significant
    // digits; without one, only the decimals limit the precision.
    if (s.hasExponent)
        roundToSignificant(d, qMax(1, s.intCount + s.fracCount));
    else
        roundToDecimals(d, s.fracCount);
    return d;
}

} // namespace

QString FloatToStr(double value) {
    return FloatToStr(value, FormatSettings());
}

QString FloatToStr(double value, const TFormatSettings& fs) {
    return generalFloat(value, 15, fs);
}

QString FormatFloat(const QString& pattern, double value) {
    return FormatFloat(pattern, value, FormatSettings());
}

QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs) {
    if (!std::isfinite(value))
        return nonFinite(value);
    if (pattern.isEmpty())
        return FloatToStr(value, fs);
    const QStringList sections = splitSections(pattern);
    const Section positive = parseSection(sections[0]);
    // Beyond 18 integer digits the pattern cannot be honoured: general form.
    if (!positive.hasExponent && std::fabs(value) >= 1e18)
        return FloatToStr(value, fs);
    // The sign and the zero section follow the value as the pattern shows it.
    Decimal d = roundedFor(positive, value);
    const Section* chosen = &positive;
    // A value that rounds to nothing carries no sign: -0.004 under "0.00" shows 0.00.
    bool minus = d.negative && !d.isZero();
    Section alternative;
    if (d.isZero()) {
        // 0.4 under "0;;'none'" rounds to zero and shows none. If the third section is missing or
        // empty, the first one formats the zero.
        if (sections.size() > 2 && !sections[2].isEmpty()) {
            alternative = parseSection(sections[2]);
            chosen = &alternative;
        }
    } else if (d.negative && sections.size() > 1 && !sections[1].isEmpty()) {
        alternative = parseSection(sections[1]);
        chosen = &alternative;
        // A negative section brings its own marking: -1.5 under "0.00;(0.00)" gives (1.50).
        minus = false;
        // Starts again from value because the sections may differ in decimals: -1.256 under
        // "0;0.00" was rounded to 1 for the first section but must show 1.26.
        d = roundedFor(alternative, value);
    }
    const QString text =
        chosen->hasExponent ? formatScientific(*chosen, d, fs) : formatFixed(*chosen, d, fs);
    return minus ? QStringLiteral("-") + text : text;
}

QString FormatCurr(const QString& pattern, double value) {
    // Currency holds four decimals.
    return FormatFloat(pattern, std::round(value * 10000.0) / 10000.0);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs) {
    if (!std::isfinite(value))
        return nonFinite(value);
    precision = qBound(1, precision, 18);
    digits = qBound(0, digits, 18);
    const QString decimals = digits > 0 ? QStringLiteral(".") + QString(digits, u'0') : QString();
    switch (format) {
    case TFloatFormat::ffGeneral:
        return generalFloat(value, precision, fs);
    case TFloatFormat::ffExponent: {
        // precision counts significant digits, one of them before the point: precision 4 and
        // digits 3 build "0.000E+000", so 1234.5 gives 1.235E+003.
        const QString pattern = QStringLiteral("0.") + QString(precision - 1, u'0') +
                                QStringLiteral("E+") + QString(qMax(digits, 1), u'0');
        return FormatFloat(pattern, value, fs);
    }
    case TFloatFormat::ffFixed:
        return FormatFloat(QStringLiteral("0") + decimals, value, fs);
    case TFloatFormat::ffNumber:
        return FormatFloat(QStringLiteral("#,##0") + decimals, value, fs);
    case TFloatFormat::ffCurrency: {
        // The text is built from the magnitude so that the minus can stand before the currency
        // string. Rounding to the same decimals as the pattern tells whether anything but zeros
        // will show: -0.004 with two digits gets no minus.
        Decimal shown = exactDecimal(value);
        roundToDecimals(shown, digits);
        const QString text = fs.CurrencyString +
                             FormatFloat(QStringLiteral("#,##0") + decimals, std::fabs(value), fs);
        return shown.negative && !shown.isZero() ? QStringLiteral("-") + text : text;
    }
    }
    return generalFloat(value, precision, fs);
}

// ---- Reading numbers --------------------------------------------------------

bool TryStrToFloat(const QString& text, double& value) {
    return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs) {
    // Blanks around, sign, digits with the settings' decimal separator, exponent.
    const QString s = Trim(text);
    // The copy for strtod is built while the text is checked, with the settings' separator
    // replaced by '.': "3,5" with a comma separator becomes "3.5".
    std::string ascii;
    ascii.reserve(size_t(s.size()));
    qsizetype i = 0;
    auto digitsRun = [&]() {
        int count = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            ascii.push_back(char(s[i].unicode()));
            ++i;
            ++count;
        }
        return count;
    };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ascii.push_back(char(s[i++].unicode()));
    int mantissa = digitsRun();
    if (i < s.size() && s[i] == fs.DecimalSeparator) {
        ascii.push_back('.');
        ++i;
        mantissa += digitsRun();
    }
    // The count covers both sides of the separator, so ".5" and "5." pass, while a lone separator
    // or sign fails.
    if (mantissa == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ascii.push_back(char(s[i++].unicode()));
        if (digitsRun() == 0)
            return false;
    }
    if (i != s.size())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(ascii.c_str(), &end);
    // Overflow gives infinity, so "1e999" is refused. value is written only after this last test
    // and keeps its old content on failure.
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const QString& text) {
    return StrToFloat(text, FormatSettings());
}

double StrToFloat(const QString& text, const TFormatSettings& fs) {
    double value = 0;
    if (!TryStrToFloat(text, value, fs))
        throw EConvertError(
            QStringLiteral("'%1' no es un valor de punto flotante válido").arg(text));
    return value;
}

double StrToFloatDef(const QString& text, double def) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : def;
}

} // namespace rtl

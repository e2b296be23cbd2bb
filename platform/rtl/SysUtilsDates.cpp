// Date and time part of SysUtils: FormatDateTime and the text conversions.

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <QDate>
#include <cmath>
#include <utility>

namespace rtl {

namespace {

// Writes dates and times from format patterns and reads them back from text, both steered by a
// TFormatSettings. For output, partsOf splits the value once and DateTimeWriter walks the pattern,
// calling itself when a letter stands for one of the settings' own formats. For input, a Scanner
// moves one position through the text while scanDate and scanTime take pieces from it; the Try
// functions then require that only blanks remain. The overloads without settings pass on
// FormatSettings(), and the StrTo forms raise EConvertError where the Try forms answer false.
struct DateParts {
    quint16 year = 0, month = 0, day = 0;
    quint16 hour = 0, minute = 0, second = 0, msec = 0;
    int dayOfWeek = 1; // 1 = Sunday
};

DateParts partsOf(TDateTime dt) {
    DateParts p;
    DecodeDateTime(dt, p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec);
    p.dayOfWeek = DayOfWeek(dt);
    return p;
}

bool hasTimeOfDay(const DateParts& p) {
    // Milliseconds count too, so a value just after midnight still has its time written by the "c"
    // pattern.
    return p.hour != 0 || p.minute != 0 || p.second != 0 || p.msec != 0;
}

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

bool startsWithNoCase(const QString& s, qsizetype at, QLatin1StringView token) {
    // Near the end mid returns fewer characters, which cannot equal the token, so callers need no
    // bounds check.
    return s.mid(at, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

// Any of the twelve-hour markers outside quotes switches hours to 1..12.
bool usesTwelveHourClock(const QString& pattern) {
    // A null quote means outside a literal. The whole pattern is searched ahead because the marker
    // normally follows the hour it affects, as in "h:nn am/pm".
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (startsWithNoCase(pattern, i, QLatin1StringView("am/pm")) ||
                   startsWithNoCase(pattern, i, QLatin1StringView("a/p")) ||
                   startsWithNoCase(pattern, i, QLatin1StringView("ampm"))) {
            return true;
        }
    }
    return false;
}

// Writes the pattern; depth guards settings formats that name each other.
class DateTimeWriter {
public:
    // Keeps references only, so the parts and the settings must outlive the writer.
    DateTimeWriter(const DateParts& parts, const TFormatSettings& fs) : m_p(parts), m_fs(fs) {}

    QString write(const QString& pattern, int depth = 0) {
        QString out;
        // Depth 0 is the caller's pattern, and two nested levels may follow. A ShortDateFormat
        // containing "ddddd" names itself and would otherwise recurse without end; the third
        // nested call writes nothing.
        if (depth > 2)
            return out;
        // Decided for each pattern separately: a marker in the outer pattern does not change the
        // hours of a nested LongTimeFormat, which is checked on its own.
        const bool twelve = usesTwelveHourClock(pattern);
        // Set by an hour and cleared by the next date or time field. Separators, literals and
        // other plain characters leave it alone, so "hh:mm" still reads mm as minutes.
        bool afterHour = false;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar c = pattern[i];
            const QChar lower = c.toLower();
            const qsizetype run = runLength(pattern, i, lower);
            if (c == u'\'' || c == u'"') {
                qsizetype end = pattern.indexOf(c, i + 1);
                // An unclosed literal runs to the end of the pattern.
                if (end < 0)
                    end = pattern.size();
                out += pattern.mid(i + 1, end - i - 1);
                i = end + 1;
                continue;
            }
            // writeAmPm moves i itself when it finds a marker. Any other 'a' goes on to the
            // default case and is written as it stands.
            if (lower == u'a' && writeAmPm(pattern, i, out))
                continue;
            switch (lower.unicode()) {
            case u'c':
                out += write(m_fs.ShortDateFormat, depth + 1);
                if (hasTimeOfDay(m_p))
                    out += u' ' + write(m_fs.LongTimeFormat, depth + 1);
                // Takes one letter, not the run, so "cc" writes the general form twice.
                i += 1;
                afterHour = false;
                continue;
            case u'd':
                out += dayText(run, depth);
                afterHour = false;
                break;
            case u'm':
                // "h:m" gives minutes, but "hh:nn mm" gives the month because n has cleared the
                // flag. Three or more m's are always a month name.
                if (afterHour && run <= 2) {
                    out += run == 1 ? QString::number(m_p.minute) : twoDigits(m_p.minute);
                } else {
                    out += monthText(run);
                }
                afterHour = false;
                break;
            case u'y':
                // One or two y's give the year within the century, so 2005 becomes "05"; longer
                // runs give at least four digits.
                out += run <= 2 ? twoDigits(m_p.year % 100)
                                : QString::number(m_p.year).rightJustified(4, u'0');
                afterHour = false;
                break;
            case u'h': {
                int hour = m_p.hour;
                if (twelve) {
                    // Hours 0 and 12 both show as 12, and 13 shows as 1.
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                out += run == 1 ? QString::number(hour) : twoDigits(hour);
                afterHour = true;
                // At most two letters belong to one field; a third h starts a new one. The n, s
                // and t cases do the same.
                i += qMin<qsizetype>(run, 2);
                continue;
            }
            case u'n':
                out += run == 1 ? QString::number(m_p.minute) : twoDigits(m_p.minute);
                afterHour = false;
                i += qMin<qsizetype>(run, 2);
                continue;
            case u's':
                out += run == 1 ? QString::number(m_p.second) : twoDigits(m_p.second);
                afterHour = false;
                i += qMin<qsizetype>(run, 2);
                continue;
            case u'z':
                // Only a run of three pads: 7 milliseconds give "007" for "zzz" but "7" for "z".
                out += run < 3 ? QString::number(m_p.msec)
                               : QString::number(m_p.msec).rightJustified(3, u'0');
                afterHour = false;
                i += run < 3 ? 1 : 3;
                continue;
            case u't':
                out += write(run == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat, depth + 1);
                afterHour = false;
                i += qMin<qsizetype>(run, 2);
                continue;
            case u'/':
                // A null separator in the settings writes nothing instead of a null character.
                if (!m_fs.DateSeparator.isNull())
                    out += m_fs.DateSeparator;
                i += 1;
                continue;
            case u':':
                if (!m_fs.TimeSeparator.isNull())
                    out += m_fs.TimeSeparator;
                i += 1;
                continue;
            default:
                out += c;
                i += 1;
                continue;
            }
            // Only d, m and y break out of the switch to get here, since their whole run is one
            // field; the other cases advance i themselves and continue.
            i += run;
        }
        return out;
    }

private:
    const DateParts& m_p;
    const TFormatSettings& m_fs;

    static qsizetype runLength(const QString& s, qsizetype at, QChar lower) {
        qsizetype n = 0;
        while (at + n < s.size() && s[at + n].toLower() == lower)
            ++n;
        return n;
    }

    // One to four letters give the number or the name, five the short date format and six or more
    // the long one. The formats go back through write one level deeper, which is what bounds their
    // nesting.
    QString dayText(qsizetype run, int depth) {
        switch (run) {
        case 1:
            return QString::number(m_p.day);
        case 2:
            return twoDigits(m_p.day);
        case 3:
            // dayOfWeek starts at 1 for Sunday, so the name arrays must start with Sunday at index
            // 0.
            return m_fs.ShortDayNames[size_t(m_p.dayOfWeek - 1)];
        case 4:
            return m_fs.LongDayNames[size_t(m_p.dayOfWeek - 1)];
        case 5:
            return write(m_fs.ShortDateFormat, depth + 1);
        default:
            return write(m_fs.LongDateFormat, depth + 1);
        }
    }

    QString monthText(qsizetype run) const {
        switch (run) {
        case 1:
            return QString::number(m_p.month);
        case 2:
            return twoDigits(m_p.month);
        case 3:
            return m_fs.ShortMonthNames[size_t(m_p.month - 1)];
        default:
            return m_fs.LongMonthNames[size_t(m_p.month - 1)];
        }
    }

    // "am/pm" and "a/p" keep the letter case written; "ampm" uses the settings.
    bool writeAmPm(const QString& pattern, qsizetype& i, QString& out) const {
        // Noon counts as PM and midnight as AM.
        const bool pm = m_p.hour >= 12;
        if (startsWithNoCase(pattern, i, QLatin1StringView("am/pm"))) {
            const QString written = pattern.mid(i, 5);
            // Copies the half from the pattern, so "AM/pm" writes "AM" in the morning and "pm"
            // later in the day.
            out += pm ? written.mid(3, 2) : written.left(2);
            i += 5;
            return true;
        }
        if (startsWithNoCase(pattern, i, QLatin1StringView("a/p"))) {
            const QString written = pattern.mid(i, 3);
            out += pm ? written[2] : written[0];
            i += 3;
            return true;
        }
        if (startsWithNoCase(pattern, i, QLatin1StringView("ampm"))) {
            out += pm ? m_fs.TimePMString : m_fs.TimeAMString;
            i += 4;
            return true;
        }
        return false;
    }
};

// ---- Parsing ----------------------------------------------------------------

class Scanner {
public:
    // Holds a reference to the text, which must outlive the scanner.
    explicit Scanner(const QString& text) : m_s(text) {}

    void skipBlanks() {
        while (m_i < m_s.size() && m_s[m_i] == u' ')
            ++m_i;
    }
    bool atEnd() {
        // Consumes trailing blanks, so a text that ends in blanks still counts as fully read.
        skipBlanks();
        return m_i >= m_s.size();
    }
    // Reads unsigned digits after any blanks. The digit count is returned because callers need it:
    // "05" and "0005" have the same value but are different years.
    bool number(int& value, int& digits) {
        skipBlanks();
        value = 0;
        digits = 0;
        while (m_i < m_s.size() && m_s[m_i] >= u'0' && m_s[m_i] <= u'9') {
            // Nine digits are at most 999999999, which fits an int; refusing a tenth keeps the
            // multiplication from overflowing.
            if (digits >= 9)
                return false; // no part of a date has that many digits
            value = value * 10 + (m_s[m_i].unicode() - u'0');
            ++digits;
            ++m_i;
        }
        return digits > 0;
    }
    bool character(QChar c) {
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    bool word(const QString& w) {
        skipBlanks();
        // An empty word would match anywhere, so an unset name or AM/PM text in the settings is
        // skipped. The match is a prefix test without a word boundary, which is why callers try
        // longer words first.
        if (!w.isEmpty() && m_s.mid(m_i, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
            m_i += w.size();
            return true;
        }
        return false;
    }
    // One of two separator characters; a blank separator matches a run of blanks.
    bool separator(QChar a, QChar b) {
        const qsizetype start = m_i;
        skipBlanks();
        if (m_i < m_s.size() && (m_s[m_i] == a || m_s[m_i] == b) && m_s[m_i] != u' ') {
            ++m_i;
            return true;
        }
        // Reached when no visible separator follows. The blanks skipped above count as the
        // separator only if one of the two is a blank, so "3 4" fails with '/'. They stay consumed
        // on failure too.
        return m_i > start && (a == u' ' || b == u' ');
    }
    qsizetype position() const { return m_i; }
    void setPosition(qsizetype i) { m_i = i; }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

enum class DateOrder { DMY, MDY, YMD };

DateOrder dateOrder(const QString& shortDateFormat) {
    // The first d, m or y found decides the order: "dd/mm/yyyy" gives DMY and "yyyy-mm-dd" gives
    // YMD. A format with none of them falls back to DMY.
    for (const QChar c : shortDateFormat) {
        const QChar l = c.toLower();
        if (l == u'd')
            return DateOrder::DMY;
        if (l == u'm')
            return DateOrder::MDY;
        if (l == u'y')
            return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

int expandYear(int year, int digits, const TFormatSettings& fs) {
    // Goes by digits written, not by value, so "0080" stays year 80.
    if (digits > 2)
        return year;
    const int current = QDate::currentDate().year();
    const int window = fs.TwoDigitYearCenturyWindow;
    if (window <= 0)
        return current / 100 * 100 + year;
    // The result lies in the hundred years starting at base. With a window of 50 in 2024, base is
    // 1974: 80 gives 1980, while 30 first gives 1930, falls below base and becomes 2030.
    const int base = current - window;
    int full = base / 100 * 100 + year;
    if (full < base)
        full += 100;
    return full;
}

// The separator that the short date format itself writes between its parts
// ("yyyy-mm-dd" gives '-'): texts written in that format must read back even
// when the settings' DateSeparator is another character.
QChar formatSeparator(const TFormatSettings& fs) {
    for (const QChar c : fs.ShortDateFormat) {
        // '/' in a format is a placeholder that FormatDateTime replaces with DateSeparator, so it
        // is answered the same way here.
        if (c == u'/')
            return fs.DateSeparator;
        if (!c.isLetterOrNumber() && c != u'\'' && c != u'"')
            return c;
    }
    return fs.DateSeparator;
}

// A month written by name, short or long, in any letter case.
bool monthName(Scanner& sc, const TFormatSettings& fs, int& month) {
    // All long names are tried before any short one, because Scanner::word matches prefixes: a
    // short "mar" would take the start of "marzo" and leave "zo" unread.
    for (int m = 0; m < 12; ++m) {
        if (sc.word(fs.LongMonthNames[size_t(m)])) {
            month = m + 1;
            return true;
        }
    }
    for (int m = 0; m < 12; ++m) {
        if (sc.word(fs.ShortMonthNames[size_t(m)])) {
            month = m + 1;
            return true;
        }
    }
    return false;
}

struct DatePart {
    int value = 0;
    int digits = 0; // 0: a month name
};

bool datePart(Scanner& sc, const TFormatSettings& fs, DatePart& part) {
    if (sc.number(part.value, part.digits))
        return true;
    // number can fail with digits already counted, and 0 is the mark of a month name that scanDate
    // checks.
    part.digits = 0;
    return monthName(sc, fs, part.value);
}

bool scanDate(Scanner& sc, const TFormatSettings& fs, TDateTime& result) {
    const QChar other = formatSeparator(fs);
    DatePart p[3];
    if (!datePart(sc, fs, p[0]) || !sc.separator(fs.DateSeparator, other) ||
        !datePart(sc, fs, p[1]))
        return false;
    int count = 2;
    // Remembers the end of the second part. In "3/4/" the last '/' is taken but no part follows;
    // going back leaves it unread, so the caller's end check rejects the text.
    const qsizetype afterTwo = sc.position();
    if (sc.separator(fs.DateSeparator, other) && datePart(sc, fs, p[2]))
        count = 3;
    else
        sc.setPosition(afterTwo);
    const DateOrder order = dateOrder(fs.ShortDateFormat);
    int dayAt = 0, monthAt = 1, yearAt = -1;
    if (count == 2) {
        // Without a year the two parts are day and month in DMY order, otherwise month and day, so
        // "12/25" is 25 December under MDY.
        if (order != DateOrder::DMY)
            std::swap(dayAt, monthAt);
    } else if (order == DateOrder::DMY) {
        yearAt = 2;
    } else if (order == DateOrder::MDY) {
        monthAt = 0, dayAt = 1, yearAt = 2;
    } else {
        yearAt = 0, monthAt = 1, dayAt = 2;
    }
    // Names stand for months only.
    for (int i = 0; i < count; ++i) {
        // With DMY order "3/ene/2024" passes if "ene" is a month name in the settings, but
        // "ene/3/2024" is refused.
        if (p[i].digits == 0 && i != monthAt)
            return false;
    }
    const int day = p[dayAt].value;
    const int month = p[monthAt].value;
    const int year = yearAt < 0 ? QDate::currentDate().year()
                                : expandYear(p[yearAt].value, p[yearAt].digits, fs);
    // Checked before narrowing to quint16, where 65537 would turn into 1. The remaining checks on
    // the date are left to TryEncodeDate.
    if (year > 9999 || month > 12 || day > 31)
        return false;
    return TryEncodeDate(quint16(year), quint16(month), quint16(day), result);
}

bool scanAmPm(Scanner& sc, const TFormatSettings& fs, int& which) {
    // which: 0 none, 1 AM, 2 PM
    which = 0;
    // The settings' text goes first and the single letter last; trying "A" before "AM" would leave
    // the "M" unread and fail the end check.
    if (sc.word(fs.TimeAMString) || sc.word(QStringLiteral("AM")) || sc.word(QStringLiteral("A")))
        which = 1;
    else if (sc.word(fs.TimePMString) || sc.word(QStringLiteral("PM")) ||
             sc.word(QStringLiteral("P")))
        which = 2;
    return which != 0;
}

bool scanTime(Scanner& sc, const TFormatSettings& fs, TDateTime& result) {
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!sc.number(hour, digits))
        return false;
    bool hasMinutes = false;
    if (sc.character(fs.TimeSeparator)) {
        if (!sc.number(minute, digits))
            return false;
        hasMinutes = true;
        if (sc.character(fs.TimeSeparator)) {
            if (!sc.number(second, digits))
                return false;
            // A fraction is read only after seconds. '.' is accepted besides the settings' decimal
            // separator.
            if (sc.character(fs.DecimalSeparator) || sc.character(u'.')) {
                if (!sc.number(msec, digits) || digits > 3)
                    return false;
                // Scales by digits written, leading zeros included: ".5" gives 500 and ".05" gives
                // 50. More than three digits were refused above.
                for (int d = digits; d < 3; ++d)
                    msec *= 10; // ".5" is half a second
            }
        }
    }
    int ampm = 0;
    scanAmPm(sc, fs, ampm);
    // A bare number is not a time: "15" fails, while "3 PM" is accepted without minutes.
    if (!hasMinutes && ampm == 0)
        return false;
    if (ampm != 0) {
        if (hour < 1 || hour > 12)
            return false;
        // 12 AM becomes 0 and 12 PM goes through 0 back to 12. Hour 0 or 13 with a marker has
        // already been refused.
        hour %= 12;
        if (ampm == 2)
            hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    return TryEncodeTime(quint16(hour), quint16(minute), quint16(second), quint16(msec), result);
}

TDateTime combine(TDateTime date, TDateTime time) {
    // In a negative TDateTime the fraction still counts forward from midnight, so the time must
    // grow away from zero: day -1 at 06:00 is -1.25, not -0.75.
    return date < 0 ? date - time : date + time;
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime dt) {
    return FormatDateTime(pattern, dt, FormatSettings());
}

QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs) {
    // parts must stay a named local, because the writer refers to it until write returns.
    const DateParts parts = partsOf(dt);
    DateTimeWriter writer(parts, fs);
    // An empty pattern is the general form ("c").
    return writer.write(pattern.isEmpty() ? QStringLiteral("c") : pattern);
}

QString DateToStr(TDateTime dt) {
    return DateToStr(dt, FormatSettings());
}

QString DateToStr(TDateTime dt, const TFormatSettings& fs) {
    // Five d's stand for ShortDateFormat, so the settings' format is written one level down and
    // may itself name one more.
    return FormatDateTime(QStringLiteral("ddddd"), dt, fs);
}

QString TimeToStr(TDateTime dt) {
    return TimeToStr(dt, FormatSettings());
}

QString TimeToStr(TDateTime dt, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("tt"), dt, fs);
}

QString DateTimeToStr(TDateTime dt) {
    return DateTimeToStr(dt, FormatSettings());
}

QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs) {
    return FormatDateTime(QStringLiteral("c"), dt, fs);
}

bool TryStrToDate(const QString& text, TDateTime& value) {
    return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text);
    TDateTime date = 0;
    // scanDate stops after the date, so the end check is what refuses trailing text such as a
    // time. value keeps its old content on failure.
    if (!scanDate(sc, fs, date) || !sc.atEnd())
        return false;
    value = date;
    return true;
}

bool TryStrToTime(const QString& text, TDateTime& value) {
    return TryStrToTime(text, value, FormatSettings());
}

bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text);
    TDateTime time = 0;
    // Trailing text after the time is refused here, and value is untouched unless the whole text
    // was read.
    if (!scanTime(sc, fs, time) || !sc.atEnd())
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value) {
    return TryStrToDateTime(text, value, FormatSettings());
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs) {
    Scanner sc(text);
    TDateTime date = 0;
    // The date goes first because both kinds start with a number. "15:30" fails at the date
    // separator, provided that is not ':', and is then read again from the start as a time.
    if (scanDate(sc, fs, date)) {
        if (sc.atEnd()) {
            value = date;
            return true;
        }
        TDateTime time = 0;
        // Once a date has been read, the rest must be a complete time; there is no second attempt
        // at reading the whole text as a time.
        if (!scanTime(sc, fs, time) || !sc.atEnd())
            return false;
        value = combine(date, time);
        return true;
    }
    // A time alone is a time on day 0.
    return TryStrToTime(text, value, fs);
}

TDateTime StrToDate(const QString& text) {
    return StrToDate(text, FormatSettings());
}

TDateTime StrToDate(const QString& text, const TFormatSettings& fs) {
    TDateTime value = 0;
    // The local value reaches the caller only after a successful read; a failure leaves through
    // the exception with the rejected text in its message.
    if (!TryStrToDate(text, value, fs))
        throw EConvertError(QStringLiteral("'%1' no es una fecha válida").arg(text));
    return value;
}

TDateTime StrToTime(const QString& text) {
    return StrToTime(text, FormatSettings());
}

TDateTime StrToTime(const QString& text, const TFormatSettings& fs) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value, fs))
        throw EConvertError(QStringLiteral("'%1' no es una hora válida").arg(text));
    return value;
}

TDateTime StrToDateTime(const QString& text) {
    return StrToDateTime(text, FormatSettings());
}

TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value, fs))
        throw EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(text));
    return value;
}

TDateTime StrToDateDef(const QString& text, TDateTime def) {
    TDateTime value = 0;
    // Reads with the process-wide settings. Only def distinguishes a failure, so pass a value that
    // cannot be a real date if the caller must tell them apart.
    return TryStrToDate(text, value) ? value : def;
}

} // namespace rtl

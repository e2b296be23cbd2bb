/*
 * Packs calendar and clock parts into a day-count double and unpacks them again. Encoding checks
 * the parts, counts days from year 1 and shifts the count to the 1899 epoch; decoding goes through
 * splitMilliseconds and then reverses that count. The throwing encoders are thin wrappers over the
 * Try forms. DateOf and TimeOf instead cut the double directly, without rounding to milliseconds.
 */
#include "rtl/DateTime.h"

#include "rtl/Exceptions.h"

#include <QDateTime>
#include <cmath>

namespace rtl {

namespace {

constexpr qint64 kMSecsPerDay = 86400000;
// Days from 1 Jan 0001 (day 1) to 30 Dec 1899 (day 0 of TDateTime).
constexpr qint64 kDateDelta = 693594;

// Row 0 is for common years, row 1 for leap years. Column 0 is padding so that months index from
// 1.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

qint64 daysSinceYearOne(int year, int month, int day) {
    // Only full years before this one add leap days, hence year - 1; the current year's leap day
    // comes from the table row. For 30 Dec 1899 this gives 693230 + 334 + 30 = 693594, which is
    // kDateDelta.
    const qint64 y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[IsLeapYear(year)][month] + day;
}

// Splits a date-time into its signed day count and the milliseconds of the day.
// The platform rounds the whole value to milliseconds first, so 23:59:59.9996
// reads as the next day's midnight.
void splitMilliseconds(TDateTime dt, qint64& day, qint64& msOfDay) {
    // NaN and infinity must be stopped here, since llround has no defined result for them.
    if (!std::isfinite(dt) || std::fabs(dt) > 2958466.0 + 1) {
        throw EConvertError(
            QStringLiteral("El valor %1 no es una fecha y hora válida").arg(dt, 0, 'g', 15));
    }
    // Rounding works on the magnitude and the sign goes back on the day alone, because the
    // fraction counts forward even before the epoch. So -1.25 gives day -1 and 21600000 ms: 29 Dec
    // 1899, 06:00.
    const qint64 total = std::llround(std::fabs(dt) * double(kMSecsPerDay));
    day = total / kMSecsPerDay;
    msOfDay = total % kMSecsPerDay;
    if (dt < 0)
        day = -day;
}

// Civil date of a day count where 1 Jan 0001 is day 1.
void civilFromDays(qint64 days, quint16& year, quint16& month, quint16& day) {
    // Days before 1 Jan 0001 have no civil date here and read as 0/0/0.
    if (days <= 0) {
        year = month = day = 0;
        return;
    }
    qint64 n = days - 1;
    const qint64 n400 = n / 146097;
    n %= 146097;
    qint64 n100 = n / 36524;
    // A 400-year cycle is one day longer than four centuries of 36524 days, so its last day
    // divides to 4. Day 146097 has n = 146096; without the clamp it would fall in year 401 and not
    // on 31 Dec 400.
    if (n100 == 4)
        n100 = 3; // last day of a 400-year cycle
    n -= n100 * 36524;
    const qint64 n4 = n / 1461;
    n %= 1461;
    qint64 n1 = n / 365;
    // The same overrun happens within four years: day 1460 of 1461 divides to 4 but still belongs
    // to the fourth year.
    if (n1 == 4)
        n1 = 3; // last day of a leap year
    n -= n1 * 365;
    year = quint16(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    const bool leap = IsLeapYear(year);
    int m = 1;
    while (m < 12 && n >= kDaysBeforeMonth[leap][m + 1])
        ++m;
    month = quint16(m);
    day = quint16(n - kDaysBeforeMonth[leap][m] + 1);
}

} // namespace

bool IsLeapYear(quint16 year) {
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

quint16 DaysInAMonth(quint16 year, quint16 month) {
    if (month < 1 || month > 12)
        return 0;
    const bool leap = IsLeapYear(year);
    // December has no following column, so the year's length stands in for it. February of a leap
    // year gives 60 - 31 = 29.
    const int next = month == 12 ? (leap ? 366 : 365) : kDaysBeforeMonth[leap][month + 1];
    return quint16(next - kDaysBeforeMonth[leap][month]);
}

bool TryEncodeDate(quint16 year, quint16 month, quint16 day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month))
        return false;
    // Result is written only once every part has passed. 1 Jan 1900 gives 693596 - 693594 = 2.
    result = TDateTime(daysSinceYearOne(year, month, day) - kDateDelta);
    return true;
}

TDateTime EncodeDate(quint16 year, quint16 month, quint16 day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) {
        throw EConvertError(QStringLiteral("Fecha no válida: día %1, mes %2, año %3")
                                .arg(day)
                                .arg(month)
                                .arg(year));
    }
    return result;
}

void DecodeDate(TDateTime dt, quint16& year, quint16& month, quint16& day) {
    qint64 days = 0;
    qint64 ms = 0;
    splitMilliseconds(dt, days, ms);
    civilFromDays(days + kDateDelta, year, month, day);
}

bool TryEncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec, TDateTime& result) {
    if (hour > 23 || min > 59 || sec > 59 || msec > 999)
        return false;
    // With the limits above, the result stays below one day, so it can be joined to a date without
    // changing the day. 06:00 gives 21600000 / 86400000 = 0.25.
    const qint64 ms = ((qint64(hour) * 60 + min) * 60 + sec) * 1000 + msec;
    result = double(ms) / double(kMSecsPerDay);
    return true;
}

TDateTime EncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result)) {
        throw EConvertError(QStringLiteral("Hora no válida: %1:%2:%3.%4")
                                .arg(hour, 2, 10, QChar(u'0'))
                                .arg(min, 2, 10, QChar(u'0'))
                                .arg(sec, 2, 10, QChar(u'0'))
                                .arg(msec, 3, 10, QChar(u'0')));
    }
    return result;
}

void DecodeTime(TDateTime dt, quint16& hour, quint16& min, quint16& sec, quint16& msec) {
    qint64 days = 0;
    qint64 ms = 0;
    splitMilliseconds(dt, days, ms);
    msec = quint16(ms % 1000);
    ms /= 1000;
    sec = quint16(ms % 60);
    ms /= 60;
    min = quint16(ms % 60);
    hour = quint16(ms / 60);
}

void DecodeDateTime(TDateTime dt, quint16& year, quint16& month, quint16& day, quint16& hour,
                    quint16& min, quint16& sec, quint16& msec) {
    // Both calls round the same way, so a time that rounds up to midnight comes with the next
    // day's date.
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

TDateTime EncodeDateTime(quint16 year, quint16 month, quint16 day, quint16 hour, quint16 min,
                         quint16 sec, quint16 msec) {
    const TDateTime date = EncodeDate(year, month, day);
    const TDateTime time = EncodeTime(hour, min, sec, msec);
    // Before the epoch the time still counts forward from midnight.
    return date < 0 ? date - time : date + time;
}

TDateTime Now() {
    // The local clock is read once, so date and time belong to the same instant even at midnight.
    // Separate calls to Date and Time do not give that guarantee.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return EncodeDateTime(quint16(d.year()), quint16(d.month()), quint16(d.day()),
                          quint16(t.hour()), quint16(t.minute()), quint16(t.second()),
                          quint16(t.msec()));
}

TDateTime Date() {
    return DateOf(Now());
}

TDateTime Time() {
    return TimeOf(Now());
}

int DayOfWeek(TDateTime dt) {
    qint64 days = 0;
    qint64 ms = 0;
    splitMilliseconds(dt, days, ms);
    const qint64 n = days + kDateDelta; // 1 Jan 0001 (day 1) was a Monday
    // Adding 7 keeps the remainder non-negative for days before year 1. 30 Dec 1899 has 693594 % 7
    // = 6, which gives 7, Saturday.
    return int(((n % 7) + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime dt) {
    return std::trunc(dt);
}

TDateTime TimeOf(TDateTime dt) {
    // The absolute value turns the -0.25 left from -1.25 into 06:00.
    return std::fabs(dt - std::trunc(dt));
}

TDateTime IncMonth(TDateTime dt, int months) {
    quint16 y = 0, m = 0, d = 0;
    DecodeDate(dt, y, m, d);
    // Months are counted from zero so that division carries the year in both directions: January
    // 2023 less one month is 24275, which gives 2022 and month 12.
    int total = int(y) * 12 + int(m) - 1 + months;
    const int year = total / 12;
    const int month = total % 12 + 1;
    if (year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Fecha fuera de rango al sumar %1 meses").arg(months));
    // The day is cut to the target month's length: 31 Jan 2023 plus one month is 28 Feb 2023.
    const quint16 last = DaysInAMonth(quint16(year), quint16(month));
    const TDateTime date = EncodeDate(quint16(year), quint16(month), qMin<quint16>(d, last));
    const TDateTime time = TimeOf(dt);
    // The sign follows the new date, as the shift may cross the epoch: -1.25 plus one month is 30
    // + 0.25.
    return date < 0 ? date - time : date + time;
}

} // namespace rtl

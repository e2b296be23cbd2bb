/*
 * Checks dates held as days counted from 30 December 1899 with the time as a fraction, first as
 * numbers and then as texts. The numeric half compares encoding and decoding with fixed values and
 * with Qt's calendar. The text half passes its format settings to the calls explicitly, and takes
 * today's year where a missing or two-digit year depends on it. Where a Try function is tested
 * beside its raising twin, both must refuse the same input.
 */
#include "RtlTestSupport.h"

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(EncodeDateTest, CountsDaysFromThePlatformEpoch) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // 30 December is day 0 and 31 December is day 1, so the new year starts at 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    // Days before the epoch are negative. This value and the next are the ends of the supported
    // range, and the calendar walk below runs between them.
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
}

struct BadDate {
    // Kept as int so the table can use plain literals. The test casts them to 16 bits, so a value
    // above 65535 would wrap before it reached the function.
    int year, month, day;
};

class ImpossibleDateTest : public ::testing::TestWithParam<BadDate> {};

TEST_P(ImpossibleDateTest, RaisesConvertErrorWithTheParts) {
    const BadDate& d = GetParam();
    TDateTime out = 0;
    EXPECT_FALSE(TryEncodeDate(quint16(d.year), quint16(d.month), quint16(d.day), out));
    try {
        EncodeDate(quint16(d.year), quint16(d.month), quint16(d.day));
        FAIL() << "accepted " << d.year << "-" << d.month << "-" << d.day;
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QString::number(d.day))) << e.what();
        EXPECT_TRUE(e.Message().startsWith("Fecha no válida")) << e.what();
    }
}

// The first three are 29 February in years that are not leap years. The last cases step just
// outside months 1 to 12, day 1 and years 1 to 9999.
INSTANTIATE_TEST_SUITE_P(Calendar, ImpossibleDateTest,
                         ::testing::Values(BadDate{2100, 2, 29}, BadDate{2023, 2, 29},
                                           BadDate{1900, 2, 29}, BadDate{2024, 4, 31},
                                           BadDate{2024, 13, 1}, BadDate{2024, 0, 1},
                                           BadDate{2024, 1, 0}, BadDate{0, 1, 1},
                                           BadDate{10000, 1, 1}));

TEST(DecodeDateTest, AgreesWithAnIndependentCalendarOverTheWholeRange) {
    const QDate epoch(1899, 12, 30);
    // A step of 997 samples about 3,660 of some 3.65 million days. It shares no factor with 7, so
    // the samples go through all the weekdays.
    for (qint64 day = -693593; day <= 2958465; day += 997) {
        quint16 y = 0, m = 0, d = 0;
        DecodeDate(double(day), y, m, d);
        const QDate expected = epoch.addDays(day);
        ASSERT_EQ(QDate(y, m, d), expected) << day;
        ASSERT_EQ(EncodeDate(y, m, d), double(day));
        // Qt numbers Monday 1 to Sunday 7, while DayOfWeek starts with Sunday as 1. For Sunday 7 %
        // 7 + 1 is 1, and for Tuesday 2 + 1 is 3.
        ASSERT_EQ(DayOfWeek(double(day)), expected.dayOfWeek() % 7 + 1) << day;
    }
}

TEST(DecodeTimeTest, SplitsTheFractionAndRoundsToMilliseconds) {
    quint16 h = 0, n = 0, s = 0, z = 0;
    DecodeTime(0.25, h, n, s, z);
    EXPECT_EQ((std::array<int, 4>{h, n, s, z}), (std::array<int, 4>{6, 0, 0, 0}));
    // The last millisecond of the day must survive the trip through a fraction without rounding
    // up.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ((std::array<int, 4>{h, n, s, z}), (std::array<int, 4>{23, 59, 59, 999}));
    // Just below the next midnight reads as that midnight.
    quint16 y = 0, m = 0, d = 0;
    DecodeDateTime(EncodeDate(2024, 3, 5) + 0.9999999999, y, m, d, h, n, s, z);
    // The time is about 9 microseconds short of midnight, so rounding to milliseconds fills the
    // day. That must carry into the date, giving 6 March at 0 hours and not 5 March at 24.
    EXPECT_EQ(QDate(y, m, d), QDate(2024, 3, 6));
    EXPECT_EQ(h, 0);
}

TEST(DecodeTimeTest, BeforeTheEpochTheTimeStillCountsForward) {
    const TDateTime dt = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    // The fraction is added to the size of the number, not to its signed value: day -1 at 6:00 is
    // -1.25, where a plain sum would give -0.75.
    EXPECT_DOUBLE_EQ(dt, -1.25);
    quint16 y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, z = 0;
    DecodeDateTime(dt, y, m, d, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
}

TEST(EncodeTimeTest, RefusesImpossibleTimes) {
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
}

TEST(CalendarTest, LeapYearsAndMonthLengths) {
    // A century year is a leap year only when 400 divides it, which separates 2000 from 1900 and
    // 2100.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2100, 2), 28);
    EXPECT_EQ(DaysInAMonth(2024, 12), 31);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3); // Tuesday
    EXPECT_EQ(DayOfWeek(0), 7);                      // 30 Dec 1899 was a Saturday
}

TEST(CalendarTest, IncMonthClampsTheDayAndKeepsTheTime) {
    // February 2024 has no day 31, so the result stops at the 29th and does not run into March.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 12, 15)), EncodeDate(2025, 1, 15));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 10) + 0.5), EncodeDate(2024, 2, 10) + 0.5);
}

TEST(ClockTest, NowIsTodayPlusTheTime) {
    const TDateTime now = Now();
    EXPECT_GE(now, Date());
    EXPECT_LT(now, Date() + 1.0);
    quint16 y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    // One day of difference is allowed, since midnight may pass between the two clock readings.
    EXPECT_LE(std::abs(QDate(y, m, d).daysTo(QDate::currentDate())), 1);
}

// ---- Date texts -----------------------------------------------------------------

struct DateTextCase {
    const char* text;
    bool valid;
    // Read only for valid texts; the refused cases just fill it with 0.
    TDateTime expected;
};

class StrToDateTest : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(StrToDateTest, ReadsDatesInTheShortDateOrder) {
    const DateTextCase& c = GetParam();
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    // No case expects -1, so finding it afterwards proves that the value was not written.
    TDateTime value = -1;
    EXPECT_EQ(TryStrToDate(QString::fromUtf8(c.text), value, fs), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(value, c.expected) << c.text;
        EXPECT_EQ(StrToDate(QString::fromUtf8(c.text), fs), c.expected);
    } else {
        EXPECT_EQ(value, -1) << "a refused text must leave the value alone";
        try {
            StrToDate(QString::fromUtf8(c.text), fs);
            FAIL() << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("'%1' no es una fecha válida").arg(QString::fromUtf8(c.text)));
        }
    }
}

// Outer blanks and single digits are accepted. Impossible days, another separator, an empty part,
// trailing characters or a time are refused, and so is a number too large for an int, which must
// not wrap into a valid day.
INSTANTIATE_TEST_SUITE_P(
    Texts, StrToDateTest,
    ::testing::Values(DateTextCase{"05/03/2024", true, EncodeDate(2024, 3, 5)},
                      DateTextCase{" 5/3/2024 ", true, EncodeDate(2024, 3, 5)},
                      DateTextCase{"29/02/2024", true, EncodeDate(2024, 2, 29)},
                      DateTextCase{"31/02/2024", false, 0}, DateTextCase{"29/02/2100", false, 0},
                      DateTextCase{"00/01/2024", false, 0}, DateTextCase{"01/13/2024", false, 0},
                      DateTextCase{"abc", false, 0}, DateTextCase{"", false, 0},
                      DateTextCase{"05-03-2024", false, 0}, DateTextCase{"05/03/2024x", false, 0},
                      DateTextCase{"05/03/2024 10:30", false, 0},
                      DateTextCase{"99999999999/1/1", false, 0},
                      DateTextCase{"/03/2024", false, 0}));

TEST(StrToDateOrderTest, TwoDigitYearsAndMissingYears) {
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    const int year = QDate::currentDate().year();
    // A date without a year takes the current one.
    EXPECT_EQ(StrToDate("05/03", fs), EncodeDate(quint16(year), 3, 5));
    quint16 y = 0, m = 0, d = 0;
    DecodeDate(StrToDate("05/03/24", fs), y, m, d);
    EXPECT_EQ(y, 2024);
    // The century window keeps a two-digit year within 50 years back of today.
    DecodeDate(StrToDate(QStringLiteral("01/01/%1").arg((year - 60) % 100, 2, 10, QChar(u'0')), fs),
               y, m, d);
    // In 2024, for example, the text ends in 64. 1964 lies 60 years back, outside the window, so
    // the year read is 2064, which is 2024 + 40.
    EXPECT_EQ(y, year + 40);
}

TEST(StrToDateOrderTest, FollowsMonthFirstAndYearFirstFormats) {
    TFormatSettings fs = rtltest::DayMonthYearSettings();
    fs.ShortDateFormat = "mm/dd/yyyy";
    // The order of the parts comes from the format: the same 5 March is now written month first.
    EXPECT_EQ(StrToDate("03/05/2024", fs), EncodeDate(2024, 3, 5));
    fs.ShortDateFormat = "yyyy-mm-dd";
    fs.DateSeparator = u'-';
    EXPECT_EQ(StrToDate("2024-03-05", fs), EncodeDate(2024, 3, 5));
    TDateTime unused = 0;
    EXPECT_FALSE(TryStrToDate("05/03/2024", unused, fs));
}

TEST(StrToDateOrderTest, ReadsBackWhatAServerFormatWrites) {
    // The session start replaces only the short date format: its own
    // separator and month names must read back.
    struct ServerFormat {
        const char* format;
        const char* text;
    };
    for (const ServerFormat& f :
         {ServerFormat{"yyyy-mm-dd", "2024-03-05"}, ServerFormat{"dd.mm.yyyy", "05.03.2024"},
          ServerFormat{"dd-mmm-yyyy", "05-mar-2024"}, ServerFormat{"dd mm yyyy", "05 03 2024"},
          ServerFormat{"mmm/dd/yyyy", "MAR/05/2024"}}) {
        TFormatSettings fs = rtltest::DayMonthYearSettings();
        fs.ShortDateFormat = QString::fromUtf8(f.format);
        const TDateTime day = EncodeDate(2024, 3, 5);
        const QString written = DateToStr(day, fs);
        // Month names are written in small letters, so the expected text is lowered. The
        // upper-case MAR is still read back below, which shows that reading ignores case.
        EXPECT_EQ(written, QString::fromUtf8(f.text).toLower()) << f.format;
        TDateTime back = 0;
        EXPECT_TRUE(TryStrToDate(QString::fromUtf8(f.text), back, fs)) << f.format;
        EXPECT_EQ(back, day) << f.format;
        // The function's own output must read back as well, not just the sample text.
        EXPECT_TRUE(TryStrToDate(written, back, fs)) << f.format << " " << written.toStdString();
        EXPECT_EQ(back, day) << f.format;
    }
    TFormatSettings fs = rtltest::DayMonthYearSettings();
    TDateTime unused = 0;
    // In this day-first format the name stands in the day's place.
    EXPECT_FALSE(TryStrToDate("mar/03/2024", unused, fs)) << "a name only stands for a month";
}

TEST(StrToDateTimeTest, DateWithAndWithoutTime) {
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    const TDateTime day = EncodeDate(2024, 3, 5);
    EXPECT_EQ(StrToDateTime("05/03/2024", fs), day);
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 10:30", fs), day + EncodeTime(10, 30, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 10:30:15", fs), day + EncodeTime(10, 30, 15, 0));
    // Digits after the point are a fraction of a second: .5 is 500 milliseconds, not 5.
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 10:30:15.5", fs), day + EncodeTime(10, 30, 15, 500));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 10:30 p.m.", fs), day + EncodeTime(22, 30, 0, 0));
    // 12 AM is midnight, so it adds nothing to the day.
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 12:00 AM", fs), day);
    // A time alone gives just the fraction, with no date added.
    EXPECT_DOUBLE_EQ(StrToDateTime("10:30", fs), EncodeTime(10, 30, 0, 0));
    // An hour without minutes is accepted when a marker follows; the bare "10" is refused in the
    // last test.
    EXPECT_DOUBLE_EQ(StrToTime("7 PM", fs), EncodeTime(19, 0, 0, 0));
}

TEST(StrToDateTimeTest, RoundTripsDateTimeToStr) {
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    // The cases cover a date with no time, the last second of a year, and a day before the epoch,
    // where the value is negative.
    for (const TDateTime dt : {EncodeDate(2024, 3, 5), EncodeDateTime(1999, 12, 31, 23, 59, 59, 0),
                               EncodeDateTime(1850, 1, 2, 0, 0, 1, 0)})
        EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(dt, fs), fs), dt);
}

TEST(StrToDateTimeTest, BadTextsRaiseConvertError) {
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    // Besides impossible hours and minutes, this covers an hour without minutes or marker, an
    // unknown marker, and an hour above 12 combined with PM.
    for (const char* text : {"05/03/2024 25:00", "05/03/2024 10:61", "05/03/2024 10", "10", "x",
                             "05/03/2024 10:30 xx", "13:00 PM", ""}) {
        TDateTime value = 0;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(text), value, fs)) << text;
        EXPECT_THROW(StrToDateTime(QString::fromUtf8(text), fs), EConvertError) << text;
    }
}

} // namespace

/*
 * Checks how a date and time become text, with fixed settings passed in so that the machine's
 * locale cannot change the result. The table runs one sample moment through many patterns. Later
 * tests vary the separators, the twelve-hour clock and the short date format. The last group
 * builds settings from a locale name and refills the process-wide settings, which are shared
 * state, so tests that touch them first create a scoped settings object.
 */
#include "RtlTestSupport.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct DatePatternCase {
    const char* pattern;
    const char* expected;
};

// Tuesday 5 March 2024, 14:07:09.045.
TDateTime SampleMoment() {
    return EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
}

class FormatDateTimeTest : public ::testing::TestWithParam<DatePatternCase> {};

// The pattern is added to the failure text because every row shares this body and the same moment.
TEST_P(FormatDateTimeTest, WritesEachSpecifier) {
    const DatePatternCase& c = GetParam();
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), SampleMoment(),
                             rtltest::DayMonthYearSettings()),
              QString::fromUtf8(c.expected))
        << c.pattern;
}

// Specifiers match in either case, and text in single or double quotes is copied without them.
// Both "ddd" and "mmm" give "mar" here, since martes and marzo shorten alike. "ampm" takes its
// text from the settings ("p.m."), while "am/pm", "AM/PM" and "a/p" write the pattern's own
// letters.
INSTANTIATE_TEST_SUITE_P(
    Specifiers, FormatDateTimeTest,
    ::testing::Values(
        DatePatternCase{"dd/mm/yyyy", "05/03/2024"}, DatePatternCase{"d/m/yy", "5/3/24"},
        DatePatternCase{"DD/MM/YYYY", "05/03/2024"}, DatePatternCase{"yyyymmdd", "20240305"},
        DatePatternCase{"mm/dd/yyyy hh:nn:ss", "03/05/2024 14:07:09"},
        DatePatternCase{"yyyy-mm-dd hh:mm:ss.zzz", "2024-03-05 14:07:09.045"},
        // "mm" right after an hour means minutes, also across a separator.
        DatePatternCase{"hh:mm", "14:07"}, DatePatternCase{"h mm", "14 07"},
        DatePatternCase{"mm hh", "03 14"}, DatePatternCase{"HH:MM", "14:07"},
        DatePatternCase{"h:n:s.z", "14:7:9.45"}, DatePatternCase{"ddd dddd", "mar martes"},
        DatePatternCase{"mmm mmmm", "mar marzo"},
        DatePatternCase{"dddd d 'de' mmmm 'de' yyyy", "martes 5 de marzo de 2024"},
        DatePatternCase{"\"Hoy es\" dd", "Hoy es 05"}, DatePatternCase{"h:nn ampm", "2:07 p.m."},
        DatePatternCase{"hh:nn am/pm", "02:07 pm"}, DatePatternCase{"hh:nn AM/PM", "02:07 PM"},
        DatePatternCase{"h a/p", "2 p"}, DatePatternCase{"c", "05/03/2024 14:07:09"},
        DatePatternCase{"ddddd", "05/03/2024"}, DatePatternCase{"t | tt", "14:07 | 14:07:09"},
        DatePatternCase{"#dd#", "#05#"}));

// Slash and colon in a pattern are placeholders, so "dd/mm/yyyy hh:nn" gives 05-03-2024 14.07 once
// the settings hold '-' and '.'.
TEST(FormatDateTimeSettings, SlashAndColonUseTheSettingsSeparators) {
    TFormatSettings fs = rtltest::DayMonthYearSettings();
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", SampleMoment(), fs), "05-03-2024 14.07");
}

// Hour 0 and hour 12 both show as 12 on this clock, so a plain remainder by 12, which gives 0,
// would be wrong for both.
TEST(FormatDateTimeSettings, TwelveHourClockAtMidnightAndNoon) {
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(0, 0, 0, 0), fs), "12 am");
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(12, 0, 0, 0), fs), "12 pm");
}

TEST(DateTimeToStrTest, LeavesTheTimeOutOnlyAtExactMidnight) {
    rtltest::ScopedFormatSettings scoped(rtltest::DayMonthYearSettings());
    const TDateTime day = EncodeDate(2024, 3, 5);
    EXPECT_EQ(DateTimeToStr(day), "05/03/2024");
    // One millisecond past midnight leaves a nonzero day fraction, so the time is written although
    // it reads 00:00:00.
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(0, 0, 0, 1)), "05/03/2024 00:00:00");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(10, 30, 0, 0)), "05/03/2024 10:30:00");
    // The fraction is part of a day: 0.75 of 24 hours is 18:00. DateToStr ignores it and TimeToStr
    // ignores the whole days.
    EXPECT_EQ(DateToStr(day + 0.75), "05/03/2024");
    EXPECT_EQ(TimeToStr(day + 0.75), "18:00:00");
}

TEST(DateTimeToStrTest, FollowsAChangedShortDateFormat) {
    TFormatSettings fs = rtltest::DayMonthYearSettings();
    fs.ShortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), fs), "2024/03/05");
}

} // namespace

namespace {

// Qt writes months as 'M' and minutes as 'm', while the patterns here use 'm' for months and 'n'
// for minutes, so a locale's patterns must be translated before use.
TEST(LocaleSettingsTest, QtPatternsBecomeThePlatformsPatterns) {
    const TFormatSettings fs = FormatSettingsFromLocale("es_CO");
    EXPECT_FALSE(fs.ShortDateFormat.contains(u'M')) << fs.ShortDateFormat.toStdString();
    EXPECT_TRUE(fs.ShortDateFormat.contains(u'm'));
    EXPECT_TRUE(fs.LongTimeFormat.contains(u'n')) << "minutes are 'n' here";
    EXPECT_EQ(fs.DecimalSeparator, u',');
    EXPECT_EQ(fs.LongMonthNames[2], "marzo");
    EXPECT_EQ(FormatDateTime(fs.LongTimeFormat, EncodeTime(14, 7, 9, 0), fs).contains("07"), true);
    // Whatever the locale writes, its own short date reads back.
    const TDateTime day = EncodeDate(2024, 3, 5);
    EXPECT_EQ(StrToDate(DateToStr(day, fs), fs), day);
}

TEST(LocaleSettingsTest, ResetRefillsTheProcessSettings) {
    rtltest::ScopedFormatSettings scoped(rtltest::CommaDecimalSettings());
    // "yyyy" is a mark that a real short date format would not equal, so its absence afterwards
    // shows that the reset replaced the field.
    FormatSettings().ShortDateFormat = "yyyy";
    ResetFormatSettingsFromLocale();
    EXPECT_NE(FormatSettings().ShortDateFormat, "yyyy");
}

} // namespace

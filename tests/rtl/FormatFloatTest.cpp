/*
 * Checks how floating-point values become text, either through a pattern or in the general form
 * with fifteen significant digits. Two tables feed one parameterized test each, with fixed
 * settings passed in so the process locale plays no part. Separate tests cover other separators,
 * the process-wide default, and input that no pattern can show normally, such as NaN, infinities,
 * huge values and malformed patterns.
 */
#include "RtlTestSupport.h"

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

// Pattern and value both go into the failure text, because many rows share a pattern and differ in
// the value alone.
TEST_P(FormatFloatTest, WritesThePatternAsThePlatformDoes) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value, rtltest::DayMonthYearSettings()),
              QString::fromUtf8(c.expected))
        << "pattern " << c.pattern << " value " << c.value;
}

// The section is chosen after rounding: 0.2 under "0;;'nada'" rounds to 0 and takes the zero
// section, and -0.04 under "0.0;-0.0" becomes 0.0 without a sign. In the rounding rows, 0.125 is
// exact in binary, a true tie, and goes away from zero to 0.13, while 1.005 is stored slightly
// below its decimal form and gives 1.00. "E+00" writes the exponent's sign even when positive,
// "E-0" only when negative.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFloatTest,
    ::testing::Values(
        // "0": whole number, half away from zero, no grouping.
        FloatCase{"0", 2.5, "3"}, FloatCase{"0", -2.5, "-3"}, FloatCase{"0", 3.5, "4"},
        FloatCase{"0", 0.4, "0"}, FloatCase{"0", -0.4, "0"}, FloatCase{"0", 1234567.5, "1234568"},
        FloatCase{"0", 0, "0"},
        // Optional decimals.
        FloatCase{"0.####", 1.5, "1.5"}, FloatCase{"0.####", 2, "2"},
        FloatCase{"0.####", 3.14159265, "3.1416"}, FloatCase{"0.####", 0.00001, "0"},
        // '%' is a literal: no scaling.
        FloatCase{"#,##.0%", 4, "4.0%"}, FloatCase{"#,##.0%", 1234.56, "1,234.6%"},
        // All-'#' whole part: zero shows no digits before the point.
        FloatCase{"###,###,###.00", 0, ".00"},
        FloatCase{"###,###,###.00", 1234567.891, "1,234,567.89"},
        FloatCase{"###,###,###.00", -1234.5, "-1,234.50"},
        // Minimum digits from the first '0'.
        FloatCase{"00#", 5, "005"}, FloatCase{"00#", 99, "099"}, FloatCase{"00#", 0, "000"},
        FloatCase{"00#", 1234, "1234"}, FloatCase{"#0#", 7, "07"},
        // Rounding is decided on the true binary value.
        FloatCase{"0.00", 1.005, "1.00"}, FloatCase{"0.00", 0.125, "0.13"},
        FloatCase{"0.00", -0.125, "-0.13"}, FloatCase{"0.00", 9.995, "9.99"},
        FloatCase{"0.00", 99.999, "100.00"},
        // Sections: positive;negative;zero.
        FloatCase{"#,##0.00;(#,##0.00);'cero'", -1234.5, "(1,234.50)"},
        FloatCase{"#,##0.00;(#,##0.00);'cero'", 0, "cero"},
        FloatCase{"#,##0.00;(#,##0.00);'cero'", 1, "1.00"}, FloatCase{"0;;'nada'", 0.2, "nada"},
        FloatCase{"0.0;-0.0", -0.04, "0.0"},
        // Literals, quoted or not.
        FloatCase{"'$ '#,##0", 1234, "$ 1,234"}, FloatCase{"\"No. \"000", 7, "No. 007"},
        FloatCase{"0 kg", 12.3, "12 kg"},
        // Scientific.
        FloatCase{"0.00E+00", 1234.5, "1.23E+03"}, FloatCase{"0.00E+00", 0.000123, "1.23E-04"},
        FloatCase{"0.0E-0", 1500, "1.5E3"}, FloatCase{"0.00E+00", 0, "0.00E+00"},
        // Empty pattern: general form.
        FloatCase{"", 1234.5, "1234.5"}));

TEST(FormatFloatSettings, UsesTheGivenSeparators) {
    const TFormatSettings fs = rtltest::CommaDecimalSettings();
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, fs), "1.234,50");
    EXPECT_EQ(FormatFloat("0.##", 0.5, fs), "0,5");
}

// No settings are passed, so the comma in the result can come only from the process settings. The
// value 2.25 is exact in binary, so the tie rounds away from zero to 2,3.
TEST(FormatFloatSettings, DefaultsToTheProcessSettings) {
    rtltest::ScopedFormatSettings scoped(rtltest::CommaDecimalSettings());
    EXPECT_EQ(FormatFloat("0.0", 2.25), "2,3");
}

TEST(FormatFloatEdges, NonFiniteAndHugeValuesNeverCrash) {
    const TFormatSettings fs = rtltest::DayMonthYearSettings();
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), fs), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity(), fs), "-INF");
    // A whole part this large leaves the pattern and falls back to the general form with an
    // exponent.
    EXPECT_EQ(FormatFloat("0", 1e20, fs), "1E20");
    // An unclosed quote runs to the end of the pattern, and without a digit placeholder the value
    // itself is not written.
    EXPECT_EQ(FormatFloat("'abierto", 5, fs), "abierto");
    // The section for positive values is empty here while others follow it, and the result is
    // empty text, unlike a wholly empty pattern, which gives the general form.
    EXPECT_EQ(FormatFloat(";;;", 5, fs), "");
}

struct GeneralCase {
    double value;
    const char* expected;
};

class FloatToStrTest : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FloatToStrTest, FifteenSignificantDigits) {
    EXPECT_EQ(FloatToStr(GetParam().value, rtltest::DayMonthYearSettings()),
              QString::fromUtf8(GetParam().expected));
}

// Fifteen digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and prints 0.3. The
// exponent form starts where the whole part would need sixteen digits, so 123456789012345 stays
// plain and 1e15 becomes 1E15. On the small side 0.0001 stays plain and 0.00001 becomes 1E-5.
INSTANTIATE_TEST_SUITE_P(General, FloatToStrTest,
                         ::testing::Values(GeneralCase{1234.5, "1234.5"},
                                           GeneralCase{0.1 + 0.2, "0.3"},
                                           GeneralCase{1.0 / 3.0, "0.333333333333333"},
                                           GeneralCase{-1.5, "-1.5"}, GeneralCase{0, "0"},
                                           GeneralCase{123456789012345.0, "123456789012345"},
                                           GeneralCase{1e15, "1E15"}, GeneralCase{0.0001, "0.0001"},
                                           GeneralCase{0.00001, "1E-5"},
                                           GeneralCase{1.5e-7, "1.5E-7"}, GeneralCase{100, "100"}));

TEST(FloatToStrSettings, WritesTheDecimalSeparatorOfTheSettings) {
    EXPECT_EQ(FloatToStr(1234.5, rtltest::CommaDecimalSettings()), "1234,5");
}

} // namespace

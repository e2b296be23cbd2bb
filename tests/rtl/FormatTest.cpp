/*
 * Checks Format, which fills the directives of a pattern from a list of variant arguments. One
 * table pairs a format and its arguments with the expected text. The other holds formats that do
 * not fit their arguments, and each of those must raise EConvertError. Good rows use fixed
 * settings so that grouping, decimals and the currency sign do not depend on the machine.
 */
#include "RtlTestSupport.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct FormatCase {
    const char* format;
    VariantList args;
    const char* expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FormatsEachDirective) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args, rtltest::DayMonthYearSettings()),
              QString::fromUtf8(c.expected))
        << c.format;
}

// Precision means different things: least digits for %d and %x, decimals for %f and %n, and a cut
// for %s, so "%.2s" of abc is ab. An index moves the running position: in "%1:s %0:s %s" the last
// directive follows argument 0 and takes argument 1, giving b a b. A star takes the width from the
// list, so {4, 7} writes 7 in four columns. %u shows -1 as 32 unsigned bits.
INSTANTIATE_TEST_SUITE_P(
    Directives, FormatTest,
    ::testing::Values(
        FormatCase{"%d", {42}, "42"}, FormatCase{"%d", {qint64(-9000000000LL)}, "-9000000000"},
        FormatCase{"%.3d", {7}, "007"}, FormatCase{"%.3d", {1000}, "1000"},
        FormatCase{"%.3d", {-7}, "-007"}, FormatCase{"%5d|", {42}, "   42|"},
        FormatCase{"%-5d|", {42}, "42   |"}, FormatCase{"%2.2n", {1234.5}, "1,234.50"},
        FormatCase{"%2.2n", {0.5}, "0.50"}, FormatCase{"%n", {1234567}, "1,234,567.00"},
        FormatCase{"%g", {0.5}, "0.5"}, FormatCase{"%g", {1e20}, "1E20"},
        FormatCase{"%g", {100}, "100"}, FormatCase{"%f", {3.14159}, "3.14"},
        FormatCase{"%.4f", {2.5}, "2.5000"}, FormatCase{"%.0f", {2.5}, "3"},
        FormatCase{"%s", {"abc"}, "abc"}, FormatCase{"%5s|", {"abc"}, "  abc|"},
        FormatCase{"%-5s|", {"abc"}, "abc  |"}, FormatCase{"%.2s", {"abc"}, "ab"},
        FormatCase{"%s", {12}, "12"}, FormatCase{"[%s]", {Variant::Null()}, "[]"},
        FormatCase{"%x", {255}, "FF"}, FormatCase{"%.4x", {255}, "00FF"},
        FormatCase{"%u", {-1}, "4294967295"}, FormatCase{"%m", {1234.5}, "$1,234.50"},
        FormatCase{"%e", {1234.5}, "1.23450000000000E+003"},
        FormatCase{"%1:s %0:s %s", {"a", "b"}, "b a b"}, FormatCase{"100%%", {}, "100%"},
        FormatCase{"%*d", {4, 7}, "   7"},
        FormatCase{"%d", {quint64(18446744073709551615ull)}, "18446744073709551615"},
        FormatCase{"No se ha asignado el parámetro %d de la consulta %s",
                   {2, "QryNmEntid"},
                   "No se ha asignado el parámetro 2 de la consulta QryNmEntid"},
        FormatCase{
            "%s%s_%s%s", {"C:\\Tmp\\", "Export", "001", ".txt"}, "C:\\Tmp\\Export_001.txt"}));

struct BadFormatCase {
    const char* format;
    VariantList args;
};

class BadFormatTest : public ::testing::TestWithParam<BadFormatCase> {};

// The message must contain the format text itself, since that is what lets a reader of a log find
// the failing call.
TEST_P(BadFormatTest, RaisesConvertErrorNamingTheFormat) {
    const BadFormatCase& c = GetParam();
    try {
        Format(QString::fromUtf8(c.format), c.args);
        // Reached only when Format did not throw. FAIL records the failure and returns; it throws
        // nothing the handler below could catch.
        FAIL() << "no failure for " << c.format;
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.format))) << e.what();
    }
}

// Numbers convert one way: the floating directives take an integer, but %d refuses 1.5 and %f
// refuses the text "1.5". Also refused are an index past the list, a missing argument, an unknown
// letter, a lone '%' at the end, and a star width that is text or as large as 1000000.
INSTANTIATE_TEST_SUITE_P(Mismatches, BadFormatTest,
                         ::testing::Values(BadFormatCase{"%d", {"x"}}, BadFormatCase{"%d", {1.5}},
                                           BadFormatCase{"%d", {}}, BadFormatCase{"%s %s", {"a"}},
                                           BadFormatCase{"%z", {1}}, BadFormatCase{"abc %", {1}},
                                           BadFormatCase{"%f", {"1.5"}}, BadFormatCase{"%5:d", {1}},
                                           BadFormatCase{"%*d", {"x", 1}},
                                           BadFormatCase{"%*d", {1000000, 1}}));

} // namespace

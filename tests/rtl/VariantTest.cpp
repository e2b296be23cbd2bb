/*
 * Fixes the behaviour of Variant: which kind a constructor picks, how values convert, how two
 * values compare and how arrays are indexed and copied. Conversions to and from text follow the
 * process-wide format settings, so the fixtures install day-month-year settings while a test runs.
 * Empty and Null are kept apart throughout: Empty converts like zero or an empty text, while Null
 * refuses to convert. Failures show up as distinct exceptions for bad casts, overflow and bad
 * indexes.
 */
#include "RtlTestSupport.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "rtl/Variant.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

class VariantTest : public ::testing::Test {
protected:
    rtltest::ScopedFormatSettings settings{rtltest::DayMonthYearSettings()};
};

TEST_F(VariantTest, ConstructorsPickTheOleKind) {
    // The casts matter because the C++ argument type selects the kind. An array reports the
    // varArray flag combined with its element kind.
    const std::vector<std::pair<Variant, quint16>> cases = {
        {Variant(), varEmpty},
        {Variant::Null(), varNull},
        {Variant(qint16(1)), varSmallint},
        {Variant(1), varInteger},
        {Variant(qint64(1)), varInt64},
        {Variant(qint8(1)), varShortInt},
        {Variant(quint8(1)), varByte},
        {Variant(quint16(1)), varWord},
        {Variant(1u), varLongWord},
        {Variant(quint64(1)), varUInt64},
        {Variant(1.0f), varSingle},
        {Variant(1.0), varDouble},
        {Variant(true), varBoolean},
        {Variant(QStringLiteral("a")), varUString},
        {Variant("a"), varUString},
        {Variant::FromOleStr("a"), varOleStr},
        {Variant::FromDate(1.5), varDate},
        {Variant::FromCurrency(1.5), varCurrency},
        {Variant::FromDecimal(15, 1), varDecimal},
        {VarArrayOf({1, 2}), quint16(varArray | varVariant)},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].first.vType(), cases[i].second) << "case " << i;
}

TEST_F(VariantTest, TextsConvertUnderTheFormatSettings) {
    EXPECT_EQ(Variant("12").ToInteger(), 12);
    EXPECT_EQ(Variant(" 12").ToInt64(), 12);
    EXPECT_EQ(Variant("2.5").ToInteger(), 2) << "to the nearest, a half to the even one";
    EXPECT_DOUBLE_EQ(Variant("1.5").ToDouble(), 1.5);
    EXPECT_EQ(Variant("05/03/2024").ToDateTime(), EncodeDate(2024, 3, 5));
    // Six hours are a quarter of a day, hence 0.25 added to the date.
    EXPECT_DOUBLE_EQ(Variant("05/03/2024 06:00").ToDateTime(), EncodeDate(2024, 3, 5) + 0.25);
    EXPECT_TRUE(Variant("True").ToBool());
    EXPECT_FALSE(Variant("false").ToBool());
    EXPECT_TRUE(Variant("2").ToBool());
    // Covers the fixture's settings until the end of this test, so the text "1.5" that parsed
    // above is now refused.
    rtltest::ScopedFormatSettings comma(rtltest::CommaDecimalSettings());
    EXPECT_DOUBLE_EQ(Variant("1,5").ToDouble(), 1.5);
    EXPECT_THROW(Variant("1.5").ToDouble(), EVariantTypeCastError);
}

TEST_F(VariantTest, NumbersConvertToTextAndBetweenKinds) {
    EXPECT_EQ(Variant(1.5).ToString(), "1.5");
    EXPECT_EQ(Variant(0.1f).ToString(), "0.1");
    EXPECT_EQ(Variant(-42).ToString(), "-42");
    // The largest unsigned 64-bit value; a detour through a signed integer would print -1.
    EXPECT_EQ(Variant(quint64(18446744073709551615ull)).ToString(), "18446744073709551615");
    EXPECT_EQ(Variant(true).ToString(), "True");
    // True counts as -1 in number form, not 1.
    EXPECT_EQ(Variant(true).ToInteger(), -1);
    EXPECT_EQ(Variant(2.5).ToInteger(), 2);
    EXPECT_EQ(Variant(3.5).ToInteger(), 4);
    EXPECT_EQ(Variant(-2.5).ToInteger(), -2);
    // Currency keeps four decimals, so 1.23456 becomes 1.2346.
    EXPECT_DOUBLE_EQ(Variant::FromCurrency(1.23456).ToDouble(), 1.2346);
    // The second argument is the number of decimals: 12345 with 2 is 123.45, and -5 with 3 needs
    // zeros filled in to give -0.005.
    EXPECT_EQ(Variant::FromDecimal(12345, 2).ToString(), "123.45");
    EXPECT_EQ(Variant::FromDecimal(-5, 3).ToString(), "-0.005");
    EXPECT_EQ(Variant::FromDecimal(2.5).ToString(), "2.5");
    EXPECT_EQ(Variant::FromDate(EncodeDate(2024, 3, 5)).ToString(), "05/03/2024");
    // Half a day prints as 12:00:00; the whole date above prints no time at all.
    EXPECT_EQ(Variant::FromDate(EncodeDate(2024, 3, 5) + 0.5).ToString(), "05/03/2024 12:00:00");
    EXPECT_EQ(Variant().ToInteger(), 0);
    EXPECT_EQ(Variant().ToString(), "");
    EXPECT_FALSE(Variant().ToBool());
}

TEST_F(VariantTest, FailedConversionsRaiseTypeCastErrorsNamingBothKinds) {
    try {
        Variant("abc").ToInteger();
        FAIL();
    } catch (const EVariantTypeCastError& e) {
        // The message names Int64 as the target although ToInteger was called, so callers that
        // match on the text must expect that name.
        EXPECT_EQ(e.Message(), "No se puede convertir una variante de tipo (UnicodeString) en "
                               "tipo (Int64)");
    }
    EXPECT_THROW(Variant("no es fecha").ToDateTime(), EVariantTypeCastError);
    // A day that does not exist is rejected, not rolled over into March.
    EXPECT_THROW(Variant("31/02/2024").ToDateTime(), EVariantTypeCastError);
    EXPECT_THROW(Variant("x").ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(Variant("x").ToBool(), EVariantTypeCastError);
    EXPECT_THROW(Variant(1e300).ToDateTime(), EVariantTypeCastError);
    EXPECT_THROW(VarArrayOf({1}).ToString(), EVariantTypeCastError);
    // 10,000,000,000 is a valid number but lies above the 32-bit limit of 2,147,483,647, so this
    // is an overflow and not a cast error.
    EXPECT_THROW(Variant(1e10).ToInteger(), EVariantOverflowError);
    EXPECT_THROW(Variant(std::nan("")).ToInt64(), EVariantOverflowError);
}

TEST_F(VariantTest, NullConvertsToNothingButVarToStrReadsItAsEmpty) {
    const Variant null = Variant::Null();
    EXPECT_THROW(null.ToInteger(), EVariantTypeCastError);
    EXPECT_THROW(null.ToDouble(), EVariantTypeCastError);
    EXPECT_THROW(null.ToString(), EVariantTypeCastError);
    EXPECT_THROW(null.ToDateTime(), EVariantTypeCastError);
    EXPECT_THROW(null.ToBool(), EVariantTypeCastError);
    // VarToStr and VarToStrDef are the way to read a possibly Null value as text, since ToString
    // throws on it.
    EXPECT_EQ(VarToStr(null), "");
    EXPECT_EQ(VarToStrDef(null, "-"), "-");
    EXPECT_EQ(VarToStr(Variant(7)), "7");
    EXPECT_TRUE(VarIsNull(null));
    EXPECT_FALSE(VarIsEmpty(null));
    EXPECT_TRUE(VarIsEmpty(Variant()));
}

TEST_F(VariantTest, AsTypeChecksRanges) {
    EXPECT_EQ(Variant("42").AsType(varInteger).vType(), varInteger);
    EXPECT_EQ(VarAsType(Variant(42), varUString).ToString(), "42");
    EXPECT_EQ(Variant(300).AsType(varSmallint).ToInteger(), 300);
    // 70000 is above 32767, the top of a 16-bit signed integer, and -1 is below the range of a
    // byte; neither wraps around.
    EXPECT_THROW(Variant(70000).AsType(varSmallint), EVariantOverflowError);
    EXPECT_THROW(Variant(-1).AsType(varByte), EVariantOverflowError);
    EXPECT_THROW(Variant::Null().AsType(varUString), EVariantTypeCastError);
    // Converting to Null drops the value instead of failing.
    EXPECT_TRUE(Variant(5).AsType(varNull).IsNull());
    EXPECT_EQ(Variant("05/03/2024").AsType(varDate).vType(), varDate);
}

// One row of the comparison table; expected is the relationship of a to b, in that order. The
// members are Variants so that rows can be written with plain literals.
struct CompareCase {
    Variant a;
    Variant b;
    TVariantRelationship expected;
};

class VarCompareTest : public ::testing::TestWithParam<CompareCase> {
protected:
    // The rows are built before this object exists, so a date given as text stays text until the
    // test compares it under these settings.
    rtltest::ScopedFormatSettings settings{rtltest::DayMonthYearSettings()};
};

TEST_P(VarCompareTest, ComparesByValue) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(VarCompare(c.a, c.b), c.expected) << c.a.ToString().toStdString();
    // Less, greater and not equal must all come out as false here.
    EXPECT_EQ(VarEquals(c.a, c.b), c.expected == TVariantRelationship::vrEqual);
}

using R = TVariantRelationship;

// Mixed numeric kinds compare by value. The pair around 9007199254740992 is 2^53 and its
// successor, which a double cannot tell apart, so it catches integers compared through floating
// point. "10" against the number 9 compares as numbers and is greater; against the text "9" it
// compares as text and is less, since '1' sorts before '9'. Null equals Null but has no order
// against 0 or "", while Empty matches both. True is less than false because it counts as -1.
INSTANTIATE_TEST_SUITE_P(
    Rules, VarCompareTest,
    ::testing::Values(
        CompareCase{1, 1.0, R::vrEqual}, CompareCase{qint16(5), qint64(5), R::vrEqual},
        CompareCase{quint8(5), Variant::FromCurrency(5), R::vrEqual},
        CompareCase{Variant::FromDecimal(15, 1), 1.5, R::vrEqual},
        CompareCase{2, 10, R::vrLessThan}, CompareCase{10.5, 2, R::vrGreaterThan},
        CompareCase{qint64(9007199254740993LL), qint64(9007199254740992LL), R::vrGreaterThan},
        CompareCase{"abc", "abd", R::vrLessThan}, CompareCase{"abc", "abc", R::vrEqual},
        CompareCase{"A", "a", R::vrLessThan}, CompareCase{"b", "B", R::vrGreaterThan},
        CompareCase{"10", 9, R::vrGreaterThan}, CompareCase{"10", "9", R::vrLessThan},
        CompareCase{Variant::FromOleStr("x"), "x", R::vrEqual},
        CompareCase{Variant::Null(), Variant::Null(), R::vrEqual},
        CompareCase{Variant::Null(), 0, R::vrNotEqual},
        CompareCase{"", Variant::Null(), R::vrNotEqual}, CompareCase{Variant(), 0, R::vrEqual},
        CompareCase{Variant(), "", R::vrEqual}, CompareCase{Variant(), Variant(), R::vrEqual},
        CompareCase{Variant::FromDate(10), Variant::FromDate(11), R::vrLessThan},
        CompareCase{Variant::FromDate(EncodeDate(2024, 3, 5)), "05/03/2024", R::vrEqual},
        CompareCase{true, false, R::vrLessThan}, CompareCase{true, -1, R::vrEqual}));

TEST(VarCompareErrors, UncomparableValuesRaise) {
    // The text has to become a number or a date before it can be compared; when it does not, the
    // comparison throws instead of answering "not equal".
    EXPECT_THROW(VarCompare("x", 1), EVariantTypeCastError);
    EXPECT_THROW(VarCompare(Variant::FromDate(1), "no es fecha"), EVariantTypeCastError);
    EXPECT_THROW(VarCompare(VarArrayOf({1}), 1), EVariantError);
}

TEST(VariantArrayTest, BoundsElementsAndIndexErrors) {
    Variant a = VarArrayOf({1, "a", Variant::Null()});
    EXPECT_TRUE(a.IsArray());
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarArrayLowBound(a), 0);
    EXPECT_EQ(VarArrayHighBound(a), 2);
    EXPECT_EQ(a[1].ToString(), "a");
    EXPECT_TRUE(a[2].IsNull());
    EXPECT_THROW(a[3], EVariantBadIndexError);
    EXPECT_THROW(a[-1], EVariantBadIndexError);
    EXPECT_THROW(VarArrayHighBound(Variant(1)), EVariantError);
    EXPECT_THROW(Variant(1)[0], EVariantError);

    // The bounds are both inclusive and need not start at zero: 1 to 3 gives three elements, and
    // index 0 is outside.
    Variant b = VarArrayCreate(1, 3);
    EXPECT_EQ(VarArrayLowBound(b), 1);
    EXPECT_EQ(VarArrayHighBound(b), 3);
    EXPECT_TRUE(b[1].IsEmpty());
    EXPECT_THROW(b[0], EVariantBadIndexError);
    EXPECT_EQ(VarArrayCreate(0, 1, varInteger)[0].vType(), varInteger);
    // An empty array ends at -1, one below its low bound of 0, so a loop from low to high runs
    // zero times.
    EXPECT_EQ(VarArrayHighBound(VarArrayOf({})), -1);
    EXPECT_THROW(VarArrayCreate(5, 1), EVariantError);
}

TEST(VariantArrayTest, CopiesDoNotShareElements) {
    Variant a = VarArrayOf({1, 2});
    Variant b = a;
    // Writes into b's own element; a has to keep its 1, or the copy would be sharing storage.
    b[0] = Variant("changed");
    EXPECT_EQ(a[0].ToInteger(), 1);
    EXPECT_EQ(b[0].ToString(), "changed");
    EXPECT_TRUE(a.SameAs(VarArrayOf({1, 2})));
    EXPECT_FALSE(a.SameAs(b));
}

} // namespace

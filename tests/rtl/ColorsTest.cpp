/*
 * Checks that colours turn into text and back, keep red in the low byte, and resolve to plain RGB
 * when they stand for a system colour. One parameterised test takes each value in both directions,
 * and the others compare fixed numbers.
 */
#include "RtlTestSupport.h"

#include "rtl/Colors.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

struct ColorCase {
    TColor color;
    const char* text;
};

class ColorToStringTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorToStringTest, IdentifierOrEightHexDigits) {
    EXPECT_EQ(ColorToString(GetParam().color), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(StringToColor(QString::fromUtf8(GetParam().text)), GetParam().color);
}

// A value without an identifier is written as $ and eight digits, zeros included. That covers
// 0x80000019 too, although its neighbour 0x80000018 has the name clInfoBk.
INSTANTIATE_TEST_SUITE_P(
    Colors, ColorToStringTest,
    ::testing::Values(ColorCase{clWhite, "clWhite"}, ColorCase{clBlue, "clBlue"},
                      ColorCase{clBtnFace, "clBtnFace"}, ColorCase{clInfoBk, "clInfoBk"},
                      ColorCase{clGray, "clGray"}, ColorCase{clMoneyGreen, "clMoneyGreen"},
                      ColorCase{clNone, "clNone"}, ColorCase{clDefault, "clDefault"},
                      ColorCase{0x00123456, "$00123456"}, ColorCase{0x00F0F0F1, "$00F0F0F1"},
                      ColorCase{TColor(0x80000019), "$80000019"}));

TEST(ColorValuesTest, UseTheBlueGreenRedOrder) {
    EXPECT_EQ(clRed, 0x0000FF);
    EXPECT_EQ(clBlue, 0xFF0000);
    // Red goes in the low byte, so the arguments appear reversed in the number.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
    EXPECT_EQ(GetRValue(clRed), 0xFF);
    EXPECT_EQ(quint32(clBtnFace), 0x8000000Fu);
    EXPECT_EQ(quint32(clInfoBk), 0x80000018u);
}

TEST(ColorValuesTest, StringToColorReadsNamesAndNumbers) {
    EXPECT_EQ(StringToColor("clblue"), clBlue);
    EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
    EXPECT_EQ(StringToColor("255"), clRed);
    // As a signed 32-bit number, 0x8000000F is -2147483648 + 15.
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace);
    // The long hex text does not fit in 32 bits and must be refused, not cut.
    for (const char* bad : {"", "azul", "$1FFFFFFFFF", "cl"})
        EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
}

TEST(ColorValuesTest, SystemColoursResolveToFixedValues) {
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFF);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clWindowText), 0x000000);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // An unknown system index gives black and raises nothing.
    EXPECT_EQ(ColorToRGB(TColor(0x800000FF)), clBlack) << "unknown index";
}

} // namespace

// Variants on the wire: every kind keeps its tag and value both ways.

#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace remote {
namespace {

struct KindCase {
    const char* name;
    rtl::Variant value;
    const char* tag;
};

class VariantCodecKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(VariantCodecKinds, KeepTheTagAndTheValue) {
    const auto& c = GetParam();
    const Json wire = VariantToWire(c.value);
    EXPECT_EQ(wire["t"], c.tag) << wire.dump();
    const rtl::Variant back = VariantFromWire(Json::parse(wire.dump()));
    EXPECT_EQ(back.vType() & rtl::varTypeMask, c.value.vType() & rtl::varTypeMask)
        << c.name << " " << wire.dump();
    if (!c.value.IsNull() && !c.value.IsEmpty()) {
        EXPECT_TRUE(rtl::VarEquals(back, c.value)) << c.name << " " << wire.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, VariantCodecKinds,
    ::testing::Values(KindCase{"empty", rtl::Variant(), "empty"},
                      KindCase{"null", rtl::Variant::Null(), "null"},
                      KindCase{"i1", rtl::Variant(qint8(-5)), "i1"},
                      KindCase{"i2", rtl::Variant(qint16(-32768)), "i2"},
                      KindCase{"i4", rtl::Variant(2147483647), "i4"},
                      KindCase{"i8", rtl::Variant(9007199254740993LL), "i8"},
                      KindCase{"u1", rtl::Variant(quint8(255)), "u1"},
                      KindCase{"u2", rtl::Variant(quint16(65535)), "u2"},
                      KindCase{"u4", rtl::Variant(4294967295u), "u4"},
                      KindCase{"r4", rtl::Variant(1.5f), "r4"},
                      KindCase{"r8", rtl::Variant(-0.1), "r8"},
                      KindCase{"cy", rtl::Variant::FromCurrency(12.3456), "cy"},
                      KindCase{"date", rtl::Variant::FromDate(45000.5), "date"},
                      KindCase{"str", rtl::Variant(QStringLiteral("Año \"ñ\" \u00e9")), "str"},
                      KindCase{"bool", rtl::Variant(true), "bool"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VariantCodec, ArraysNestAndStartAtZero) {
    const rtl::Variant value =
        rtl::VarArrayOf({rtl::Variant(1), rtl::VarArrayOf({rtl::Variant(QStringLiteral("a"))}),
                         rtl::Variant::Null()});
    const Json wire = VariantToWire(value);
    ASSERT_EQ(wire["t"], "array");
    ASSERT_EQ(wire["v"].size(), 3u);
    const rtl::Variant back = VariantFromWire(wire);
    ASSERT_TRUE(back.IsArray());
    EXPECT_EQ(back.LowBound(), 0);
    EXPECT_EQ(back.HighBound(), 2);
    EXPECT_EQ(back[1][0].ToString(), QStringLiteral("a"));
    EXPECT_TRUE(back[2].IsNull());
}

TEST(VariantCodec, BlobBecomesAByteArray) {
    const rtl::Variant back = VariantFromWire(Json{{"t", "blob"}, {"v", "AAH/"}});
    ASSERT_TRUE(back.IsArray());
    ASSERT_EQ(back.ElementCount(), 3);
    EXPECT_EQ(back[2].ToInteger(), 255);
}

TEST(VariantCodec, NonFiniteNumbersAreRefusedBothWays) {
    EXPECT_THROW(VariantToWire(rtl::Variant(std::numeric_limits<double>::infinity())),
                 rtl::EConvertError);
    EXPECT_THROW(VariantToWire(rtl::Variant(std::nan(""))), rtl::EConvertError);
    const Json infinite = {{"t", "r8"}, {"v", std::numeric_limits<double>::infinity()}};
    EXPECT_THROW(VariantFromWire(infinite), rtl::EConvertError);
    // Text that overflows is no valid answer at all.
    EXPECT_TRUE(Json::parse(R"({"t":"r8","v":1e999})", nullptr, false).is_discarded());
}

TEST(VariantCodec, MalformedValuesRaiseConvertErrors) {
    const char* const bad[] = {
        R"(5)",
        R"({"v":5})",
        R"({"t":"i2","v":70000})",
        R"({"t":"i4","v":"5"})",
        R"({"t":"u1","v":-1})",
        R"({"t":"bool","v":1})",
        R"({"t":"str","v":5})",
        R"({"t":"array","v":5})",
        R"({"t":"array","v":[{"t":"zz"}]})",
        R"({"t":"blob","v":"***"})",
        R"({"t":"dec","v":"abc"})",
        R"({"t":"i2"})",
    };
    for (const char* text : bad) {
        EXPECT_THROW(VariantFromWire(Json::parse(text)), rtl::EConvertError) << text;
    }
}

} // namespace
} // namespace remote

// Variants on the wire: every kind keeps its tag and value both ways.

#include "remote/VariantCodec.h"
#include "remote/AppServerProxy.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace remote {
namespace {

// Checks that values survive the trip through VariantToWire and VariantFromWire, that text written
// directly equals the dump of the matching JSON tree, and that bad input raises
// rtl::EConvertError. The parameterized suite sends one KindCase per run through both directions,
// with real JSON text in between. The plain tests then cover what single values cannot show:
// awkward numbers and strings, whole provider requests, nested arrays, blobs and refusals. The
// tests share no state, so they may run in any order.
struct KindCase {
    const char* name;
    rtl::Variant value;
    const char* tag;
};

// Holds no state; it only binds KindCase as the parameter type for TEST_P, and the cases come from
// the instantiation below.
class VariantCodecKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(VariantCodecKinds, KeepTheTagAndTheValue) {
    const auto& c = GetParam();
    const Json wire = VariantToWire(c.value);
    // The tag is checked on the tree itself, because a value could decode correctly under the
    // wrong tag: qint8(-5) must travel as "i1", not as a wider integer.
    EXPECT_EQ(wire["t"], c.tag) << wire.dump();
    // Going through text makes the decoder see the number types a receiver would parse: nlohmann
    // reads 255 back as unsigned and -5 as signed, whatever the encoder had stored.
    const rtl::Variant back = VariantFromWire(Json::parse(wire.dump()));
    // The mask strips the flag bits, so only the base type codes are compared.
    EXPECT_EQ(back.vType() & rtl::varTypeMask, c.value.vType() & rtl::varTypeMask)
        << c.name << " " << wire.dump();
    // Empty and null have no value to compare; for them the type check above is the whole proof.
    if (!c.value.IsNull() && !c.value.IsEmpty()) {
        EXPECT_TRUE(rtl::VarEquals(back, c.value)) << c.name << " " << wire.dump();
    }
}

// Several values sit where a wrong conversion shows: 9007199254740993 is 2^53 + 1, which a double
// would round to ...992, and the unsigned maxima would turn negative if read as signed numbers of
// the same width. The lambda makes each name a test-name suffix, so names must be unique and use
// only letters, digits or underscores.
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

// Requests are written as text straight away; the text must be the tree's
// dump to the byte, for awkward numbers and texts too.
TEST(VariantCodec, TheWrittenTextIsTheTreesDump) {
    // Mixes characters JSON must escape (quote, backslash, control codes) with ones that may stay
    // as they are, and ends outside the basic plane: that last character is two UTF-16 units in a
    // QString but four bytes in UTF-8.
    const QString texts = QStringLiteral("\"\\/\b\f\n\r\t\x01\x1f\x7f Año € 𝄞");
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int, so negating it would select a wider Variant constructor. The doubles include a
    // negative zero, whose sign must stay, and 5e-324, the smallest positive double.
    const std::vector<rtl::Variant> values = {
        rtl::Variant(),
        rtl::Variant::Null(),
        rtl::Variant(qint8(-128)),
        rtl::Variant(qint16(7)),
        rtl::Variant(-2147483647 - 1),
        rtl::Variant(std::numeric_limits<long long>::min()),
        rtl::Variant(quint8(0)),
        rtl::Variant(quint16(65535)),
        rtl::Variant(4294967295u),
        rtl::Variant(std::numeric_limits<unsigned long long>::max()),
        rtl::Variant(0.1f),
        rtl::Variant(1e21),
        rtl::Variant(1e-7),
        rtl::Variant(-0.0),
        rtl::Variant(5e-324),
        rtl::Variant(123456789012345678.0),
        rtl::Variant(std::numeric_limits<double>::max()),
        rtl::Variant::FromCurrency(-92233720368.5477),
        rtl::Variant::FromDate(45292.0),
        rtl::Variant::FromDecimal(12.5),
        rtl::Variant(false),
        rtl::Variant(texts),
        rtl::Variant(QString()),
        rtl::VarArrayOf({rtl::Variant(1), rtl::VarArrayOf({}),
                         rtl::VarArrayOf({rtl::Variant(QStringLiteral("a")), rtl::Variant()})})};
    for (const rtl::Variant& value : values) {
        // Declared inside the loop, so each comparison sees the output of one value alone.
        std::string text;
        AppendWireText(text, value);
        EXPECT_EQ(text, VariantToWire(value).dump());
    }

    // Every field is filled, with quotes, line breaks, a tab and non-ASCII letters in the command
    // text, so escaping is tried in the request's own strings and not just in its values.
    ProviderRequest request;
    request.provider = QStringLiteral("DtsPRepor1");
    request.commandText = QStringLiteral("SELECT 'ñ' AS \"A\"\r\nFROM T\tWHERE X = :P1");
    request.params = {{QStringLiteral("P1"), QStringLiteral("ftInteger"), QStringLiteral("ptInput"),
                       rtl::Variant(5)},
                      {QStringLiteral("P2"), QStringLiteral("ftString"), QStringLiteral("ptInput"),
                       rtl::Variant(texts)}};
    request.conditions = {{QStringLiteral("FEC"), QStringLiteral(">="), rtl::Variant(1.5)},
                          {QStringLiteral("NOM"), QStringLiteral("LIKE"), rtl::Variant(texts)}};
    request.order = {QStringLiteral("COD DESC"), QStringLiteral("NOM")};
    // The expected tree is put together by hand. It starts as an explicit array because a default
    // Json is null and would dump as "null" if nothing were added.
    Json params = Json::array();
    for (const auto& p : request.params)
        params.push_back({{"name", p.name.toStdString()},
                          {"type", p.type.toStdString()},
                          {"direction", p.direction.toStdString()},
                          {"value", VariantToWire(p.value)}});
    Json conditions = Json::array();
    for (const auto& c : request.conditions)
        conditions.push_back({{"field", c.field.toStdString()},
                              {"op", c.op.toStdString()},
                              {"value", VariantToWire(c.value)}});
    // The token holds a quote, so the session text has to be escaped as well.
    const Json tree = {{"session", "tok\"en"},
                       {"provider", request.provider.toStdString()},
                       {"commandText", request.commandText.toStdString()},
                       {"params", params},
                       {"conditions", conditions},
                       {"order", {"COD DESC", "NOM"}},
                       {"answerEncoding", "msgpack"}};
    // Equality is to the byte, so the writer must also follow the key order of the tree's dump.
    EXPECT_EQ(ProviderRequestText(request, "tok\"en"), tree.dump());
    // An empty request still writes all seven keys, with empty strings and [] rather than null or
    // left-out entries.
    EXPECT_EQ(ProviderRequestText(ProviderRequest{}, ""), Json({{"session", ""},
                                                                {"provider", ""},
                                                                {"commandText", ""},
                                                                {"params", Json::array()},
                                                                {"conditions", Json::array()},
                                                                {"order", Json::array()},
                                                                {"answerEncoding", "msgpack"}})
                                                              .dump());
}

TEST(VariantCodec, ArraysNestAndStartAtZero) {
    const rtl::Variant value =
        rtl::VarArrayOf({rtl::Variant(1), rtl::VarArrayOf({rtl::Variant(QStringLiteral("a"))}),
                         rtl::Variant::Null()});
    const Json wire = VariantToWire(value);
    ASSERT_EQ(wire["t"], "array");
    ASSERT_EQ(wire["v"].size(), 3u);
    const rtl::Variant back = VariantFromWire(wire);
    ASSERT_TRUE(back.IsArray());
    // Both bounds are inclusive: three elements give 0 to 2.
    EXPECT_EQ(back.LowBound(), 0);
    EXPECT_EQ(back.HighBound(), 2);
    EXPECT_EQ(back[1][0].ToString(), QStringLiteral("a"));
    EXPECT_TRUE(back[2].IsNull());
}

TEST(VariantCodec, BlobBecomesAByteArray) {
    // Four base64 characters without padding carry three bytes, hence the element count. The last
    // one must read as 255, which shows that the bytes are unsigned; a signed byte would give -1.
    const rtl::Variant back = VariantFromWire(Json{{"t", "blob"}, {"v", "AAH/"}});
    ASSERT_TRUE(back.IsArray());
    ASSERT_EQ(back.ElementCount(), 3);
    EXPECT_EQ(back[2].ToInteger(), 255);
}

// JSON has no literal for infinity or NaN, and nlohmann dumps both as null, so without the refusal
// the number would be lost silently.
TEST(VariantCodec, NonFiniteNumbersAreRefusedBothWays) {
    EXPECT_THROW(VariantToWire(rtl::Variant(std::numeric_limits<double>::infinity())),
                 rtl::EConvertError);
    EXPECT_THROW(VariantToWire(rtl::Variant(std::nan(""))), rtl::EConvertError);
    // Built as a tree, since no JSON text could carry this value to the decoder.
    const Json infinite = {{"t", "r8"}, {"v", std::numeric_limits<double>::infinity()}};
    EXPECT_THROW(VariantFromWire(infinite), rtl::EConvertError);
    // Text that overflows is no valid answer at all.
    EXPECT_TRUE(Json::parse(R"({"t":"r8","v":1e999})", nullptr, false).is_discarded());
}

TEST(VariantCodec, MalformedValuesRaiseConvertErrors) {
    // Each entry breaks one rule: no object, no tag, a number out of range (70000 exceeds the i2
    // maximum of 32767), a value of the wrong JSON type, an unknown tag inside an array,
    // undecodable text, or no value.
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
    // All these texts are well-formed JSON, so Json::parse succeeds and the expected exception can
    // only come from the decoding.
    for (const char* text : bad) {
        EXPECT_THROW(VariantFromWire(Json::parse(text)), rtl::EConvertError) << text;
    }
}

} // namespace
} // namespace remote

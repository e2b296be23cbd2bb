// Values the client cannot hold are malformed, in a single value and inside
// a provider answer: numbers out of their kind's range, and arrays nested
// deeper than the suite ever sends (before reading them could exhaust the
// stack).

#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using remote::Json;

namespace {

std::string NestedArrays(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"t":"array","v":[)";
    text += R"({"t":"i4","v":1})";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

} // namespace

TEST(RemoteMalformed, DeeplyNestedArraysAreMalformed) {
    EXPECT_THROW(remote::VariantFromWire(Json::parse(NestedArrays(100000))), rtl::EConvertError);
    const rtl::Variant usual = remote::VariantFromWire(Json::parse(NestedArrays(5)));
    EXPECT_TRUE(usual.IsArray());
}

TEST(RemoteMalformed, ADeeplyNestedCellIsAProblemOfTheAnswer) {
    const auto answer =
        remote::ReadProviderAnswer(R"({"fields":[],"rows":[[)" + NestedArrays(100000) + "]]}");
    EXPECT_TRUE(answer.isObject);
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_FALSE(answer.problem.isEmpty());
}

TEST(RemoteMalformed, NumbersOutOfTheirKindsRangeAreMalformed) {
    for (const char* text :
         {R"({"t":"dec","v":"-922337203685477580899.25"})", R"({"t":"cy","v":1e300})",
          R"({"t":"r4","v":1e300})", R"({"t":"r4","v":-3.5e38})"}) {
        EXPECT_THROW(remote::VariantFromWire(Json::parse(text)), rtl::EConvertError) << text;
        const auto answer = remote::ReadProviderAnswer(std::string(R"({"rows":[[)") + text + "]]}");
        EXPECT_TRUE(answer.isObject) << text;
        EXPECT_FALSE(answer.problem.isEmpty()) << text;
    }
    EXPECT_FLOAT_EQ(remote::VariantFromWire(Json::parse(R"({"t":"r4","v":3.0e38})")).ToDouble(),
                    3.0e38f);
}

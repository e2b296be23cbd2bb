// A provider answer in MessagePack (what the client asks for) reads into the
// same fields, rows and problems as the same answer written as JSON text.

#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"

#include <gtest/gtest.h>

namespace remote {
namespace {

std::string Packed(const std::string& text) {
    const std::vector<std::uint8_t> bytes = Json::to_msgpack(Json::parse(text));
    return std::string(bytes.begin(), bytes.end());
}

void ExpectSameReading(const std::string& text) {
    const ProviderAnswerText fromText = ReadProviderAnswer(text);
    const ProviderAnswerText fromPacked = ReadProviderAnswer(Packed(text));
    EXPECT_EQ(fromPacked.isObject, fromText.isObject);
    EXPECT_EQ(fromPacked.hasError, fromText.hasError);
    EXPECT_EQ(fromPacked.error, fromText.error);
    EXPECT_EQ(fromPacked.fields, fromText.fields);
    EXPECT_EQ(fromPacked.rowsAreArray, fromText.rowsAreArray);
    EXPECT_EQ(fromPacked.problem, fromText.problem);
    ASSERT_EQ(fromPacked.rows.size(), fromText.rows.size());
    for (std::size_t r = 0; r < fromText.rows.size(); ++r) {
        ASSERT_EQ(fromPacked.rows[r].size(), fromText.rows[r].size()) << "fila " << r;
        for (std::size_t c = 0; c < fromText.rows[r].size(); ++c)
            EXPECT_TRUE(fromPacked.rows[r][c].SameAs(fromText.rows[r][c]))
                << "fila " << r << " campo " << c;
    }
}

TEST(PackedAnswer, ReadsAsTheSameAnswerInText) {
    const char* const answers[] = {
        // every scalar kind
        R"({"fields":[{"name":"A","type":"ftSmallint","size":0,"required":false}],"rows":[
            [{"t":"i2","v":5},{"t":"str","v":"Año \"x\""},{"t":"r8","v":1.5}],
            [{"t":"null"},{"t":"date","v":45000.5},{"t":"bool","v":true}],
            [{"t":"u8","v":18446744073709551615},{"t":"cy","v":12.3456},{"t":"empty"}],
            [{"t":"dec","v":"123.45"},{"t":"blob","v":"AAEC"},{"t":"i8","v":-9000000000}]]})",
        // no rows
        R"({"fields":[{"name":"BASE","type":"ftFloat"}],"rows":[]})",
        // an error answer
        R"({"error":{"class":"EDatabaseError","message":"No hay conexión."}})",
        // a cell that is no tagged variant
        R"({"fields":[],"rows":[[{"t":"i4"}]]})",
    };
    for (const char* text : answers) {
        SCOPED_TRACE(text);
        ExpectSameReading(text);
    }
}

TEST(PackedAnswer, TextStillReadsAsText) {
    // The first byte tells the forms apart: JSON answers (errors always are) open with '{'.
    const ProviderAnswerText answer =
        ReadProviderAnswer(R"({"fields":[],"rows":[[{"t":"i4","v":7}]]})");
    ASSERT_TRUE(answer.isObject);
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(answer.rows[0][0].ToInteger(), 7);
    EXPECT_FALSE(ReadProviderAnswer(std::string("\x82\xa6"
                                                "fields",
                                                8))
                     .isObject);
}

} // namespace
} // namespace remote

// A provider answer in MessagePack (what the client asks for) reads into the
// same fields, rows and problems as the same answer written as JSON text.

#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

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

// MessagePack the server never writes but may meet (other integer and float
// widths, bin and ext, 16- and 32-bit counts) reads as the library reads it,
// and what the library refuses (a byte 0xC1, a key that is no text, a value
// cut short, bytes after the answer) is no answer.
TEST(PackedAnswer, OtherFormsReadAndRefuseAsTheLibrary) {
    using namespace std::string_literals;
    const std::string head = "\x82\xA6"
                             "fields"
                             "\x90\xA4"
                             "rows"s;
    auto cell = [](const std::string& tag, const std::string& value) {
        return "\x82\xA1t"s + tag + "\xA1v"s + value;
    };
    const std::string i4 = "\xA2i4", r8 = "\xA2r8", str = "\xA3str";
    const std::string cells[] = {
        cell(i4, "\xD0\x05"s),               // int8 5
        cell(i4, "\xD1\xFF\xFE"s),           // int16 -2
        cell(i4, "\xCD\x01\x00"s),           // uint16 256
        cell(i4, "\xE0"s),                   // -32
        cell(r8, "\xCA\x3F\xC0\x00\x00"s),   // float32 1.5
        cell(r8, "\xD2\x00\x00\x00\x07"s),   // int32 7
        cell(str, "\xD9\x02hi"s),            // str8
        cell(str, "\xDA\x00\x01x"s),         // str16
        cell(str, "\xC4\x01x"s),             // bin8: no text
        cell(str, "\xD4\x07x"s),             // fixext1: no text
        "\xDE\x00\x02\xA1t\xA2i4\xA1v\x09"s, // map16
    };
    std::vector<std::string> texts;
    for (const std::string& c : cells)
        texts.push_back(head + "\xDC\x00\x01\xDD\x00\x00\x00\x01"s + c);
    const std::string good = texts.front();
    texts.push_back(good + "\0"s);                       // something after it
    texts.push_back(good.substr(0, good.size() - 1));    // cut short
    texts.push_back(head + "\x91\x91\xC1"s);             // no MessagePack
    texts.push_back(head + "\x91\x91\x81\x05\x05"s);     // a key that is no text
    texts.push_back(head + "\xDD\xFF\xFF\xFF\xFF\x90"s); // more rows than bytes
    for (const std::string& text : texts) {
        const Json tree = Json::from_msgpack(text, true, false);
        const ProviderAnswerText read = ReadProviderAnswer(text);
        ASSERT_EQ(read.isObject, !tree.is_discarded());
        if (tree.is_discarded())
            continue;
        EXPECT_TRUE(read.rowsAreArray);
        const auto expected = [&]() -> std::vector<std::vector<rtl::Variant>> {
            std::vector<std::vector<rtl::Variant>> rows;
            for (const Json& row : tree["rows"]) {
                auto& out = rows.emplace_back();
                for (const Json& c : row) {
                    try {
                        out.push_back(VariantFromWire(c));
                    } catch (const rtl::EConvertError&) {
                        out.emplace_back();
                    }
                }
            }
            return rows;
        }();
        ASSERT_EQ(read.rows.size(), expected.size());
        for (std::size_t r = 0; r < expected.size(); ++r) {
            ASSERT_EQ(read.rows[r].size(), expected[r].size());
            for (std::size_t c = 0; c < expected[r].size(); ++c)
                EXPECT_TRUE(read.rows[r][c].SameAs(expected[r][c])) << tree["rows"][r][c].dump();
        }
    }
}

} // namespace
} // namespace remote

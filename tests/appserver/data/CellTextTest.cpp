// Answer cells written as text read back as the cells the tree path builds.
#include "FieldTypes.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <limits>

namespace appdata_test {
namespace {

using appsrv::FieldDef;
using appsrv::Json;

// Makes a field whose type is the one thing that varies: the name is fixed and the other members
// keep FieldDef's defaults. The type must be spelled as FieldTypeFromName knows it, since the
// result of that call is not looked at here.
FieldDef Of(const char* type) {
    FieldDef field;
    field.name = "X";
    db::FieldTypeFromName(QString::fromLatin1(type), field.type);
    return field;
}

// The answer's fields from the engines' column types: the dataset layer's
// mapping, sizes of texts only, and text for a type it does not keep.
TEST(CellText, FieldsOfColumnTypes) {
    struct Case {
        FieldDef field;
        db::TFieldType type;
        int size;
    };
    // In the FieldFromPgType rows the last argument is a type modifier that counts four more than
    // the length: 44 must give size 40 and 84 must give 80, while -1 stands for no modifier and
    // gives 0. Types other than text expect 0 too, so the 10 of DECIMAL(10,2) must not be left
    // behind as a size.
    const Case cases[] = {
        {appsrv::FieldFromDeclaredType("A", "CHAR(40)"), db::ftFixedChar, 40},
        {appsrv::FieldFromDeclaredType("A", "VARCHAR(12)"), db::ftString, 12},
        {appsrv::FieldFromDeclaredType("A", "DECIMAL(10,2)"), db::ftFloat, 0},
        {appsrv::FieldFromDeclaredType("A", "TIMESTAMP"), db::ftDateTime, 0},
        {appsrv::FieldFromDeclaredType("A", "GEOMETRY"), db::ftString, 0},
        {appsrv::FieldFromDeclaredType("A", nullptr), db::ftUnknown, 0}, // typed by its values
        {appsrv::FieldFromPgType("A", 1042, 44), db::ftFixedChar, 40},
        {appsrv::FieldFromPgType("A", 1043, 84), db::ftString, 80},
        {appsrv::FieldFromPgType("A", 1043, -1), db::ftString, 0},
        {appsrv::FieldFromPgType("A", 21, -1), db::ftSmallint, 0},
        {appsrv::FieldFromPgType("A", 790, -1), db::ftString, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(db::FieldTypeName(c.type).toStdString());
        EXPECT_EQ(c.field.type, c.type);
        EXPECT_EQ(c.field.size, c.size);
    }
}

struct IntegerCase {
    const char* type;
    long long value;
};

TEST(CellText, IntegersOfEveryFieldKind) {
    // 70000 needs more than 16 bits and 1LL << 40 more than 32, so narrowing on the way to the
    // text changes the value and fails the comparison. The later rows hand an integer to fields
    // that are not integers.
    const IntegerCase cases[] = {{"ftSmallint", -5},        {"ftInteger", 70000},
                                 {"ftLargeint", 1LL << 40}, {"ftFloat", 3},
                                 {"ftDateTime", 45000},     {"ftBoolean", 1},
                                 {"ftString", 42},          {"ftFixedChar", -1}};
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.type);
        std::string text;
        appsrv::AppendIntegerCell(text, Of(c.type), c.value);
        // Both sides are compared as parsed trees, so spacing and key order in the written text do
        // not matter.
        EXPECT_EQ(Json::parse(text), appsrv::IntegerCell(Of(c.type), c.value)) << text;
    }
}

TEST(CellText, RealsKeepTheirValueAndNonFiniteBecomeNull) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            890001010.0,
                            1e21,
                            -2.5e-8,
                            123456789.123,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const char* type : {"ftFloat", "ftDateTime"})
        for (double value : cases) {
            SCOPED_TRACE(std::string(type) + " " + std::to_string(value));
            std::string text;
            appsrv::AppendRealCell(text, Of(type), value);
            // The expected cell is dumped and parsed again because dump writes NaN and infinity as
            // null. Compared directly, a NaN in the tree would not even equal itself.
            const Json tree = Json::parse(appsrv::RealCell(Of(type), value).dump());
            EXPECT_EQ(Json::parse(text), tree) << text;
        }
}

TEST(CellText, TextsWithEscapesAccentsAndBrokenUtf8) {
    const std::string cases[] = {"",
                                 "CAJA UNO",
                                 "COMPENSACIÓN Ñ",
                                 "comillas \" y \\ barra",
                                 "línea\r\nnueva\ttab\x01",
                                 "roto \xC3( fin",
                                 "  relleno   ",
                                 "2024-01-31 00:00:00",
                                 "t"};
    for (const char* type : {"ftString", "ftFixedChar", "ftDateTime", "ftBoolean"})
        for (const std::string& value : cases) {
            SCOPED_TRACE(std::string(type) + " [" + value + "]");
            std::string text;
            appsrv::AppendTextCell(text, Of(type), value);
            // With the default error handler dump throws on bytes that are not UTF-8, such as \xC3
            // followed by a parenthesis. Replacing them puts U+FFFD in the expected text, and
            // AppendTextCell has to arrive at the same characters.
            const Json tree =
                Json::parse(appsrv::TextCell(Of(type), value)
                                .dump(-1, ' ', false, Json::error_handler_t::replace));
            EXPECT_EQ(Json::parse(text), tree) << text;
        }
}

TEST(CellText, BlobsAndNulls) {
    std::string text;
    // The length is passed because the first byte is zero: built from the bare literal, the string
    // would be empty.
    appsrv::AppendBlobCell(text, std::string("\x00\x01\xff png", 7));
    EXPECT_EQ(Json::parse(text), appsrv::BlobCell(std::string("\x00\x01\xff png", 7)));
    const std::string bytes("\x00\x01\xff png", 7);
    EXPECT_EQ(appsrv::Base64Decode(appsrv::Base64Encode(bytes)), bytes);
    // In turn: a length that is not a multiple of four, a single symbol that cannot make up a
    // byte, padding in the middle, a space, and symbols of the URL alphabet.
    for (const char* broken : {"QQ=", "Q===", "QU=J", "QU JD", "-_8="})
        EXPECT_FALSE(appsrv::Base64Decode(broken).has_value()) << broken;
    // The Append functions add to the end, so without this the blob cell would still stand in
    // front of the null cell and the text would not parse.
    text.clear();
    appsrv::AppendNullCell(text);
    EXPECT_EQ(Json::parse(text), appsrv::NullVariant());
}

// The MessagePack answer writes its field list straight; the bytes are those
// of the tree's own encoding, whatever the sizes and names.
TEST(CellText, PackedFieldListIsTheTreesEncoding) {
    std::vector<FieldDef> fields;
    // The sizes sit on both sides of the points where MessagePack changes the width of an integer:
    // 127 takes one byte, 128 a marker and one byte, 256 a marker and two, 65536 a marker and
    // four. Below zero, -32 still fits in one byte and -33 does not.
    const int sizes[] = {0, 1, 127, 128, 255, 256, 65535, 65536, -1, -32, -33, -129, -40000};
    for (int size : sizes)
        fields.push_back({"C" + std::to_string(size), db::ftString, size, size % 2 != 0});
    // A name of 31 bytes still has its length inside the marker byte, 32 needs a length byte of
    // its own, and 300 needs two.
    fields.push_back({std::string(31, 'a'), db::ftFixedChar, 0, true});
    fields.push_back({std::string(32, 'b'), db::ftDateTime, 0, false});
    fields.push_back({std::string(300, 'c'), db::ftBlob, 0, false});
    fields.push_back({"A\xC3(\xFF"
                      "ño",
                      db::ftLargeint, 0, false}); // not UTF-8: kept as it is
    // An array of up to 15 elements has its count in the marker byte; the full list of 17 needs
    // the longer header.
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{15}, fields.size()}) {
        const std::vector<FieldDef> list(fields.begin(), fields.begin() + count);
        // Starting from an explicit array matters for a count of 0: a default Json is null and
        // would be encoded as nil instead of an empty array.
        Json tree = Json::array();
        for (const FieldDef& f : list)
            tree.push_back({{"name", f.name},
                            {"type", db::FieldTypeName(f.type).toStdString()},
                            {"size", f.size},
                            {"required", f.required}});
        const std::vector<std::uint8_t> expected = Json::to_msgpack(tree);
        std::string packed;
        appsrv::PackFieldList(packed, list);
        EXPECT_EQ(packed, std::string(expected.begin(), expected.end())) << count << " campos";
    }
}

} // namespace
} // namespace appdata_test

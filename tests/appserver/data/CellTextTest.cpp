// Answer cells written as text read back as the cells the tree path builds.
#include "FieldTypes.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <limits>

namespace appdata_test {
namespace {

using appsrv::FieldDef;
using appsrv::Json;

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
    const IntegerCase cases[] = {{"ftSmallint", -5},        {"ftInteger", 70000},
                                 {"ftLargeint", 1LL << 40}, {"ftFloat", 3},
                                 {"ftDateTime", 45000},     {"ftBoolean", 1},
                                 {"ftString", 42},          {"ftFixedChar", -1}};
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.type);
        std::string text;
        appsrv::AppendIntegerCell(text, Of(c.type), c.value);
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
            const Json tree =
                Json::parse(appsrv::TextCell(Of(type), value)
                                .dump(-1, ' ', false, Json::error_handler_t::replace));
            EXPECT_EQ(Json::parse(text), tree) << text;
        }
}

TEST(CellText, BlobsAndNulls) {
    std::string text;
    appsrv::AppendBlobCell(text, std::string("\x00\x01\xff png", 7));
    EXPECT_EQ(Json::parse(text), appsrv::BlobCell(std::string("\x00\x01\xff png", 7)));
    const std::string bytes("\x00\x01\xff png", 7);
    EXPECT_EQ(appsrv::Base64Decode(appsrv::Base64Encode(bytes)), bytes);
    for (const char* broken : {"QQ=", "Q===", "QU=J", "QU JD", "-_8="})
        EXPECT_FALSE(appsrv::Base64Decode(broken).has_value()) << broken;
    text.clear();
    appsrv::AppendNullCell(text);
    EXPECT_EQ(Json::parse(text), appsrv::NullVariant());
}

} // namespace
} // namespace appdata_test

// Provider answers read straight from their text give the rows the tagged
// variants describe, and every malformed part is named as before.

#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"

#include <gtest/gtest.h>

namespace remote {
namespace {

// The rows as the tree path reads them: the whole answer parsed, each cell converted.
std::vector<std::vector<rtl::Variant>> RowsThroughTheTree(const std::string& text) {
    std::vector<std::vector<rtl::Variant>> rows;
    const Json answer = Json::parse(text);
    for (const Json& row : answer["rows"]) {
        auto& out = rows.emplace_back();
        for (const Json& cell : row)
            out.push_back(VariantFromWire(cell));
    }
    return rows;
}

struct WellFormed {
    const char* name;
    const char* text;
};

void PrintTo(const WellFormed& c, std::ostream* out) {
    *out << c.name;
}

class ReadsLikeTheTree : public ::testing::TestWithParam<WellFormed> {};

TEST_P(ReadsLikeTheTree, SameRowsKindsAndValues) {
    const std::string text = GetParam().text;
    const ProviderAnswerText answer = ReadProviderAnswer(text);
    ASSERT_TRUE(answer.isObject);
    ASSERT_TRUE(answer.problem.isEmpty()) << answer.problem.toStdString();
    EXPECT_TRUE(answer.rowsAreArray);
    EXPECT_EQ(answer.fields, Json::parse(text)["fields"]);
    const auto expected = RowsThroughTheTree(text);
    ASSERT_EQ(answer.rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(answer.rows[r].size(), expected[r].size()) << "fila " << r;
        for (std::size_t c = 0; c < expected[r].size(); ++c)
            EXPECT_TRUE(answer.rows[r][c].SameAs(expected[r][c])) << "fila " << r << " campo " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadsLikeTheTree,
    ::testing::Values(WellFormed{"EveryScalarKind",
                                 R"({"fields":[{"name":"A","type":"ftSmallint"}],"rows":[
                      [{"t":"i2","v":5},{"t":"str","v":"Año \"x\""},{"t":"r8","v":1.5}],
                      [{"t":"null"},{"t":"date","v":45000.5},{"t":"bool","v":true}],
                      [{"t":"u8","v":18446744073709551615},{"t":"cy","v":12.3456},{"t":"empty"}],
                      [{"t":"dec","v":"123.45"},{"t":"blob","v":"AAEC"},{"t":"i8","v":-9}]]})"},
                      WellFormed{
                          "NestedArraysAndOddCells",
                          R"({"rows":[[{"v":[{"t":"i4","v":1},{"t":"array","v":[]}],"t":"array"},
                      {"v":7,"t":"i4"},{"t":"i4","v":3,"extra":{"a":[1]}}]],
                      "otro":{"x":[1,2]},"fields":[]})"},
                      WellFormed{"NoRows", R"({"fields":[{"name":"A"}],"rows":[]})"}),
    [](const ::testing::TestParamInfo<WellFormed>& info) { return info.param.name; });

struct Broken {
    const char* name;
    const char* text;
    bool isObject;
    bool rowsAreArray;
    const char* problem; // part of the problem's words; "" for none
};

void PrintTo(const Broken& c, std::ostream* out) {
    *out << c.name;
}

class BrokenAnswers : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenAnswers, AreNamedNotRead) {
    const Broken& c = GetParam();
    const ProviderAnswerText answer = ReadProviderAnswer(c.text);
    EXPECT_EQ(answer.isObject, c.isObject);
    if (!c.isObject)
        return;
    EXPECT_EQ(answer.rowsAreArray, c.rowsAreArray);
    if (*c.problem)
        EXPECT_TRUE(answer.problem.contains(QString::fromUtf8(c.problem)))
            << answer.problem.toStdString();
    else
        EXPECT_TRUE(answer.problem.isEmpty()) << answer.problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenAnswers,
    ::testing::Values(
        Broken{"NotJson", "{\"rows\":[[{\"t\":\"i2\",\"v\":1}]", false, false, ""},
        Broken{"TopIsArray", "[1,2]", false, false, ""},
        Broken{"TopIsText", "\"hola\"", false, false, ""},
        Broken{"RowsNotArray", R"({"fields":[],"rows":{"a":1}})", true, false, ""},
        Broken{"RowNotArray", R"({"fields":[],"rows":[{"t":"i2","v":1}]})", true, true,
               "una fila no tiene tantos valores como campos"},
        Broken{"CellNotObject", R"({"fields":[],"rows":[[5]]})", true, true, "\"t\""},
        Broken{"CellWithoutTag", R"({"fields":[],"rows":[[{"v":5}]]})", true, true, "\"t\""},
        Broken{"TagNotText", R"({"fields":[],"rows":[[{"t":3,"v":5}]]})", true, true, "\"t\""},
        Broken{"UnknownTag", R"({"fields":[],"rows":[[{"t":"zz","v":5}]]})", true, true,
               "tipo desconocido"},
        Broken{"IntegerOutOfRange", R"({"fields":[],"rows":[[{"t":"i2","v":70000}]]})", true, true,
               "fuera de rango"},
        Broken{"MissingValue", R"({"fields":[],"rows":[[{"t":"i4"}]]})", true, true,
               "falta \"v\""}),
    [](const ::testing::TestParamInfo<Broken>& info) { return info.param.name; });

TEST(ProviderAnswerText, TheErrorMemberIsKeptAsIs) {
    const ProviderAnswerText answer = ReadProviderAnswer(
        R"({"error":{"class":"EDatabaseError","message":"No existe la tabla."}})");
    ASSERT_TRUE(answer.isObject);
    EXPECT_TRUE(answer.hasError);
    EXPECT_EQ(answer.error["class"], "EDatabaseError");
    EXPECT_EQ(answer.error["message"], "No existe la tabla.");
}

} // namespace
} // namespace remote

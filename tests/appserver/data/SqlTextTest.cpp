// The server's conditional text: every case of the shared table through the
// expander its provider statements run through, refusals answered as the
// client's EDatabaseError.
#include "EngineMacroCases.h"
#include "SqlMarkerCases.h"

#include "SqlText.h"
#include "SuiteData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each table row becomes one test. A row with a null expanded text is one the expander must
// refuse.
class ServerEngineMacros : public testing::TestWithParam<engine_macros::Case> {};

TEST_P(ServerEngineMacros, ExpandsAsTheTableSays) {
    const engine_macros::Case& c = GetParam();
    if (!c.expanded) {
        // FAIL records the failure and returns without throwing, so the handler sees refusals
        // only. An exception of another type escapes and fails the test.
        try {
            appsrv::ExpandEngineMacros(c.sql, c.engine);
            FAIL() << "no refusal";
        } catch (const appsrv::Refusal& refusal) {
            EXPECT_EQ(refusal.errorClass, "EDatabaseError");
            EXPECT_STRNE(refusal.what(), "");
        }
        return;
    }
    EXPECT_EQ(appsrv::ExpandEngineMacros(c.sql, c.engine), c.expanded);
}

INSTANTIATE_TEST_SUITE_P(Table, ServerEngineMacros, testing::ValuesIn(engine_macros::kCases),
                         [](const testing::TestParamInfo<engine_macros::Case>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and use only characters GoogleTest accepts
                             // there.
                             return info.param.name;
                         });

// The markers of every row, numbered per distinct name (upper case) as the
// engines' placeholders are; an open quote or comment refused.
class ServerSqlMarkers : public testing::TestWithParam<sql_markers::Case> {};

TEST_P(ServerSqlMarkers, FindsTheMarkersTheTableSays) {
    const sql_markers::Case& c = GetParam();
    // A null server text marks a statement the scanner must refuse.
    if (!c.server) {
        try {
            appsrv::ScanStatement(c.sql, '?');
            FAIL() << "no refusal";
        } catch (const appsrv::Refusal& refusal) {
            EXPECT_EQ(refusal.errorClass, "EDatabaseError");
        }
        return;
    }
    const appsrv::ScannedStatement scanned = appsrv::ScanStatement(c.sql, '?');
    EXPECT_EQ(scanned.sql, c.server);
    std::vector<std::string> names;
    std::stringstream markers(c.markers);
    // Rebuilds the expected names in order of first appearance: a list "a,B,A" gives A, B, since
    // the repeated name keeps its first number.
    for (std::string marker; std::getline(markers, marker, ',');)
        if (std::find(names.begin(), names.end(), appsrv::UpperAscii(marker)) == names.end())
            names.push_back(appsrv::UpperAscii(marker));
    EXPECT_EQ(scanned.markers, names);
    // The other placeholder style is derived from the same row. In the replacement, $$ is a
    // literal dollar and $1 the captured digit, so ?1 becomes $1 and ?12 becomes $12.
    EXPECT_EQ(appsrv::ScanStatement(c.sql, '$').sql,
              std::regex_replace(c.server, std::regex("\\?([0-9])"), "$$$1"));
}

INSTANTIATE_TEST_SUITE_P(Table, ServerSqlMarkers, testing::ValuesIn(sql_markers::kCases),
                         [](const testing::TestParamInfo<sql_markers::Case>& info) {
                             return info.param.name;
                         });

TEST(ServerSqlMarkers, AStatementOfBlanksAndCommentsIsRefused) {
    for (const char* sql : {"", " \r\n\t", "-- nada\n", "/* nada */ -- nada"})
        EXPECT_THROW(appsrv::ScanStatement(sql, '$'), appsrv::Refusal) << sql;
    // An empty literal still counts as content, so quotes alone are not treated as blank.
    EXPECT_EQ(appsrv::ScanStatement("''", '$').sql, "''");
}

} // namespace

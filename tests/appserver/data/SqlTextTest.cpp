// The server's conditional text: every case of the shared table through the
// expander its provider statements run through, refusals answered as the
// client's EDatabaseError.
#include "EngineMacroCases.h"

#include "SqlText.h"
#include "SuiteData.h"

#include <gtest/gtest.h>

namespace {

using engine_macros::Case;

class ServerEngineMacros : public testing::TestWithParam<Case> {};

TEST_P(ServerEngineMacros, ExpandsAsTheTableSays) {
    const Case& c = GetParam();
    if (!c.expanded) {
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
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace

// The client's conditional text: every case of the shared table through the
// expander the direct connection runs each statement through.
#include "EngineMacroCases.h"

#include "db/SqlText.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using engine_macros::Case;

class ClientEngineMacros : public testing::TestWithParam<Case> {};

TEST_P(ClientEngineMacros, ExpandsAsTheTableSays) {
    const Case& c = GetParam();
    const QString sql = QString::fromUtf8(c.sql);
    const QString engine = QString::fromUtf8(c.engine);
    if (!c.expanded) {
        EXPECT_THROW(db::ExpandDriverMacros(sql, engine), rtl::EDatabaseError);
        return;
    }
    EXPECT_EQ(db::ExpandDriverMacros(sql, engine).toStdString(), c.expanded);
}

INSTANTIATE_TEST_SUITE_P(Table, ClientEngineMacros, testing::ValuesIn(engine_macros::kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace

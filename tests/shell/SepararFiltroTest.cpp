/*
 * Checks that SepararFiltro rewrites its argument to the first word or phrase starting with AND,
 * in either case, and leaves the other pieces in the global list gSlFiltro. Items copies that list
 * out, so each case compares both results of one call.
 */
#include "SepararFiltro.h"
#include "UPARAREP_Session.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* name;
    QString input;
    QString filter;
    QStringList items;
};

QStringList Items() {
    QStringList out;
    for (int i = 0; i < gSlFiltro->Count(); ++i)
        out << (*gSlFiltro)[i];
    return out;
}

class SepararFiltroTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SepararFiltroTest, SplitsItemsAndKeepsFirstAndItem) {
    const FilterCase& c = GetParam();
    QString text = c.input;
    SepararFiltro(text);
    EXPECT_EQ(text, c.filter);
    EXPECT_EQ(Items(), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SepararFiltroTest,
    ::testing::Values(FilterCase{"words", "AND A.COD_EMPR = 1", "AND", {"A.COD_EMPR", "=", "1"}},
                      FilterCase{"phrases", "\"and X = 1\" \"AND Y = 2\"", "and X = 1", {}},
                      FilterCase{"noAnd", "X = 1", "", {"X", "=", "1"}},
                      FilterCase{"leadingBlanks", "  X", "", {"", "X"}},
                      FilterCase{"andPrefixes", "ANDX y And", "ANDX", {"y"}},
                      FilterCase{"unclosedQuote", "\"abc", "", {"", "abc"}},
                      FilterCase{"controlCharsOnly", "\tabc\t", "", {"abc"}}),
    [](const auto& info) { return std::string(info.param.name); });

// No word starts with AND, so the text ends up empty. The exact count shows that the blank after
// the last word adds no item, unlike the leading blanks of "  X".
TEST(SepararFiltro, LongTextEnds) {
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("w%1 ").arg(i % 10);
    SepararFiltro(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(gSlFiltro->Count(), 20000);
}

} // namespace

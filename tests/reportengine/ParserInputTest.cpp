// Expressions and layout scripts from stored layouts: however deeply a text
// nests, the parser refuses it with a ReportError instead of exhausting the
// stack, and the nesting real layouts use still reads.

#include "reportengine/Expression.h"
#include "reportengine/LayoutScript.h"
#include "reportengine/PreparedReport.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Answers lookups with constants and ignores property writes, so a result depends on the parsed
// text alone. It serves both evaluate and the script's runMain.
class NoValues final : public IScriptHost {
public:
    Value fieldValue(const QString&, const QString&) override { return Value(qint64(1)); }
    Value nameValue(const QString&) override { return Value(qint64(1)); }
    Value bandCount(const QString&) override { return Value(qint64(0)); }
    void setProperty(const QString&, const QString&, const Value&) override {}
};

} // namespace

TEST(ParserInput, DeeplyNestedExpressionsAreRefused) {
    // Each text deepens the parse by a different route: brackets, signs, not, calls. The last has
    // no nesting to the eye, so a limit that counted open brackets alone would miss it.
    const QStringList texts{
        QStringLiteral("(").repeated(100000) + u'1' + QStringLiteral(")").repeated(100000),
        QStringLiteral("-").repeated(100000) + u'1',
        QStringLiteral("not ").repeated(100000) + QStringLiteral("true"),
        QStringLiteral("ABS(").repeated(100000) + u'1' + QStringLiteral(")").repeated(100000),
        QStringLiteral("1 + ").repeated(100000) + u'1',
    };
    for (const QString& text : texts)
        EXPECT_THROW(parseExpression(text), ReportError) << text.left(12).toStdString();

    NoValues values;
    // Kept below the limit on purpose. The condition is (1 + 2) * 3 = 9 > 0 and not false, so IIF
    // takes its second argument, 300 ones plus 0. A limit set too low would refuse this chain.
    const QString usual = QStringLiteral("IIF((((1 + 2) * 3) > 0) and not (4 < 2), ") +
                          QStringLiteral("1 + ").repeated(300) + QStringLiteral("0, 0)");
    EXPECT_EQ(evaluate(*parseExpression(usual), values).toInteger(), 300);
}

TEST(ParserInput, DeeplyNestedScriptStatementsAreRefused) {
    // The second text nests through if alone, without any begin, so both kinds of statement need
    // the depth check.
    const QStringList bodies{
        QStringLiteral("begin ").repeated(100000) + QStringLiteral("end ").repeated(100000),
        QStringLiteral("if true then ").repeated(100000) + QStringLiteral("x := 1"),
    };
    for (const QString& body : bodies) {
        LayoutScript script;
        // The refusal must come from setSource, before anything is run.
        EXPECT_THROW(script.setSource(QStringLiteral("var x: Integer;\nbegin\n") + body +
                                      QStringLiteral("\nend.")),
                     ReportError);
    }
    LayoutScript script;
    // Twenty levels of both statements together must still read. The variable becomes 7 only if
    // all twenty conditions are entered, and it is read after runMain has finished.
    script.setSource(QStringLiteral("var x: Integer;\nbegin\n") +
                     QStringLiteral("if true then begin ").repeated(20) + QStringLiteral("x := 7") +
                     QStringLiteral(" end").repeated(20) + QStringLiteral("\nend."));
    NoValues values;
    script.runMain(values);
    EXPECT_EQ(script.variable(QStringLiteral("x")).toInteger(), 7);
}

TEST(ParserInput, IntegerArithmeticPastTheIntegersRangeGoesOnAsFloat) {
    NoValues values;
    const auto value = [&](const char* text) {
        return evaluate(*parseExpression(QString::fromLatin1(text)), values);
    };
    // The expected values are long double because a plain double would round -9223372036854775809
    // to -9223372036854775808. The smallest integer is written as -9223372036854775807 - 1, since
    // 9223372036854775808 is itself past the range and would be read as a float before the minus
    // applies.
    const struct {
        const char* text;
        long double expected;
    } cases[] = {
        {"9223372036854775807 + 1", 9223372036854775808.0L},
        {"(-9223372036854775807 - 1) - 1", -9223372036854775809.0L},
        {"4611686018427387904 * 4", 18446744073709551616.0L},
        {"(-9223372036854775807 - 1) div -1", 9223372036854775808.0L},
        {"-(-9223372036854775807 - 1)", 9223372036854775808.0L},
        {"77777777777777777777", 77777777777777777777.0L},
    };
    for (const auto& c : cases) {
        const Value v = value(c.text);
        EXPECT_EQ(v.kind(), Value::Kind::Float) << c.text;
        EXPECT_EQ(v.toFloat(), c.expected) << c.text;
    }
    // The remainder is 0 and fits, though the matching quotient does not; in C++ the bare % on
    // these operands is undefined, so the case needs its own handling. The last sum lands exactly
    // on the largest integer, one short of the first overflow above.
    EXPECT_EQ(value("(-9223372036854775807 - 1) mod -1").toInteger(), 0);
    EXPECT_EQ(value("7 div -1").toInteger(), -7);
    EXPECT_EQ(value("9223372036854775806 + 1").toInteger(), 9223372036854775807LL);
}

TEST(ParserInput, SavedPagesOfNoPaperOrFontSizeAreRefused) {
    for (const char* size : {"1e66", "-5", "0", "10001"}) {
        PreparedReport report;
        // A page is put in beforehand to show that a refused file does not empty the report.
        report.pages.resize(1);
        const QByteArray json =
            QByteArrayLiteral(R"({"format":"vreportengine-prepared","version":1,"title":"t",)") +
            R"("pages":[{"width":)" + size + R"(,"height":279.4,"items":[]}]})";
        EXPECT_THROW(report.fromJson(json), ReportError) << size;
        EXPECT_EQ(report.pageCount(), 1) << "the pages stay as they were";
    }
    // The paper is valid here, so the refusal has to come from the font size of a single text run,
    // deep inside the page's items.
    for (const char* size : {"2.9e108", "-3", "0", "2001"}) {
        PreparedReport report;
        const QByteArray json =
            QByteArrayLiteral(R"({"format":"vreportengine-prepared","version":1,"pages":[)") +
            R"({"width":215.9,"height":279.4,"items":[{"kind":"text","rect":[0,0,10,5],)" +
            R"("plain":"x","runs":[{"x":0,"baseline":4,"width":2,"text":"x","font":)" +
            R"({"name":"Arial","size":)" + size + "}}]}]}]}";
        EXPECT_THROW(report.fromJson(json), ReportError) << size;
    }
    PreparedReport report;
    // The counterpart to the refusals: a large sheet is accepted, as are an empty item list and a
    // file with no title.
    report.fromJson(QByteArrayLiteral(R"({"format":"vreportengine-prepared","version":1,)"
                                      R"("pages":[{"width":1189,"height":841,"items":[]}]})"));
    EXPECT_EQ(report.pageCount(), 1);
}

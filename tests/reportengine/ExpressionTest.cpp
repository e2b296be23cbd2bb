/*
 * Checks the expression language at three levels: parsing and evaluating a formula, expanding the
 * bracketed inserts of a text, and printing a value under a number format. The first two look up
 * fields, names and band counts in a fake context with fixed tables, so expected results can be
 * worked out by hand. Formula results are compared as text, which pins the printed form along with
 * the value.
 */
#include "reportengine/Expression.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace report;

namespace {

// Fields of one dataset and a few names; records every name asked.
class FakeContext : public IEvalContext {
public:
    // Keys are in lower case because fieldValue lowers the field it is asked for; a key with a
    // capital would not be found. The base field is a null value, kept for the null arithmetic
    // case.
    QHash<QString, Value> fields{{u"nom_empr"_qs, Value(u"ACME S.A."_qs)},
                                 {u"aporte"_qs, Value(1234.5)},
                                 {u"base"_qs, Value()}};
    QHash<QString, Value> names{{u"LINE"_qs, Value(qint64(3))},
                                {u"gStRangFec"_qs, Value(u"01/01 al 31/01"_qs)}};
    QStringList asked;

    Value fieldValue(const QString& dataSet, const QString& field) override {
        // Throwing makes a dataset name that was parsed wrongly stop the test instead of reading
        // as a null field.
        if (dataSet != u"QryGnEmpre")
            throw ReportError(u"dataset"_qs);
        return fields.value(field.toLower());
    }
    Value nameValue(const QString& name) override {
        // Recorded before the lookup, so names with no answer are listed too. The lookup keeps
        // case and gives a null value for an absent name.
        asked << name;
        return names.value(name);
    }
    Value bandCount(const QString& band) override {
        return Value(qint64(band == u"MasterData1" ? 7 : 0));
    }
};

QString eval(const QString& source, FakeContext& context) {
    return evaluate(*parseExpression(source), context).toText();
}

} // namespace

TEST(Expression, EvaluatesOperatorsWithPrecedence) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // ROUND(2.5) + ROUND(3.5) tells the rounding rule: halves go to the even number, 2 + 4 = 6,
    // where rounding halves up would give 3 + 4 = 7. Likewise -3 + 1 gives -2 because the minus
    // binds to the 3 alone.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 mod 2", "1"},
        {"7 div 2", "3"},
        {"7 / 2", "3.5"},
        {"-3 + 1", "-2"},
        {"'a' + 'b'", "ab"},
        {"'it''s'", "it's"},
        {"(<LINE> MOD 2)<>0", "True"},
        {"<LINE> > 2 and <LINE> < 4", "True"},
        {"not (1 = 1) or 2 >= 3", "False"},
        {"1 <= 1", "True"},
        {"IIF(<LINE> = 3, 'tres', 'otro')", "tres"},
        {"ROUND(2.5) + ROUND(3.5)", "6"},
        {"COUNT(MasterData1)", "7"},
        {"QryGnEmpre.\"APORTE\" * 2", "2469"},
        {"<QryGnEmpre.\"BASE\"> + 1", "1"}, // a null number counts as zero
        {"UPPERCASE(TRIM('  ab '))", "AB"},
    };
    for (const Case& c : cases) {
        FakeContext context;
        EXPECT_EQ(eval(QString::fromUtf8(c.source), context), QString::fromUtf8(c.expected))
            << c.source;
    }
}

TEST(Expression, RejectsBadSyntaxAndDivisionByZeroWithSpanishMessages) {
    FakeContext context;
    // These must fail in the parser itself, since nothing is evaluated here.
    for (const char* source : {"1 +", "(1 + 2", "'open", "1 2", "<LINE", "Foo(1"}) {
        EXPECT_THROW(parseExpression(QString::fromUtf8(source)), ReportError) << source;
    }
    EXPECT_THROW(eval(u"1 / 0"_qs, context), ReportError);
    EXPECT_THROW(eval(u"5 mod 0"_qs, context), ReportError);
    try {
        eval(u"NOSUCH(1)"_qs, context);
        // Without this a call that returned normally would pass the test.
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.Message().contains(u"Función desconocida"_qs));
    }
}

TEST(TextTemplate, ExpandsInsertsAndKeepsNamesAsWritten) {
    FakeContext context;
    const TextTemplate text(u"Empresa [QryGnEmpre.\"NOM_EMPR\"] de [gStRangFec] [gstrangfec]"_qs);
    ASSERT_TRUE(text.hasInserts());
    const QString out =
        text.expand(context, [](const Expr&, const Value& v) { return v.toText(); });
    // The second spelling is a different name for the program: not answered.
    EXPECT_EQ(out, u"Empresa ACME S.A. de 01/01 al 31/01 "_qs);
    // Each insert asks once, in text order. The field insert is absent because it goes through
    // fieldValue.
    EXPECT_EQ(context.asked, (QStringList{u"gStRangFec"_qs, u"gstrangfec"_qs}));
    EXPECT_FALSE(TextTemplate(u"sin insertos [abierto"_qs).hasInserts());
}

TEST(FormatValue, FormatsNumbersAsTheLayoutsAsk) {
    ValueFormat comma;
    ValueFormat europe;
    europe.decimalSeparator = u',';
    europe.thousandSeparator = u'.';
    struct Case {
        Value value;
        const char* format;
        const ValueFormat* settings;
        const char* expected;
    };
    // Null prints as zero under a number format, an empty text stays empty, and text that is no
    // number passes through unchanged. -0.001 rounds to zero and must lose its minus sign.
    const Case cases[] = {
        {Value(1234567.891), "%2.2n", &comma, "1,234,567.89"},
        {Value(1234567.891), "%2.2n", &europe, "1.234.567,89"},
        {Value(), "%2.2n", &comma, "0.00"},
        {Value(-0.001), "%2.2n", &comma, "0.00"},
        {Value(-1500.5), "%2.2n", &comma, "-1,500.50"},
        {Value(qint64(12)), "%g", &comma, "12"},
        {Value(u"17"_qs), "%g", &comma, "17"},
        {Value(u""_qs), "%g", &comma, ""},
        {Value(u"n/a"_qs), "%2.2n", &comma, "n/a"},
        {Value(2.5), "Total: %2.2n %%", &comma, "Total: 2.50 %"},
        {Value(qint64(7)), "%3d", &comma, "  7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format), *c.settings),
                  QString::fromUtf8(c.expected))
            << c.format << " " << c.expected;
}

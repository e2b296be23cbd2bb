/*
 * Runs layout scripts without a report, with FakeHost standing where the report would answer for
 * fields, names and property changes. Each test loads a source with setSource, runs the main block
 * or single procedures in the order a report would fire them, and then reads the variables back.
 * Variables keep their values between calls on one LayoutScript, which the running totals depend
 * on.
 */
#include "LayoutFixtures.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

class FakeHost : public IScriptHost {
public:
    // Keyed as "dataset.field", in the exact case the script uses; a missing key gives a default
    // Value.
    QHash<QString, Value> fields;
    QStringList properties;
    Value fieldValue(const QString& dataSet, const QString& field) override {
        return fields.value(dataSet + u'.' + field);
    }
    // Answers with the text "4", not a number, so a script can join it to a string. Other names
    // throw, which is how an undeclared name becomes an error.
    Value nameValue(const QString& name) override {
        if (name == u"gStCanEmpl")
            return Value(u"4"_qs);
        throw ReportError(u"Nombre desconocido: "_qs + name);
    }
    Value bandCount(const QString&) override { return Value(qint64(0)); }
    // Keeps each property change as a line of text such as Memo1.Visible=False, so a test can
    // check both the order and the number of changes.
    void setProperty(const QString& object, const QString& property, const Value& value) override {
        properties << object + u'.' + property + u'=' + value.toText();
    }
};

} // namespace

TEST(LayoutScript, KeepsTheRunningTotalsOfTheContributionLayout) {
    FakeHost host;
    LayoutScript script;
    script.setSource(fixtures::kCcfScript);
    script.runMain(host);
    for (double aporte : {100.25, 200.5}) {
        // The field changes before each call, as it would when the report moves to the next row:
        // 100.25 + 200.5 gives the 300.75 expected below.
        host.fields[u"QryNmPropa.APORTE"_qs] = Value(aporte);
        script.runProcedure(u"MasterData1OnBeforePrint"_qs, host);
    }
    script.runProcedure(u"GroupFooter1OnBeforePrint"_qs, host);
    EXPECT_DOUBLE_EQ(static_cast<double>(script.variable(u"gExTotAporte"_qs).toFloat()), 300.75);
    script.runProcedure(u"GroupFooter1OnAfterPrint"_qs, host);
    EXPECT_EQ(script.variable(u"gExTotAporte"_qs).toFloat(), 0.0L);
    // The footer's second event cleared the group sum but not the grand total. The upper-case
    // spelling shows that variable names ignore case.
    EXPECT_DOUBLE_EQ(static_cast<double>(script.variable(u"GEXGTOTAPORTE"_qs).toFloat()), 300.75);
    // Clears the variables without running the main block again.
    script.reset();
    EXPECT_EQ(script.variable(u"gExGTotAporte"_qs).toFloat(), 0.0L);
}

TEST(LayoutScript, ExtendedKeepsMorePrecisionThanDouble) {
    FakeHost host;
    LayoutScript script;
    script.setSource(u"var e: Extended; d: Double;\nbegin e := 1 / 3; d := 1 / 3; end."_qs);
    script.runMain(host);
    const long double e = script.variable(u"e"_qs).toFloat();
    const long double d = script.variable(u"d"_qs).toFloat();
    // The expected value is one third rounded to double, so d must have lost the extra digits that
    // e keeps. The two can differ only where long double is wider than double.
    EXPECT_EQ(d, static_cast<long double>(static_cast<double>(1.0L / 3)));
    EXPECT_NE(e, d);
}

TEST(LayoutScript, RunsConditionsCallsLocalsAndPropertySets) {
    FakeHost host;
    LayoutScript script;
    script.setSource(uR"(var n: Integer; s: String;
procedure Bump;
var k: Integer;
begin
  k := 2;
  n := n + k
end;
procedure Band1OnBeforePrint(Sender: TfrxComponent);
begin
  if n > 3 then
    s := 'grande'
  else begin
    s := 'chico';
    Memo1.Visible := False;
  end;
  { the program's own variables read through the value event }
  s := s + ' ' + gStCanEmpl;
end;
begin
  Bump; Bump
end.)"_qs);
    script.runMain(host);
    // The main block calls Bump twice and each call adds the local k, 2, so n is 4 and the
    // condition n > 3 takes the first branch.
    EXPECT_EQ(script.variable(u"n"_qs).toInteger(), 4);
    script.runProcedure(u"Band1OnBeforePrint"_qs, host);
    EXPECT_EQ(script.variable(u"s"_qs).toText(), u"grande 4"_qs);
    EXPECT_FALSE(script.hasVariable(u"k"_qs));
    // With n back at 0 the other branch runs. It is the one that hides Memo1, so the single
    // recorded change shows that the first run set no property.
    script.setVariable(u"n"_qs, Value(qint64(0)));
    script.runProcedure(u"Band1OnBeforePrint"_qs, host);
    EXPECT_EQ(script.variable(u"s"_qs).toText(), u"chico 4"_qs);
    EXPECT_EQ(host.properties, QStringList{u"Memo1.Visible=False"_qs});
}

TEST(LayoutScript, RefusesBadProgramsAndUnknownNames) {
    FakeHost host;
    // Each source must be refused by setSource itself, before anything runs.
    const char* bad[] = {
        "begin x := 1 end",                  // no final point
        "var a: Foo; begin end.",            // unknown type
        "begin if 1 x := 2 end.",            // missing then
        "procedure P; begin end begin end.", // missing semicolon after procedure
    };
    for (const char* source : bad) {
        LayoutScript script;
        EXPECT_THROW(script.setSource(QString::fromUtf8(source)), ReportError) << source;
    }
    LayoutScript script;
    // This source loads although P assigns an undeclared variable and Q calls itself: both faults
    // show up when the procedures run.
    script.setSource(
        u"var a: Integer; procedure P; begin b := 1 end; procedure Q; begin Q end; begin end."_qs);
    EXPECT_THROW(script.runProcedure(u"P"_qs, host), ReportError); // undeclared variable
    EXPECT_THROW(script.runProcedure(u"Q"_qs, host), ReportError); // endless recursion is stopped
    EXPECT_THROW(script.runProcedure(u"Nada"_qs, host), ReportError);
    // A failed parse keeps the previous program.
    EXPECT_THROW(script.setSource(u"begin"_qs), ReportError);
    // The refused source has no procedures, so finding P, here in lower case, proves the earlier
    // program is still loaded.
    EXPECT_TRUE(script.hasProcedure(u"p"_qs));
}

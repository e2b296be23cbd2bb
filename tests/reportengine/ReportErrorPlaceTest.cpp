// Where a layout's fault lies travels in the error's fields, beside the
// Spanish text shown to the user: the stored layout's file and line, the
// character of an expression or script.

#include "reportengine/Expression.h"
#include "reportengine/LayoutBuilder.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// A small layout with one script line and one band of the given class.
QString LayoutWithScript(const QString& scriptLine, const QString& bandClass) {
    return QStringLiteral("object RptLugar: TfrxReport\n"
                          "  ScriptText.Strings = (\n"
                          "    'begin'\n"
                          "    '%1'\n"
                          "    'end.')\n"
                          "  object Page1: TfrxReportPage\n"
                          "    object MasterData1: %2\n"
                          "    end\n"
                          "  end\n"
                          "end\n")
        .arg(scriptLine, bandClass);
}

// Returns the error by value so that callers can examine its fields. ADD_FAILURE is used because
// FAIL returns without a value, which this function cannot do; the empty error then makes the
// caller's own checks fail as well.
ReportError BuildError(const QString& text) {
    TfrxReport report;
    try {
        BuildReportFromText(report, text, u"DtmLugar.dfm"_qs);
    } catch (const ReportError& e) {
        return e;
    }
    ADD_FAILURE() << "accepted:\n" << text.toStdString();
    return ReportError(QString());
}

TEST(ReportErrorPlace, ALayoutFaultCarriesFileLineAndReasonAndKeepsItsText) {
    const ReportError e = BuildError(LayoutWithScript(u"  x := 1;"_qs, u"TfrxNada"_qs));
    EXPECT_STREQ(e.ClassName(), "EReportError");
    EXPECT_TRUE(e.InheritsFrom("Exception"));
    EXPECT_EQ(e.FileName(), u"DtmLugar.dfm"_qs);
    EXPECT_EQ(e.Line(), 7);
    EXPECT_EQ(e.Reason(), u"clase de banda desconocida: TfrxNada"_qs) << e.Reason().toStdString();
    EXPECT_EQ(e.Message(), u"DtmLugar.dfm, línea 7: clase de banda desconocida: TfrxNada"_qs);
    // Zero means that there is no character position, since the fault lies in the layout and not
    // in an expression or script.
    EXPECT_EQ(e.Position(), 0);
}

TEST(ReportErrorPlace, AScriptFaultKeepsTheLayoutsLineAndTheScriptsPosition) {
    // The literal reads like "<file>, línea <n>: ", which a reader of the
    // text could take for the place.
    const ReportError e =
        BuildError(LayoutWithScript(u"  s := '', línea 99: x'' +;"_qs, u"TfrxMasterData"_qs));
    EXPECT_EQ(e.FileName(), u"DtmLugar.dfm"_qs);
    EXPECT_EQ(e.Line(), 1);
    EXPECT_GT(e.Position(), 0);
    EXPECT_TRUE(e.Reason().startsWith(u"guion del informe: Error de sintaxis en "_qs))
        << e.Reason().toStdString();
    EXPECT_TRUE(e.Message().startsWith(u"DtmLugar.dfm, línea 1: guion del informe: "_qs))
        << e.Message().toStdString();
}

TEST(ReportErrorPlace, ASyntaxErrorCarriesTheCharacterAndTheBareReason) {
    struct Case {
        QString source;
        int position;
        QString reason;
    };
    // Positions count from 1. The '*' is the fifth character; the missing ')' is noticed one past
    // the six characters of the source, at 7; an unclosed text is reported at its opening quote,
    // at 1.
    const Case cases[] = {
        {u"1 + * 2"_qs, 5, u"operando inesperado '*'"_qs},
        {u"(1 + 2"_qs, 7, u"se esperaba ')'"_qs},
        {u"'abierto"_qs, 1, u"falta cerrar el texto"_qs},
    };
    for (const Case& c : cases) {
        try {
            parseExpression(c.source);
            ADD_FAILURE() << "accepted: " << c.source.toStdString();
        } catch (const ReportError& e) {
            EXPECT_EQ(e.Position(), c.position) << e.Message().toStdString();
            EXPECT_EQ(e.Reason(), c.reason) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("Error de sintaxis en \"%1\" (posición %2): %3")
                                       .arg(c.source)
                                       .arg(c.position)
                                       .arg(c.reason));
            EXPECT_EQ(e.Line(), 0);
            EXPECT_TRUE(e.FileName().isEmpty());
        }
    }
}

TEST(ReportErrorPlace, AFaultWithoutPlaceHasItsMessageAsReason) {
    const ReportError e(u"División por cero"_qs);
    EXPECT_EQ(e.Reason(), u"División por cero"_qs);
    EXPECT_EQ(e.Line(), 0);
    EXPECT_EQ(e.Position(), 0);
}

} // namespace

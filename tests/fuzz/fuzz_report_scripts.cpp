// Feeds arbitrary text to the layouts' expressions, text inserts and layout
// scripts: each must parse or raise report::ReportError, and what parses
// must run (raising only ReportError) without crashing or hanging.

#include "FuzzSupport.h"

#include "reportengine/Expression.h"
#include "reportengine/LayoutScript.h"

namespace {

// Answers every field and name with a value of a kind taken from the name,
// so that evaluation meets texts, numbers, dates and Null alike.
class FakeHost final : public report::IScriptHost {
public:
    report::Value fieldValue(const QString& dataSet, const QString& field) override {
        return ValueFor(dataSet.size() + field.size());
    }
    report::Value nameValue(const QString& name) override { return ValueFor(name.size()); }
    report::Value bandCount(const QString& bandName) override {
        return report::Value(qint64(bandName.size()));
    }
    void setProperty(const QString&, const QString&, const report::Value&) override {}

private:
    static report::Value ValueFor(qsizetype selector) {
        switch (selector % 6) {
        case 0:
            return {};
        case 1:
            return report::Value(qint64(-7));
        case 2:
            return report::Value(2.5L);
        case 3:
            return report::Value(QStringLiteral("texto"));
        case 4:
            return report::Value(QDateTime(QDate(2026, 1, 31), QTime(10, 30)));
        default:
            return report::Value(true);
        }
    }
};

void Expression(const QString& text, FakeHost& host) {
    report::ExprPtr expr;
    try {
        expr = report::parseExpression(text);
    } catch (const report::ReportError&) {
        return;
    }
    try {
        (void)report::evaluate(*expr, host).toText();
    } catch (const report::ReportError&) {
    }
}

void Template(const QString& text, FakeHost& host) {
    try {
        const report::TextTemplate parts(text);
        (void)parts.expand(
            host, [](const report::Expr&, const report::Value& value) { return value.toText(); });
    } catch (const report::ReportError&) {
    }
}

void Script(const QString& text, FakeHost& host) {
    report::LayoutScript script;
    try {
        script.setSource(text);
    } catch (const report::ReportError&) {
        return;
    }
    try {
        script.runMain(host);
    } catch (const report::ReportError&) {
    }
    // The procedures a band event would name.
    for (const QString& name : {QStringLiteral("MasterData1OnBeforePrint"), QStringLiteral("P"),
                                QStringLiteral("Inicio")}) {
        if (!script.hasProcedure(name))
            continue;
        try {
            script.runProcedure(name, host);
        } catch (const report::ReportError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QString text = fuzz::Text(data + 1, size - 1);
    FakeHost host;
    switch (data[0] % 3) {
    case 0:
        Expression(text, host);
        break;
    case 1:
        Template(text, host);
        break;
    default:
        Script(text, host);
        break;
    }
    return 0;
}

#pragma once
// The small Pascal-like script stored with a layout:
//
//   var gExTotAporte: Extended;          { Extended, Double, Integer, String, Boolean, Variant }
//   procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
//   begin
//     gExTotAporte := gExTotAporte + <QryNmPropa."APORTE">;
//     if gExTotAporte > 0 then Memo1.Visible := True else begin ... end;
//   end;
//   begin
//   end.
//
// Statements: assignment to a variable or to Object.Property, begin..end,
// if..then..else, and calls of procedures without arguments. Names are
// compared without letter case, as in the language it mirrors.

#include "reportengine/Expression.h"

#include <QHash>

namespace report {

// What a script can reach outside itself: the report's values (fields,
// system values, program variables) and the properties of layout objects.
class IScriptHost : public IEvalContext {
public:
    virtual void setProperty(const QString& object, const QString& property,
                             const Value& value) = 0;
};

class LayoutScript {
public:
    LayoutScript();
    ~LayoutScript();
    LayoutScript(LayoutScript&&) noexcept;
    LayoutScript& operator=(LayoutScript&&) noexcept;

    // Parses the program; raises ReportError with the position of a fault.
    void setSource(const QString& source);
    const QString& source() const { return m_source; }

    // Every variable back to its type's zero: each report starts afresh.
    void reset();
    void runMain(IScriptHost& host);
    bool hasProcedure(const QString& name) const;
    void runProcedure(const QString& name, IScriptHost& host);

    bool hasVariable(const QString& name) const;
    Value variable(const QString& name) const;
    void setVariable(const QString& name, const Value& value);

    struct Program;

private:
    QString m_source;
    std::unique_ptr<Program> m_program;
    QHash<QString, Value> m_values; // by lower-case name
};

} // namespace report

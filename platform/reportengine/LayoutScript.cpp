/*
 * Parses a layout's script into a tree of statements and runs it by walking that tree. setSource
 * swaps in the parsed program and zeroes its variables; runMain and runProcedure then each create
 * a short-lived Interpreter over the same program and the same table of global values, so what one
 * event procedure adds up is there for the next. Names are looked up in the locals, then the
 * globals, then the host, while property assignments go straight to the host. Variable and
 * procedure names are lower-cased for storing and lookup, which makes them case-insensitive.
 */
#include "reportengine/LayoutScript.h"
#include "reportengine/Expression_p.h"

#include <cmath>

namespace report {

namespace {

enum class VarType { Extended, Double, Integer, String, Boolean, Variant };

// An If keeps its then branch in body[0] and, only when an else was written, its else branch in
// body[1]. A Block keeps its statements in order, and a Call fills nothing but target.
struct Statement {
    enum class Type { Assign, SetProperty, Block, If, Call, Empty };
    Type type = Type::Empty;
    QString target;   // variable, object or procedure
    QString property; // for SetProperty
    ExprPtr expr;
    std::vector<std::unique_ptr<Statement>> body; // block, or then/else of an if
};
using StatementPtr = std::unique_ptr<Statement>;

VarType parseType(Lexer& lx) {
    const QString name = lx.expectIdent().toLower();
    if (name == u"extended" || name == u"currency")
        return VarType::Extended;
    if (name == u"double" || name == u"single" || name == u"real")
        return VarType::Double;
    // The integer names fold into one type without ranges of their own: a byte variable given 300
    // keeps 300.
    if (name == u"integer" || name == u"int64" || name == u"smallint" || name == u"word" ||
        name == u"cardinal" || name == u"byte" || name == u"longint")
        return VarType::Integer;
    if (name == u"string" || name == u"widestring" || name == u"char")
        return VarType::String;
    if (name == u"boolean")
        return VarType::Boolean;
    if (name == u"variant")
        return VarType::Variant;
    lx.fail(QStringLiteral("tipo desconocido '%1'").arg(name));
}

// Gives a value the type its variable was declared with, both on script assignments and for the
// starting zero. A Variant passes unchanged and so keeps the type the expression produced.
Value coerce(VarType type, const Value& value) {
    switch (type) {
    case VarType::Extended:
        return Value(value.toFloat());
    case VarType::Double:
        // The trip through double drops digits beyond double precision, so a Double variable holds
        // less than an Extended one where long double is wider.
        return Value(static_cast<long double>(static_cast<double>(value.toFloat())));
    case VarType::Integer:
        return Value(value.toInteger());
    case VarType::String:
        return Value(value.toText());
    case VarType::Boolean:
        return Value(value.toBool());
    case VarType::Variant:
        return value;
    }
    return value;
}

Value zeroOf(VarType type) {
    return coerce(type, Value());
}

// A var section has no closing keyword, so a reserved word has to end it: without this test the
// 'procedure' after 'var a: Integer;' would be read as another variable name.
bool isReserved(const Token& t) {
    static const QStringList words = {u"begin"_qs, u"end"_qs, u"if"_qs,       u"then"_qs,
                                      u"else"_qs,  u"var"_qs, u"procedure"_qs};
    return t.type == Token::Type::Ident && words.contains(t.text.toLower());
}

} // namespace

struct LayoutScript::Program {
    struct Variable {
        QString name;
        VarType type;
    };
    struct Procedure {
        QString name;
        std::vector<Variable> locals;
        std::vector<StatementPtr> body;
    };
    std::vector<Variable> globals;
    QHash<QString, std::shared_ptr<Procedure>> procedures; // by lower-case name
    std::vector<StatementPtr> main;
};

namespace {

using Program = LayoutScript::Program;

// 'a, b: Double;' adds two entries of the same type, in the order written.
void parseVarSection(Lexer& lx, std::vector<Program::Variable>& into) {
    lx.expectKeyword(u"var"_qs);
    while (lx.peek().type == Token::Type::Ident && !isReserved(lx.peek())) {
        QStringList names{lx.expectIdent()};
        while (lx.atSymbol(u","_qs)) {
            lx.take();
            names << lx.expectIdent();
        }
        lx.expectSymbol(u":"_qs);
        const VarType type = parseType(lx);
        lx.expectSymbol(u";"_qs);
        for (const QString& n : names)
            into.push_back({n, type});
    }
}

StatementPtr parseStatement(Lexer& lx);

std::vector<StatementPtr> parseStatementsUntilEnd(Lexer& lx) {
    std::vector<StatementPtr> list;
    while (!lx.atKeyword(u"end"_qs)) {
        if (lx.peek().type == Token::Type::End)
            lx.fail(QStringLiteral("falta 'end'"));
        list.push_back(parseStatement(lx));
        // The semicolon separates statements, so the last one may go without it. Any other token
        // leaves the loop and fails the check for 'end' below, as in 'a := 1 b := 2'.
        if (!lx.atSymbol(u";"_qs))
            break;
        lx.take();
    }
    lx.expectKeyword(u"end"_qs);
    return list;
}

StatementPtr parseStatement(Lexer& lx) {
    auto st = std::make_unique<Statement>();
    // The token stays for the caller to consume. This accepts a doubled semicolon and also 'if a
    // then else b := 1', whose then branch becomes an Empty statement in body[0].
    if (lx.atSymbol(u";"_qs) || lx.atKeyword(u"end"_qs) || lx.atKeyword(u"else"_qs))
        return st; // empty statement
    if (lx.atKeyword(u"begin"_qs)) {
        lx.take();
        st->type = Statement::Type::Block;
        st->body = parseStatementsUntilEnd(lx);
        return st;
    }
    if (lx.atKeyword(u"if"_qs)) {
        lx.take();
        st->type = Statement::Type::If;
        st->expr = parseExpression(lx);
        lx.expectKeyword(u"then"_qs);
        st->body.push_back(parseStatement(lx));
        // The innermost if reaches this test first, so in 'if a then if b then x := 1 else y := 2'
        // the else belongs to 'if b'.
        if (lx.atKeyword(u"else"_qs)) {
            lx.take();
            st->body.push_back(parseStatement(lx));
        }
        return st;
    }
    st->target = lx.expectIdent();
    if (lx.atSymbol(u"."_qs)) {
        lx.take();
        st->type = Statement::Type::SetProperty;
        st->property = lx.expectIdent();
        lx.expectSymbol(u":="_qs);
        st->expr = parseExpression(lx);
        return st;
    }
    if (lx.atSymbol(u":="_qs)) {
        lx.take();
        st->type = Statement::Type::Assign;
        st->expr = parseExpression(lx);
        return st;
    }
    // A bare name is a call. It is looked up only when it runs, so a procedure may call one
    // declared further down, and an unknown name raises an error only when reached.
    st->type = Statement::Type::Call;
    return st;
}

// Parameters are read over and not stored, so a name such as Sender has no value of its own in the
// body. The first ')' ends the list.
void skipParameterList(Lexer& lx) {
    if (!lx.atSymbol(u"("_qs))
        return;
    while (!lx.atSymbol(u")"_qs)) {
        if (lx.take().type == Token::Type::End)
            lx.fail(QStringLiteral("falta ')'"));
    }
    lx.take();
}

std::shared_ptr<Program::Procedure> parseProcedure(Lexer& lx) {
    lx.expectKeyword(u"procedure"_qs);
    auto proc = std::make_shared<Program::Procedure>();
    proc->name = lx.expectIdent();
    skipParameterList(lx);
    lx.expectSymbol(u";"_qs);
    if (lx.atKeyword(u"var"_qs))
        parseVarSection(lx, proc->locals);
    lx.expectKeyword(u"begin"_qs);
    proc->body = parseStatementsUntilEnd(lx);
    lx.expectSymbol(u";"_qs);
    return proc;
}

// Var sections and procedures may come in any order, but the main block must follow them, even if
// it is empty. Only a source without tokens may leave it out.
std::unique_ptr<Program> parseProgram(const QString& source) {
    auto program = std::make_unique<Program>();
    Lexer lx(source);
    if (lx.peek().type == Token::Type::End)
        return program; // an empty script
    for (;;) {
        if (lx.atKeyword(u"var"_qs)) {
            parseVarSection(lx, program->globals);
        } else if (lx.atKeyword(u"procedure"_qs)) {
            auto proc = parseProcedure(lx);
            // A later procedure with the same name, letter case aside, replaces the earlier one.
            program->procedures.insert(proc->name.toLower(), proc);
        } else {
            break;
        }
    }
    lx.expectKeyword(u"begin"_qs);
    program->main = parseStatementsUntilEnd(lx);
    lx.expectSymbol(u"."_qs);
    if (lx.peek().type != Token::Type::End)
        lx.fail(QStringLiteral("texto después de 'end.'"));
    return program;
}

// Runs statements with the script's variables in front of the host's names.
class Interpreter : public IEvalContext {
public:
    // Only references are kept, so the program and the value table must outlive the interpreter,
    // and a host must not replace the script's source during a run.
    Interpreter(const Program& program, QHash<QString, Value>& globals, IScriptHost& host)
        : m_program(program), m_globals(globals), m_host(host) {}

    void run(const std::vector<StatementPtr>& statements) {
        for (const auto& st : statements)
            execute(*st);
    }

    // Each call gets a new frame with its locals at zero, so they keep nothing from one call to
    // the next. The frame comes off on an error too.
    void call(const QString& name) {
        const auto proc = m_program.procedures.value(name.toLower());
        if (!proc)
            throw ReportError(
                QStringLiteral("Procedimiento desconocido en el guion: %1").arg(name));
        // Stops endless recursion before it uses up the native stack: 64 nested calls run, the
        // 65th raises an error.
        if (++m_depth > 64)
            throw ReportError(
                QStringLiteral("Demasiadas llamadas anidadas en el guion (%1)").arg(name));
        QHash<QString, Value> locals;
        for (const auto& v : proc->locals)
            locals.insert(v.name.toLower(), zeroOf(v.type));
        m_locals.push_back({&*proc, std::move(locals)});
        try {
            run(proc->body);
        } catch (...) {
            m_locals.pop_back();
            --m_depth;
            throw;
        }
        m_locals.pop_back();
        --m_depth;
    }

    Value fieldValue(const QString& dataSet, const QString& field) override {
        return m_host.fieldValue(dataSet, field);
    }
    Value nameValue(const QString& name) override {
        const QString key = name.toLower();
        // Only the top frame is searched, so a procedure does not see its caller's locals. A local
        // hides a global of the same name, and the host is asked last, with the name as written.
        if (!m_locals.empty() && m_locals.back().values.contains(key))
            return m_locals.back().values.value(key);
        if (m_globals.contains(key))
            return m_globals.value(key);
        return m_host.nameValue(name);
    }
    Value bandCount(const QString& bandName) override { return m_host.bandCount(bandName); }

private:
    struct Frame {
        const Program::Procedure* proc;
        QHash<QString, Value> values;
    };

    VarType typeOf(const QString& key, const std::vector<Program::Variable>& vars) const {
        for (const auto& v : vars) {
            if (v.name.toLower() == key)
                return v.type;
        }
        // Reached for names that setVariable added without a declaration in the script; they take
        // values of any type.
        return VarType::Variant;
    }

    void assign(const QString& name, const Value& value) {
        const QString key = name.toLower();
        if (!m_locals.empty() && m_locals.back().values.contains(key)) {
            m_locals.back().values[key] = coerce(typeOf(key, m_locals.back().proc->locals), value);
            return;
        }
        // Writing is stricter than reading: a name known only to the host can be read, but
        // assigning to it ends here.
        if (!m_globals.contains(key))
            throw ReportError(QStringLiteral("Variable no declarada en el guion: %1").arg(name));
        m_globals[key] = coerce(typeOf(key, m_program.globals), value);
    }

    void execute(const Statement& st) {
        switch (st.type) {
        case Statement::Type::Empty:
            return;
        case Statement::Type::Assign:
            assign(st.target, evaluate(*st.expr, *this));
            return;
        case Statement::Type::SetProperty:
            m_host.setProperty(st.target, st.property, evaluate(*st.expr, *this));
            return;
        case Statement::Type::Block:
            run(st.body);
            return;
        case Statement::Type::If:
            // The parser fills body[0] for each If, with an Empty statement if need be, so only
            // the else branch needs a size check.
            if (evaluate(*st.expr, *this).toBool())
                execute(*st.body[0]);
            else if (st.body.size() > 1)
                execute(*st.body[1]);
            return;
        case Statement::Type::Call:
            call(st.target);
            return;
        }
    }

    const Program& m_program;
    QHash<QString, Value>& m_globals;
    IScriptHost& m_host;
    std::vector<Frame> m_locals;
    int m_depth = 0;
};

} // namespace

// Construction, destruction and moves are defined here, where Program is a complete type, as
// unique_ptr needs. A moved-from script has no program and needs setSource before it is reset or
// run.
LayoutScript::LayoutScript() : m_program(std::make_unique<Program>()) {}
LayoutScript::~LayoutScript() = default;
LayoutScript::LayoutScript(LayoutScript&&) noexcept = default;
LayoutScript& LayoutScript::operator=(LayoutScript&&) noexcept = default;

void LayoutScript::setSource(const QString& source) {
    // Parsing into a local first means that a syntax error leaves the old program, source and
    // values as they were.
    auto program = parseProgram(source);
    m_program = std::move(program);
    m_source = source;
    reset();
}

// Values stored under undeclared names are dropped as well, so anything passed in with setVariable
// must be set after this call.
void LayoutScript::reset() {
    m_values.clear();
    for (const auto& v : m_program->globals)
        m_values.insert(v.name.toLower(), zeroOf(v.type));
}

void LayoutScript::runMain(IScriptHost& host) {
    Interpreter(*m_program, m_values, host).run(m_program->main);
}

bool LayoutScript::hasProcedure(const QString& name) const {
    return m_program->procedures.contains(name.toLower());
}

void LayoutScript::runProcedure(const QString& name, IScriptHost& host) {
    Interpreter(*m_program, m_values, host).call(name);
}

bool LayoutScript::hasVariable(const QString& name) const {
    return m_values.contains(name.toLower());
}

// An unknown name gives a default Value, just like a Variant not yet assigned; hasVariable tells
// the two apart.
Value LayoutScript::variable(const QString& name) const {
    return m_values.value(name.toLower());
}

// Stores the value as given, without converting it to the declared type, and adds the name if the
// script does not declare it.
void LayoutScript::setVariable(const QString& name, const Value& value) {
    m_values.insert(name.toLower(), value);
}

} // namespace report

/*
 * Turns the source of a report expression into a tree of Expr nodes, and computes the tree's value
 * against an IEvalContext that supplies names, fields and band counts. The lexer hands out tokens
 * with one token of lookahead; the parser has one function per precedence level, from parseOr down
 * to parseFactor, and they share the lexer's position. evaluate then walks the tree, asking the
 * context afresh on each run, so one parsed tree serves many rows. TextTemplate builds on both: it
 * parses the bracketed inserts of a text once, in its constructor, and expand evaluates them.
 * Syntax errors surface while parsing; an unknown function, a wrong argument count or a zero
 * divisor surfaces only in evaluation.
 */
#include "reportengine/Expression.h"
#include "reportengine/Expression_p.h"

#include <cmath>

namespace report {

// ---------------------------------------------------------------- lexer

Lexer::Lexer(QString source) : m_source(std::move(source)) {}

// Positions are reported from 1. With a token peeked, m_pos is already past it, so the token's own
// start is used: in "a + )" the bracket at index 4 is reported as 5.
void Lexer::fail(const QString& what) const {
    const int position = m_hasPeek ? m_peek.position + 1 : m_pos + 1;
    throw ReportError::AtPosition(QStringLiteral("Error de sintaxis en \"%1\" (posición %2): %3")
                                      .arg(m_source.left(200))
                                      .arg(position)
                                      .arg(what),
                                  position, what);
}

// Loops because blanks and comments can follow one another in any mix. Two slashes start a comment
// that runs to the end of the line, so they are never read as two divisions.
void Lexer::skipBlanksAndComments() {
    for (;;) {
        while (m_pos < m_source.size() && m_source[m_pos].isSpace())
            ++m_pos;
        if (m_source.mid(m_pos, 2) == u"//") {
            while (m_pos < m_source.size() && m_source[m_pos] != u'\n')
                ++m_pos;
        } else if (m_pos < m_source.size() && m_source[m_pos] == u'{') {
            const int close = m_source.indexOf(u'}', m_pos);
            // A brace comment that never closes swallows the rest of the source instead of raising
            // an error.
            m_pos = close < 0 ? m_source.size() : close + 1;
        } else {
            return;
        }
    }
}

static bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// Digits and '#' are accepted only after the first character, so "A#1" is one name while "1A" is a
// number followed by a name.
static bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

// Reads one token starting at m_pos and moves m_pos past it. At the end of the source m_pos stays
// put and the token keeps its default type, so further calls give the same answer; the parser
// relies on that type being End.
Token Lexer::scan() {
    skipBlanksAndComments();
    Token token;
    token.position = m_pos;
    if (m_pos >= m_source.size())
        return token;
    const QChar c = m_source[m_pos];
    if (c.isDigit()) {
        int end = m_pos;
        while (end < m_source.size() && m_source[end].isDigit())
            ++end;
        token.integral = true;
        // The point belongs to the number only when a digit follows: "12.5" is one token, "12." is
        // the number 12 and then a "." symbol. There is no exponent form, so "1e5" gives 1 and the
        // name e5.
        if (end + 1 < m_source.size() && m_source[end] == u'.' && m_source[end + 1].isDigit()) {
            token.integral = false;
            ++end;
            while (end < m_source.size() && m_source[end].isDigit())
                ++end;
        }
        token.type = Token::Type::Number;
        token.text = m_source.mid(m_pos, end - m_pos);
        token.number = std::strtold(token.text.toLatin1().constData(), nullptr);
        m_pos = end;
        return token;
    }
    if (c == u'\'' || c == u'"') {
        // Single quotes make a text value, double quotes a name; the parser treats the two quite
        // differently.
        token.type = c == u'\'' ? Token::Type::Text : Token::Type::QuotedName;
        int i = m_pos + 1;
        for (;;) {
            // m_pos still stands on the opening quote here, so that is the place the error points
            // to.
            if (i >= m_source.size())
                fail(QStringLiteral("falta cerrar el texto"));
            if (m_source[i] == c) {
                // A doubled quote stands for one quote character inside the text: 'it''s' yields
                // it's.
                if (i + 1 < m_source.size() && m_source[i + 1] == c) {
                    token.text += c;
                    i += 2;
                    continue;
                }
                break;
            }
            token.text += m_source[i++];
        }
        m_pos = i + 1;
        return token;
    }
    if (isIdentStart(c)) {
        int end = m_pos;
        while (end < m_source.size() && isIdentChar(m_source[end]))
            ++end;
        token.type = Token::Type::Ident;
        token.text = m_source.mid(m_pos, end - m_pos);
        m_pos = end;
        return token;
    }
    static const QStringList twoCharSymbols = {u":="_qs, u"<>"_qs, u"<="_qs, u">="_qs};
    token.type = Token::Type::Symbol;
    // Pairs are tried before single characters; otherwise "<=" would come out as "<" and "=".
    const QString two = m_source.mid(m_pos, 2);
    if (twoCharSymbols.contains(two)) {
        token.text = two;
        m_pos += 2;
    } else if (QStringLiteral("+-*/=<>(),.;:[]").contains(c)) {
        token.text = c;
        ++m_pos;
    } else {
        m_pos += 1;
        fail(QStringLiteral("carácter inesperado '%1'").arg(c));
    }
    return token;
}

// The reference points at m_peek and is overwritten by the next scan, so copy what must outlive
// the following take and peek.
const Token& Lexer::peek() {
    if (!m_hasPeek) {
        m_peek = scan();
        m_hasPeek = true;
    }
    return m_peek;
}

// Only the flag is cleared: m_pos already stands after the token, and m_peek keeps its contents
// until the next scan.
Token Lexer::take() {
    peek();
    m_hasPeek = false;
    return m_peek;
}

bool Lexer::atSymbol(const QString& symbol) {
    const Token& t = peek();
    return t.type == Token::Type::Symbol && t.text == symbol;
}

// Keywords are plain identifiers matched without regard to case, and only where the parser looks
// for one. After a dot no such check is made, so Ds.Mod is a field reference.
bool Lexer::atKeyword(const QString& keyword) {
    const Token& t = peek();
    return t.type == Token::Type::Ident && t.text.compare(keyword, Qt::CaseInsensitive) == 0;
}

void Lexer::expectSymbol(const QString& symbol) {
    if (!atSymbol(symbol))
        fail(QStringLiteral("se esperaba '%1'").arg(symbol));
    take();
}

void Lexer::expectKeyword(const QString& keyword) {
    if (!atKeyword(keyword))
        fail(QStringLiteral("se esperaba '%1'").arg(keyword));
    take();
}

QString Lexer::expectIdent() {
    if (peek().type != Token::Type::Ident)
        fail(QStringLiteral("se esperaba un nombre"));
    return take().text;
}

// Works on characters, not tokens, so the closing '>' is not joined to what follows: <Ds."A">=5
// gives the reference and then "=". The quotes stay in the returned text because parseReference
// scans it again.
QString Lexer::takeAngleReference() {
    // The '<' has been peeked: its token ended where scanning stopped, so
    // rewind to just after it (a "<=" or "<>" is not a reference).
    if (!atSymbol(u"<"_qs))
        fail(QStringLiteral("se esperaba '<'"));
    m_pos = m_peek.position + 1;
    m_hasPeek = false;
    QChar quote;
    QString text;
    while (m_pos < m_source.size()) {
        const QChar c = m_source[m_pos++];
        // A '>' inside quotes is part of the name, as in <Ds."A>B">, and does not end the
        // reference.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return text.trimmed();
        }
        text += c;
    }
    fail(QStringLiteral("falta cerrar '<'"));
}

// ---------------------------------------------------------------- parser

namespace {

// Takes ownership of both operands. evaluate and arithmetic depend on args[0] being the left one
// and args[1] the right.
ExprPtr makeBinary(const QString& op, ExprPtr left, ExprPtr right) {
    auto e = std::make_unique<Expr>();
    e->type = Expr::Type::Binary;
    e->op = op;
    e->args.push_back(std::move(left));
    e->args.push_back(std::move(right));
    return e;
}

ExprPtr makeName(const QString& name) {
    auto e = std::make_unique<Expr>();
    e->type = Expr::Type::Name;
    e->name = name;
    return e;
}

// Declared ahead because brackets and call arguments, met at the lowest level, start again at the
// highest.
ExprPtr parseOr(Lexer& lx);

// A reference written inside <...>: a name or Dataset."FIELD".
ExprPtr parseReference(Lexer& outer, const QString& text) {
    // A separate lexer reads only the text between the angle brackets. Errors raised through
    // `outer` quote the whole expression instead of this fragment.
    Lexer lx(text);
    if (lx.peek().type != Token::Type::Ident)
        outer.fail(QStringLiteral("referencia inválida <%1>").arg(text));
    const QString first = lx.take().text;
    if (lx.atSymbol(u"."_qs)) {
        lx.take();
        const Token field = lx.take();
        if (field.type != Token::Type::QuotedName && field.type != Token::Type::Ident)
            outer.fail(QStringLiteral("referencia inválida <%1>").arg(text));
        auto e = std::make_unique<Expr>();
        e->type = Expr::Type::Field;
        e->name = first;
        e->field = field.text;
        return e;
    }
    if (lx.peek().type != Token::Type::End)
        outer.fail(QStringLiteral("referencia inválida <%1>").arg(text));
    return makeName(first);
}

// The token after the name decides: a dot makes a field, an opening bracket a call, anything else
// leaves a plain name.
ExprPtr parseNameOrCall(Lexer& lx) {
    const QString name = lx.take().text;
    if (lx.atSymbol(u"."_qs)) {
        lx.take();
        const Token field = lx.take();
        if (field.type != Token::Type::QuotedName && field.type != Token::Type::Ident)
            lx.fail(QStringLiteral("se esperaba el nombre de un campo"));
        auto e = std::make_unique<Expr>();
        e->type = Expr::Type::Field;
        e->name = name;
        e->field = field.text;
        return e;
    }
    if (lx.atSymbol(u"("_qs)) {
        lx.take();
        auto e = std::make_unique<Expr>();
        e->type = Expr::Type::Call;
        // callFunction compares against upper-case names, so this is what makes function names
        // case-insensitive. Whether the function exists is not checked here.
        e->name = name.toUpper();
        if (!lx.atSymbol(u")"_qs)) {
            // The comma operator consumes the separator and keeps the loop going; after a comma
            // another argument is therefore required.
            do {
                e->args.push_back(parseOr(lx));
            } while (lx.atSymbol(u","_qs) && (lx.take(), true));
        }
        lx.expectSymbol(u")"_qs);
        return e;
    }
    return makeName(name);
}

// Reads one operand with its prefix operators. These bind tighter than any binary operator: "not a
// = b" means (not a) = b, and "-a * b" means (-a) * b.
ExprPtr parseFactor(Lexer& lx) {
    const Token& t = lx.peek();
    switch (t.type) {
    case Token::Type::Number: {
        const Token n = lx.take();
        // The node's type is not set here or for texts and booleans, which relies on a new Expr
        // being a Literal.
        auto e = std::make_unique<Expr>();
        e->literal = n.integral ? Value(static_cast<qint64>(n.number)) : Value(n.number);
        return e;
    }
    case Token::Type::Text: {
        auto e = std::make_unique<Expr>();
        e->literal = Value(lx.take().text);
        return e;
    }
    case Token::Type::QuotedName:
        return makeName(lx.take().text);
    case Token::Type::Ident:
        // The word operators and constants must be tested before parseNameOrCall, which would
        // accept them as names.
        if (lx.atKeyword(u"not"_qs)) {
            lx.take();
            auto e = std::make_unique<Expr>();
            e->type = Expr::Type::Unary;
            e->op = u"not"_qs;
            e->args.push_back(parseFactor(lx));
            return e;
        }
        if (lx.atKeyword(u"true"_qs) || lx.atKeyword(u"false"_qs)) {
            auto e = std::make_unique<Expr>();
            e->literal = Value(lx.take().text.compare(u"true"_qs, Qt::CaseInsensitive) == 0);
            return e;
        }
        return parseNameOrCall(lx);
    case Token::Type::Symbol:
        if (t.text == u"(") {
            lx.take();
            ExprPtr inner = parseOr(lx);
            lx.expectSymbol(u")"_qs);
            return inner;
        }
        if (t.text == u"-" || t.text == u"+") {
            const QString op = lx.take().text;
            auto e = std::make_unique<Expr>();
            e->type = Expr::Type::Unary;
            e->op = op;
            e->args.push_back(parseFactor(lx));
            return e;
        }
        // Where an operand is expected '<' opens a reference; after an operand parseComparison
        // takes it as "less than". Hence a < <b> is a valid comparison.
        if (t.text == u"<")
            return parseReference(lx, lx.takeAngleReference());
        if (t.text == u"[") {
            // "[name]" inside an expression is the same as the name.
            lx.take();
            ExprPtr inner = parseOr(lx);
            lx.expectSymbol(u"]"_qs);
            return inner;
        }
        break;
    case Token::Type::End:
        lx.fail(QStringLiteral("falta un operando"));
    }
    lx.fail(QStringLiteral("operando inesperado '%1'").arg(t.text));
}

// Folding into `left` makes equal operators group from the left: 8 / 4 / 2 is (8 / 4) / 2 = 1, not
// 4.
ExprPtr parseTerm(Lexer& lx) {
    ExprPtr left = parseFactor(lx);
    for (;;) {
        QString op;
        if (lx.atSymbol(u"*"_qs) || lx.atSymbol(u"/"_qs))
            op = lx.take().text;
        else if (lx.atKeyword(u"div"_qs) || lx.atKeyword(u"mod"_qs))
            op = lx.take().text.toLower();
        else
            return left;
        left = makeBinary(op, std::move(left), parseFactor(lx));
    }
}

ExprPtr parseAdditive(Lexer& lx) {
    ExprPtr left = parseTerm(lx);
    while (lx.atSymbol(u"+"_qs) || lx.atSymbol(u"-"_qs)) {
        const QString op = lx.take().text;
        left = makeBinary(op, std::move(left), parseTerm(lx));
    }
    return left;
}

// Takes at most one comparison. In "a < b < c" the second "<" is left unread, and parseExpression
// on a string then rejects it as surplus text.
ExprPtr parseComparison(Lexer& lx) {
    ExprPtr left = parseAdditive(lx);
    static const QStringList ops = {u"="_qs, u"<>"_qs, u"<"_qs, u"<="_qs, u">"_qs, u">="_qs};
    const Token& t = lx.peek();
    if (t.type == Token::Type::Symbol && ops.contains(t.text)) {
        const QString op = lx.take().text;
        return makeBinary(op, std::move(left), parseAdditive(lx));
    }
    return left;
}

// Comparisons bind tighter than "and", so a = 1 and b = 2 needs no brackets.
ExprPtr parseAnd(Lexer& lx) {
    ExprPtr left = parseComparison(lx);
    while (lx.atKeyword(u"and"_qs)) {
        lx.take();
        left = makeBinary(u"and"_qs, std::move(left), parseComparison(lx));
    }
    return left;
}

// The loosest level: "a or b and c" is read as a or (b and c).
ExprPtr parseOr(Lexer& lx) {
    ExprPtr left = parseAnd(lx);
    while (lx.atKeyword(u"or"_qs)) {
        lx.take();
        left = makeBinary(u"or"_qs, std::move(left), parseAnd(lx));
    }
    return left;
}

} // namespace

// Stops at the first token that cannot continue the expression and leaves it peeked, so the caller
// can go on reading from the same lexer.
ExprPtr parseExpression(Lexer& lexer) {
    return parseOr(lexer);
}

// Here the expression must use up the whole source. An empty source fails as well, since an
// operand is required.
ExprPtr parseExpression(const QString& source) {
    Lexer lx(source);
    ExprPtr e = parseOr(lx);
    if (lx.peek().type != Token::Type::End)
        lx.fail(QStringLiteral("texto sobrante '%1'").arg(lx.peek().text));
    return e;
}

// ---------------------------------------------------------------- evaluation

namespace {

// Booleans and nulls count as integers, so combining them with an integer keeps the sum in integer
// arithmetic.
bool isIntegerValue(const Value& v) {
    return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Boolean ||
           v.kind() == Value::Kind::Null;
}

bool looksNumeric(const Value& v) {
    if (v.isNumeric() || v.isNull())
        return true;
    return false;
}

Value arithmetic(const QString& op, const Value& a, const Value& b) {
    // One text operand is enough to make "+" join texts. Grouping from the left matters: 1 + 2 +
    // 'x' adds the numbers first and then joins the sum to 'x'.
    if (op == u"+" && (a.isText() || b.isText()))
        return Value(a.toText() + b.toText());
    const bool integers = isIntegerValue(a) && isIntegerValue(b);
    // Both sides are converted to integers and the quotient is cut towards zero: -7 div 2 is -3
    // and -7 mod 2 is -1. The zero test comes after the conversion, on the divisor really used.
    if (op == u"mod" || op == u"div") {
        const qint64 divisor = b.toInteger();
        if (divisor == 0)
            throw ReportError(QStringLiteral("División por cero"));
        return Value(op == u"mod" ? a.toInteger() % divisor : a.toInteger() / divisor);
    }
    // Divides in floating point even for two integers: 7 / 2 is 3.5.
    if (op == u"/") {
        const long double divisor = b.toFloat();
        if (divisor == 0)
            throw ReportError(QStringLiteral("División por cero"));
        return Value(a.toFloat() / divisor);
    }
    if (integers) {
        const qint64 x = a.toInteger(), y = b.toInteger();
        return Value(op == u"+" ? x + y : op == u"-" ? x - y : x * y);
    }
    const long double x = a.toFloat(), y = b.toFloat();
    return Value(op == u"+" ? x + y : op == u"-" ? x - y : x * y);
}

// Gives a negative, zero or positive result. A null compares with a number as a number; two dates
// compare as dates; other pairs, such as a date with a text, compare by their texts.
int compareValues(const Value& a, const Value& b) {
    if (looksNumeric(a) && looksNumeric(b)) {
        const long double x = a.toFloat(), y = b.toFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == Value::Kind::DateTime && b.kind() == Value::Kind::DateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Case matters and the order is that of character codes, not of a language: 'B' sorts before
    // 'a'.
    return QString::compare(a.toText(), b.toText());
}

Value comparison(const QString& op, const Value& a, const Value& b) {
    const int c = compareValues(a, b);
    if (op == u"=")
        return Value(c == 0);
    if (op == u"<>")
        return Value(c != 0);
    if (op == u"<")
        return Value(c < 0);
    if (op == u"<=")
        return Value(c <= 0);
    if (op == u">")
        return Value(c > 0);
    return Value(c >= 0);
}

bool isArithmetic(const QString& op) {
    return op == u"+" || op == u"-" || op == u"*" || op == u"/" || op == u"div" || op == u"mod";
}

Value callFunction(const Expr& call, IEvalContext& context) {
    // Arguments are evaluated only when asked for, and again on each request, so a function that
    // needs a value twice should keep it.
    const auto arg = [&](size_t i) { return evaluate(*call.args.at(i), context); };
    const auto need = [&](size_t count) {
        if (call.args.size() != count)
            throw ReportError(
                QStringLiteral("La función %1 espera %2 argumentos").arg(call.name).arg(count));
    };
    // Only the chosen branch is evaluated, so IIF(n = 0, 0, 10 / n) does not raise the division
    // error when n is 0.
    if (call.name == u"IIF") {
        need(3);
        return arg(0).toBool() ? arg(1) : arg(2);
    }
    if (call.name == u"COUNT") {
        need(1);
        // The argument is a band's name, passed on as written and never evaluated, so only a Name
        // node will do.
        if (call.args[0]->type != Expr::Type::Name)
            throw ReportError(QStringLiteral("COUNT espera el nombre de una banda"));
        return context.bandCount(call.args[0]->name);
    }
    if (call.name == u"ROUND") {
        // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        need(1);
        // Half to even, as the platform's rounding of floats.
        return Value(static_cast<qint64>(std::nearbyintl(arg(0).toFloat())));
    }
    if (call.name == u"ABS") {
        need(1);
        // An integer stays an integer; other kinds go through floating point.
        const Value v = arg(0);
        return v.kind() == Value::Kind::Integer ? Value(std::abs(v.toInteger()))
                                                : Value(std::fabs(v.toFloat()));
    }
    if (call.name == u"TRIM") {
        need(1);
        return Value(arg(0).toText().trimmed());
    }
    if (call.name == u"UPPERCASE") {
        need(1);
        return Value(arg(0).toText().toUpper());
    }
    if (call.name == u"LOWERCASE") {
        need(1);
        return Value(arg(0).toText().toLower());
    }
    if (call.name == u"LENGTH") {
        need(1);
        // Counts UTF-16 units of the value's text, so a character outside the basic plane counts
        // as two.
        return Value(static_cast<qint64>(arg(0).toText().size()));
    }
    throw ReportError(QStringLiteral("Función desconocida: %1").arg(call.name));
}

} // namespace

// Walks the tree recursively without changing it. Errors thrown by the context or by a function
// pass straight to the caller.
Value evaluate(const Expr& expr, IEvalContext& context) {
    switch (expr.type) {
    case Expr::Type::Literal:
        return expr.literal;
    case Expr::Type::Name:
        return context.nameValue(expr.name);
    case Expr::Type::Field:
        return context.fieldValue(expr.name, expr.field);
    case Expr::Type::Unary: {
        const Value v = evaluate(*expr.args[0], context);
        if (expr.op == u"not")
            return Value(!v.toBool());
        if (expr.op == u"+")
            return v;
        return v.kind() == Value::Kind::Integer ? Value(-v.toInteger()) : Value(-v.toFloat());
    }
    case Expr::Type::Binary: {
        // The right side is evaluated only if the left one does not settle the result, so a left
        // operand can guard the right; "or" works the same way. The result is a boolean whatever
        // the operands were.
        if (expr.op == u"and")
            return Value(evaluate(*expr.args[0], context).toBool() &&
                         evaluate(*expr.args[1], context).toBool());
        if (expr.op == u"or")
            return Value(evaluate(*expr.args[0], context).toBool() ||
                         evaluate(*expr.args[1], context).toBool());
        const Value a = evaluate(*expr.args[0], context);
        const Value b = evaluate(*expr.args[1], context);
        if (isArithmetic(expr.op))
            return arithmetic(expr.op, a, b);
        return comparison(expr.op, a, b);
    }
    case Expr::Type::Call:
        return callFunction(expr, context);
    }
    return {};
}

// ---------------------------------------------------------------- templates

namespace {

// End of the insert opened at `open` (the index of its '['); nested brackets
// and quoted texts are skipped. -1 when it never closes.
int insertEnd(const QString& text, int open) {
    // In "[A + ']'] x" the bracket at index 6 lies inside quotes, so the answer is 8. A quote left
    // open inside the insert hides the remaining brackets and gives -1.
    int depth = 0;
    QChar quote;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

// "Page [n] end" becomes three parts: the text "Page ", the parsed n and the text " end". A syntax
// error in an insert is thrown from here, with its position counted within that insert.
TextTemplate::TextTemplate(const QString& text) {
    QString literal;
    int i = 0;
    while (i < text.size()) {
        // Only '[' is special outside an insert; a stray ']' or a quote is ordinary text.
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        const int end = insertEnd(text, i);
        // The rest is taken whole, inserts further on included: "[a [b]" prints exactly like that.
        if (end < 0) { // an unclosed bracket prints as written
            literal += text.mid(i);
            break;
        }
        // Pending text must be stored before the insert to keep the order; the test avoids empty
        // parts between adjacent inserts.
        if (!literal.isEmpty()) {
            m_parts.push_back(std::make_shared<Part>(Part{literal, nullptr}));
            literal.clear();
        }
        // The brackets themselves are left out. An empty insert "[]" fails, since parseExpression
        // needs an operand.
        m_parts.push_back(
            std::make_shared<Part>(Part{{}, parseExpression(text.mid(i + 1, end - i - 1))}));
        i = end + 1;
    }
    if (!literal.isEmpty())
        m_parts.push_back(std::make_shared<Part>(Part{literal, nullptr}));
}

// A part with a null expr is literal text, so a template whose only bracket never closes has no
// inserts.
bool TextTemplate::hasInserts() const {
    for (const auto& part : m_parts) {
        if (part->expr)
            return true;
    }
    return false;
}

// Evaluates the inserts from left to right on each call and keeps no results. The formatter
// receives the expression along with its value, so it can choose a format by what was asked for.
QString TextTemplate::expand(IEvalContext& context, const InsertFormatter& formatInsert) const {
    QString out;
    for (const auto& part : m_parts)
        out +=
            part->expr ? formatInsert(*part->expr, evaluate(*part->expr, context)) : part->literal;
    return out;
}

} // namespace report

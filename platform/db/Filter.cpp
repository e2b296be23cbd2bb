/*
 * Compiles a filter text into a tree once and then tests rows against it. Parse cuts the text into
 * tokens, and a recursive descent parser turns them into nodes, with field names already resolved
 * to column numbers; Matches walks that tree without touching the text again. OR binds loosest,
 * then AND, then NOT. Syntax errors and unknown fields raise EDatabaseError while parsing, whereas
 * values that cannot be compared in a row simply do not match.
 */
#include "db/Filter.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace db {

// One type serves conditions and operands alike: op counts only for Compare, column only for
// Column, constant only for Constant. Not, IsNull and IsNotNull use left alone and leave right
// null.
struct FilterExpression::Node {
    enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull, Column, Constant };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

    Kind kind = Kind::Constant;
    Op op = Op::Eq;
    int column = -1;
    rtl::Variant constant;
    std::unique_ptr<Node> left, right;
    int depth = 1; // levels from this node down; matching recurses as deep
};

namespace {

using Node = FilterExpression::Node;

struct Token {
    enum class Kind { Name, Number, String, Symbol, End };
    Kind kind = Kind::End;
    QString text;
    int position = 0;
};

// A filter nests a few levels; a deeper one is refused before parsing or
// matching could exhaust the stack.
constexpr int kMaxNesting = 200;
// Chains need their own limit because they deepen the tree without nesting: a comparison has depth
// 2 and each further OR adds one, so a chain of 999 comparisons reaches 1000 and one more is
// refused. Freeing the tree recurses through the child pointers as well, so the limit covers that
// too.
constexpr int kMaxTreeDepth = 1000;

[[noreturn]] void Fail(const QString& reason) {
    throw rtl::EDatabaseError(QStringLiteral("Filtro no válido: %1").arg(reason));
}

QList<Token> Tokenize(const QString& s) {
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = int(i) + 1;
        if (c == u'\'') {
            QString text;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= s.size())
                    Fail(QStringLiteral("texto sin cerrar en la posición %1").arg(t.position));
                if (s[j] == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'O''Neil' yields
                    // O'Neil.
                    if (j + 1 < s.size() && s[j + 1] == u'\'') {
                        text += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                text += s[j];
            }
            t.kind = Token::Kind::String;
            t.text = text;
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
            qsizetype j = i;
            // Takes any run of digits and points, so 1.2.3 becomes one token; parseOperand refuses
            // it when the conversion to a number fails. A sign is never part of the number.
            while (j < s.size() && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            t.kind = Token::Kind::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == u'_' || c == u'[') {
            qsizetype j = i;
            if (c == u'[') { // [FIELD NAME] for names with blanks
                j = s.indexOf(u']', i);
                if (j < 0)
                    Fail(QStringLiteral("falta ']' en la posición %1").arg(t.position));
                t.text = s.mid(i + 1, j - i - 1);
                ++j;
            } else {
                while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
                    ++j;
                t.text = s.mid(i, j - i);
            }
            t.kind = Token::Kind::Name;
            i = j;
        } else {
            static const QStringList two{QStringLiteral("<>"), QStringLiteral("<="),
                                         QStringLiteral(">="), QStringLiteral("!=")};
            // Two characters are tried before one, otherwise "<=" would split into "<" and "=".
            // Both spellings of "not equal" leave here as "<>", the only one the parser knows.
            const QString pair = s.mid(i, 2);
            t.kind = Token::Kind::Symbol;
            if (two.contains(pair)) {
                t.text = pair == QStringLiteral("!=") ? QStringLiteral("<>") : pair;
                i += 2;
            } else if (QStringLiteral("=<>()-").contains(c)) {
                t.text = c;
                ++i;
            } else {
                Fail(QStringLiteral("carácter '%1' en la posición %2").arg(c).arg(t.position));
            }
        }
        tokens << t;
    }
    // The closing End token lets the parser peek without a bounds check, and its position, one
    // past the text, serves messages about something missing at the end.
    tokens << Token{Token::Kind::End, {}, int(s.size()) + 1};
    return tokens;
}

class Parser {
public:
    Parser(QList<Token> tokens, const FilterExpression::ColumnResolver& resolve)
        : m_tokens(std::move(tokens)), m_resolve(resolve) {}

    std::unique_ptr<Node> ParseAll() {
        auto node = parseOr();
        if (peek().kind != Token::Kind::End)
            Fail(QStringLiteral("'%1' inesperado en la posición %2")
                     .arg(peek().text)
                     .arg(peek().position));
        // Reached only when all tokens are used up; without the check above, "A = 1 B = 2" would
        // silently filter by its first half.
        return node;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool isWord(const char* word) const {
        return peek().kind == Token::Kind::Name &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char* symbol) const {
        return peek().kind == Token::Kind::Symbol && peek().text == QLatin1String(symbol);
    }

    std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> l,
                               std::unique_ptr<Node> r) const {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        // The depths must be read before the children are moved into the node below. A missing
        // child counts as 0.
        n->depth = 1 + std::max(l ? l->depth : 0, r ? r->depth : 0);
        if (n->depth > kMaxTreeDepth)
            Fail(QStringLiteral("demasiadas condiciones en la posición %1").arg(peek().position));
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> parseOr() {
        auto left = parseAnd();
        while (isWord("OR")) {
            take();
            // Each further condition takes the tree so far as its left child, so A OR B OR C
            // becomes (A OR B) OR C and is evaluated from left to right.
            left = join(Node::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd() {
        auto left = parseNot();
        while (isWord("AND")) {
            take();
            left = join(Node::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot() {
        // NOT and parentheses nest; everything nested comes back here.
        if (++m_nesting > kMaxNesting)
            Fail(QStringLiteral("demasiados niveles anidados en la posición %1")
                     .arg(peek().position));
        // Lowers the count on every way out, so only levels open at the same time add up. A plain
        // comparison counts 1 and ((A = 1)) reaches 3, while conditions side by side do not
        // accumulate.
        struct Leave {
            int& nesting;
            ~Leave() { --nesting; }
        } leave{m_nesting};
        if (isWord("NOT")) {
            take();
            // The operand is another parseNot, not a parseOr, so NOT A = 1 AND B = 2 negates only
            // the first comparison.
            return join(Node::Kind::Not, parseNot(), nullptr);
        }
        if (isSymbol("(")) {
            take();
            auto inner = parseOr();
            if (!isSymbol(")"))
                Fail(QStringLiteral("falta ')' en la posición %1").arg(peek().position));
            take();
            return inner;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison() {
        auto left = parseOperand();
        if (isWord("IS")) {
            take();
            bool negated = false;
            if (isWord("NOT")) {
                take();
                negated = true;
            }
            if (!isWord("NULL"))
                Fail(QStringLiteral("se esperaba NULL en la posición %1").arg(peek().position));
            take();
            return join(negated ? Node::Kind::IsNotNull : Node::Kind::IsNull, std::move(left),
                        nullptr);
        }
        static const QList<std::pair<QString, Node::Op>> ops{
            {QStringLiteral("="), Node::Op::Eq}, {QStringLiteral("<>"), Node::Op::Ne},
            {QStringLiteral("<"), Node::Op::Lt}, {QStringLiteral("<="), Node::Op::Le},
            {QStringLiteral(">"), Node::Op::Gt}, {QStringLiteral(">="), Node::Op::Ge}};
        // Texts are compared whole, so "<" cannot match a "<=" token. An operand without a
        // comparison ends in the error below: a field name alone is not a condition.
        if (peek().kind == Token::Kind::Symbol)
            for (const auto& [text, op] : ops)
                if (peek().text == text) {
                    take();
                    auto node = join(Node::Kind::Compare, std::move(left), parseOperand());
                    node->op = op;
                    return node;
                }
        Fail(QStringLiteral("se esperaba una comparación en la posición %1").arg(peek().position));
    }

    std::unique_ptr<Node> parseOperand() {
        auto n = std::make_unique<Node>();
        bool negative = false;
        if (isSymbol("-")) {
            take();
            negative = true;
            // The minus is accepted only before a literal number; there is no arithmetic and no
            // negated field.
            if (peek().kind != Token::Kind::Number)
                Fail(
                    QStringLiteral("se esperaba un número en la posición %1").arg(peek().position));
        }
        const Token t = take();
        switch (t.kind) {
        case Token::Kind::Number: {
            bool ok = false;
            const double value = t.text.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("número '%1' en la posición %2").arg(t.text).arg(t.position));
            n->constant = negative ? -value : value;
            // Whole numbers within range are kept as int, the rest as double: 12 becomes an int,
            // while 12.0 and 2147483647 stay double.
            if (!t.text.contains(u'.') && std::abs(value) < 2147483647.0)
                n->constant = static_cast<int>(negative ? -value : value);
            return n;
        }
        case Token::Kind::String:
            n->constant = t.text;
            return n;
        case Token::Kind::Name:
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                // NULL as an operand is allowed but matches nothing, since Compare refuses Null on
                // either side; "A = NULL" is false for every row, and IS NULL is the test to use.
                n->constant = rtl::Variant::Null();
                return n;
            }
            n->kind = Node::Kind::Column;
            n->column = m_resolve(t.text);
            if (n->column < 0)
                Fail(QStringLiteral("el campo '%1' no existe").arg(t.text));
            return n;
        default:
            // Uses the position of the token already taken, because after taking End there is no
            // further token to peek at.
            Fail(QStringLiteral("se esperaba un campo o un valor en la posición %1")
                     .arg(t.position));
        }
    }

    QList<Token> m_tokens;
    // Only a reference, so the resolver must outlive the parser; Parse ensures this by using the
    // parser within a single expression.
    const FilterExpression::ColumnResolver& m_resolve;
    int m_pos = 0;
    int m_nesting = 0;
};

const rtl::Variant& OperandValue(const Node& n, const std::vector<rtl::Variant>& row) {
    // Static because the function returns a reference: a row shorter than the column number reads
    // as Null without a dangling temporary.
    static const rtl::Variant null = rtl::Variant::Null();
    if (n.kind != Node::Kind::Column)
        return n.constant;
    const auto column = static_cast<size_t>(n.column);
    return column < row.size() ? row[column] : null;
}

bool Compare(Node::Op op, const rtl::Variant& a, const rtl::Variant& b) {
    // Holds for "<>" too: a Null field is neither equal nor unequal to 5. Evaluate has only true
    // and false, though, so NOT A = 5 does match a row where A is Null.
    if (a.IsNull() || b.IsNull())
        return false;
    try {
        const auto rel = rtl::VarCompare(a, b);
        using R = rtl::TVariantRelationship;
        switch (op) {
        case Node::Op::Eq:
            return rel == R::vrEqual;
        case Node::Op::Ne:
            return rel != R::vrEqual;
        case Node::Op::Lt:
            return rel == R::vrLessThan;
        // Le and Ge name the relations they accept instead of negating the opposite one, so any
        // relation besides less, equal and greater fails them; Ne accepts whatever is not equal.
        case Node::Op::Le:
            return rel == R::vrLessThan || rel == R::vrEqual;
        case Node::Op::Gt:
            return rel == R::vrGreaterThan;
        case Node::Op::Ge:
            return rel == R::vrGreaterThan || rel == R::vrEqual;
        }
    } catch (const rtl::Exception&) {
        // A text that does not read as the column's kind matches nothing.
    }
    return false;
}

bool Evaluate(const Node& n, const std::vector<rtl::Variant>& row) {
    switch (n.kind) {
    case Node::Kind::And:
        return Evaluate(*n.left, row) && Evaluate(*n.right, row);
    case Node::Kind::Or:
        return Evaluate(*n.left, row) || Evaluate(*n.right, row);
    case Node::Kind::Not:
        return !Evaluate(*n.left, row);
    case Node::Kind::IsNull:
    case Node::Kind::IsNotNull: {
        const rtl::Variant& v = OperandValue(*n.left, row);
        // A value never set counts as Null here, just like an explicit Null.
        const bool null = v.IsNull() || v.IsEmpty();
        return n.kind == Node::Kind::IsNull ? null : !null;
    }
    case Node::Kind::Compare:
        return Compare(n.op, OperandValue(*n.left, row), OperandValue(*n.right, row));
    // The parser places these only as operands below Compare or the Null tests, never as a
    // condition.
    case Node::Kind::Column:
    case Node::Kind::Constant:
        break;
    }
    return false;
}

} // namespace

// Defined here because destroying m_root needs the complete Node, which the header only declares.
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::Parse(const QString& text,
                                                          const ColumnResolver& resolve) {
    // The constructor is private, so make_unique could not reach it.
    std::unique_ptr<FilterExpression> expr(new FilterExpression);
    if (!text.trimmed().isEmpty())
        expr->m_root = Parser(Tokenize(text), resolve).ParseAll();
    return expr;
}

bool FilterExpression::Matches(const std::vector<rtl::Variant>& row) const {
    // A blank filter leaves no root and lets every row through. The row must have the column order
    // the resolver answered for, since the tree holds only numbers.
    return !m_root || Evaluate(*m_root, row);
}

} // namespace db

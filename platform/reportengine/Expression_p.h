#pragma once
// Internals of the layout parsers: the tokens of a layout text and the lexer
// that both the expression parser and the script parser read them from. Only
// the engine's parsers include this; users parse through Expression.h and
// LayoutScript.h.

#include "reportengine/Expression.h"

#include <QString>

namespace report {

struct Token {
    enum class Type { End, Number, Text, QuotedName, Ident, Symbol };
    Type type = Type::End;
    QString text;
    long double number = 0;
    bool integral = false;
    int position = 0;
};

// Splits source text into tokens on demand; the parser may take raw text
// after a '<' when it stands where an operand is expected.
class Lexer {
public:
    explicit Lexer(QString source);
    const Token& peek();
    Token take();
    bool atSymbol(const QString& symbol);
    bool atKeyword(const QString& keyword);
    void expectSymbol(const QString& symbol);
    void expectKeyword(const QString& keyword);
    QString expectIdent();
    // Raw text up to the closing '>' of an angle reference (quotes respected).
    QString takeAngleReference();
    const QString& source() const { return m_source; }
    [[noreturn]] void fail(const QString& what) const;

private:
    Token scan();
    void skipBlanksAndComments();

    QString m_source;
    int m_pos = 0;
    bool m_hasPeek = false;
    Token m_peek;
};

// The expression that starts at the lexer's position; the script parser
// continues after it with the same lexer.
ExprPtr parseExpression(Lexer& lexer);

} // namespace report

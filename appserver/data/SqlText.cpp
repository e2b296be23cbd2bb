#include "SqlText.h"

#include "SuiteData.h"

#include "db/SqlText.h"
#include "rtl/Exceptions.h"

#include <cctype>

namespace appsrv {

namespace {

bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

Refusal Refused(const std::string& message) {
    return Refusal("EDatabaseError", message);
}

// Walks a text, telling code apart from literals and comments.
class Lexer {
public:
    explicit Lexer(const std::string& text) : m_text(text) {}
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }
    std::size_t Pos() const { return m_pos; }
    void Advance(std::size_t n = 1) { m_pos += n; }
    const std::string& Text() const { return m_text; }

    // Length of the literal or comment that starts here, 0 when code starts here.
    std::size_t SkipLength() const {
        const char c = Peek();
        if (c == '-' && Peek(1) == '-') {
            const std::size_t end = m_text.find('\n', m_pos);
            return (end == std::string::npos ? m_text.size() : end) - m_pos;
        }
        if (c == '/' && Peek(1) == '*') {
            const std::size_t end = m_text.find("*/", m_pos + 2);
            if (end == std::string::npos)
                throw Refused("La consulta tiene un comentario sin cerrar.");
            return end + 2 - m_pos;
        }
        if (c == '\'' || c == '"')
            return QuotedLength(c);
        return 0;
    }

private:
    std::size_t QuotedLength(char quote) const {
        std::size_t i = m_pos + 1;
        while (i < m_text.size()) {
            if (m_text[i] == quote) {
                if (i + 1 < m_text.size() && m_text[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                return i + 1 - m_pos;
            }
            ++i;
        }
        throw Refused("La consulta tiene un texto entre comillas sin cerrar.");
    }

    const std::string& m_text;
    std::size_t m_pos = 0;
};

// Position of the next code character after blanks and comments, from `from`.
std::size_t NextCode(const std::string& text, std::size_t from) {
    Lexer lexer(text);
    lexer.Advance(from);
    while (!lexer.AtEnd()) {
        if (IsBlank(lexer.Peek())) {
            lexer.Advance();
            continue;
        }
        const char c = lexer.Peek();
        if ((c == '-' && lexer.Peek(1) == '-') || (c == '/' && lexer.Peek(1) == '*')) {
            lexer.Advance(lexer.SkipLength());
            continue;
        }
        break;
    }
    return lexer.Pos();
}

// Rewrites :NAME markers to positional ones. It decides nothing about what a
// statement may do: the engines' own parsers do (PgStatementCheck, the
// SQLite authorizer), so a text this scan reads differently from the engine
// can at worst fail to run.
class Scanner {
public:
    Scanner(const std::string& sql, char symbol) : m_lexer(sql), m_symbol(symbol) {}

    ScannedStatement Run() {
        while (!m_lexer.AtEnd())
            Step();
        return std::move(m_result);
    }

private:
    void Step() {
        const char c = m_lexer.Peek();
        if (const std::size_t skip = m_lexer.SkipLength()) {
            Copy(skip);
        } else if (c == ':' && m_lexer.Peek(1) == ':') {
            Copy(2); // PostgreSQL cast
        } else if (c == ':' && IsIdentStart(m_lexer.Peek(1))) {
            Marker();
        } else if (IsIdentStart(c)) {
            Word();
        } else {
            Copy(1);
        }
    }

    void Word() {
        std::size_t end = m_lexer.Pos();
        while (end < m_lexer.Text().size() && IsIdentChar(m_lexer.Text()[end]))
            ++end;
        Copy(end - m_lexer.Pos());
    }

    void Marker() {
        const std::string& text = m_lexer.Text();
        std::size_t end = m_lexer.Pos() + 1;
        while (end < text.size() && IsIdentChar(text[end]))
            ++end;
        const std::string name =
            UpperAscii(text.substr(m_lexer.Pos() + 1, end - m_lexer.Pos() - 1));
        std::size_t index = 0;
        while (index < m_result.markers.size() && m_result.markers[index] != name)
            ++index;
        if (index == m_result.markers.size())
            m_result.markers.push_back(name);
        m_result.sql += m_symbol;
        m_result.sql += std::to_string(index + 1);
        m_lexer.Advance(end - m_lexer.Pos());
    }

    void Copy(std::size_t n) {
        m_result.sql.append(m_lexer.Text(), m_lexer.Pos(), n);
        m_lexer.Advance(n);
    }

    Lexer m_lexer;
    char m_symbol;
    ScannedStatement m_result;
};

} // namespace

std::string UpperAscii(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsPlainIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 63 || !IsIdentStart(name[0]))
        return false;
    for (char c : name)
        if (!IsIdentChar(c))
            return false;
    return true;
}

std::string ExpandEngineMacros(const std::string& sql, const std::string& engine) {
    try {
        return db::ExpandDriverMacros(QString::fromStdString(sql), QString::fromStdString(engine))
            .toStdString();
    } catch (const rtl::EDatabaseError& error) {
        throw Refusal(error.ClassName(), error.Message().toStdString());
    }
}

ScannedStatement ScanStatement(const std::string& sql, char markerSymbol) {
    ScannedStatement scanned = Scanner(sql, markerSymbol).Run();
    if (NextCode(scanned.sql, 0) >= scanned.sql.size())
        throw Refused("La consulta está vacía.");
    return scanned;
}

std::string NormalizedStatement(const std::string& sql) {
    std::string out;
    bool blank = false;
    for (char c : sql) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace appsrv

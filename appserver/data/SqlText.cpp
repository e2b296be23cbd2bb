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
    explicit Lexer(const std::string& text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    std::size_t Pos() const { return pos_; }
    void Advance(std::size_t n = 1) { pos_ += n; }
    const std::string& Text() const { return text_; }

    // Length of the literal or comment that starts here, 0 when code starts here.
    std::size_t SkipLength() const {
        const char c = Peek();
        if (c == '-' && Peek(1) == '-') {
            const std::size_t end = text_.find('\n', pos_);
            return (end == std::string::npos ? text_.size() : end) - pos_;
        }
        if (c == '/' && Peek(1) == '*') {
            const std::size_t end = text_.find("*/", pos_ + 2);
            if (end == std::string::npos)
                throw Refused("La consulta tiene un comentario sin cerrar.");
            return end + 2 - pos_;
        }
        if (c == '\'' || c == '"')
            return QuotedLength(c);
        return 0;
    }

private:
    std::size_t QuotedLength(char quote) const {
        std::size_t i = pos_ + 1;
        while (i < text_.size()) {
            if (text_[i] == quote) {
                if (i + 1 < text_.size() && text_[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                return i + 1 - pos_;
            }
            ++i;
        }
        throw Refused("La consulta tiene un texto entre comillas sin cerrar.");
    }

    const std::string& text_;
    std::size_t pos_ = 0;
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
    Scanner(const std::string& sql, char symbol) : lexer_(sql), symbol_(symbol) {}

    ScannedStatement Run() {
        while (!lexer_.AtEnd())
            Step();
        return std::move(result_);
    }

private:
    void Step() {
        const char c = lexer_.Peek();
        if (const std::size_t skip = lexer_.SkipLength()) {
            Copy(skip);
        } else if (c == ':' && lexer_.Peek(1) == ':') {
            Copy(2); // PostgreSQL cast
        } else if (c == ':' && IsIdentStart(lexer_.Peek(1))) {
            Marker();
        } else if (IsIdentStart(c)) {
            Word();
        } else {
            Copy(1);
        }
    }

    void Word() {
        std::size_t end = lexer_.Pos();
        while (end < lexer_.Text().size() && IsIdentChar(lexer_.Text()[end]))
            ++end;
        Copy(end - lexer_.Pos());
    }

    void Marker() {
        const std::string& text = lexer_.Text();
        std::size_t end = lexer_.Pos() + 1;
        while (end < text.size() && IsIdentChar(text[end]))
            ++end;
        const std::string name = UpperAscii(text.substr(lexer_.Pos() + 1, end - lexer_.Pos() - 1));
        std::size_t index = 0;
        while (index < result_.markers.size() && result_.markers[index] != name)
            ++index;
        if (index == result_.markers.size())
            result_.markers.push_back(name);
        result_.sql += symbol_;
        result_.sql += std::to_string(index + 1);
        lexer_.Advance(end - lexer_.Pos());
    }

    void Copy(std::size_t n) {
        result_.sql.append(lexer_.Text(), lexer_.Pos(), n);
        lexer_.Advance(n);
    }

    Lexer lexer_;
    char symbol_;
    ScannedStatement result_;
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

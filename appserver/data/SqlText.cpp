#include "SqlText.h"

#include "SuiteData.h"

#include "db/SqlText.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace appsrv {

namespace {

// The cast is needed because the character functions are undefined for negative values, which a
// plain char can have for bytes beyond ASCII.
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

// Blanks as the engines skip them between tokens (ASCII only, byte for byte).
bool IsBlankCode(QStringView code) {
    return std::all_of(code.begin(), code.end(), [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    });
}

// The position (from 1) of a marker's name among the distinct names, added
// when new.
std::size_t MarkerNumber(std::vector<std::string>& markers, const std::string& name) {
    const auto found = std::find(markers.begin(), markers.end(), name);
    if (found != markers.end())
        return static_cast<std::size_t>(found - markers.begin()) + 1;
    markers.push_back(name);
    return markers.size();
}

} // namespace

std::string UpperAscii(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Accepts 1 to 63 characters, letters, digits and underscores, not starting with a digit. Names
// that pass can be written into a statement without quotes.
bool IsPlainIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 63 || !IsIdentStart(name[0]))
        return false;
    for (char c : name)
        if (!IsIdentChar(c))
            return false;
    return true;
}

std::string ExpandEngineMacros(const std::string& sql, const std::string& engine) {
    // Most statements hold no conditional text: they go on as they came, without
    // the round trip through the db layer's text type.
    if (sql.find('{') == std::string::npos)
        return sql;
    try {
        return db::ExpandDriverMacros(QString::fromStdString(sql), QString::fromStdString(engine))
            .toStdString();
    } catch (const rtl::EDatabaseError& error) {
        throw Refusal(error.ClassName(), error.Message().toStdString());
    }
}

// The statement is read in the db layer's runs, so the server and the
// client's direct connection find the same markers. Rewriting them decides
// nothing about what a statement may do: the engines' own parsers do
// (PgStatementCheck, the SQLite authorizer), so a text this scan reads
// differently from the engine can at worst fail to run. What it cannot tell
// apart, a quote or comment left open, is refused.
namespace {

ScannedStatement ScanAfresh(const std::string& sql, char markerSymbol) {
    const QString text = QString::fromStdString(sql);
    ScannedStatement scanned;
    QString rewritten;
    rewritten.reserve(text.size());
    bool empty = true;
    for (const db::SqlPiece& piece : db::SplitSql(text)) {
        const QStringView run = QStringView(text).mid(piece.start, piece.length);
        if (piece.unclosed)
            throw Refused(piece.kind == db::SqlPiece::Comment
                              ? "La consulta tiene un comentario sin cerrar."
                              : "La consulta tiene un texto entre comillas sin cerrar.");
        if (piece.kind == db::SqlPiece::Marker) {
            const std::string name = UpperAscii(run.mid(1).toUtf8().toStdString());
            const std::string number =
                markerSymbol + std::to_string(MarkerNumber(scanned.markers, name));
            rewritten += QLatin1StringView(number.data(), qsizetype(number.size()));
            empty = false;
            continue;
        }
        rewritten += run;
        if (piece.kind == db::SqlPiece::Quoted ||
            (piece.kind == db::SqlPiece::Code && !IsBlankCode(run)))
            empty = false;
    }
    if (empty)
        throw Refused("La consulta está vacía.");
    scanned.sql = rewritten.toStdString();
    return scanned;
}

// A report sends the same few statements for every row it prints: each
// thread keeps the last texts it scanned.
struct ScannedText {
    char markerSymbol;
    std::string sql;
    ScannedStatement scanned;
};
constexpr std::size_t kScannedTexts = 8;

} // namespace

ScannedStatement ScanStatement(const std::string& sql, char markerSymbol) {
    thread_local std::vector<ScannedText> recent;
    thread_local std::size_t next = 0;
    for (const ScannedText& known : recent)
        if (known.markerSymbol == markerSymbol && known.sql == sql)
            return known.scanned;
    ScannedStatement scanned = ScanAfresh(sql, markerSymbol); // a refusal is not kept
    ScannedText entry{markerSymbol, sql, scanned};
    if (recent.size() < kScannedTexts) {
        recent.push_back(std::move(entry));
    } else {
        recent[next] = std::move(entry);
        next = (next + 1) % kScannedTexts;
    }
    return scanned;
}

// Joins each run of blanks into one space, drops those at both ends and turns letters to upper
// case. Literals are changed in the same way, so 'a  b' becomes 'A B' and the result no longer
// means the same as the statement.
std::string NormalizedStatement(const std::string& sql) {
    std::string out;
    bool blank = false;
    for (char c : sql) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        // A blank is written only when another character follows, which is why none is left at the
        // end.
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace appsrv

/*
 * Reads SQL text just closely enough to tell code from quoted parts and comments, so that a colon
 * or brace inside those is not taken for syntax. SplitSql cuts a statement into pieces, and
 * ScanSqlParams turns them into a text with "?" placeholders plus the parameter names.
 * ExpandDriverMacros works on the raw text with the same skipping rule and keeps or drops its
 * conditional blocks by driver.
 */
#include "db/SqlText.h"

#include "rtl/Exceptions.h"

namespace db {

namespace {

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The quoted literal, quoted name or comment that starts at i; length 0 when
// none starts there. An unterminated one runs to the end of the text.
struct Skippable {
    qsizetype length = 0;
    SqlPiece::Kind kind = SqlPiece::Code;
    bool unclosed = false;
};

Skippable SkippableAt(const QString& s, qsizetype i) {
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) { // doubled quote stays inside
                    j += 2;
                    continue;
                }
                // The length includes both quotes: 'it''s' gives 7.
                return {j + 1 - i, SqlPiece::Quoted};
            }
            ++j;
        }
        return {n - i, SqlPiece::Quoted, true};
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        const qsizetype j = s.indexOf(u'\n', i);
        // The line break stays outside the comment and is read as code. A line comment that
        // reaches the end of the text is complete, not unclosed.
        return {(j < 0 ? n : j) - i, SqlPiece::Comment};
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
        return {(j < 0 ? n : j + 2) - i, SqlPiece::Comment, j < 0};
    }
    return {};
}

// Where a quote, comment or marker may start; anything else is code.
bool MayStartPiece(QChar c) {
    // Must list the first character of everything SplitSql looks for; one missing here would be
    // swallowed by the run of code before it.
    return c == u'\'' || c == u'"' || c == u'-' || c == u'/' || c == u':';
}

} // namespace

std::vector<SqlPiece> SplitSql(const QString& sql) {
    std::vector<SqlPiece> pieces;
    pieces.reserve(16);
    // Adjacent stretches of code merge into one piece, so a lone "-" or "/" does not split it.
    auto code = [&pieces](qsizetype start, qsizetype length) {
        if (!pieces.empty() && pieces.back().kind == SqlPiece::Code)
            pieces.back().length += length;
        else
            pieces.push_back({SqlPiece::Code, start, length, false});
    };
    // The pieces cover the text in order and without gaps: "a=:ID--x" gives code of length 2, a
    // marker of 3 and a comment of 3.
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const Skippable skip = SkippableAt(sql, i); skip.length) {
            pieces.push_back({skip.kind, i, skip.length, skip.unclosed});
            i += skip.length;
        } else if (sql[i] == u':' && i + 1 < n && sql[i + 1] == u':') {
            // Both colons go at once, or the second would start a marker and x::int would ask for
            // a parameter "int".
            code(i, 2); // a cast on PostgreSQL
            i += 2;
        } else if (sql[i] == u':' && i + 1 < n && IsNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            pieces.push_back({SqlPiece::Marker, i, j - i, false});
            i = j;
        } else {
            // Starts one past i, so the loop advances even when the character might have started a
            // piece but did not.
            qsizetype j = i + 1;
            while (j < n && !MayStartPiece(sql[j]))
                ++j;
            code(i, j - i);
            i = j;
        }
    }
    return pieces;
}

ScannedSql ScanSqlParams(const QString& sql) {
    ScannedSql out;
    for (const SqlPiece& piece : SplitSql(sql)) {
        const QStringView text = QStringView(sql).mid(piece.start, piece.length);
        if (piece.kind == SqlPiece::Comment) {
            // Drivers that rewrite placeholders themselves do not know
            // comments: a "?" or ":NAME" there would be taken for one.
            QString blanked = text.toString();
            blanked.replace(u'?', u' ');
            blanked.replace(u':', u' ');
            out.positional += blanked;
        } else if (piece.kind == SqlPiece::Marker) {
            const QString name = text.mid(1).toString();
            // Markers keep every occurrence, one for each "?" written here and in the same order;
            // names keep the first spelling only. "A=:Id OR B=:ID" gives the markers Id and ID but
            // the single name Id.
            out.markers << name;
            if (!out.names.contains(name, Qt::CaseInsensitive))
                out.names << name;
            out.positional += u'?';
        } else {
            out.positional += text;
        }
    }
    return out;
}

QString ExpandDriverMacros(const QString& sql, const QString& driverName) {
    static const QString open = QStringLiteral("{IF ");
    static const QString close = QStringLiteral("{fi}");
    if (!sql.contains(open, Qt::CaseInsensitive))
        return sql; // nothing conditional: the text stands as it is
    const QStringView text(sql);
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        // Quoted parts and comments outside a block are copied whole, so an "{IF " within them
        // stays plain text.
        if (const qsizetype skip = SkippableAt(sql, i).length) {
            out += text.mid(i, skip);
            i += skip;
            continue;
        }
        if (text.mid(i, open.size()).compare(open, Qt::CaseInsensitive) != 0) {
            out += sql[i++];
            continue;
        }
        const qsizetype nameEnd = sql.indexOf(u'}', i);
        // Blocks do not nest: the first {fi} after the name ends the block. With driver "PG", "{IF
        // pg}LIMIT 1{fi}" leaves "LIMIT 1"; with another driver it leaves nothing.
        const qsizetype end = nameEnd < 0 ? -1 : sql.indexOf(close, nameEnd, Qt::CaseInsensitive);
        if (end < 0)
            throw rtl::EDatabaseError(
                QStringLiteral("Texto condicional sin cerrar en la sentencia: falta {fi}"));
        const QString name = sql.mid(i + open.size(), nameEnd - i - open.size()).trimmed();
        if (name.compare(driverName.trimmed(), Qt::CaseInsensitive) == 0)
            out += sql.mid(nameEnd + 1, end - nameEnd - 1);
        i = end + close.size();
    }
    return out;
}

} // namespace db

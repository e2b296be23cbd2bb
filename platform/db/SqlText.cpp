/*
 * Walks a statement's text and writes a rewritten copy, with parameter markers turned into
 * placeholders or with driver blocks kept or cut. Both walks first ask the same helper whether a
 * quoted literal or comment starts at the current position and, if so, step over it whole, so no
 * marker or block opening inside it is acted on. Neither walk keeps state between calls.
 */
#include "db/SqlText.h"

#include "rtl/Exceptions.h"

namespace db {

namespace {

// A digit counts even as the first character, so :1 is a marker; accented letters count too.
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Length of a quoted literal or comment starting at i, or 0 when none starts
// there. An unterminated one runs to the end of the text.
qsizetype SkippableLength(const QString& s, qsizetype i) {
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
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        // The line break is left out of the length, so the callers copy it and the next line does
        // not become part of the comment.
        qsizetype j = s.indexOf(u'\n', i);
        return (j < 0 ? n : j) - i;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
        return (j < 0 ? n : j + 2) - i;
    }
    return 0;
}

bool IsComment(const QString& s, qsizetype i) {
    return (s[i] == u'-' || s[i] == u'/') && i + 1 < s.size() &&
           (s[i + 1] == u'-' || s[i + 1] == u'*');
}

} // namespace

ScannedSql ScanSqlParams(const QString& sql) {
    ScannedSql out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        if (const qsizetype skip = SkippableLength(sql, i)) {
            QString piece = sql.mid(i, skip);
            // Drivers that rewrite placeholders themselves do not know
            // comments: a "?" or ":NAME" there would be taken for one.
            if (IsComment(sql, i)) {
                piece.replace(u'?', u' ');
                piece.replace(u':', u' ');
            }
            out.positional += piece;
            i += skip;
            continue;
        }
        const QChar c = sql[i];
        // Both colons are consumed together; otherwise the second one of 5::int would be read as
        // the marker :int.
        if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out.positional += QStringLiteral("::");
            i += 2;
            continue;
        }
        if (c == u':' && i + 1 < n && IsNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Repeats stay in markers as spelled, while names keeps the first spelling: ":Id, :ID,
            // :x" gives the markers Id, ID, x, the names Id, x and the text "?, ?, ?".
            out.markers << name;
            bool known = false;
            for (const QString& have : out.names)
                known = known || have.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                out.names << name;
            out.positional += u'?';
            i = j;
            continue;
        }
        out.positional += c;
        ++i;
    }
    return out;
}

QString ExpandDriverMacros(const QString& sql, const QString& driverName) {
    static const QString open = QStringLiteral("{IF ");
    static const QString close = QStringLiteral("{fi}");
    QString out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (const qsizetype skip = SkippableLength(sql, i)) {
            out += sql.mid(i, skip);
            i += skip;
            continue;
        }
        if (sql.mid(i, open.size()).compare(open, Qt::CaseInsensitive) != 0) {
            out += sql[i++];
            continue;
        }
        // Blocks do not nest: the first {fi} after the name closes the block, and the text between
        // is copied without a further scan. For driver b, "{IF A}x{fi}{IF B}y{fi}" becomes "y".
        const qsizetype nameEnd = sql.indexOf(u'}', i);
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

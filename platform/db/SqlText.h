#pragma once
// Statement text services shared by the direct queries and the application
// server: finding the :NAME parameter markers and expanding the driver's
// conditional text.

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

// One run of a statement as the marker scan reads it. Quotes ('...', "...",
// a doubled quote staying inside) and comments (-- to the end of the line,
// /* ... */ without nesting) are text: no marker is ever found inside them.
// A marker is ":" followed by letters, digits or "_"; "::" (a cast on
// PostgreSQL) is code.
struct SqlPiece {
    enum Kind { Code, Quoted, Comment, Marker };
    Kind kind;
    qsizetype start; // in the scanned text; a marker's run includes its ":"
    qsizetype length;
    bool unclosed; // a quote or block comment still open at the end of the text
};

// The runs of a statement in order; together they are the whole text.
std::vector<SqlPiece> SplitSql(const QString& sql);

// One scan of a statement: the distinct parameter names in order of first
// appearance, and the text rewritten with a positional "?" per marker, ready
// for binding (markers[i] names the parameter of the i-th "?").
struct ScannedSql {
    QStringList names;
    QStringList markers;
    QString positional;
};

// The markers as SplitSql finds them; an unterminated quote or comment runs
// to the end (the driver reports it). "?" and ":" inside comments become
// blanks, so that a driver rewriting placeholders itself finds none there.
ScannedSql ScanSqlParams(const QString& sql);

// Expands "{IF DRIVER}text{fi}": the text stays when DRIVER names the given
// driver (letters compared regardless of case) and goes otherwise. An
// unterminated block raises EDatabaseError.
QString ExpandDriverMacros(const QString& sql, const QString& driverName);

} // namespace db

#pragma once
// Statement text services shared by the direct queries: finding the :NAME
// parameter markers and expanding the driver's conditional text.

#include <QString>
#include <QStringList>

namespace db {

// One scan of a statement: the distinct parameter names in order of first
// appearance, and the text rewritten with a positional "?" per marker, ready
// for binding (markers[i] names the parameter of the i-th "?").
struct ScannedSql {
    QStringList names;
    QStringList markers;
    QString positional;
};

// Markers inside quotes or comments are text, not parameters; "::" (a cast on
// PostgreSQL) is no marker either.
ScannedSql ScanSqlParams(const QString& sql);

// Expands "{IF DRIVER}text{fi}": the text stays when DRIVER names the given
// driver (letters compared regardless of case) and goes otherwise. An
// unterminated block raises EDatabaseError.
QString ExpandDriverMacros(const QString& sql, const QString& driverName);

} // namespace db

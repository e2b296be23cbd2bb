/*
 * Recomputes a report's figures directly from the database, so a printed report can be checked
 * against independent sums and counts. The constructor opens a connection of its own, each query
 * method hands its SQL and values to Run, and the rows are copied into plain structures before the
 * query goes away. A failed query raises nothing: it leaves its text in the shared error member
 * and yields no rows, so an empty result alone does not tell a failure from missing data.
 */
#include "ReportFigures.h"

#include <QSqlError>
#include <QUuid>
#include <QVariant>

namespace e2e {

namespace {

// The conditions every contribution figure shares.
const char* const kInRange =
    " COD_EMPR = ? AND IND_PROV = 'A' AND FEC_LIQU >= ? AND FEC_LIQU <= ? ";

// The order must match the three placeholders of kInRange; values for further conditions are
// appended after these. Both dates are inclusive bounds.
QVariantList RangeValues(const RunFilter& filter) {
    return {filter.company, StoredDate(filter.from), StoredDate(filter.to)};
}

} // namespace

// Year-first, zero-padded text sorts in date order, so range comparisons also hold on a text
// column: 31 March 2024 becomes "2024-03-31 00:00:00".
QString StoredDate(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// Qt keeps connections in a registry by name, and adding a name again replaces the earlier one;
// the random part lets several instances coexist.
ReportFigures::ReportFigures(const QString& database)
    : m_connection(QStringLiteral("cifras-") + QUuid::createUuid().toString(QUuid::Id128)) {
    // An equals sign anywhere selects PostgreSQL, so a SQLite path must not contain one.
    if (database.contains(u'=')) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        for (const QString& setting : database.split(u' ', Qt::SkipEmptyParts)) {
            const QString key = setting.section(u'=', 0, 0), value = setting.section(u'=', 1);
            if (key == QStringLiteral("host"))
                m_db.setHostName(value);
            else if (key == QStringLiteral("port"))
                m_db.setPort(value.toInt());
            else if (key == QStringLiteral("user"))
                m_db.setUserName(value);
            else if (key == QStringLiteral("dbname"))
                m_db.setDatabaseName(value); // the last one given counts, as for the server
        }
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        // "sqlite:" is seven characters long, so "sqlite:/tmp/a.db" opens "/tmp/a.db".
        m_db.setDatabaseName(database.startsWith(QStringLiteral("sqlite:")) ? database.mid(7)
                                                                            : database);
        // Read-only, so a wrong path fails to open instead of creating an empty database.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!m_db.open())
        m_error = m_db.lastError().text();
}

ReportFigures::~ReportFigures() {
    m_db.close();
    // Qt requires that no handle still refers to a connection when it is removed, so the member is
    // replaced with an empty one first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// Values are bound by position. A later success does not clear an earlier error.
QSqlQuery ReportFigures::Run(const QString& sql, const QVariantList& values) {
    QSqlQuery query(m_db);
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        m_error = sql + QStringLiteral(": ") + query.lastError().text();
    return query;
}

CompanyHeader ReportFigures::Company(int company) {
    QSqlQuery q = Run(QStringLiteral("SELECT NOM_EMPR, NIT_EMPR FROM GN_EMPRE WHERE COD_EMPR = ?"),
                      {company});
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed(), q.value(1).toDouble()};
}

// The join matches company and payment type, not the entity, so every selected entity is paired
// with each matching concept: 10 entities and 3 concepts give 30 rows.
std::vector<SelectionRow> ReportFigures::Selection(int company) {
    QSqlQuery q = Run(QStringLiteral("SELECT E.COD_ENTI, E.NOM_ENTI, E.NIT_ENTI, C.COD_PROV, "
                                     "C.NOM_PROV, C.POR_PROV FROM NM_ENTID E "
                                     "JOIN NM_BEPRO C ON C.COD_EMPR = E.COD_EMPR "
                                     "AND C.TIP_PAGO = E.TIP_ENTI WHERE E.COD_EMPR = ? "
                                     "AND E.TIP_ENTI = 'CCF' AND E.COD_SUCU = 0 "
                                     "ORDER BY E.COD_ENTI, C.COD_PROV"),
                      {company});
    std::vector<SelectionRow> rows;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toDouble(),
                        q.value(3).toInt(), q.value(4).toString().trimmed(),
                        q.value(5).toDouble()});
    return rows;
}

// A pair with no matching rows is absent from the map, not present with zeros.
std::map<std::pair<double, int>, Sums> ReportFigures::SumsByNitAndConcept(const RunFilter& filter) {
    QVariantList values = RangeValues(filter);
    values << filter.plan << filter.sequence;
    QSqlQuery q = Run(QStringLiteral("SELECT NIT_BENE, COD_PROV, SUM(BAS_LIQU), SUM(VAL_LIQU) "
                                     "FROM NM_PROPA WHERE") +
                          kInRange +
                          QStringLiteral("AND TIP_LIQU = ? AND RMT_PROP = ? "
                                         "GROUP BY NIT_BENE, COD_PROV"),
                      values);
    std::map<std::pair<double, int>, Sums> sums;
    while (q.next())
        sums[{q.value(0).toDouble(), q.value(1).toInt()}] = {q.value(2).toDouble(),
                                                             q.value(3).toDouble()};
    return sums;
}

// An employee with one row under plan "N" and one under "C" for the same concept counts as 2 here,
// though only one of them enters the sums.
std::map<std::pair<double, int>, int> ReportFigures::RowsByNitAndConcept(const RunFilter& filter) {
    QSqlQuery q = Run(QStringLiteral("SELECT NIT_BENE, COD_PROV, COUNT(*) FROM NM_PROPA WHERE") +
                          kInRange + QStringLiteral("GROUP BY NIT_BENE, COD_PROV"),
                      RangeValues(filter));
    std::map<std::pair<double, int>, int> rows;
    while (q.next())
        rows[{q.value(0).toDouble(), q.value(1).toInt()}] = q.value(2).toInt();
    return rows;
}

// Someone paid under three concepts of one NIT counts once, so adding up per-concept counts would
// not give this figure.
std::map<double, int> ReportFigures::EmployeesByNit(const RunFilter& filter) {
    QSqlQuery q =
        Run(QStringLiteral("SELECT NIT_BENE, COUNT(DISTINCT COD_EMPL) FROM NM_PROPA WHERE") +
                kInRange + QStringLiteral("GROUP BY NIT_BENE"),
            RangeValues(filter));
    std::map<double, int> employees;
    while (q.next())
        employees[q.value(0).toDouble()] = q.value(1).toInt();
    return employees;
}

std::vector<ConceptLine> ReportFigures::ConceptLines(const RunFilter& filter) {
    QVariantList values = RangeValues(filter);
    values << filter.plan << filter.sequence;
    // The conditions are spelled out with the P prefix because COD_EMPR exists in both joined
    // tables and would be ambiguous unqualified. Grouping is by concept alone, so MAX picks one
    // name and the greatest NIT among the group's rows.
    QSqlQuery q = Run(QStringLiteral("SELECT P.COD_PROV, MAX(P.NIT_BENE), MAX(C.NOM_PROV), "
                                     "SUM(P.BAS_LIQU), SUM(P.VAL_LIQU) FROM NM_PROPA P "
                                     "JOIN NM_BEPRO C ON C.COD_EMPR = P.COD_EMPR "
                                     "AND C.COD_PROV = P.COD_PROV WHERE P.COD_EMPR = ? "
                                     "AND P.IND_PROV = 'A' AND P.FEC_LIQU >= ? "
                                     "AND P.FEC_LIQU <= ? AND P.TIP_LIQU = ? AND P.RMT_PROP = ? "
                                     "GROUP BY P.COD_PROV ORDER BY P.COD_PROV"),
                      values);
    std::vector<ConceptLine> lines;
    while (q.next())
        lines.push_back({q.value(0).toInt(),
                         q.value(1).toDouble(),
                         q.value(2).toString().trimmed(),
                         {q.value(3).toDouble(), q.value(4).toDouble()}});
    return lines;
}

} // namespace e2e

#pragma once
// The report's figures computed straight from the database file with SQL of
// the test's own, one query per kind of figure, so that what the module
// prints can be compared with what the data hold.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace e2e {

// What one report run asks for.
struct RunFilter {
    int company = 1;
    QDate from;
    QDate to;
    QString plan = QStringLiteral("N");
    int sequence = 1;
};

struct CompanyHeader {
    QString name;
    double nit = 0;
};

// One row of the report's selection: a fund entity and one of its concepts.
struct SelectionRow {
    int entity = 0;
    QString entityName;
    double nit = 0;
    int conceptCode = 0;
    QString conceptName;
    double percent = 0;
};

struct Sums {
    double base = 0;
    double contribution = 0;
};

// One line of the per-concept layout.
struct ConceptLine {
    int conceptCode = 0;
    double lastNit = 0;
    QString name;
    Sums sums;
};

class ReportFigures {
public:
    // A database as the server is given it: "sqlite:FILE" (or a file name),
    // or PostgreSQL connection settings "host=… port=… user=… dbname=…".
    explicit ReportFigures(const QString& database);
    ~ReportFigures();
    ReportFigures(const ReportFigures&) = delete;
    ReportFigures& operator=(const ReportFigures&) = delete;

    bool IsOpen() const { return m_db.isOpen(); }
    QString LastError() const { return m_error; }

    CompanyHeader Company(int company);
    // Every fund entity of branch 0 with every concept paid to funds, by entity and concept.
    std::vector<SelectionRow> Selection(int company);
    // Base and contribution per (entity NIT, concept) for the plan and sequence.
    std::map<std::pair<double, int>, Sums> SumsByNitAndConcept(const RunFilter& filter);
    // Contribution rows per (entity NIT, concept), whatever the plan and sequence.
    std::map<std::pair<double, int>, int> RowsByNitAndConcept(const RunFilter& filter);
    // Distinct employees per entity NIT, whatever the plan and sequence.
    std::map<double, int> EmployeesByNit(const RunFilter& filter);
    // The per-concept layout's lines: every concept paid in the range, plan and sequence.
    std::vector<ConceptLine> ConceptLines(const RunFilter& filter);

private:
    QSqlQuery Run(const QString& sql, const QVariantList& values);

    QString m_connection;
    QSqlDatabase m_db;
    QString m_error;
};

// Stored date-time text of a day at midnight, as the suite's tables hold it.
QString StoredDate(const QDate& day);

} // namespace e2e

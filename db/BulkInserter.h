// Fast inserts of many rows: multi-row prepared INSERTs inside the caller's transaction.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace suitedb {

class BulkInserter {
public:
    BulkInserter(QSqlDatabase& db, QString table, QStringList columns, int rowsPerStatement = 400);
    ~BulkInserter() = default;

    void Add(std::vector<QVariant> row); // throws DatabaseError
    void Flush();                        // sends the pending rows; call before commit
    long long RowsWritten() const { return m_written; }

private:
    QString StatementFor(int rows) const;
    void Send(int rows);

    QSqlDatabase& m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    std::vector<QVariant> m_pending;
    QSqlQuery m_fullBatch;
    bool m_fullPrepared = false;
    long long m_written = 0;
};

} // namespace suitedb

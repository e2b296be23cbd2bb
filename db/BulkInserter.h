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
    long long RowsWritten() const { return written_; }

private:
    QString StatementFor(int rows) const;
    void Send(int rows);

    QSqlDatabase& db_;
    QString table_;
    QStringList columns_;
    int rowsPerStatement_;
    std::vector<QVariant> pending_;
    QSqlQuery fullBatch_;
    bool fullPrepared_ = false;
    long long written_ = 0;
};

} // namespace suitedb

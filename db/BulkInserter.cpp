/*
 * Gathers rows in one flat list of values and writes them as multi-row INSERT statements with
 * positional placeholders. Add sends a batch as soon as it is full, and Flush sends the remainder;
 * nothing is sent on destruction, so Flush must follow the last Add. Both go through Send, which
 * leaves the transaction to the caller.
 */
#include "BulkInserter.h"

#include "SuiteDatabase.h"

#include <QSqlError>

namespace suitedb {

BulkInserter::BulkInserter(QSqlDatabase& db, QString table, QStringList columns,
                           int rowsPerStatement)
    : db_(db), table_(std::move(table)), columns_(std::move(columns)),
      rowsPerStatement_(rowsPerStatement), fullBatch_(db) {}

// For two rows of three columns the tail is VALUES (?, ?, ?), (?, ?, ?).
QString BulkInserter::StatementFor(int rows) const {
    QString one = "(" + QStringList(columns_.size(), "?").join(", ") + ")";
    return "INSERT INTO " + table_ + " (" + columns_.join(", ") + ") VALUES " +
           QStringList(rows, one).join(", ");
}

void BulkInserter::Add(std::vector<QVariant> row) {
    // Checked before anything is stored, so pending_ holds whole rows only; the equality test
    // below and the division in Flush depend on that.
    if (row.size() != static_cast<std::size_t>(columns_.size()))
        throw DatabaseError("Fila con número de columnas incorrecto para " + table_.toStdString());
    for (auto& value : row)
        pending_.push_back(std::move(value));
    if (pending_.size() == static_cast<std::size_t>(rowsPerStatement_ * columns_.size()))
        Send(rowsPerStatement_);
}

void BulkInserter::Flush() {
    if (!pending_.empty())
        Send(static_cast<int>(pending_.size() / columns_.size()));
}

void BulkInserter::Send(int rows) {
    // The full-size statement is prepared once and reused; the last partial batch
    // gets a statement of its own.
    QSqlQuery partial(db_);
    QSqlQuery* query = &fullBatch_;
    if (rows == rowsPerStatement_) {
        if (!fullPrepared_ && !fullBatch_.prepare(StatementFor(rows)))
            throw DatabaseError("Error al preparar la carga de " + table_.toStdString() + ": " +
                                fullBatch_.lastError().text().toStdString());
        fullPrepared_ = true;
    } else {
        if (!partial.prepare(StatementFor(rows)))
            throw DatabaseError("Error al preparar la carga de " + table_.toStdString() + ": " +
                                partial.lastError().text().toStdString());
        query = &partial;
    }
    // Row r, column c sits at r * columns + c, the same order as the placeholders.
    for (int i = 0; i < static_cast<int>(pending_.size()); ++i)
        query->bindValue(i, pending_[static_cast<std::size_t>(i)]);
    if (!query->exec())
        throw DatabaseError("Error al cargar " + table_.toStdString() + ": " +
                            query->lastError().text().toStdString());
    // Reached only after a successful exec, so a failed batch is not counted.
    written_ += rows;
    pending_.clear();
}

} // namespace suitedb

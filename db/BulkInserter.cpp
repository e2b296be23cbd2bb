/*
 * Collects rows as one flat list of values and writes them with multi-row INSERT statements. Add
 * sends a batch as soon as it is full, and Flush sends the shorter remainder, so a caller must end
 * with Flush or lose the last rows. Transactions are left to the caller.
 */
#include "BulkInserter.h"

#include "SuiteDatabase.h"

#include <QSqlError>

namespace suitedb {

BulkInserter::BulkInserter(QSqlDatabase& db, QString table, QStringList columns,
                           int rowsPerStatement)
    : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)),
      m_rowsPerStatement(rowsPerStatement), m_fullBatch(db) {}

// Two columns and three rows give VALUES (?, ?), (?, ?), (?, ?).
QString BulkInserter::StatementFor(int rows) const {
    QString one = "(" + QStringList(m_columns.size(), "?").join(", ") + ")";
    return "INSERT INTO " + m_table + " (" + m_columns.join(", ") + ") VALUES " +
           QStringList(rows, one).join(", ");
}

void BulkInserter::Add(std::vector<QVariant> row) {
    if (row.size() != static_cast<std::size_t>(m_columns.size()))
        throw DatabaseError("Fila con número de columnas incorrecto para " + m_table.toStdString());
    for (auto& value : row)
        m_pending.push_back(std::move(value));
    // Equality is enough: values arrive in whole rows and Send empties the list, so the size
    // cannot jump past the limit.
    if (m_pending.size() == static_cast<std::size_t>(m_rowsPerStatement * m_columns.size()))
        Send(m_rowsPerStatement);
}

void BulkInserter::Flush() {
    if (!m_pending.empty())
        Send(static_cast<int>(m_pending.size() / m_columns.size()));
}

void BulkInserter::Send(int rows) {
    // The full-size statement is prepared once and reused; the last partial batch
    // gets a statement of its own.
    QSqlQuery partial(m_db);
    QSqlQuery* query = &m_fullBatch;
    if (rows == m_rowsPerStatement) {
        if (!m_fullPrepared && !m_fullBatch.prepare(StatementFor(rows)))
            throw DatabaseError("Error al preparar la carga de " + m_table.toStdString() + ": " +
                                m_fullBatch.lastError().text().toStdString());
        m_fullPrepared = true;
    } else {
        if (!partial.prepare(StatementFor(rows)))
            throw DatabaseError("Error al preparar la carga de " + m_table.toStdString() + ": " +
                                partial.lastError().text().toStdString());
        query = &partial;
    }
    // Values lie row after row in column order, which is also the order of the placeholders.
    for (int i = 0; i < static_cast<int>(m_pending.size()); ++i)
        query->bindValue(i, m_pending[static_cast<std::size_t>(i)]);
    if (!query->exec())
        throw DatabaseError("Error al cargar " + m_table.toStdString() + ": " +
                            query->lastError().text().toStdString());
    // Counted only after a successful exec, so pending rows are not included.
    m_written += rows;
    m_pending.clear();
}

} // namespace suitedb

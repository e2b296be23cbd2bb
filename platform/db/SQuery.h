#pragma once
// The suite's direct query: SQL lines run on an SDatabase, parameters found
// from the text's :NAME markers, rows read into memory on open.
//
// TADQuery adds cached updates: rows appended with CachedUpdates on stay in
// a local change log until ApplyUpdates sends them as INSERT statements.

#include "db/DataSet.h"
#include "db/Params.h"
#include "rtl/Classes.h"

#include <QString>
#include <vector>

class QSqlQuery;

namespace db {

class SDatabase;

class SQuery : public TDataSet {
    VCL_COMPONENT(SQuery, TDataSet)
public:
    explicit SQuery(vcl::TComponent* owner = nullptr);
    ~SQuery() override;

    rtl::TStringList& SQL() { return m_sql; }
    const rtl::TStringList& SQL() const { return m_sql; }
    // The lines joined by line breaks.
    QString SQLText() const;

    // One parameter per distinct :NAME of the text, in order of first
    // appearance; a parameter keeps its type and value while the text
    // changes and the name stays.
    TParams& Params();
    qint16 ParamsCount() { return static_cast<qint16>(Params().Count()); }
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }

    SDatabase* Connection() const { return m_connection; }
    void SetConnection(SDatabase* connection);

    // Runs a statement that returns no rows; RowsAffected tells how many it changed.
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    // The suite's settings of its query class.
    int Company() const { return m_company; }
    void SetCompany(int company) { m_company = company; }
    bool DebugMode() const { return m_debugMode; }
    void SetDebugMode(bool on) { m_debugMode = on; }
    // Log the statement text (never the values) to the connection's trace.
    bool SLogSQL() const { return m_logSql; }
    void SetSLogSQL(bool on) { m_logSql = on; }

protected:
    void InternalOpen() override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
    SDatabase& CheckConnection() const;
    // Runs `text` with :NAME markers bound from `params`; the query is kept
    // for reading its rows.
    void Run(QSqlQuery& query, const QString& text, const TParams& params);

private:
    void syncParams();

    rtl::TStringList m_sql;
    QString m_scannedText;
    bool m_scanned = false;
    TParams m_params;
    SDatabase* m_connection = nullptr;
    int m_rowsAffected = 0;
    int m_company = 0;
    bool m_debugMode = false;
    bool m_logSql = false;
};

class TADQuery : public SQuery {
    VCL_COMPONENT(TADQuery, SQuery)
public:
    explicit TADQuery(vcl::TComponent* owner = nullptr);

    bool CachedUpdates() const { return m_cachedUpdates; }
    // Turning it off drops pending changes.
    void SetCachedUpdates(bool on);

    // The table the inserts go to; by default the first table after FROM.
    // Table and column names must be plain identifiers.
    QString UpdateTableName() const { return m_updateTable; }
    void SetUpdateTableName(const QString& name) { m_updateTable = name; }

    // Rows posted to the cache and not yet sent successfully.
    int ChangeCount() const { return static_cast<int>(m_pending.size()); }
    // Sends the pending rows in order; stops once more than maxErrors failed
    // (-1: no limit). Rows that were sent leave the log; failed rows stay
    // pending. Answers how many failed.
    int ApplyUpdates(int maxErrors = -1);
    // Empties the change log (pending rows are kept in the dataset, unsent).
    void CommitUpdates() { m_pending.clear(); }
    // Drops pending rows from the dataset and the log.
    void CancelUpdates();
    // Reasons of the rows that failed in the last ApplyUpdates.
    QStringList LastUpdateErrors() const { return m_lastErrors; }

protected:
    void InternalPost(TDataRow& row, bool inserting) override;
    void InternalDelete(const TDataRow& row) override;
    void InternalClose() override;

private:
    QString insertStatement(TParams& params, const TDataRow& row);
    void sendInsert(const TDataRow& row);

    bool m_cachedUpdates = false;
    QString m_updateTable;
    std::vector<quint64> m_pending; // row ids, in the order they were posted
    QStringList m_lastErrors;
};

} // namespace db

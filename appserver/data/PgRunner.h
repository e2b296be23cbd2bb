// Statements on a PostgreSQL connection. Provider statements run in a
// read-only transaction with a time limit, as the reader role, with the
// session's companies in the transaction-local setting that the tables' row
// security reads; their parse tree is checked first (PgStatementCheck).
#pragma once

#include "QueryTypes.h"

#include <map>
#include <set>

typedef struct pg_conn PGconn;

namespace appsrv {

class PgRunner : public QueryRunner {
public:
    PgRunner(PGconn* connection, int statementTimeoutMs, long long maxAnswerBytes)
        : m_conn(connection), m_timeoutMs(statementTimeoutMs), m_maxAnswerBytes(maxAnswerBytes) {}
    char MarkerSymbol() const override { return '$'; }
    Answer Select(const std::string& sql, const std::vector<BoundValue>& values,
                  const ReadPolicy& policy) override;
    long long Execute(const std::string& sql, const std::vector<BoundValue>& values,
                      const WriteScope* scope) override;

private:
    void Simple(const std::string& sql);
    void SetLocal(const char* setting, const std::string& value);
    void Check(const std::string& sql, const ReadPolicy& policy);
    bool Required(unsigned table, int column);

    PGconn* m_conn;
    int m_timeoutMs;
    long long m_maxAnswerBytes;
    std::set<std::string> m_checked; // provider + text
    std::map<std::pair<unsigned, int>, bool> m_requiredCache;
};

} // namespace appsrv

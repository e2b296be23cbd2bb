// Statements on an SQLite connection. A reader connection runs the
// providers' statements: SQLite's own parser and an authorizer decide what
// they may read and call, and each table with COD_EMPR is shadowed by a
// temporary view of the same name that shows only the rows of the session's
// companies; the authorizer lets the main tables be read only from inside
// those views. A server connection runs the server's own statements.
#pragma once

#include "QueryTypes.h"

#include <map>
#include <memory>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace appsrv {

// Read statements are prepared once per text and policy and kept (a bounded
// cache); the authorizer stays installed on the connection and applies the
// policy of the statement at hand, also when SQLite re-prepares a kept one.
class SqliteRunner : public QueryRunner {
public:
    // What the authorizer checks against and what it refused.
    struct AuthorizerState {
        const ReadPolicy* policy = nullptr; // none: our own statement
        std::set<std::string> views;        // the company views, upper case
        std::string deniedTable;
        std::string deniedFunction;
        bool deniedOther = false;
    };
    enum class Role { Server, Reader };

    SqliteRunner(sqlite3* db, Role role, int timeLimitMs, long long maxAnswerBytes);
    ~SqliteRunner() override;
    char MarkerSymbol() const override { return '?'; }
    Answer Select(const std::string& sql, const std::vector<BoundValue>& values,
                  const ReadPolicy& policy) override;
    std::optional<std::string> SelectText(const std::string& sql,
                                          const std::vector<BoundValue>& values,
                                          const ReadPolicy& policy, bool messagePack) override;
    long long Execute(const std::string& sql, const std::vector<BoundValue>& values,
                      const WriteScope* scope) override;
    // The companies the views show for the statement at hand.
    const std::vector<int>& VisibleCompanies() const;

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    sqlite3_stmt* Cached(const std::string& key, const std::string& sql);
    // Runs a kept statement with the values bound; read takes its rows.
    template <class Read>
    auto Run(const std::string& sql, const std::vector<BoundValue>& values,
             const ReadPolicy& policy, Read read);

    void CreateCompanyViews();

    sqlite3* m_db;
    Role m_role;
    int m_timeLimitMs;
    long long m_maxAnswerBytes;
    AuthorizerState m_authorizer;
    std::map<std::string, Statement> m_statements;
};

} // namespace appsrv

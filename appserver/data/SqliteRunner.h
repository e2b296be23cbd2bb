// Statements on an SQLite connection, outside texts under an authorizer.
#pragma once

#include "QueryTypes.h"

#include <map>
#include <memory>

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
        std::string deniedTable;
        std::string deniedFunction;
        bool deniedOther = false;
    };

    explicit SqliteRunner(sqlite3* db);
    ~SqliteRunner() override;
    char MarkerSymbol() const override { return '?'; }
    std::vector<std::string> Columns(const std::string& sql, const ReadPolicy& policy) override;
    Answer Select(const std::string& sql, const std::vector<BoundValue>& values,
                  const ReadPolicy& policy) override;
    std::optional<std::string> SelectText(const std::string& sql,
                                          const std::vector<BoundValue>& values,
                                          const ReadPolicy& policy) override;
    long long Execute(const std::string& sql, const std::vector<BoundValue>& values) override;

private:
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    sqlite3_stmt* Cached(const std::string& key, const std::string& sql);
    // Runs a kept statement with the values bound; read takes its rows.
    template <class Read>
    auto Run(const std::string& sql, const std::vector<BoundValue>& values,
             const ReadPolicy& policy, Read read);

    sqlite3* db_;
    AuthorizerState authorizer_;
    std::map<std::string, Statement> statements_;
    std::map<std::string, std::vector<std::string>> columnCache_;
};

} // namespace appsrv

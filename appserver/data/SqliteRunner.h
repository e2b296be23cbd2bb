// Statements on an SQLite connection, outside texts under an authorizer.
#pragma once

#include "QueryTypes.h"

#include <map>

struct sqlite3;

namespace appsrv {

class SqliteRunner : public QueryRunner {
public:
    explicit SqliteRunner(sqlite3* db) : db_(db) {}
    char MarkerSymbol() const override { return '?'; }
    std::vector<std::string> Columns(const std::string& sql, const ReadPolicy& policy) override;
    Answer Select(const std::string& sql, const std::vector<BoundValue>& values,
                  const ReadPolicy& policy) override;
    long long Execute(const std::string& sql, const std::vector<BoundValue>& values) override;

private:
    sqlite3* db_;
    std::map<std::string, std::vector<std::string>> columnCache_;
};

} // namespace appsrv

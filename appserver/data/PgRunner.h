// Statements on a PostgreSQL connection; outside texts run in a read-only
// transaction after their plan has been checked.
#pragma once

#include "QueryTypes.h"

#include <map>
#include <set>

typedef struct pg_conn PGconn;

namespace appsrv {

class PgRunner : public QueryRunner {
public:
    explicit PgRunner(PGconn* connection) : conn_(connection) {}
    char MarkerSymbol() const override { return '$'; }
    std::vector<std::string> Columns(const std::string& sql, const ReadPolicy& policy) override;
    Answer Select(const std::string& sql, const std::vector<BoundValue>& values,
                  const ReadPolicy& policy) override;
    long long Execute(const std::string& sql, const std::vector<BoundValue>& values) override;

private:
    void Simple(const char* sql);
    void CheckPlan(const std::string& sql, const std::vector<BoundValue>& values,
                   const ReadPolicy& policy);
    bool Required(unsigned table, int column);
    const std::string& CurrentSchema();

    PGconn* conn_;
    std::string schema_;
    std::map<std::string, std::vector<std::string>> columnCache_;
    std::set<std::string> checkedPlans_; // policy provider + text
    std::map<std::pair<unsigned, int>, bool> requiredCache_;
};

} // namespace appsrv

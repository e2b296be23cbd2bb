// Turns a provider request into one checked statement with its bound values.
#pragma once

#include "ProviderCatalog.h"
#include "QueryTypes.h"

namespace appsrv {

struct PlannedQuery {
    std::string sql;
    std::vector<BoundValue> values;
    ReadPolicy policy;
};

// Applies the policy: provider's tables, company keys, one read-only statement, bound
// parameters, checked conditions and order. Throws Refusal.
PlannedQuery PlanProviderQuery(const ProviderRequest& request, const UserContext& user,
                               const std::string& engineName, QueryRunner& runner);

} // namespace appsrv

// Turns a provider request into one statement with its bound values and the
// policy the runner applies to it.
#pragma once

#include "ProviderCatalog.h"
#include "QueryTypes.h"

namespace appsrv {

struct PlannedQuery {
    std::string sql;
    std::vector<BoundValue> values;
    ReadPolicy policy;
};

// The provider's own statement or the request's text, engine macros
// expanded, markers positional and bound from the request's parameters.
// Throws Refusal.
PlannedQuery PlanProviderQuery(const ProviderRequest& request, const UserContext& user,
                               const std::string& engineName, char markerSymbol);

} // namespace appsrv

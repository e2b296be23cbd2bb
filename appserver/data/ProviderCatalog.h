// The providers the server answers: their tables and their own statements.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace appsrv {

struct ProviderEntry {
    std::string name;
    std::set<std::string> tables;  // upper case; an outside statement may read only these
    std::string ownStatement;      // runs when the request brings no command text; may be empty
    bool bindsSessionUser = false; // :P_COD_USUA of the own statement is the session's user
    bool ownStatementOnly = false; // outside texts refused (they could read other users' rows)
};

std::optional<ProviderEntry> FindProvider(const std::string& name);

// Parameter names that carry a company code (upper case).
bool IsCompanyParameter(const std::string& upperName);

} // namespace appsrv

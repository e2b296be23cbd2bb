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

// Functions a provider statement may call: what the module's statements use
// and plain functions of text and numbers (lower case).
bool IsAllowedFunction(const std::string& lowerName);

} // namespace appsrv

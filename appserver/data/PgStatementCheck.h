// What a provider statement may do on PostgreSQL, decided on PostgreSQL's own
// parse tree (libpg_query): exactly one SELECT, without INTO, locking clauses
// or data-modifying WITH, reading only the provider's tables and calling only
// allowed functions. Row security and the reader role's grants hold the
// boundary in the database as well; this check keeps a provider to its own
// tables and keeps dangerous functions from running at all.
#pragma once

#include "QueryTypes.h"

#include <string>

namespace appsrv {

// Throws Refusal when the statement text (markers already positional) breaks the policy.
void CheckPgStatement(const std::string& sql, const ReadPolicy& policy);

} // namespace appsrv

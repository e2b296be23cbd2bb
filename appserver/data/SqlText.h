// Lexical handling of statement texts: engine macros and the rewriting of
// :NAME markers to positional ones. Nothing here decides what a statement may
// do; the engines' own parsers do.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace appsrv {

// "{IF MSSQL}...{fi}": the text inside stays only for the named engine ("SQLite", "PG").
// The client's direct connection expands with the same code, so both read a
// statement alike (quotes and comments are text). Throws Refusal for a block
// without its {fi}.
std::string ExpandEngineMacros(const std::string& sql, const std::string& engine);

struct ScannedStatement {
    std::string sql;                  // markers rewritten as <symbol>1, <symbol>2, ...
    std::vector<std::string> markers; // distinct names (upper case) in order of first use
};

// Rewrites the markers of one statement; refuses an empty text and an
// unclosed comment or quote. Throws Refusal.
ScannedStatement ScanStatement(const std::string& sql, char markerSymbol);

// A plain SQL identifier: letter or '_', then letters, digits or '_'.
bool IsPlainIdentifier(const std::string& name);

// Upper case, runs of blanks collapsed, trimmed: to recognise known statements.
std::string NormalizedStatement(const std::string& sql);

std::string UpperAscii(std::string text);

} // namespace appsrv

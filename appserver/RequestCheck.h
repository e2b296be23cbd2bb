#pragma once
// Limits every request meets before the server spends work on it: the body's
// size and JSON shape (nesting depth and element count, found by one flat
// pass over the bytes, so a hostile body cannot exhaust the stack of a
// recursive parser), then, for a provider request, how many parameters it
// binds and how large its statement and its values are. A request over a
// limit is refused with a ServerError naming the limit.

#include "WireValues.h"

#include <cstddef>
#include <string_view>

namespace appsrv {

struct RequestLimits {
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    int maxJsonDepth = 64;
    std::size_t maxJsonElements = 100000;
    // Parameters, conditions, order items and the markers of the statement.
    std::size_t maxParameters = 1000;
    std::size_t maxValueBytes = 1024 * 1024;
    std::size_t maxStatementBytes = 256 * 1024;
};

/// Throws ServerError when the body is too large, nests too deep or has too
/// many elements. Linear, no recursion; strings and escapes are respected.
void CheckRequestText(std::string_view body, const RequestLimits& limits);

/// Throws ServerError when a parsed provider request binds too many
/// parameters or carries a statement or a value over its size limit.
void CheckProviderRequest(const Json& request, const RequestLimits& limits);

/// Parameter markers (":NAME" or "?") of a statement outside its literals,
/// quoted names and comments; "::" casts are not markers.
std::size_t CountStatementMarkers(std::string_view sql);

} // namespace appsrv

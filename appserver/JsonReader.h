#pragma once
// Reads a request's JSON text into a tree in one pass: the same trees and the
// same refusals as the JSON library's own parser (strict RFC 8259 text, UTF-8
// checked, a leading byte-order mark skipped, the last of repeated names
// kept, integers signed or unsigned as they fit, non-finite numbers
// refused), but plain runs of a text are copied at once instead of through a
// token buffer byte by byte. Every request passes here; a report sends one
// per row it prints.

#include "WireValues.h"

#include <string_view>

namespace appsrv {

/// The tree of `text` in `out`; false (and `out` unspecified) when the text
/// is no JSON value.
bool ReadJson(std::string_view text, Json& out);

} // namespace appsrv

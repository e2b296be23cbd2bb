#pragma once
// Helpers for the tagged variants that travel in the server's JSON bodies
// (see docs/protocol.md, "Variants on the wire").

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace appsrv {

using Json = nlohmann::json;

namespace wire {

Json Empty();
Json Null();
Json Str(const std::string& text);
Json I2(int value);
Json I4(long long value);
Json Bool(bool value);
Json Array(std::vector<Json> items);

/// The tag of a wire value, or "" when it is not a tagged object.
std::string Tag(const Json& value);
bool IsArray(const Json& value);
/// The items of a wire array; empty for anything else.
std::vector<Json> Items(const Json& value);

/// Text of a scalar value the way the client's variant would convert it;
/// nullopt for arrays, blobs and malformed values.
std::optional<std::string> AsText(const Json& value);
/// Integer of a scalar value (numbers, numeric text, Booleans); nullopt otherwise.
std::optional<long long> AsInteger(const Json& value);

} // namespace wire
} // namespace appsrv

#pragma once
// Variants on the wire: each value a tagged JSON object so that its OLE kind
// survives the trip (docs/protocol.md, "Variants on the wire").

#include "rtl/Variant.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace remote {

using Json = nlohmann::json;

/// Raises rtl::EConvertError for a non-finite number.
Json VariantToWire(const rtl::Variant& value);
/// The JSON text of VariantToWire(value) appended to `out`, the same bytes
/// as its dump() but written without the tree.
void AppendWireText(std::string& out, const rtl::Variant& value);
/// A JSON string literal of the text, as Json::dump writes it.
void AppendJsonString(std::string& out, std::string_view text);
/// Raises rtl::EConvertError for a value that is not a well-formed tagged
/// variant. A blob becomes an array of bytes (varByte elements).
rtl::Variant VariantFromWire(const Json& value);
/// The same for a variant already taken apart: its tag and its "v" member
/// (nullptr when it has none).
rtl::Variant VariantFromTagged(const std::string& tag, const Json* payload);

} // namespace remote

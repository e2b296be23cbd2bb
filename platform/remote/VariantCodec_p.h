#pragma once
// A tagged variant's payload as the provider answer reader meets it: one
// scalar of the parser's events, kept without building a JSON value for it.
// An answer holds a cell per row and column, so the cells' payloads are
// read this way; anything structured still goes through JSON trees.

#include "remote/VariantCodec.h"

#include <cstdint>
#include <string>

namespace remote {

struct WireScalar {
    enum class Kind { Null, Boolean, Integer, Unsigned, Float, String, Binary };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t count = 0; // an unsigned number
    double real = 0;
    std::string text;
    Json::binary_t binary;

    /// The same value as a JSON tree, for the parts read as trees.
    Json ToJson() const;
};

/// VariantFromTagged for a payload that is one scalar (nullptr: none); the
/// same values and the same complaints as for its JSON form.
rtl::Variant VariantFromTagged(const std::string& tag, const WireScalar* payload);

} // namespace remote

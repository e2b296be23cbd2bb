// Tagged wire variants, day counts and their conversion to bound values.
#pragma once

#include "QueryTypes.h"

#include <optional>
#include <string>

namespace appsrv {

Json Tagged(const char* tag, Json value);
Json NullVariant();
Json TextVariant(const std::string& text);

// Days since 1899-12-30 with the time as fraction, from/to "YYYY-MM-DD[ HH:MM:SS[.fff]]".
std::optional<double> DayCountFromText(const std::string& text);
std::string TextFromDayCount(double days); // canonical "YYYY-MM-DD HH:MM:SS"

// A request value converted for binding; fieldType is the parameter's declared type
// (ftDateTime turns numbers and date texts into dates). Throws Refusal("EConvertError").
BoundValue ToBound(const Json& variant, const std::string& fieldType);

// Integer content of a variant (i*, u*, r* without fraction, numeric str); nullopt for null.
std::optional<long long> IntegerOf(const Json& variant);
// Text content of a variant (str, numbers as text); nullopt for null/empty.
std::optional<std::string> TextOf(const Json& variant);

// Base64 of raw bytes / back (for blob variants).
std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

} // namespace appsrv

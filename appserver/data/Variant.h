// Tagged wire variants, day counts and their conversion to bound values.
#pragma once

#include "QueryTypes.h"

#include <optional>
#include <string>

namespace appsrv {

Json Tagged(const char* tag, Json value);
Json NullVariant();
Json TextVariant(const std::string& text);

// The platform's date-time (days since 1899-12-30, the time as fraction) of a
// text "YYYY-MM-DD[ HH:MM[:SS[.fff]]]" ('T' also between date and time), years
// 1 to 9999; nullopt for any other text.
std::optional<double> DayCountFromText(const std::string& text);
// The canonical text "YYYY-MM-DD HH:MM:SS" (rounded to the second) that dates
// are bound and compared as; nullopt outside years 1 to 9999.
std::optional<std::string> TextFromDayCount(double days);

// A request value converted for binding; fieldType is the parameter's declared type
// (a date type turns numbers and date texts into dates). Throws Refusal("EConvertError").
BoundValue ToBound(const Json& variant, db::TFieldType fieldType);

// Integer content of a variant (i*, u*, r* without fraction, numeric str); nullopt for null.
std::optional<long long> IntegerOf(const Json& variant);
// Text content of a variant (str, numbers as text); nullopt for null/empty.
std::optional<std::string> TextOf(const Json& variant);

// Base64 of raw bytes / back (for blob variants); nullopt for a text that is not base64.
std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

} // namespace appsrv

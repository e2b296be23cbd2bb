/*
 * Builds and reads the tagged values of the JSON bodies: objects with the type in "t" and, except
 * for empty and null, the content in "v". The readers accept any Json and check tag and content
 * type before converting, so malformed input ends as an empty result or nullopt instead of an
 * exception.
 */
#include "WireValues.h"

#include <charconv>
#include <cmath>

namespace appsrv::wire {

Json Empty() {
    // The double braces matter: a list of pairs that start with a string becomes a JSON object.
    return Json{{"t", "empty"}};
}
Json Null() {
    return Json{{"t", "null"}};
}
Json Str(const std::string& text) {
    return Json{{"t", "str"}, {"v", text}};
}
Json I2(int value) {
    return Json{{"t", "i2"}, {"v", value}};
}
Json I4(long long value) {
    return Json{{"t", "i4"}, {"v", value}};
}
Json Bool(bool value) {
    return Json{{"t", "bool"}, {"v", value}};
}
Json Array(std::vector<Json> items) {
    // Wrapping the vector in Json makes "v" an array even when there are no items.
    return Json{{"t", "array"}, {"v", Json(std::move(items))}};
}

std::string Tag(const Json& value) {
    if (!value.is_object()) {
        return {};
    }
    auto it = value.find("t");
    return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsArray(const Json& value) {
    return Tag(value) == "array" && value.contains("v") && value["v"].is_array();
}

std::vector<Json> Items(const Json& value) {
    if (!IsArray(value)) {
        return {};
    }
    return value["v"].get<std::vector<Json>>();
}

namespace {

bool IsNumberTag(const std::string& tag) {
    static const char* const kTags[] = {"i1", "i2", "i4", "i8", "u1", "u2",
                                        "u4", "u8", "r4", "r8", "cy", "date"};
    for (const char* known : kTags) {
        if (tag == known) {
            return true;
        }
    }
    return false;
}

// Whole doubles lose their fraction, so 3.0 gives "3" while 2.5 stays "2.5". Below 1e15 the cast
// to long long is exact and cannot overflow.
std::string NumberText(const Json& v) {
    if (v.is_number_integer() || v.is_number_unsigned()) {
        return v.dump();
    }
    double d = v.get<double>();
    if (std::floor(d) == d && std::fabs(d) < 1e15) {
        return std::to_string(static_cast<long long>(d));
    }
    return v.dump();
}

} // namespace

std::optional<std::string> AsText(const Json& value) {
    const std::string tag = Tag(value);
    // These tags carry no "v", so they must be answered before the lookup. They read as empty text
    // here, whereas AsInteger gives nullopt for them.
    if (tag == "empty" || tag == "null") {
        return std::string();
    }
    auto v = value.find("v");
    if (v == value.end()) {
        return std::nullopt;
    }
    if ((tag == "str" || tag == "dec") && v->is_string()) {
        return v->get<std::string>();
    }
    if (tag == "bool" && v->is_boolean()) {
        return std::string(v->get<bool>() ? "True" : "False");
    }
    if (IsNumberTag(tag) && v->is_number()) {
        return NumberText(*v);
    }
    return std::nullopt;
}

std::optional<long long> AsInteger(const Json& value) {
    const std::string tag = Tag(value);
    auto v = value.find("v");
    if (v == value.end()) {
        return std::nullopt;
    }
    if (IsNumberTag(tag) && v->is_number()) {
        double d = v->get<double>();
        // The limit lies just under the largest long long, about 9.22e18, so neither conversion
        // below can overflow.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) {
            return std::nullopt;
        }
        // Integers are read directly because a double loses digits above 2^53. Fractions round to
        // nearest, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return v->is_number_integer() ? v->get<long long>() : std::llround(d);
    }
    if (tag == "bool" && v->is_boolean()) {
        // True is -1, the value variants use for it, not 1.
        return v->get<bool>() ? -1 : 0;
    }
    if ((tag == "str" || tag == "dec") && v->is_string()) {
        const std::string text = v->get<std::string>();
        long long out = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole text must be an integer: "12" passes, while "12.5", "12 " and "" give nullopt.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
            return out;
        }
    }
    return std::nullopt;
}

} // namespace appsrv::wire

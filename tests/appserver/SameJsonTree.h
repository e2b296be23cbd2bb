// Whether two JSON trees are the same down to each number's kind and bits
// (the library's own == takes 1 and 1.0, or 0.0 and -0.0, for equal).
#pragma once

#include <nlohmann/json.hpp>

#include <cstring>

namespace appsrv_test {

inline bool SameJsonTree(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type())
        return false;
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !SameJsonTree(i.value(), j.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameJsonTree(a[i], b[i]))
                return false;
        return true;
    }
    return a == b;
}

} // namespace appsrv_test

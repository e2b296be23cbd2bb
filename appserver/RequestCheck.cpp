/*
 * Weighs a request against RequestLimits and throws at the first limit passed, so returning
 * normally is the only sign of acceptance. CheckRequestText works on the raw bytes and needs no
 * JSON tree, which lets it run ahead of the parser; CheckProviderRequest needs the parsed tree.
 * The latter adds up bound parameters, with CountStatementMarkers reading the SQL text, and then
 * measures single values with ValueBytes. No state is kept between calls.
 */
#include "RequestCheck.h"

#include "ServerError.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace appsrv {

namespace {

// Every limit is refused with the same error class, so only the message tells the client which one
// was passed.
[[noreturn]] void Refuse(const std::string& message) {
    throw ServerError("Exception", message);
}

/// Bytes a wire value carries: its texts and a few bytes per other item,
/// walked with an explicit stack (the tree is at most maxJsonDepth deep, but
/// the walk needs no stack of its own either way).
std::size_t ValueBytes(const Json& value) {
    // The usual value, a tagged scalar {"t": .., "v": ..}, without the walk's list.
    if (value.is_object() && std::none_of(value.begin(), value.end(), [](const Json& member) {
            return member.is_structured();
        })) {
        // Keys are not counted, only member values: {"t": "s", "v": "abc"} gives 1 + 3 = 4, and a
        // null in v would give 1 + 8 = 9.
        std::size_t flat = 0;
        for (const Json& member : value)
            flat += member.is_string() ? member.get_ref<const std::string&>().size() : 8;
        return flat;
    }
    std::size_t total = 0;
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* item = pending.back();
        pending.pop_back();
        if (item->is_string()) {
            total += item->get_ref<const std::string&>().size();
        } else if (item->is_structured()) {
            for (const Json& child : *item) {
                pending.push_back(&child);
            }
        } else {
            total += 8;
        }
    }
    return total;
}

std::size_t ArraySize(const Json& request, const char* name) {
    // A missing list, or one of another type, counts as empty instead of failing.
    const auto it = request.find(name);
    return it != request.end() && it->is_array() ? it->size() : 0;
}

bool IsNameStart(char c) {
    // The cast matters: isalpha is undefined for negative values, which a plain char holding a
    // non-ASCII byte can have.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

void CheckRequestText(std::string_view body, const RequestLimits& limits) {
    if (body.size() > limits.maxBodyBytes) {
        Refuse("La petición al servidor de aplicaciones es demasiado grande: se admiten " +
               std::to_string(limits.maxBodyBytes) + " bytes como máximo.");
    }
    int depth = 0;
    // Openers and commas are counted, not values: [1,2,3] gives 1 + 2 = 3, and an empty [] still
    // gives 1.
    std::size_t elements = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            } else {
                // The rest of a plain run of text at once.
                while (i + 1 < body.size() && body[i + 1] != '"' && body[i + 1] != '\\')
                    ++i;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            // With a limit of 64 the 64th level passes and the 65th is refused.
            if (++depth > limits.maxJsonDepth) {
                Refuse("La petición al servidor de aplicaciones anida más de " +
                       std::to_string(limits.maxJsonDepth) + " niveles.");
            }
            [[fallthrough]];
        case ',':
            if (++elements > limits.maxJsonElements) {
                Refuse("La petición al servidor de aplicaciones tiene más de " +
                       std::to_string(limits.maxJsonElements) + " elementos.");
            }
            break;
        case '}':
        case ']':
            --depth;
            break;
        default:
            break;
        }
    }
}

std::size_t CountStatementMarkers(std::string_view sql) {
    // For "SELECT ':A', x::int FROM t WHERE a = :B OR c = ?" the literal and the cast are skipped,
    // and :B and ? give 2. A name used twice counts twice.
    std::size_t markers = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
        if (c == '\'' || c == '"') {
            // A doubled quote inside the literal or name is the quote itself:
            // leaving and re-entering at once reads it the same way.
            const std::size_t end = sql.find(c, i + 1);
            // An unterminated literal swallows the rest of the text, which ends the loop.
            i = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '-' && next == '-') {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && next == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (c == ':' && next == ':') {
            // Both colons are stepped over; otherwise the second one in "::int" would look like
            // the marker ":int".
            ++i;
        } else if ((c == ':' && IsNameStart(next)) || c == '?') {
            ++markers;
        }
    }
    return markers;
}

void CheckProviderRequest(const Json& request, const RequestLimits& limits) {
    const std::string provider = request.value("provider", std::string());
    // A marker and the parameter bound to it are one parameter.
    std::size_t parameters = ArraySize(request, "params");
    const auto command = request.find("commandText");
    if (command != request.end() && command->is_string()) {
        const std::string& sql = command->get_ref<const std::string&>();
        if (sql.size() > limits.maxStatementBytes) {
            Refuse("El texto de la consulta del proveedor " + provider + " pasa de " +
                   std::to_string(limits.maxStatementBytes) + " bytes.");
        }
        // With 3 params and 5 markers this gives 5; conditions and order items are then added on
        // top.
        parameters = std::max(parameters, CountStatementMarkers(sql));
    }
    parameters += ArraySize(request, "conditions") + ArraySize(request, "order");
    if (parameters > limits.maxParameters) {
        Refuse("La solicitud al proveedor " + provider + " tiene más de " +
               std::to_string(limits.maxParameters) + " parámetros.");
    }
    // Order items count towards the parameters above, but their contents are not measured here.
    for (const char* list : {"params", "conditions"}) {
        const auto items = request.find(list);
        if (items == request.end() || !items->is_array()) {
            continue;
        }
        for (const Json& item : *items) {
            if (item.is_object() && item.contains("value") &&
                ValueBytes(item["value"]) > limits.maxValueBytes) {
                Refuse("Un valor de la solicitud al proveedor " + provider + " pasa de " +
                       std::to_string(limits.maxValueBytes) + " bytes.");
            }
        }
    }
}

} // namespace appsrv

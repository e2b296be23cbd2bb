/*
 * Turns a request into SQL with positional markers, one value for each marker, and the policy to
 * run it under. PlanProviderQuery finds the provider, chooses between its own statement and the
 * request's text, expands the engine macros, scans the markers and binds them. The parameters read
 * on the way are only pointers into the request, so they are used up before the function returns
 * and just the bound values leave it.
 */
#include "ProviderQuery.h"

#include "SqlText.h"
#include "Variant.h"

#include <algorithm>

namespace appsrv {

namespace {

struct RequestParam {
    db::TFieldType type;
    const Json* value; // within the request
};

// Static, because RequestParam keeps a pointer to it when a parameter has no value.
const Json& NullValue() {
    static const Json null = Json{{"t", "null"}};
    return null;
}

// The parameter's declared type by its name ("ftDateTime"); none: ftUnknown.
db::TFieldType DeclaredType(const Json& param) {
    db::TFieldType type = db::ftUnknown;
    const auto found = param.find("type");
    if (found != param.end() && found->is_string())
        db::FieldTypeFromName(QString::fromStdString(found->get_ref<const std::string&>()), type);
    return type;
}

// Serves to tell a blank command text from a real one: text of only blanks and line ends gives an
// empty string and so selects the provider's own statement.
std::string TrimmedCopy(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::pair<std::string, RequestParam>> ReadParams(const Json& params) {
    std::vector<std::pair<std::string, RequestParam>> list;
    if (params.is_null())
        return list;
    if (!params.is_array())
        throw Refusal("EDatabaseError",
                      "Los parámetros de la consulta no tienen el formato esperado.");
    for (const Json& param : params) {
        if (!param.is_object())
            throw Refusal("EDatabaseError",
                          "Los parámetros de la consulta no tienen el formato esperado.");
        const std::string name = param.value("name", "");
        const auto value = param.find("value"); // none: null
        list.push_back({UpperAscii(name),
                        {DeclaredType(param), value != param.end() ? &*value : &NullValue()}});
    }
    return list;
}

// Returns the values in marker order, values[0] for marker 1. The markers come from ScanStatement,
// distinct and in upper case, so one used twice in the text gets one value.
std::vector<BoundValue> BindMarkers(const std::vector<std::string>& markers,
                                    const std::vector<std::pair<std::string, RequestParam>>& params,
                                    const ProviderEntry& entry, bool ownStatement,
                                    const UserContext& user) {
    // Binding by position applies only when no parameter carries a name; a single named one turns
    // it off. It also holds for an empty list, where the size test below then finds nothing.
    const bool unnamed =
        std::all_of(params.begin(), params.end(), [](const auto& p) { return p.first.empty(); });
    std::vector<BoundValue> values;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // Comes before the request's parameters are searched, so a P_COD_USUA sent by the client
        // has no effect on such a statement.
        if (ownStatement && entry.bindsSessionUser && markers[i] == "P_COD_USUA") {
            values.push_back(BoundValue::Text(user.user));
            continue;
        }
        const RequestParam* found = nullptr;
        // Runs to the end without stopping, so of two parameters with the same name the last one
        // counts.
        for (const auto& [name, param] : params)
            if (name == markers[i])
                found = &param;
        // For DtsPGnDloge, two unnamed parameters go to PSM_COD_EMPR and PIN_RMT_LOGP, the order
        // in which the markers first appear.
        if (!found && unnamed && i < params.size())
            found = &params[i].second;
        if (!found)
            throw Refusal("EDatabaseError",
                          "No se ha asignado el parámetro " + markers[i] + " de la consulta.");
        values.push_back(ToBound(*found->value, found->type));
    }
    return values;
}

} // namespace

PlannedQuery PlanProviderQuery(const ProviderRequest& request, const UserContext& user,
                               const std::string& engineName, char markerSymbol) {
    const auto entry = FindProvider(request.provider);
    if (!entry)
        throw Refusal("EDatabaseError", "El proveedor " + request.provider + " no existe.");
    const bool own = TrimmedCopy(request.commandText).empty();
    if (own && entry->ownStatement.empty())
        throw Refusal("EDatabaseError",
                      "El proveedor " + entry->name + " necesita el texto de la consulta.");
    if (!own && entry->ownStatementOnly)
        throw Refusal("EAccessDenied",
                      "El proveedor " + entry->name + " solo responde su propia consulta.");
    const auto params = ReadParams(request.params);

    // Every provider statement, our own texts too, runs under the policy: the
    // provider's tables, and the rows of the session's companies only.
    PlannedQuery query;
    query.policy = {true, entry->tables, entry->name, user.companies};
    // Macros are expanded before the scan, so markers are numbered in the text that is left for
    // this engine.
    const std::string text =
        ExpandEngineMacros(own ? entry->ownStatement : request.commandText, engineName);
    const ScannedStatement scanned = ScanStatement(text, markerSymbol);
    query.values = BindMarkers(scanned.markers, params, *entry, own, user);
    query.sql = scanned.sql;
    return query;
}

} // namespace appsrv

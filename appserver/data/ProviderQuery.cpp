/*
 * Plans a provider request: picks the provider's own statement or the request's text, scans it,
 * binds its markers and adds conditions, company limits and order in an outer SELECT. Values and
 * markers must stay in step: the inner text's values come first and the wrapper appends its own
 * behind them, numbering each marker by the length of the list. The runner is asked just for the
 * marker symbol and the column names; the planned rows are not fetched here. Requests that break a
 * rule end in a Refusal.
 */
#include "ProviderQuery.h"

#include "SqlText.h"
#include "Variant.h"

#include <algorithm>
#include <map>

namespace appsrv {

namespace {

// One parameter as the request sent it; type is empty when the request gives none as text.
struct RequestParam {
    std::string type;
    Json value;
};

// A text of nothing but blanks gives an empty one, which is how a missing command text is
// recognised.
std::string TrimmedCopy(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Keeps the order of the request because BindMarkers may match by position. Names go to upper case
// to meet the scanner's marker names, and a missing value becomes the null variant. No list at all
// counts as an empty one.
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
        const std::string type = param.contains("type") && param["type"].is_string()
                                     ? param["type"].get<std::string>()
                                     : "";
        list.push_back({UpperAscii(name), {type, param.value("value", Json{{"t", "null"}})}});
    }
    return list;
}

// Compares the company codes among the parameters with the user's list: a parameter P_COD_EMPR of
// 3 is refused when the user has companies 1 and 2.
void CheckCompanies(const std::vector<std::pair<std::string, RequestParam>>& params,
                    const UserContext& user) {
    for (const auto& [name, param] : params) {
        if (!IsCompanyParameter(name))
            continue;
        const auto company = IntegerOf(param.value);
        if (!company)
            continue;
        if (std::find(user.companies.begin(), user.companies.end(), *company) ==
            user.companies.end())
            throw Refusal("EAccessDenied", "La empresa " + std::to_string(*company) +
                                               " no está autorizada para el usuario " + user.user);
    }
}

// Returns one value per marker, in marker order, so value i answers marker i + 1. A marker without
// a parameter is refused, not bound as null.
std::vector<BoundValue> BindMarkers(const std::vector<std::string>& markers,
                                    const std::vector<std::pair<std::string, RequestParam>>& params,
                                    const ProviderEntry& entry, bool ownStatement,
                                    const UserContext& user) {
    // Matching by position is allowed only when no parameter has a name. An empty list passes this
    // test too, but the index check below then finds nothing.
    const bool unnamed =
        std::all_of(params.begin(), params.end(), [](const auto& p) { return p.first.empty(); });
    std::vector<BoundValue> values;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        // Comes before the search, so a P_COD_USUA sent in the request cannot replace the
        // session's user.
        if (ownStatement && entry.bindsSessionUser && markers[i] == "P_COD_USUA") {
            values.push_back(BoundValue::Text(user.user));
            continue;
        }
        const RequestParam* found = nullptr;
        // The search does not stop at a hit, so of two parameters with the same name the last one
        // counts.
        for (const auto& [name, param] : params)
            if (name == markers[i])
                found = &param;
        // Positions follow the distinct markers: a text with :A, :B and :A again takes two unnamed
        // parameters.
        if (!found && unnamed && i < params.size())
            found = &params[i].second;
        if (!found)
            throw Refusal("EDatabaseError",
                          "No se ha asignado el parámetro " + markers[i] + " de la consulta.");
        values.push_back(ToBound(found->value, found->type));
    }
    return values;
}

// Ignores case and returns a pointer into the list, in the engine's spelling, which is valid while
// the list lives; null when there is no such column.
const std::string* FindColumn(const std::vector<std::string>& columns, const std::string& name) {
    for (const std::string& column : columns)
        if (UpperAscii(column) == UpperAscii(name))
            return &column;
    return nullptr;
}

// The name goes into the statement unquoted, so it must be a plain identifier as well as an
// existing column. It is returned in the spelling of the request.
std::string CheckedColumn(const std::vector<std::string>& columns, const std::string& name) {
    if (!IsPlainIdentifier(name) || !FindColumn(columns, name))
        throw Refusal("EDatabaseError", "El campo " + name + " no existe en la consulta.");
    return name;
}

std::string Marker(char symbol, std::size_t index) {
    return std::string(1, symbol) + std::to_string(index);
}

// Collects conditions and order for an outer SELECT around the scanned text. It appends to the
// query's values, so with two values already bound the first condition gets marker 3. Query and
// column list are held by reference and must outlive it.
class Wrapper {
public:
    Wrapper(PlannedQuery& query, const std::vector<std::string>& columns, char symbol)
        : query_(query), columns_(columns), symbol_(symbol) {}

    void AddCondition(const Json& condition) {
        if (!condition.is_object() || !condition.contains("field") ||
            !condition["field"].is_string())
            throw Refusal("EDatabaseError",
                          "Una condición de la selección no tiene el formato esperado.");
        const std::string column = CheckedColumn(columns_, condition["field"].get<std::string>());
        const std::string op = UpperAscii(condition.value("op", ""));
        static const std::vector<std::string> binary = {"=", "<>", "<", "<=", ">", ">=", "LIKE"};
        // The null tests take no value, so a value sent with them is ignored and no marker is used
        // up.
        if (op == "IS NULL" || op == "IS NOT NULL") {
            where_.push_back("Q." + column + " " + op);
        } else if (std::find(binary.begin(), binary.end(), op) != binary.end()) {
            // The value is added before the marker is written, since the marker's number is the
            // new length of the list. A missing value is bound as null.
            query_.values.push_back(ToBound(condition.value("value", Json{{"t", "null"}}), ""));
            where_.push_back("Q." + column + " " + op + " " +
                             Marker(symbol_, query_.values.size()));
        } else {
            throw Refusal("EDatabaseError",
                          "El operador '" + op + "' no está permitido en la selección.");
        }
    }

    // Limits the rows to the given companies: with two values bound and companies 4 and 7, the
    // condition reads IN ($3, $4) on PostgreSQL.
    void RestrictCompanies(const std::string& column, const std::vector<int>& companies) {
        // An empty IN list is not valid SQL in PostgreSQL. The false condition gives no rows and
        // still leaves the columns in the answer.
        if (companies.empty()) {
            where_.push_back("1 = 0");
            return;
        }
        std::string list;
        for (int company : companies) {
            query_.values.push_back(BoundValue::Int(company));
            list += (list.empty() ? "" : ", ") + Marker(symbol_, query_.values.size());
        }
        where_.push_back("Q." + column + " IN (" + list + ")");
    }

    // Accepts a column with an optional direction: "nom_empr desc" becomes Q.nom_empr DESC.
    // Trimming first keeps a leading blank from being taken for the separator.
    void AddOrder(const Json& item) {
        if (!item.is_string())
            throw Refusal("EDatabaseError", "El orden pedido no tiene el formato esperado.");
        std::string text = TrimmedCopy(item.get<std::string>());
        std::string direction;
        const std::size_t blank = text.find_first_of(" \t");
        if (blank != std::string::npos) {
            direction = UpperAscii(TrimmedCopy(text.substr(blank)));
            text = text.substr(0, blank);
            // The direction is all that follows the first blank, so extra words such as "desc, x"
            // fail the comparison.
            if (direction != "ASC" && direction != "DESC")
                throw Refusal("EDatabaseError", "El orden '" + direction + "' no es válido.");
        }
        order_.push_back("Q." + CheckedColumn(columns_, text) +
                         (direction.empty() ? "" : " " + direction));
    }

    bool Needed() const { return !where_.empty() || !order_.empty(); }

    // The line break after the inner text matters: if that text ends in a line comment, the
    // closing parenthesis would otherwise become part of it.
    std::string Wrap(const std::string& inner) const {
        std::string sql = "SELECT * FROM (\n" + inner + "\n) Q";
        for (std::size_t i = 0; i < where_.size(); ++i)
            sql += (i == 0 ? " WHERE " : " AND ") + where_[i];
        for (std::size_t i = 0; i < order_.size(); ++i)
            sql += (i == 0 ? " ORDER BY " : ", ") + order_[i];
        return sql;
    }

private:
    PlannedQuery& query_;
    const std::vector<std::string>& columns_;
    char symbol_;
    std::vector<std::string> where_;
    std::vector<std::string> order_;
};

// A request without conditions or order arrives as null and is treated as an empty list.
Json AsArray(const Json& value) {
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        throw Refusal("EDatabaseError", "La selección o el orden no tienen el formato esperado.");
    return value;
}

} // namespace

PlannedQuery PlanProviderQuery(const ProviderRequest& request, const UserContext& user,
                               const std::string& engineName, QueryRunner& runner) {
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
    // Runs before the engine sees anything of the request.
    CheckCompanies(params, user);

    PlannedQuery query;
    query.policy = {!own, entry->tables, entry->name};
    // Macros are expanded before the scan, so markers in a block for another engine are neither
    // numbered nor asked for.
    const std::string text =
        ExpandEngineMacros(own ? entry->ownStatement : request.commandText, engineName);
    const ScannedStatement scanned = ScanStatement(text, runner.MarkerSymbol(), !own);
    // Must come before the wrapper adds values, because the scanned text already uses the first
    // marker numbers.
    query.values = BindMarkers(scanned.markers, params, *entry, own, user);

    // Our own statements pass the same table check: a fault in them must not leak either.
    ReadPolicy describePolicy = query.policy;
    // Set on a copy, so the policy handed back with the query still tells our own statements from
    // outside ones.
    describePolicy.untrusted = true;
    const std::vector<std::string> columns = runner.Columns(scanned.sql, describePolicy);
    Wrapper wrapper(query, columns, runner.MarkerSymbol());
    for (const Json& condition : AsArray(request.conditions))
        wrapper.AddCondition(condition);
    // Rows of companies the user may not see never leave the server.
    if (const std::string* company = FindColumn(columns, "COD_EMPR"))
        wrapper.RestrictCompanies(*company, user.companies);
    for (const Json& item : AsArray(request.order))
        wrapper.AddOrder(item);
    // Without conditions, company column or order, the scanned text goes out as it is.
    query.sql = wrapper.Needed() ? wrapper.Wrap(scanned.sql) : scanned.sql;
    return query;
}

} // namespace appsrv

/*
 * Parses a statement with libpg_query and walks the JSON tree depth first, throwing Refusal at the
 * first thing the policy does not allow; a plain return means the statement is accepted.
 * CheckPgStatement first settles that there is one statement and that it is a SELECT, then hands
 * it to TreeCheck. There, Value and Fields go down the tree while Node decides by kind, sending
 * selects, tables, calls and operators to their own checks. The WITH names in force during the
 * walk are kept in m_ctes, so one TreeCheck serves one statement.
 */
#include "PgStatementCheck.h"

#include "ProviderCatalog.h"
#include "SqlText.h"

#include <pg_query.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace appsrv {

namespace {

Refusal NotRead() {
    return Refusal("EAccessDenied", "Solo se permiten consultas de lectura (SELECT).");
}

// Node kinds a reading statement is made of; any other kind (INTO, locking,
// table functions, XML, data-modifying statements ...) is refused.
const std::set<std::string>& ReadingNodes() {
    static const std::set<std::string> kinds = {
        "SelectStmt",    "ResTarget",      "ColumnRef",
        "String",        "A_Star",         "A_Const",
        "Integer",       "Float",          "Boolean",
        "BitString",     "ParamRef",       "A_Expr",
        "BoolExpr",      "NullTest",       "BooleanTest",
        "FuncCall",      "TypeCast",       "TypeName",
        "SubLink",       "RangeVar",       "Alias",
        "JoinExpr",      "RangeSubselect", "SortBy",
        "CaseExpr",      "CaseWhen",       "CoalesceExpr",
        "MinMaxExpr",    "WithClause",     "CommonTableExpr",
        "WindowDef",     "RowExpr",        "A_Indirection",
        "A_Indices",     "A_ArrayExpr",    "SQLValueFunction",
        "CollateClause", "GroupingSet",    "List"};
    return kinds;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads a name of one or more parts, schema first. An item that is not a string still adds an
// empty part, so the count stays true and Function refuses it: an empty name is not on the allowed
// list.
std::vector<std::string> Names(const Json& list) {
    std::vector<std::string> names;
    if (!list.is_array())
        return names;
    for (const Json& item : list)
        if (item.contains("String") && item["String"].contains("sval"))
            names.push_back(item["String"]["sval"].get<std::string>());
        else
            names.emplace_back();
    return names;
}

class TreeCheck {
public:
    explicit TreeCheck(const ReadPolicy& policy) : m_policy(policy) {}

    void Node(const std::string& kind, const Json& fields) {
        // Comes before the dispatch, so the kinds handled below have to be in the set too.
        if (!ReadingNodes().count(kind))
            throw NotRead();
        if (kind == "SelectStmt")
            return Select(fields);
        if (kind == "RangeVar")
            return Relation(fields);
        // These two look at the name only; the walk then goes on into the arguments, so the inner
        // call of sum(f(x)) is checked as well. Select walks its own fields, and Relation ends at
        // the table.
        if (kind == "FuncCall")
            Function(fields);
        else if (kind == "A_Expr")
            Operator(fields);
        Fields(fields);
    }

    void Value(const Json& value) {
        if (value.is_array()) {
            for (const Json& item : value)
                Value(item);
        } else if (value.is_object()) {
            // A node is wrapped in an object whose single key is its kind, and kinds start with a
            // capital while field names do not. Any other object is a node in a field of fixed
            // type, written without its kind, so its fields are walked directly.
            if (value.size() == 1 &&
                std::isupper(static_cast<unsigned char>(value.begin().key()[0])))
                Node(value.begin().key(), value.begin().value());
            else
                Fields(value);
        }
    }

private:
    void Fields(const Json& fields) {
        if (!fields.is_object())
            return;
        // Such a table comes without its RangeVar wrapper, so Relation would never see it.
        if (fields.contains("relname")) // a table named outside a FROM item
            throw NotRead();
        for (const auto& [name, value] : fields.items()) {
            // SELECT INTO is still a SelectStmt, so its kind alone would not stop it; the field
            // does.
            if (name == "intoClause" || name == "lockingClause")
                throw NotRead();
            Value(value);
        }
    }

    // The names of a WITH are tables only inside the statement that defines them.
    void Select(const Json& fields) {
        std::vector<std::string> defined;
        if (fields.contains("withClause") && fields["withClause"].contains("ctes"))
            for (const Json& cte : fields["withClause"]["ctes"])
                if (cte.contains("CommonTableExpr"))
                    defined.push_back(cte["CommonTableExpr"].value("ctename", ""));
        m_ctes.insert(m_ctes.end(), defined.begin(), defined.end());
        Fields(fields);
        // Takes off as many names as this SELECT put on. Nested ones have already removed theirs,
        // so the tail holds just its own, and a SELECT beside this one does not see them.
        m_ctes.resize(m_ctes.size() - defined.size());
    }

    void Relation(const Json& fields) {
        const std::string name = fields.value("relname", "");
        const bool qualified = fields.contains("schemaname") || fields.contains("catalogname");
        if (!qualified && std::find(m_ctes.begin(), m_ctes.end(), name) != m_ctes.end())
            return;
        // PostgreSQL folds unquoted names to lower case and the policy holds upper case: GN_EMPRE
        // arrives as gn_empre and is looked up as GN_EMPRE. A schema or catalog in front is
        // refused even for an allowed table.
        if (qualified || !m_policy.tables.count(UpperAscii(name)))
            throw Refusal("EAccessDenied", "La consulta lee la tabla " + name +
                                               ", que no está permitida para el proveedor " +
                                               m_policy.provider + ".");
    }

    void Function(const Json& fields) {
        const std::vector<std::string> names = Names(fields.value("funcname", Json::array()));
        // The grammar itself adds this schema to some calls, TRIM(x) arriving as pg_catalog.btrim,
        // so the prefix has to pass. Any other schema is refused whatever the function.
        const bool catalog = names.size() == 2 && names[0] == "pg_catalog";
        const std::string name = names.empty() ? "" : names.back();
        if ((names.size() != 1 && !catalog) || !IsAllowedFunction(Lower(name)))
            throw Refusal("EAccessDenied",
                          "La función " + name + " no está permitida en las consultas.");
    }

    // Operators are the built-in ones, never one named from another schema.
    void Operator(const Json& fields) {
        // A plain operator has one part, such as =, while OPERATOR(pg_catalog.=) has two.
        const std::vector<std::string> names = Names(fields.value("name", Json::array()));
        if (names.size() > 1 && !(names.size() == 2 && names[0] == "pg_catalog"))
            throw NotRead();
    }

    // Held by reference: the policy must outlive the walk.
    const ReadPolicy& m_policy;
    std::vector<std::string> m_ctes;
};

} // namespace

void CheckPgStatement(const std::string& sql, const ReadPolicy& policy) {
    const PgQueryParseResult parsed = pg_query_parse(sql.c_str());
    // Frees the parser's memory on every way out, the throws below included. Being declared after
    // parsed, it is destroyed first, while parsed still exists.
    std::unique_ptr<const PgQueryParseResult, void (*)(const PgQueryParseResult*)> release(
        &parsed, [](const PgQueryParseResult* result) { pg_query_free_parse_result(*result); });
    if (parsed.error)
        throw Refusal("EDatabaseError", "La consulta tiene un error de sintaxis.",
                      parsed.error->message);
    // Parsing with exceptions off turns bad or absent text into a discarded value, which the next
    // test refuses.
    const Json tree = Json::parse(parsed.parse_tree ? parsed.parse_tree : "", nullptr, false);
    if (tree.is_discarded() || !tree.contains("stmts") || !tree["stmts"].is_array())
        throw Refusal("EDatabaseError", "No se pudo verificar la consulta.");
    const Json& statements = tree["stmts"];
    if (statements.empty())
        throw Refusal("EDatabaseError", "La consulta está vacía.");
    // SELECT 1; SELECT 2 gives two entries and stops here; a semicolon at the end adds none.
    if (statements.size() != 1)
        throw Refusal("EDatabaseError", "Solo se permite una sentencia por consulta.");
    const Json& statement = statements[0].value("stmt", Json::object());
    if (!statement.contains("SelectStmt"))
        throw NotRead();
    TreeCheck(policy).Value(statement);
}

} // namespace appsrv

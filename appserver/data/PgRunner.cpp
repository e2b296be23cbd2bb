/*
 * Runs statements over one libpq connection and turns its text results into typed cells. Select is
 * the main path: it opens a read-only transaction, has the plan of an untrusted text checked, runs
 * the statement with its bound values and copies fields and rows out before committing. Columns
 * prepares and describes a statement without running it, and Execute sends a statement with no
 * transaction commands around it. Failures of the submitted statements leave as Refusal carrying
 * the server's message. The runner keeps column names, passed plans and required flags in caches
 * that live as long as it does.
 */
#include "PgRunner.h"

#include "FieldTypes.h"
#include "SqlText.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace appsrv {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Without a result object the message comes from the connection. libpq ends its messages with a
// line break, trimmed here because the text is joined to a sentence.
std::string ErrorText(PGconn* conn, const PGresult* result) {
    std::string text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Values travel as text; numbers and strings untyped so the statement's context
// decides, dates as timestamps.
struct TextParams {
    // Owns the characters that pointers refers to. The three vectors run in parallel, one entry
    // per bound value, so entry i belongs to marker i + 1.
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    std::vector<unsigned> types;

    // Pointers are taken in a second pass, once texts has its final size: a string that moved
    // while the vector grew could leave its pointer dangling.
    explicit TextParams(const std::vector<BoundValue>& values) {
        texts.reserve(values.size());
        for (const BoundValue& value : values)
            Add(value);
        // A null pointer is how libpq receives NULL. The empty text stored at that index just
        // keeps the indexes aligned.
        for (std::size_t i = 0; i < values.size(); ++i)
            pointers.push_back(values[i].kind == BoundValue::Kind::Null ? nullptr
                                                                        : texts[i].c_str());
    }

    // Appends exactly one text and one type for each kind; skipping either would shift the later
    // parameters. Type 0 leaves the choice to the server.
    void Add(const BoundValue& value) {
        switch (value.kind) {
        case BoundValue::Kind::Null:
            texts.emplace_back();
            types.push_back(0);
            break;
        case BoundValue::Kind::Int:
            texts.push_back(std::to_string(value.integer));
            types.push_back(0);
            break;
        case BoundValue::Kind::Bool:
            texts.emplace_back(value.integer ? "true" : "false");
            types.push_back(16);
            break;
        case BoundValue::Kind::Real: {
            char text[40];
            // 17 significant digits bring a double back unchanged when it is read again: 0.1
            // travels as 0.10000000000000001.
            std::snprintf(text, sizeof text, "%.17g", value.real);
            texts.emplace_back(text);
            types.push_back(0);
            break;
        }
        case BoundValue::Kind::Text:
            texts.push_back(value.text);
            types.push_back(0);
            break;
        case BoundValue::Kind::Date:
            texts.push_back(value.text);
            types.push_back(1114);
            break;
        case BoundValue::Kind::Blob:
            texts.push_back(HexBytea(value.text));
            types.push_back(17);
            break;
        }
    }

    // Writes two hex digits per byte after the prefix, so the bytes 0x41 0x0A become \x410a.
    // Parameters travel as zero-terminated text, and in this form a zero byte in the content does
    // not cut it short.
    static std::string HexBytea(const std::string& bytes) {
        static constexpr char digits[] = "0123456789abcdef";
        std::string out = "\\x";
        // The unsigned loop variable keeps both digit indexes within 0 to 15 for bytes from 0x80
        // up.
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }
};

// The parameter texts live until PQexecParams returns, which is as long as libpq needs them. The
// last argument, 0, asks for results as text, the form PgCell parses.
Result Run(PGconn* conn, const std::string& sql, const std::vector<BoundValue>& values) {
    TextParams params(values);
    return Result(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()),
                               params.types.data(), params.pointers.data(), nullptr, nullptr, 0),
                  &PQclear);
}

// Qt's driver switches the session to the escape output of bytea; libpq reads both forms.
std::string DecodeBytea(const char* text) {
    // The buffer belongs to libpq and goes back through PQfreemem. The copy uses the returned
    // length because the content may hold zero bytes.
    std::size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    if (!bytes)
        throw Refusal("EDatabaseError",
                      "No se pudo leer un contenido binario de la base de datos.");
    std::string out(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return out;
}

// Chooses the reader by the column's type oid, while the field decides the shape of the cell.
// Types not listed keep the server's text form. The caller sorts out NULL first, since libpq
// returns an empty text for it and the numeric cases would read that as 0.
Json PgCell(const FieldDef& field, unsigned oid, const char* text, int length) {
    switch (oid) {
    case 20:
    case 21:
    case 23:
        return IntegerCell(field, std::strtoll(text, nullptr, 10));
    case 700:
    case 701:
    case 1700:
        return RealCell(field, std::strtod(text, nullptr));
    case 17:
        return BlobCell(DecodeBytea(text));
    default:
        return TextCell(field, std::string(text, static_cast<std::size_t>(length)));
    }
}

// Walks an EXPLAIN (FORMAT JSON) plan: every relation must be allowed and in our
// schema, no node may modify data, and table functions must be in the allowed list.
void CheckPlanNode(const Json& node, const ReadPolicy& policy, const std::string& schema) {
    // EXPLAIN wraps its answer in an array and lists child nodes in arrays, so both shapes have to
    // be walked.
    if (node.is_array()) {
        for (const Json& item : node)
            CheckPlanNode(item, policy, schema);
        return;
    }
    // Plain values inside arrays, such as the names of output columns, end the walk here.
    if (!node.is_object())
        return;
    // A text that starts with WITH can still hold an INSERT, UPDATE or DELETE in one of its parts;
    // in the plan it shows up as this node.
    if (node.contains("Node Type") && node["Node Type"] == "ModifyTable")
        throw Refusal("EAccessDenied", "Solo se permiten consultas de lectura (SELECT).");
    if (node.contains("Relation Name")) {
        const std::string relation = node["Relation Name"].get<std::string>();
        // A node without a schema counts as being in the current one. The table must match by name
        // and by schema: gn_empre is looked up as GN_EMPRE, and a table of the same name in
        // another schema is refused.
        const std::string relationSchema =
            node.contains("Schema") ? node["Schema"].get<std::string>() : schema;
        if (!policy.tables.count(UpperAscii(relation)) || relationSchema != schema)
            throw Refusal("EAccessDenied", "La consulta lee la tabla " + relation +
                                               ", que no está permitida para el proveedor " +
                                               policy.provider + ".");
    }
    if (node.contains("Function Name")) {
        // Compared as the plan spells it, against lower case names. A generate_series in FROM, for
        // example, is refused here because the list does not have it.
        const std::string function = node["Function Name"].get<std::string>();
        if (!AllowedFunctions().count(function))
            throw Refusal("EAccessDenied",
                          "La función " + function + " no está permitida en las consultas.");
    }
    // Goes down through nested values under whatever key they have, so subplans are reached
    // without naming their keys.
    for (const auto& [key, value] : node.items())
        if (value.is_array() || value.is_object())
            CheckPlanNode(value, policy, schema);
}

} // namespace

// Sends a command that has no values. Both statuses count as success, with or without rows, and
// anything else throws, so a caller may rely on the command having worked.
void PgRunner::Simple(const char* sql) {
    Result result(PQexec(conn_, sql), &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Refusal("EDatabaseError",
                      "Error en la base de datos: " + ErrorText(conn_, result.get()));
}

// Asks the server once and keeps the answer. If the question fails, schema_ stays empty and the
// next call asks again.
const std::string& PgRunner::CurrentSchema() {
    if (schema_.empty()) {
        Result result(PQexec(conn_, "SELECT current_schema()"), &PQclear);
        if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1)
            schema_ = PQgetvalue(result.get(), 0, 0);
    }
    return schema_;
}

std::vector<std::string> PgRunner::Columns(const std::string& sql, const ReadPolicy& policy) {
    // The provider is part of the key, so the same text under two providers has two entries. The
    // line break separates both parts.
    const std::string key = policy.provider + '\n' + sql;
    if (const auto cached = columnCache_.find(key); cached != columnCache_.end())
        return cached->second;
    // Reopens a lost connection with the same settings. If that fails, the prepare below fails too
    // and reports it.
    if (PQstatus(conn_) != CONNECTION_OK)
        PQreset(conn_);
    // Preparing only parses and plans; one statement only, by the protocol itself.
    Result prepared(PQprepare(conn_, "", sql.c_str(), 0, nullptr), &PQclear);
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw Refusal("EDatabaseError",
                      "Error en la consulta: " + ErrorText(conn_, prepared.get()));
    // The empty name means the unnamed statement just prepared. Another prepare or parameterised
    // run on this connection would replace it, so nothing may come in between.
    Result described(PQdescribePrepared(conn_, ""), &PQclear);
    if (PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        throw Refusal("EDatabaseError",
                      "Error en la consulta: " + ErrorText(conn_, described.get()));
    std::vector<std::string> names;
    for (int c = 0; c < PQnfields(described.get()); ++c)
        names.emplace_back(PQfname(described.get(), c));
    // The cache is emptied as a whole once it holds 513 entries, then the new one goes in. Failed
    // texts never get this far, so they are not remembered.
    if (columnCache_.size() > 512)
        columnCache_.clear();
    columnCache_[key] = names;
    return names;
}

// Has the server plan the text without running it and walks the plan. The text is remembered only
// after the walk has passed, so a refused one is examined again next time.
void PgRunner::CheckPlan(const std::string& sql, const std::vector<BoundValue>& values,
                         const ReadPolicy& policy) {
    const std::string key = policy.provider + '\n' + sql;
    if (checkedPlans_.count(key))
        return;
    Result result = Run(conn_, "EXPLAIN (VERBOSE, FORMAT JSON) " + sql, values);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) < 1)
        throw Refusal("EDatabaseError", "Error en la consulta: " + ErrorText(conn_, result.get()));
    std::string plan;
    // The plan is put together from all rows before parsing, however many the server used.
    for (int r = 0; r < PQntuples(result.get()); ++r)
        plan += PQgetvalue(result.get(), r, 0);
    // Parsing without exceptions marks bad JSON as discarded; it is refused, because a plan that
    // cannot be read has not been checked.
    const Json parsed = Json::parse(plan, nullptr, false);
    if (parsed.is_discarded())
        throw Refusal("EDatabaseError", "No se pudo verificar la consulta.");
    CheckPlanNode(parsed, policy, CurrentSchema());
    if (checkedPlans_.size() > 512)
        checkedPlans_.clear();
    checkedPlans_.insert(key);
}

// Tells whether the catalog marks the source column as NOT NULL. libpq gives table 0 for a column
// that is an expression, and that is answered as not required without a query.
bool PgRunner::Required(unsigned table, int column) {
    if (table == 0 || column <= 0)
        return false;
    const auto key = std::make_pair(table, column);
    if (const auto found = requiredCache_.find(key); found != requiredCache_.end())
        return found->second;
    Result result = Run(conn_,
                        "SELECT attnotnull FROM pg_catalog.pg_attribute WHERE attrelid = $1::oid "
                        "AND attnum = $2::int2",
                        {BoundValue::Int(table), BoundValue::Int(column)});
    // The text form of a boolean starts with t or f. No row or a failed lookup counts as not
    // required, and that answer is cached as well.
    const bool required = PQresultStatus(result.get()) == PGRES_TUPLES_OK &&
                          PQntuples(result.get()) == 1 && PQgetvalue(result.get(), 0, 0)[0] == 't';
    requiredCache_[key] = required;
    return required;
}

Answer PgRunner::Select(const std::string& sql, const std::vector<BoundValue>& values,
                        const ReadPolicy& policy) {
    // Has to come before BEGIN: a reconnect later on would lose the open transaction.
    if (PQstatus(conn_) != CONNECTION_OK)
        PQreset(conn_);
    // Stays outside the try, since there is nothing to roll back when it fails. READ ONLY makes
    // the server itself refuse writes to tables, for our own texts too.
    Simple("BEGIN READ ONLY");
    try {
        // Milliseconds, so 30 seconds per statement. LOCAL ends the setting with the transaction,
        // and coming first it also covers the EXPLAIN.
        Simple("SET LOCAL statement_timeout = 30000");
        if (policy.untrusted)
            CheckPlan(sql, values, policy);
        Result result = Run(conn_, sql, values);
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw Refusal("EDatabaseError",
                          "Error en la consulta: " + ErrorText(conn_, result.get()));
        Answer answer;
        const int columns = PQnfields(result.get());
        std::vector<unsigned> types;
        for (int c = 0; c < columns; ++c) {
            // The oids are kept beside the fields because a FieldDef has no place for them and
            // PgCell needs them for each row.
            types.push_back(PQftype(result.get(), c));
            FieldDef field =
                FieldFromPgType(PQfname(result.get(), c), types.back(), PQfmod(result.get(), c));
            // May send its own query on the same connection while the result is in use, because a
            // PGresult is already complete in memory.
            field.required = Required(PQftable(result.get(), c), PQftablecol(result.get(), c));
            answer.fields.push_back(std::move(field));
        }
        const int rows = PQntuples(result.get());
        answer.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<Json>& row = answer.rows.emplace_back();
            for (int c = 0; c < columns; ++c)
                row.push_back(PQgetisnull(result.get(), r, c)
                                  ? Json{{"t", "null"}}
                                  : PgCell(answer.fields[static_cast<std::size_t>(c)],
                                           types[static_cast<std::size_t>(c)],
                                           PQgetvalue(result.get(), r, c),
                                           PQgetlength(result.get(), r, c)));
        }
        // Commits after the rows have been copied; a failed commit goes through the handler below
        // and no answer is returned.
        Simple("COMMIT");
        return answer;
    } catch (...) {
        // The outcome of the rollback is ignored so that the caller gets the original error.
        // Without it the connection would stay in the failed transaction.
        Result ignored(PQexec(conn_, "ROLLBACK"), &PQclear);
        throw;
    }
}

// Sends no BEGIN, so outside an open transaction the server commits the statement by itself when
// it succeeds.
long long PgRunner::Execute(const std::string& sql, const std::vector<BoundValue>& values) {
    if (PQstatus(conn_) != CONNECTION_OK)
        PQreset(conn_);
    Result result = Run(conn_, sql, values);
    // A writing statement with RETURNING answers with rows, hence the second accepted status.
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK &&
        PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw Refusal("EDatabaseError", "Error en la sentencia: " + ErrorText(conn_, result.get()));
    // The count arrives as text, empty for commands that have none, which reads as 0.
    return std::atoll(PQcmdTuples(result.get()));
}

} // namespace appsrv

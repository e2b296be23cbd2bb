/*
 * Runs each statement on a PostgreSQL connection in a transaction of its own. Select checks an
 * untrusted statement, opens a read-only transaction, sets the companies, the role and the time
 * limit for that transaction alone, and measures the result before it builds the cells. Execute
 * passes on the companies and user of its scope and answers the number of rows changed. Once the
 * transaction is open, a failure leads to a ROLLBACK and the exception goes on to the caller.
 */
#include "PgRunner.h"

#include "FieldTypes.h"
#include "PgStatementCheck.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace appsrv {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string ErrorText(PGconn* conn, const PGresult* result) {
    // Without a result the connection holds the message. libpq ends its messages with a newline,
    // which is cut off below.
    std::string text = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Values travel as text; numbers and strings untyped so the statement's context
// decides, dates as timestamps.
struct TextParams {
    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    std::vector<unsigned> types;

    explicit TextParams(const std::vector<BoundValue>& values) {
        texts.reserve(values.size());
        for (const BoundValue& value : values)
            Add(value);
        // The pointers are taken only when all texts are in place: a vector that grows moves its
        // strings, and short strings keep their characters inside the object.
        for (std::size_t i = 0; i < values.size(); ++i)
            pointers.push_back(values[i].kind == BoundValue::Kind::Null ? nullptr
                                                                        : texts[i].c_str());
    }

    void Add(const BoundValue& value) {
        switch (value.kind) {
        case BoundValue::Kind::Null:
            // The empty text only keeps texts and types in step with the values; the null pointer
            // set in the constructor is what makes the parameter NULL.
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
            // 17 significant digits read back as the same double: 0.1 travels as
            // 0.10000000000000001.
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

    // The bytes 00 FF become \x00ff. Parameters are passed as C strings without lengths, so raw
    // bytes would end at the first zero.
    static std::string HexBytea(const std::string& bytes) {
        static constexpr char digits[] = "0123456789abcdef";
        std::string out = "\\x";
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }
};

Result Run(PGconn* conn, const std::string& sql, const std::vector<BoundValue>& values) {
    // params owns the texts that the pointers refer to, so it has to live through the call. The
    // final 0 asks for the results as text, which PgCell relies on.
    TextParams params(values);
    return Result(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()),
                               params.types.data(), params.pointers.data(), nullptr, nullptr, 0),
                  &PQclear);
}

// Qt's driver switches the session to the escape output of bytea; libpq reads both forms.
std::string DecodeBytea(const char* text) {
    std::size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    if (!bytes)
        throw Refusal("EDatabaseError",
                      "No se pudo leer un contenido binario de la base de datos.");
    // The content may include zero bytes, so the string is built from the length. The buffer was
    // allocated by libpq and has to go back through PQfreemem.
    std::string out(reinterpret_cast<const char*>(bytes), length);
    PQfreemem(bytes);
    return out;
}

Json PgCell(const FieldDef& field, unsigned oid, const char* text, int length) {
    // The oid decides how the text is parsed, the field's type which tag the value gets. Booleans
    // and dates take the default branch and are interpreted by TextCell.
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

// "1,2,3": the companies as the row security policies read them.
std::string CompanyList(const std::vector<int>& companies) {
    std::string list;
    for (int company : companies)
        list += (list.empty() ? "" : ",") + std::to_string(company);
    return list;
}

} // namespace

void PgRunner::Simple(const std::string& sql) {
    // PQexec takes no parameters, so callers pass only fixed text and numbers. A null result has a
    // failed status in libpq and ends in the Refusal too.
    Result result(PQexec(m_conn, sql.c_str()), &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw Refusal("EDatabaseError", "Error en la base de datos.",
                      ErrorText(m_conn, result.get()));
}

void PgRunner::SetLocal(const char* setting, const std::string& value) {
    // The value is bound, but the setting's name is spliced into the SQL and must be a literal
    // from the code. The true limits the setting to the current transaction, so the call has to
    // come after BEGIN.
    Result result = Run(m_conn, std::string("SELECT set_config('") + setting + "', $1, true)",
                        {BoundValue::Text(value)});
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw Refusal("EDatabaseError", "Error en la base de datos.",
                      ErrorText(m_conn, result.get()));
}

void PgRunner::Check(const std::string& sql, const ReadPolicy& policy) {
    // The provider is part of the key, so a text accepted for one provider is checked again for
    // another.
    const std::string key = policy.provider + '\n' + sql;
    if (m_checked.count(key))
        return;
    CheckPgStatement(sql, policy);
    // The cache is emptied as a whole once it has passed 512 entries, which costs only repeated
    // checks. A statement is inserted after CheckPgStatement has returned, so one that it throws
    // on is not remembered.
    if (m_checked.size() > 512)
        m_checked.clear();
    m_checked.insert(key);
}

bool PgRunner::Required(unsigned table, int column) {
    // Computed columns have table 0 and system columns a number below 1; neither has a constraint
    // to look up.
    if (table == 0 || column <= 0)
        return false;
    const auto key = std::make_pair(table, column);
    if (const auto found = m_requiredCache.find(key); found != m_requiredCache.end())
        return found->second;
    Result result = Run(m_conn,
                        "SELECT attnotnull FROM pg_catalog.pg_attribute WHERE attrelid = $1::oid "
                        "AND attnum = $2::int2",
                        {BoundValue::Int(table), BoundValue::Int(column)});
    // Anything but a single row holding t counts as not required, a failed query included, and the
    // outcome is cached for the life of the runner.
    const bool required = PQresultStatus(result.get()) == PGRES_TUPLES_OK &&
                          PQntuples(result.get()) == 1 && PQgetvalue(result.get(), 0, 0)[0] == 't';
    m_requiredCache[key] = required;
    return required;
}

Answer PgRunner::Select(const std::string& sql, const std::vector<BoundValue>& values,
                        const ReadPolicy& policy) {
    // A dropped connection is reopened before anything starts; if that does not work, BEGIN fails
    // and Simple throws.
    if (PQstatus(m_conn) != CONNECTION_OK)
        PQreset(m_conn);
    // The check comes before BEGIN, so a statement refused here leaves no transaction to roll
    // back.
    if (policy.untrusted)
        Check(sql, policy);
    Simple("BEGIN READ ONLY");
    try {
        if (policy.untrusted) {
            SetLocal("vorden.empresas", CompanyList(policy.companies));
            Simple("SET LOCAL ROLE vorden_reader");
        }
        // The limit is the statement's alone: set just before it, lifted after it.
        Simple("SET LOCAL statement_timeout = " + std::to_string(m_timeoutMs));
        Result result = Run(m_conn, sql, values);
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
            // The state is null when the error did not come from the server, for instance after a
            // lost connection; the general Refusal then applies.
            const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
            if (state && std::string(state) == "57014")
                throw Refusal("EDatabaseError",
                              "La consulta superó el tiempo máximo de ejecución.");
            if (state && std::string(state) == "42501")
                throw Refusal("EAccessDenied", "La consulta lee datos que no están permitidos.",
                              ErrorText(m_conn, result.get()));
            throw Refusal("EDatabaseError", "Error en la consulta.",
                          ErrorText(m_conn, result.get()));
        }
        // The loop below may query the catalog through Required, and those queries should not fall
        // under the statement's limit.
        Simple("SET LOCAL statement_timeout = 0");
        Answer answer;
        const int columns = PQnfields(result.get());
        std::vector<unsigned> types;
        for (int c = 0; c < columns; ++c) {
            types.push_back(PQftype(result.get(), c));
            FieldDef field =
                FieldFromPgType(PQfname(result.get(), c), types.back(), PQfmod(result.get(), c));
            field.required = Required(PQftable(result.get(), c), PQftablecol(result.get(), c));
            answer.fields.push_back(std::move(field));
        }
        const int rows = PQntuples(result.get());
        long long bytes = 0;
        // The size is added up before any cell is built, and counting stops after the row that
        // passes the limit. A NULL has length 0 but still counts kAnswerBytesPerValue.
        for (int r = 0; r < rows && bytes <= m_maxAnswerBytes; ++r)
            for (int c = 0; c < columns; ++c)
                bytes += PQgetlength(result.get(), r, c) + kAnswerBytesPerValue;
        if (bytes > m_maxAnswerBytes)
            throw AnswerTooLarge(m_maxAnswerBytes);
        answer.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<Json>& row = answer.rows.emplace_back();
            // NULL has to be tested first, because PQgetvalue gives an empty string for it.
            for (int c = 0; c < columns; ++c)
                row.push_back(PQgetisnull(result.get(), r, c)
                                  ? Json{{"t", "null"}}
                                  : PgCell(answer.fields[static_cast<std::size_t>(c)],
                                           types[static_cast<std::size_t>(c)],
                                           PQgetvalue(result.get(), r, c),
                                           PQgetlength(result.get(), r, c)));
        }
        Simple("COMMIT");
        return answer;
    } catch (...) {
        // ROLLBACK goes directly through PQexec and its result is ignored: Simple could throw and
        // replace the exception being passed on.
        Result ignored(PQexec(m_conn, "ROLLBACK"), &PQclear);
        throw;
    }
}

long long PgRunner::Execute(const std::string& sql, const std::vector<BoundValue>& values,
                            const WriteScope* scope) {
    if (PQstatus(m_conn) != CONNECTION_OK)
        PQreset(m_conn);
    Simple("BEGIN");
    try {
        // Without a scope neither setting is made. No role is switched here, so the statement runs
        // with the connection's own rights.
        if (scope) {
            SetLocal("vorden.empresas", CompanyList(scope->companies));
            SetLocal("vorden.usuario", scope->user);
        }
        Result result = Run(m_conn, sql, values);
        // A statement with RETURNING answers rows, so both states mean success.
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK &&
            PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw Refusal("EDatabaseError", "Error en la sentencia.",
                          ErrorText(m_conn, result.get()));
        // PQcmdTuples gives an empty string for statements without a row count, such as CREATE
        // TABLE, and atoll makes that 0.
        const long long changed = std::atoll(PQcmdTuples(result.get()));
        Simple("COMMIT");
        return changed;
    } catch (...) {
        Result ignored(PQexec(m_conn, "ROLLBACK"), &PQclear);
        throw;
    }
}

} // namespace appsrv

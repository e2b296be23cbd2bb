/*
 * Runs statements on one SQLite connection and turns their rows into an Answer, JSON text or
 * MessagePack. Select and SelectText go through Run, which puts a policy in force, takes a
 * prepared statement from the cache, binds the values and lets ReadRows collect the rows; Execute
 * prepares its statement afresh. The policy sits in m_authorizer, shared by the authorizer
 * callback and the SQL function behind the company views, so it must be set before a statement is
 * prepared and stay set until its last row is read. Failures reported by SQLite leave as Refusal.
 */
#include "SqliteRunner.h"

#include "FieldTypes.h"
#include "ProviderCatalog.h"
#include "SqlText.h"
#include "Variant.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace appsrv {

namespace {

// The filter of the company views; only those views may call it.
constexpr const char* kCompanyFilter = "vorden_empresa";

// Cached empties the whole map on reaching this many statements, so nothing has to track which one
// was used last.
constexpr std::size_t kCachedStatements = 64;

using AuthorizerState = SqliteRunner::AuthorizerState;

// Installed once per connection: SQLite consults it at every preparation,
// including the silent re-preparation of a cached statement after a schema
// change, so a statement is checked whenever its plan is made.
std::string Upper(const char* text) {
    return UpperAscii(text ? text : "");
}

// A read of a column: tables of the provider only; a table with COD_EMPR
// only through its company view (the view's own columns sit in "temp", the
// table's are read from inside the view of the same name).
bool ReadAllowed(const AuthorizerState& state, const char* table, const char* database,
                 const char* view) {
    // Example with T in both tables and views: FROM T reads the view, reported under temp, and
    // passes; the view's body reads main.T from inside view T and passes; a main.T written in the
    // statement itself comes with no view, so Upper gives an empty string and the read is refused.
    const std::string name = Upper(table);
    if (!state.policy->tables.count(name))
        return false;
    const std::string schema = database ? database : "";
    if (state.views.count(name))
        return schema == "temp" || (schema == "main" && Upper(view) == name);
    return schema == "main";
}

// The company filter is settled before the general list: it passes only when called from inside
// one of the views, and a statement calling it directly has no view name and is refused. Other
// names reach IsAllowedFunction in lower case.
bool FunctionAllowed(const AuthorizerState& state, const char* function, const char* view) {
    std::string name = function ? function : "";
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == kCompanyFilter)
        return view && state.views.count(Upper(view));
    return IsAllowedFunction(name);
}

// Installed once per connection: SQLite consults it at every preparation,
// including the silent re-preparation of a cached statement after a schema
// change, so a statement is checked whenever its plan is made. The fourth
// name is the innermost view the access comes from.
int Authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char* view) {
    auto* state = static_cast<AuthorizerState*>(data);
    if (!state->policy)
        return SQLITE_OK; // our own statements
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        if (ReadAllowed(*state, first, database, view))
            return SQLITE_OK;
        state->deniedTable = first ? first : "";
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (FunctionAllowed(*state, second, view))
            return SQLITE_OK;
        state->deniedFunction = second ? second : "";
        return SQLITE_DENY;
    default:
        state->deniedOther = true;
        return SQLITE_DENY;
    }
}

// vorden_empresa(COD_EMPR): whether the statement at hand may see the company.
void CompanyFilter(sqlite3_context* context, int, sqlite3_value** args) {
    // The companies are those of the policy in force at this moment, so one kept statement shows
    // each session its own rows. A COD_EMPR that is NULL or text hides the row. With companies 1
    // and 3, a row of company 3 gives 1 and a row of company 2 gives 0.
    const auto* runner = static_cast<const SqliteRunner*>(sqlite3_user_data(context));
    const auto& companies = runner->VisibleCompanies();
    const bool visible = sqlite3_value_type(args[0]) == SQLITE_INTEGER &&
                         std::find(companies.begin(), companies.end(),
                                   sqlite3_value_int64(args[0])) != companies.end();
    sqlite3_result_int(context, visible ? 1 : 0);
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Whether what follows the first statement is, to SQLite itself, only blanks,
// comments and empty statements: each piece is prepared in turn and none may
// yield a statement.
bool TailIsEmpty(sqlite3* db, const char* tail) {
    // After "SELECT 1; -- end" the tail prepares without error and without a statement, so it
    // counts as empty. After "SELECT 1; SELECT 2" the second piece yields a statement and the
    // result is false, as it is for a tail with an error.
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, -1, &next, &rest);
        const bool empty = rc == SQLITE_OK && next == nullptr;
        sqlite3_finalize(next);
        // A rest that has not moved forward would repeat the same piece for ever, so it ends the
        // scan.
        if (!empty || rest == tail)
            return false;
        tail = rest;
    }
    return true;
}

// Gives the most precise reason first: a table, then a function, then the general message, which
// also serves when SQLite reported SQLITE_AUTH and nothing was recorded.
Refusal RefusalFromAuthorizer(const AuthorizerState& state, const ReadPolicy& policy) {
    if (!state.deniedTable.empty())
        return Refusal("EAccessDenied", "La consulta lee la tabla " + state.deniedTable +
                                            ", que no está permitida para el proveedor " +
                                            policy.provider + ".");
    if (!state.deniedFunction.empty())
        return Refusal("EAccessDenied", "La función " + state.deniedFunction +
                                            " no está permitida en las consultas.");
    return Refusal("EAccessDenied", "Solo se permiten consultas de lectura (SELECT).");
}

// The marks are cleared only when the next ActivePolicy is built, so they can still be read after
// a failed preparation or run.
bool Denied(const AuthorizerState& state) {
    return state.deniedOther || !state.deniedTable.empty() || !state.deniedFunction.empty();
}

// The policy the authorizer applies while one statement is prepared and run.
class ActivePolicy {
public:
    // The marks of the previous statement are cleared first; an old refusal would otherwise be
    // taken for one of this statement. The policy is held by pointer and must outlive this object.
    ActivePolicy(AuthorizerState& state, const ReadPolicy* policy) : m_state(state) {
        m_state.deniedTable.clear();
        m_state.deniedFunction.clear();
        m_state.deniedOther = false;
        m_state.policy = policy;
    }
    // Goes back to no policy, not to an earlier one, so two of these must not be nested on the
    // same runner.
    ~ActivePolicy() { m_state.policy = nullptr; }

private:
    AuthorizerState& m_state;
};

// Compiles one statement. Under a policy it must also be the only one in the text and read-only;
// without a policy these two checks are skipped. The authorizer's refusal is tested before the
// general error, so the client learns which table or function was refused.
Statement Prepare(sqlite3* db, const AuthorizerState& state, const std::string& sql) {
    const ReadPolicy* policy = state.policy;
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    Statement statement(raw, &sqlite3_finalize);
    if (policy && (rc == SQLITE_AUTH || Denied(state)))
        throw RefusalFromAuthorizer(state, *policy);
    if (rc != SQLITE_OK)
        throw Refusal("EDatabaseError", "Error en la consulta.", sqlite3_errmsg(db));
    // For a text of blanks and comments SQLite reports no error, it just returns no statement.
    if (!statement)
        throw Refusal("EDatabaseError", "La consulta está vacía.");
    if (policy && !TailIsEmpty(db, tail))
        throw Refusal("EDatabaseError", "Solo se permite una sentencia por consulta.");
    if (policy && !sqlite3_stmt_readonly(statement.get()))
        throw Refusal("EAccessDenied", "Solo se permiten consultas de lectura (SELECT).");
    return statement;
}

// A cached statement is reset after every use, so it holds no read snapshot
// between requests.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : m_statement(statement) {}
    ~ResetOnExit() {
        // sqlite3_reset keeps the bound values, so they are cleared separately; otherwise the
        // texts of one request would stay in memory with the kept statement.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    sqlite3_stmt* m_statement;
};

// Outside texts are cached per policy: the same text checked for one
// provider's tables says nothing about another's.
std::string CacheKey(const std::string& sql, const ReadPolicy* policy) {
    // Provider P with tables A and B gives "U:P,A,B", a line break and the text; without a policy
    // the key starts with "T:". The companies are not part of the key, because CompanyFilter looks
    // them up while the statement runs and one plan serves them all.
    std::string key = policy ? "U:" + policy->provider : "T:";
    if (policy)
        for (const std::string& table : policy->tables)
            key += "," + table;
    return key + '\n' + sql;
}

// Value i goes to parameter i + 1, so the list must follow the order in which the markers were
// numbered. Too few values are refused, since SQLite would read the unbound parameters as NULL.
// Surplus values give SQLITE_RANGE, which is let through: with one parameter and two values, the
// second is ignored.
void Bind(sqlite3* db, sqlite3_stmt* statement, const std::vector<BoundValue>& values) {
    if (sqlite3_bind_parameter_count(statement) > static_cast<int>(values.size()))
        throw Refusal("EDatabaseError", "Faltan valores para los parámetros de la consulta.");
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        const BoundValue& value = values[i];
        int rc = SQLITE_OK;
        switch (value.kind) {
        case BoundValue::Kind::Null:
            rc = sqlite3_bind_null(statement, index);
            break;
        case BoundValue::Kind::Int:
        case BoundValue::Kind::Bool:
            rc = sqlite3_bind_int64(statement, index, value.integer);
            break;
        case BoundValue::Kind::Real:
            rc = sqlite3_bind_double(statement, index, value.real);
            break;
        case BoundValue::Kind::Text:
        case BoundValue::Kind::Date:
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the values need not outlive this
            // call.
            rc = sqlite3_bind_text(statement, index, value.text.data(),
                                   static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
        case BoundValue::Kind::Blob:
            // data() of a std::string is never null, so an empty blob is bound with length zero
            // and not as NULL.
            rc = sqlite3_bind_blob(statement, index, value.text.data(),
                                   static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK && rc != SQLITE_RANGE)
            throw Refusal("EDatabaseError", "Error al asignar un parámetro de la consulta.",
                          sqlite3_errmsg(db));
    }
}

// Progress callback: a result other than zero makes sqlite3_step end with SQLITE_INTERRUPT. The
// steady clock does not follow changes to the system time.
int StopWhenLate(void* data) {
    const auto* deadline = static_cast<std::chrono::steady_clock::time_point*>(data);
    return std::chrono::steady_clock::now() > *deadline ? 1 : 0;
}

// One value copied out of SQLite with the storage type it had in its row; only the member that
// matches the type is filled. The copy is needed because SQLite's own pointers do not survive the
// next step.
struct Cell {
    int type = SQLITE_NULL;
    long long integer = 0;
    double real = 0;
    std::string bytes;
};

Cell ReadCell(sqlite3_stmt* statement, int column) {
    Cell cell;
    cell.type = sqlite3_column_type(statement, column);
    if (cell.type == SQLITE_INTEGER) {
        cell.integer = sqlite3_column_int64(statement, column);
    } else if (cell.type == SQLITE_FLOAT) {
        cell.real = sqlite3_column_double(statement, column);
    } else if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB) {
        const void* data = cell.type == SQLITE_TEXT
                               ? static_cast<const void*>(sqlite3_column_text(statement, column))
                               : sqlite3_column_blob(statement, column);
        // The size is asked for after the text or blob, because fetching the value may convert it
        // and change its length.
        const int size = sqlite3_column_bytes(statement, column);
        // A blob of length zero comes back as a null pointer; its type stays SQLITE_BLOB and bytes
        // stays empty.
        if (data)
            cell.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    return cell;
}

// An expression such as SUM(X) has no origin column and is not required. A primary key counts as
// required even when it was declared without NOT NULL.
bool ColumnRequired(sqlite3* db, sqlite3_stmt* statement, int column) {
    const char* table = sqlite3_column_table_name(statement, column);
    const char* origin = sqlite3_column_origin_name(statement, column);
    if (!table || !origin)
        return false;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(statement, column), table,
                                      origin, nullptr, nullptr, &notNull, &primaryKey,
                                      &autoIncrement) != SQLITE_OK)
        return false;
    return notNull || primaryKey;
}

// The stored values of every row, row after row in one list, and the
// answer's fields.
struct StoredRows {
    std::vector<FieldDef> fields;
    std::size_t columns = 0;
    std::size_t rows = 0;
    std::vector<Cell> cells;

    std::size_t RowCount() const { return rows; }
    // With 3 columns, row 2 starts at cell 6. The pointer holds only as long as cells does not
    // grow.
    const Cell* Row(std::size_t row) const { return cells.data() + row * columns; }
};

// Expressions have no declared type: the stored values decide (SUM of reals → ftFloat).
void InferExpressionType(FieldDef& field, const StoredRows& stored, std::size_t column) {
    // Float remains when there are no rows or only NULLs. An integer is provisional and the search
    // goes on, while the first real, text or blob decides: 1, NULL, 2.5 gives ftLargeint and then
    // ftFloat.
    field.type = db::ftFloat;
    for (std::size_t row = 0; row < stored.RowCount(); ++row) {
        switch (stored.Row(row)[column].type) {
        case SQLITE_INTEGER:
            field.type = db::ftLargeint;
            break;
        case SQLITE_FLOAT:
            field.type = db::ftFloat;
            return;
        case SQLITE_TEXT:
            field.type = db::ftString;
            return;
        case SQLITE_BLOB:
            field.type = db::ftBlob;
            return;
        default:
            continue;
        }
    }
}

// Chooses by the stored type and not by the field's, because an SQLite column can hold values of
// other types than the declared one. AppendCell and PackCell make the same choice for the other
// two outputs, so the three must change together.
Json CellVariant(const FieldDef& field, const Cell& cell) {
    switch (cell.type) {
    case SQLITE_INTEGER:
        return IntegerCell(field, cell.integer);
    case SQLITE_FLOAT:
        return RealCell(field, cell.real);
    case SQLITE_TEXT:
        return TextCell(field, cell.bytes);
    case SQLITE_BLOB:
        return BlobCell(cell.bytes);
    default:
        return NullVariant();
    }
}

StoredRows ReadRows(sqlite3* db, sqlite3_stmt* statement, int timeLimitMs,
                    long long maxAnswerBytes) {
    const int count = sqlite3_column_count(statement);
    StoredRows stored;
    stored.columns = static_cast<std::size_t>(count);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    // The clock is read once in 20000 virtual machine steps, so a short statement may end without
    // a check. The handler holds the address of the local deadline and has to be removed before
    // this function returns.
    sqlite3_progress_handler(db, 20000, &StopWhenLate, &deadline);
    int rc;
    long long bytes = 0;
    // The size is tested before each step, so reading stops at most one row past the limit. Each
    // value is charged kAnswerBytesPerValue on top of its bytes, so numbers and NULLs count too.
    while (bytes <= maxAnswerBytes && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++stored.rows;
        for (int c = 0; c < count; ++c) {
            stored.cells.push_back(ReadCell(statement, c));
            bytes +=
                static_cast<long long>(stored.cells.back().bytes.size()) + kAnswerBytesPerValue;
        }
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    // The size comes first, because rc then still holds SQLITE_ROW and would be reported below as
    // an error of the query.
    if (bytes > maxAnswerBytes)
        throw AnswerTooLarge(maxAnswerBytes);
    if (rc == SQLITE_INTERRUPT)
        throw Refusal("EDatabaseError", "La consulta superó el tiempo máximo de ejecución.");
    if (rc != SQLITE_DONE)
        throw Refusal("EDatabaseError", "Error en la consulta.", sqlite3_errmsg(db));
    for (int c = 0; c < count; ++c) {
        FieldDef field = FieldFromDeclaredType(sqlite3_column_name(statement, c),
                                               sqlite3_column_decltype(statement, c));
        // Inference needs the stored values, which is why the fields are built only after all rows
        // are read.
        if (field.type == db::ftUnknown)
            InferExpressionType(field, stored, static_cast<std::size_t>(c));
        field.required = ColumnRequired(db, statement, c);
        stored.fields.push_back(std::move(field));
    }
    return stored;
}

Answer Collect(sqlite3* db, sqlite3_stmt* statement, int timeLimitMs, long long maxAnswerBytes) {
    StoredRows stored = ReadRows(db, statement, timeLimitMs, maxAnswerBytes);
    Answer answer;
    // From here on stored.fields is empty; the cells below take their field from answer.fields.
    answer.fields = std::move(stored.fields);
    answer.rows.reserve(stored.RowCount());
    for (std::size_t r = 0; r < stored.RowCount(); ++r) {
        const Cell* row = stored.Row(r);
        std::vector<Json>& out = answer.rows.emplace_back();
        out.reserve(stored.columns);
        for (std::size_t c = 0; c < stored.columns; ++c)
            out.push_back(CellVariant(answer.fields[c], row[c]));
    }
    return answer;
}

void AppendCell(std::string& out, const FieldDef& field, const Cell& cell) {
    switch (cell.type) {
    case SQLITE_INTEGER:
        return AppendIntegerCell(out, field, cell.integer);
    case SQLITE_FLOAT:
        return AppendRealCell(out, field, cell.real);
    case SQLITE_TEXT:
        return AppendTextCell(out, field, cell.bytes);
    case SQLITE_BLOB:
        return AppendBlobCell(out, cell.bytes);
    default:
        return AppendNullCell(out);
    }
}

// The answer's field list, the same in both encodings.
Json FieldList(const std::vector<FieldDef>& fieldDefs) {
    Json fields = Json::array();
    for (const FieldDef& field : fieldDefs)
        fields.push_back({{"name", field.name},
                          {"type", db::FieldTypeName(field.type).toStdString()},
                          {"size", field.size},
                          {"required", field.required}});
    return fields;
}

// {"fields":[...],"rows":[[...]]} as the provider answers it.
std::string AnswerText(const StoredRows& stored) {
    const Json fields = FieldList(stored.fields);
    std::string out = "{\"fields\":";
    out += fields.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += ",\"rows\":[";
    // Cells are written straight into the string, without a Json value for each. Two rows of two
    // columns give [[a,b],[c,d]]; no rows give [].
    for (std::size_t r = 0; r < stored.RowCount(); ++r) {
        out += r ? ",[" : "[";
        const Cell* row = stored.Row(r);
        for (std::size_t c = 0; c < stored.columns; ++c) {
            if (c)
                out += ',';
            AppendCell(out, stored.fields[c], row[c]);
        }
        out += ']';
    }
    out += "]}";
    return out;
}

void PackCell(std::string& out, const FieldDef& field, const Cell& cell) {
    switch (cell.type) {
    case SQLITE_INTEGER:
        return PackIntegerCell(out, field, cell.integer);
    case SQLITE_FLOAT:
        return PackRealCell(out, field, cell.real);
    case SQLITE_TEXT:
        return PackTextCell(out, field, cell.bytes);
    case SQLITE_BLOB:
        return PackBlobCell(out, cell.bytes);
    default:
        return PackNullCell(out);
    }
}

// The same answer in MessagePack.
std::string AnswerPacked(const StoredRows& stored) {
    // For 100 rows of 5 columns the estimate is 256 + 500 * 16 = 8256 bytes; a longer answer
    // simply makes the string grow.
    std::string out;
    // Mostly numbers and short texts: one allocation for the usual answer.
    out.reserve(256 + stored.cells.size() * 16);
    // MessagePack states counts ahead of the content: two map entries, then the rows, then the
    // columns of each row. What follows must match them exactly, or a decoder loses its place.
    PackMapHeader(out, 2);
    PackString(out, "fields");
    PackFieldList(out, stored.fields);
    PackString(out, "rows");
    PackArrayHeader(out, stored.RowCount());
    for (std::size_t r = 0; r < stored.RowCount(); ++r) {
        const Cell* row = stored.Row(r);
        PackArrayHeader(out, stored.columns);
        for (std::size_t c = 0; c < stored.columns; ++c)
            PackCell(out, stored.fields[c], row[c]);
    }
    return out;
}

} // namespace

// The connection is not owned and must stay open until the destructor has run. The authorizer
// keeps the address of m_authorizer, whose policy is still null here, so it lets everything pass
// until Run sets one.
SqliteRunner::SqliteRunner(sqlite3* db, Role role, int timeLimitMs, long long maxAnswerBytes)
    : m_db(db), m_role(role), m_timeLimitMs(timeLimitMs), m_maxAnswerBytes(maxAnswerBytes) {
    if (m_role == Role::Reader)
        CreateCompanyViews();
    sqlite3_set_authorizer(m_db, &Authorize, &m_authorizer);
}

// The authorizer and the filter function hold pointers into this object, so both are taken off the
// connection. The kept statements go first, as they may have been compiled against that function.
SqliteRunner::~SqliteRunner() {
    m_statements.clear(); // finalized before the connection closes
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    if (m_role == Role::Reader)
        sqlite3_create_function_v2(m_db, kCompanyFilter, 1, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

// Without a policy the list is empty, so the company views show no rows.
const std::vector<int>& SqliteRunner::VisibleCompanies() const {
    static const std::vector<int> none;
    return m_authorizer.policy ? m_authorizer.policy->companies : none;
}

// One view per table with COD_EMPR, under the table's name: unqualified names
// find the temporary schema first.
void SqliteRunner::CreateCompanyViews() {
    if (sqlite3_create_function_v2(m_db, kCompanyFilter, 1, SQLITE_UTF8, this, &CompanyFilter,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Refusal("EDatabaseError", "No se pudo preparar la conexión de lectura.",
                      sqlite3_errmsg(m_db));
    std::vector<std::string> tables;
    {
        // The names are collected in full and the list is finalized at the end of the block,
        // before the first view changes the schema.
        Statement list = Prepare(m_db, m_authorizer,
                                 "SELECT m.name FROM main.sqlite_master m WHERE m.type = 'table' "
                                 "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) c "
                                 "WHERE UPPER(c.name) = 'COD_EMPR')");
        while (sqlite3_step(list.get()) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
    }
    for (const std::string& table : tables) {
        // For GN_DLOGE this gives CREATE TEMP VIEW "GN_DLOGE" AS SELECT * FROM main."GN_DLOGE"
        // WHERE vorden_empresa(COD_EMPR). Without the main prefix the inner name would find the
        // view itself.
        const std::string sql = "CREATE TEMP VIEW \"" + table + "\" AS SELECT * FROM main.\"" +
                                table + "\" WHERE " + kCompanyFilter + "(COD_EMPR)";
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string reason = error ? error : "";
            sqlite3_free(error);
            throw Refusal("EDatabaseError", "No se pudo preparar la conexión de lectura.", reason);
        }
        m_authorizer.views.insert(UpperAscii(table));
    }
    // Nothing on this connection writes.
    sqlite3_exec(m_db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
}

// The map keeps ownership: the pointer holds until its entry is erased or the map is cleared. The
// new statement is prepared before the map is touched, so a refused text is not kept and pushes
// nothing out.
sqlite3_stmt* SqliteRunner::Cached(const std::string& key, const std::string& sql) {
    if (const auto found = m_statements.find(key); found != m_statements.end())
        return found->second.get();
    Statement fresh = Prepare(m_db, m_authorizer, sql);
    if (m_statements.size() >= kCachedStatements)
        m_statements.clear();
    return m_statements.emplace(key, std::move(fresh)).first->second.get();
}

// Both select forms pass through here and differ only in read, which must take everything it needs
// from the statement before returning, since the statement is reset right after.
template <class Read>
auto SqliteRunner::Run(const std::string& sql, const std::vector<BoundValue>& values,
                       const ReadPolicy& policy, Read read) {
    // A reader connection runs nothing unchecked.
    const ReadPolicy* checked = policy.untrusted || m_role == Role::Reader ? &policy : nullptr;
    // Active while the statement runs too: a re-preparation is checked like the first.
    ActivePolicy active(m_authorizer, checked);
    // The key depends on whether the run is checked, so a statement prepared without checks is not
    // picked up by a checked request.
    const std::string key = CacheKey(sql, checked);
    sqlite3_stmt* statement = Cached(key, sql);
    try {
        // The guard is destroyed before the handler below runs, so the statement is reset before
        // erase finalizes it. It also clears the values when Bind fails halfway.
        ResetOnExit reset(statement);
        Bind(m_db, statement, values);
        return read(statement);
    } catch (const Refusal&) {
        // The authorizer may have refused a re-preparation during the run, which reaches this
        // point as a plain query error; the precise refusal then takes its place.
        const bool denied = checked && Denied(m_authorizer);
        m_statements.erase(key); // a failing plan is made afresh next time
        if (denied)
            throw RefusalFromAuthorizer(m_authorizer, *checked);
        throw;
    }
}

Answer SqliteRunner::Select(const std::string& sql, const std::vector<BoundValue>& values,
                            const ReadPolicy& policy) {
    return Run(sql, values, policy, [this](sqlite3_stmt* statement) {
        return Collect(m_db, statement, m_timeLimitMs, m_maxAnswerBytes);
    });
}

std::optional<std::string> SqliteRunner::SelectText(const std::string& sql,
                                                    const std::vector<BoundValue>& values,
                                                    const ReadPolicy& policy, bool messagePack) {
    // This engine encodes both forms itself, so the optional is filled whenever the call returns.
    return Run(sql, values, policy, [this, messagePack](sqlite3_stmt* statement) {
        const StoredRows rows = ReadRows(m_db, statement, m_timeLimitMs, m_maxAnswerBytes);
        return messagePack ? AnswerPacked(rows) : AnswerText(rows);
    });
}

// The statement is prepared for this one call and not kept. The count returned is that of the rows
// changed; SuiteData::ClaimSession uses it to see whether its UPDATE matched. The scope has no
// effect here.
long long SqliteRunner::Execute(const std::string& sql, const std::vector<BoundValue>& values,
                                const WriteScope*) {
    if (m_role == Role::Reader)
        throw Refusal("EAccessDenied", "La conexión de lectura no escribe.");
    ActivePolicy active(m_authorizer, nullptr);
    Statement statement = Prepare(m_db, m_authorizer, sql);
    Bind(m_db, statement.get(), values);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw Refusal("EDatabaseError", "Error en la sentencia.", sqlite3_errmsg(m_db));
    return sqlite3_changes(m_db);
}

} // namespace appsrv

#include "SqliteRunner.h"

#include "FieldTypes.h"
#include "SqlText.h"
#include "Variant.h"

#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace appsrv {

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(30);

struct AuthorizerState {
    const ReadPolicy* policy = nullptr;
    std::string deniedTable;
    std::string deniedFunction;
    bool deniedOther = false;
};

int Authorize(void* data, int action, const char* first, const char* second, const char*,
              const char*) {
    auto* state = static_cast<AuthorizerState*>(data);
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        if (first && state->policy->tables.count(UpperAscii(first)))
            return SQLITE_OK;
        state->deniedTable = first ? first : "";
        return SQLITE_DENY;
    case SQLITE_FUNCTION: {
        std::string name = second ? second : "";
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (AllowedFunctions().count(name))
            return SQLITE_OK;
        state->deniedFunction = second ? second : "";
        return SQLITE_DENY;
    }
    default:
        state->deniedOther = true;
        return SQLITE_DENY;
    }
}

// The authorizer stays installed only while an outside statement is prepared.
class AuthorizerScope {
public:
    AuthorizerScope(sqlite3* db, AuthorizerState* state) : db_(db) {
        if (state)
            sqlite3_set_authorizer(db_, &Authorize, state);
    }
    ~AuthorizerScope() { sqlite3_set_authorizer(db_, nullptr, nullptr); }

private:
    sqlite3* db_;
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

bool TailIsEmpty(const char* tail) {
    std::string rest = tail ? tail : "";
    std::size_t pos = 0;
    while (pos < rest.size()) {
        const char c = rest[pos];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++pos;
        } else if (c == '-' && pos + 1 < rest.size() && rest[pos + 1] == '-') {
            const std::size_t end = rest.find('\n', pos);
            pos = end == std::string::npos ? rest.size() : end;
        } else if (c == '/' && pos + 1 < rest.size() && rest[pos + 1] == '*') {
            const std::size_t end = rest.find("*/", pos + 2);
            pos = end == std::string::npos ? rest.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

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

Statement Prepare(sqlite3* db, const std::string& sql, const ReadPolicy* policy) {
    AuthorizerState state;
    state.policy = policy;
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc;
    {
        AuthorizerScope scope(db, policy ? &state : nullptr);
        rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    }
    Statement statement(raw, &sqlite3_finalize);
    if (rc == SQLITE_AUTH || (policy && (state.deniedOther || !state.deniedTable.empty() ||
                                         !state.deniedFunction.empty())))
        throw RefusalFromAuthorizer(state, *policy);
    if (rc != SQLITE_OK)
        throw Refusal("EDatabaseError", std::string("Error en la consulta: ") + sqlite3_errmsg(db));
    if (!statement)
        throw Refusal("EDatabaseError", "La consulta está vacía.");
    if (policy && !TailIsEmpty(tail))
        throw Refusal("EDatabaseError", "Solo se permite una sentencia por consulta.");
    if (policy && !sqlite3_stmt_readonly(statement.get()))
        throw Refusal("EAccessDenied", "Solo se permiten consultas de lectura (SELECT).");
    return statement;
}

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
            rc = sqlite3_bind_text(statement, index, value.text.data(),
                                   static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
        case BoundValue::Kind::Blob:
            rc = sqlite3_bind_blob(statement, index, value.text.data(),
                                   static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK && rc != SQLITE_RANGE)
            throw Refusal("EDatabaseError",
                          std::string("Error al asignar un parámetro: ") + sqlite3_errmsg(db));
    }
}

int StopWhenLate(void* data) {
    const auto* deadline = static_cast<std::chrono::steady_clock::time_point*>(data);
    return std::chrono::steady_clock::now() > *deadline ? 1 : 0;
}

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
        const int size = sqlite3_column_bytes(statement, column);
        if (data)
            cell.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    return cell;
}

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

// Expressions have no declared type: the stored values decide (SUM of reals → ftFloat).
void InferExpressionType(FieldDef& field, const std::vector<std::vector<Cell>>& rows,
                         std::size_t column) {
    field.type = "ftFloat";
    for (const auto& row : rows) {
        switch (row[column].type) {
        case SQLITE_INTEGER:
            field.type = "ftLargeint";
            break;
        case SQLITE_FLOAT:
            field.type = "ftFloat";
            return;
        case SQLITE_TEXT:
            field.type = "ftString";
            return;
        case SQLITE_BLOB:
            field.type = "ftBlob";
            return;
        default:
            continue;
        }
    }
}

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

Answer Collect(sqlite3* db, sqlite3_stmt* statement) {
    const int count = sqlite3_column_count(statement);
    std::vector<std::vector<Cell>> cells;
    auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    sqlite3_progress_handler(db, 20000, &StopWhenLate, &deadline);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<Cell>& row = cells.emplace_back();
        row.reserve(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c)
            row.push_back(ReadCell(statement, c));
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (rc == SQLITE_INTERRUPT)
        throw Refusal("EDatabaseError", "La consulta superó el tiempo máximo de ejecución.");
    if (rc != SQLITE_DONE)
        throw Refusal("EDatabaseError", std::string("Error en la consulta: ") + sqlite3_errmsg(db));
    Answer answer;
    for (int c = 0; c < count; ++c) {
        FieldDef field = FieldFromDeclaredType(sqlite3_column_name(statement, c),
                                               sqlite3_column_decltype(statement, c));
        if (field.type.empty())
            InferExpressionType(field, cells, static_cast<std::size_t>(c));
        field.required = ColumnRequired(db, statement, c);
        answer.fields.push_back(std::move(field));
    }
    answer.rows.reserve(cells.size());
    for (const auto& row : cells) {
        std::vector<Json>& out = answer.rows.emplace_back();
        out.reserve(row.size());
        for (std::size_t c = 0; c < row.size(); ++c)
            out.push_back(CellVariant(answer.fields[c], row[c]));
    }
    return answer;
}

} // namespace

std::vector<std::string> SqliteRunner::Columns(const std::string& sql, const ReadPolicy& policy) {
    if (const auto cached = columnCache_.find(sql); cached != columnCache_.end())
        return cached->second;
    Statement statement = Prepare(db_, sql, policy.untrusted ? &policy : nullptr);
    std::vector<std::string> names;
    for (int c = 0; c < sqlite3_column_count(statement.get()); ++c)
        names.emplace_back(sqlite3_column_name(statement.get(), c));
    if (columnCache_.size() > 512)
        columnCache_.clear();
    columnCache_[sql] = names;
    return names;
}

Answer SqliteRunner::Select(const std::string& sql, const std::vector<BoundValue>& values,
                            const ReadPolicy& policy) {
    Statement statement = Prepare(db_, sql, policy.untrusted ? &policy : nullptr);
    Bind(db_, statement.get(), values);
    return Collect(db_, statement.get());
}

long long SqliteRunner::Execute(const std::string& sql, const std::vector<BoundValue>& values) {
    Statement statement = Prepare(db_, sql, nullptr);
    Bind(db_, statement.get(), values);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw Refusal("EDatabaseError",
                      std::string("Error en la sentencia: ") + sqlite3_errmsg(db_));
    return sqlite3_changes(db_);
}

} // namespace appsrv

/*
 * Turns a database address into an open Qt connection and builds the schema on it.
 * ParseDatabaseUrl picks the engine and fills a DatabaseTarget, from which OpenConnection sets up
 * and opens the matching Qt driver. CreateSchema needs such an open connection: it splits the
 * engine's script into statements and runs them in order inside one transaction. Failures that
 * stop the work are thrown as DatabaseError.
 */
#include "SuiteDatabase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <libpq-fe.h>

#include <cctype>
#include <memory>
#include <vector>

namespace suitedb {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, std::string_view suffix) {
    // The size test comes first because the subtraction is unsigned: for "db" and ".db" it would
    // wrap to a huge position and compare would throw.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool LooksLikePostgres(const std::string& url) {
    return StartsWith(url, "postgresql://") || StartsWith(url, "postgres://") ||
           url.find('=') != std::string::npos;
}

// libpq parses both the URL and the key=value forms; we keep only what was given.
std::map<std::string, std::string> ParseConninfo(const std::string& url) {
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(url.c_str(), &error), &PQconninfoFree);
    // A null result means the text did not parse. The message belongs to libpq's allocator, so it
    // is copied before PQfreemem releases it.
    if (!options) {
        std::string reason = error ? error : "";
        PQfreemem(error);
        throw DatabaseError("La dirección de la base de datos PostgreSQL no es válida: " + reason);
    }
    std::map<std::string, std::string> params;
    // The array ends at a null keyword. Options that were not given have a null value; skipping
    // them lets ParamOr supply its fallback.
    for (auto* option = options.get(); option->keyword; ++option) {
        if (option->val && *option->val)
            params[option->keyword] = option->val;
    }
    return params;
}

std::string ParamOr(const std::map<std::string, std::string>& params, const std::string& key,
                    const std::string& fallback) {
    auto found = params.find(key);
    return found == params.end() ? fallback : found->second;
}

// libpq quoting for connect options: single quotes, backslash escapes.
std::string QuoteConninfoValue(const std::string& value) {
    // For example, a'b\c becomes 'a\'b\\c'; unescaped, the inner quote would end the value early.
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

QSqlDatabase OpenSqlite(const DatabaseTarget& target, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(QString::fromStdString(target.sqlitePath));
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=15000");
    return db;
}

QSqlDatabase OpenPostgres(const DatabaseTarget& target, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
    QStringList extra;
    // The map is walked in key order, so hostaddr follows host and wins when both are given.
    // Keywords without a Qt setter, such as sslmode, become quoted connect options.
    for (const auto& [key, value] : target.pgParams) {
        const QString text = QString::fromStdString(value);
        if (key == "host" || key == "hostaddr")
            db.setHostName(text);
        else if (key == "port")
            db.setPort(text.toInt());
        else if (key == "user")
            db.setUserName(text);
        else if (key == "password")
            db.setPassword(text);
        else if (key == "dbname")
            db.setDatabaseName(text);
        else
            extra << QString::fromStdString(key + "=" + QuoteConninfoValue(value));
    }
    db.setConnectOptions(extra.join(';'));
    return db;
}

void PrepareSqliteSession(QSqlDatabase& db) {
    // SQLite keeps this setting per connection, so every new connection has to turn it on again.
    ExecuteStatement(db, "PRAGMA foreign_keys = ON");
    // WAL lets the server's reader threads work while a writer commits.
    QSqlQuery query(db);
    query.exec("PRAGMA journal_mode = WAL");
}

} // namespace

std::string DatabaseTarget::DatabaseName() const {
    if (engine == Engine::SQLite)
        return sqlitePath;
    return ParamOr(pgParams, "dbname", ParamOr(pgParams, "user", ""));
}

std::string DatabaseTarget::ServerName() const {
    if (engine == Engine::SQLite)
        return "local";
    return ParamOr(pgParams, "host", "localhost") + ":" + ParamOr(pgParams, "port", "5432");
}

DatabaseTarget ParseDatabaseUrl(const std::string& url) {
    DatabaseTarget target;
    // This prefix is tested first, so "sqlite:/data/a=b.db" stays a file path although its '='
    // would otherwise mark it as a key=value PostgreSQL address.
    if (StartsWith(url, "sqlite:")) {
        std::string path = url.substr(7);
        if (StartsWith(path, "//"))
            path = path.substr(2);
        target.sqlitePath = path;
    } else if (LooksLikePostgres(url)) {
        target.engine = Engine::PG;
        target.pgParams = ParseConninfo(url);
    } else if (EndsWith(url, ".db")) {
        target.sqlitePath = url;
    } else {
        throw DatabaseError("No se reconoce la dirección de la base de datos: " + url);
    }
    if (target.engine == Engine::SQLite && target.sqlitePath.empty())
        throw DatabaseError("Falta la ruta del archivo de la base de datos SQLite.");
    return target;
}

// Qt drops any connection already registered under connectionName, so the name must be unused. The
// registration remains, even after a throw, until QSqlDatabase::removeDatabase.
QSqlDatabase OpenConnection(const DatabaseTarget& target, const QString& connectionName) {
    QSqlDatabase db = target.engine == Engine::SQLite ? OpenSqlite(target, connectionName)
                                                      : OpenPostgres(target, connectionName);
    if (!db.isValid())
        throw DatabaseError("El controlador de base de datos no está instalado.");
    if (!db.open()) {
        const std::string reason = db.lastError().text().toStdString();
        throw DatabaseError("No se pudo abrir la base de datos " + target.DatabaseName() + ": " +
                            reason);
    }
    if (target.engine == Engine::SQLite)
        PrepareSqliteSession(db);
    return db;
}

bool HasSchema(const QSqlDatabase& db) {
    // PostgreSQL folds unquoted names to lower case, so GN_EMPRE can be listed as gn_empre; hence
    // the comparison without case.
    const QStringList tables = db.tables();
    // GN_SESIO came later: a database without it gets the missing tables.
    return tables.contains("GN_EMPRE", Qt::CaseInsensitive) &&
           tables.contains("NM_PROPA", Qt::CaseInsensitive) &&
           tables.contains("GN_USUAR", Qt::CaseInsensitive) &&
           tables.contains("GN_SESIO", Qt::CaseInsensitive);
}

void ExecuteStatement(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DatabaseError("Error en la base de datos: " + query.lastError().text().toStdString());
}

namespace {

// Length of the dollar-quote tag ("$$", "$roles$") that starts at pos, 0 when none does.
std::size_t DollarTagLength(std::string_view text, std::size_t pos) {
    if (text[pos] != '$')
        return 0;
    // "$$" gives 2 and "$roles$" gives 7, while "$1 " stops at the blank and gives 0, so a
    // parameter mark stays ordinary text.
    std::size_t end = pos + 1;
    while (end < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
        ++end;
    return end < text.size() && text[end] == '$' ? end + 1 - pos : 0;
}

} // namespace

std::vector<std::string> ScriptStatements(std::string_view script) {
    // Splits at the ';' that end statements: not those inside literals, quoted
    // names, comments or dollar-quoted bodies (the roles block of the
    // PostgreSQL script holds a whole procedure). Line comments are dropped.
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        const auto first = current.find_first_not_of(" \t\r\n");
        if (first != std::string::npos)
            statements.push_back(
                current.substr(first, current.find_last_not_of(" \t\r\n") + 1 - first));
        current.clear();
    };
    std::size_t pos = 0;
    while (pos < script.size()) {
        const char c = script[pos];
        if (c == '-' && pos + 1 < script.size() && script[pos + 1] == '-') {
            const std::size_t end = script.find('\n', pos);
            // Stops on the line break, not after it, so the break stays in the statement and keeps
            // the words around the comment apart.
            pos = end == std::string_view::npos ? script.size() : end;
        } else if (c == '/' && pos + 1 < script.size() && script[pos + 1] == '*') {
            const std::size_t end = script.find("*/", pos + 2);
            const std::size_t stop = end == std::string_view::npos ? script.size() : end + 2;
            current.append(script.substr(pos, stop - pos));
            pos = stop;
        } else if (c == '\'' || c == '"') {
            // A doubled quote needs no case of its own: 'it''s' is copied as two adjacent
            // literals, 'it' and 's'. An unclosed quote takes the rest of the script.
            std::size_t end = script.find(c, pos + 1);
            const std::size_t stop = end == std::string_view::npos ? script.size() : end + 1;
            current.append(script.substr(pos, stop - pos));
            pos = stop;
        } else if (const std::size_t tag = DollarTagLength(script, pos)) {
            // Only the same tag closes the body, so a $$ inside $roles$ is plain text. The search
            // starts past the opening tag, which would otherwise match itself.
            const std::size_t end = script.find(script.substr(pos, tag), pos + tag);
            const std::size_t stop = end == std::string_view::npos ? script.size() : end + tag;
            current.append(script.substr(pos, stop - pos));
            pos = stop;
        } else if (c == ';') {
            flush();
            ++pos;
        } else {
            current += c;
            ++pos;
        }
    }
    flush();
    return statements;
}

void ExecuteScript(QSqlDatabase& db, std::string_view script) {
    // Statements go singly because Qt's SQLite driver refuses several in one call. The first
    // failure ends the loop; earlier statements stay applied unless the caller holds a
    // transaction, as CreateSchema does.
    for (const std::string& statement : ScriptStatements(script))
        ExecuteStatement(db, QString::fromStdString(statement));
}

void CreateSchema(QSqlDatabase& db, Engine engine) {
    if (!db.transaction())
        throw DatabaseError("No se pudo iniciar la creación del esquema: " +
                            db.lastError().text().toStdString());
    try {
        ExecuteScript(db, SchemaText(engine));
    } catch (...) {
        // Both engines can roll back DDL, so a failing statement leaves no half-built schema; the
        // bare throw passes the original error on.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw DatabaseError("No se pudo crear el esquema: " + db.lastError().text().toStdString());
}

} // namespace suitedb

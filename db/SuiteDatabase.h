// Opening the suite's database from a URL and creating its schema.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace suitedb {

enum class Engine { SQLite, PG };

// Failures of this layer carry a Spanish message for the user.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the data lives, parsed from "sqlite:/path/file.db", "/path/file.db",
// "postgresql://user@host:port/db" or "host=... port=... user=... dbname=...".
struct DatabaseTarget {
    Engine engine = Engine::SQLite;
    std::string sqlitePath;
    std::map<std::string, std::string> pgParams; // libpq keywords
    std::string DatabaseName() const;
    std::string ServerName() const;
};

DatabaseTarget ParseDatabaseUrl(const std::string& url);

// Opens a new Qt connection under connectionName; throws DatabaseError.
QSqlDatabase OpenConnection(const DatabaseTarget& target, const QString& connectionName);

// The DDL of every table for the engine (db/schema/*.sql).
std::string_view SchemaText(Engine engine);

bool HasSchema(const QSqlDatabase& db);
// Creates every missing table and index in one transaction.
void CreateSchema(QSqlDatabase& db, Engine engine);
// The statements of a ';'-separated script, without line comments; a ';'
// inside a literal, a quoted name, a block comment or a dollar-quoted body
// does not split.
std::vector<std::string> ScriptStatements(std::string_view script);
// Runs the statements of a script one after the other.
void ExecuteScript(QSqlDatabase& db, std::string_view script);
// Runs one statement without parameters; throws DatabaseError with the driver's text.
void ExecuteStatement(QSqlDatabase& db, const QString& sql);

} // namespace suitedb

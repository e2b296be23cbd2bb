/*
 * Opens the suite's database and serves the requests that need it: provider queries, users and
 * passwords, sessions, notes and a few fixed statements. Open prepares the schema on a temporary
 * connection; afterwards each thread gets its own connections on first use, kept in Impl under a
 * mutex. Provider queries are planned with a policy and run on the Reader, while the server's own
 * statements go through Trusted and TrustedWrite on the Runner, with values listed in the order of
 * their markers. Errors travel as Refusal, which ExecuteKnown and DiviPol turn into an error text
 * and a result code.
 */
#include "SuiteData.h"

#include "PgRunner.h"
#include "ProviderQuery.h"
#include "SelectionFilter.h"
#include "SqlText.h"
#include "SqliteRunner.h"
#include "Variant.h"

#include "DemoData.h"
#include "PasswordHash.h"
#include "SuiteDatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cctype>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>

namespace appsrv {

// The message becomes what(); the detail is kept apart and carries the engine's own text where the
// thrower has one.
Refusal::Refusal(std::string cls, const std::string& message, std::string detail)
    : std::runtime_error(message), errorClass(std::move(cls)), detail(std::move(detail)) {}

namespace {

// Qt's connection names are shared by the whole process, so each SuiteData takes a number of its
// own to keep its names distinct.
std::atomic<int> instanceCounter{0};

// A thread's connections: the server's own, and on SQLite a second one that
// runs the providers' statements (on PostgreSQL one connection switches role).
struct ThreadConnection {
    QString name;
    std::unique_ptr<QueryRunner> runner;
    // Empty until the reader has been opened; the destructor of Impl uses that to know whether
    // there is a second connection to remove.
    QString readerName;
    std::unique_ptr<QueryRunner> reader;
};

// Refuses a PostgreSQL role that would read past row security, or a database
// whose roles are missing.
void CheckServerRole(QSqlDatabase& db) {
    // One row describes the connected role: its name, whether it bypasses row security, whether
    // vorden_reader exists, and how many tables and views of the current schema it owns. A query
    // that fails or returns nothing is refused too, so an unanswered check does not pass.
    QSqlQuery query(db);
    if (!query.exec("SELECT r.rolname, r.rolsuper OR r.rolbypassrls, "
                    "EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'vorden_reader'), "
                    "(SELECT COUNT(*) FROM pg_catalog.pg_class c WHERE c.relowner = r.oid "
                    "AND c.relkind IN ('r', 'p', 'v', 'm') "
                    "AND c.relnamespace = current_schema()::regnamespace) "
                    "FROM pg_catalog.pg_roles r WHERE r.rolname = current_user") ||
        !query.next())
        throw Refusal("EDatabaseError",
                      "No se pudo comprobar el rol de la conexión con PostgreSQL.");
    const std::string role = query.value(0).toString().toStdString();
    if (query.value(1).toBool())
        throw Refusal(
            "EDatabaseError",
            "El servidor de aplicaciones no se conecta a PostgreSQL como superusuario ni "
            "con un rol que salta la seguridad por filas (rol " +
                role + "). Conéctelo con el rol del servidor, vorden_server (docs/database.md).");
    // PostgreSQL does not apply row security to a table's owner unless the table forces it, so
    // owning even one relation is refused.
    if (query.value(3).toLongLong() > 0)
        throw Refusal("EDatabaseError",
                      "El rol " + role +
                          " es dueño de tablas de la base de datos y no estaría "
                          "sujeto a la seguridad por filas. Conecte el servidor con el rol "
                          "vorden_server, que no es dueño de nada (docs/database.md).");
    // Membership is asked only when the role exists, because pg_has_role raises an error for an
    // unknown name. member stays false if the role is missing, if it is not granted to the
    // connected role, if it could itself bypass row security, or if the query fails; all four end
    // in the same refusal.
    bool member = false;
    if (query.value(2).toBool()) {
        QSqlQuery roles(db);
        member = roles.exec("SELECT pg_has_role(current_user, 'vorden_reader', 'MEMBER') AND NOT "
                            "(SELECT rolsuper OR rolbypassrls FROM pg_catalog.pg_roles "
                            "WHERE rolname = 'vorden_reader')") &&
                 roles.next() && roles.value(0).toBool();
    }
    if (!member)
        throw Refusal("EDatabaseError",
                      "La base de datos no tiene preparado el rol de lectura vorden_reader para el "
                      "rol " +
                          role +
                          ". Un administrador debe ejecutar el guion "
                          "db/schema/postgresql.sql (docs/database.md).");
}

// The work of one key derivation, as many iterations as the stored users'.
int LoginIterations(QSqlDatabase& db) {
    // Users with 1000 and 2000 iterations give 2000. A table without users gives NULL, read as 0,
    // and the demo default is used. Open calls this once, so users added later do not change the
    // figure.
    QSqlQuery query(db);
    if (query.exec("SELECT MAX(CLA_ITER) FROM GN_USUAR") && query.next() &&
        query.value(0).toInt() > 0)
        return query.value(0).toInt();
    return suitedb::DemoOptions{}.passwordIterations;
}

// Takes the native connection out of Qt's driver. The handle comes as an untyped QVariant, so its
// type name is compared, under either spelling, before the cast. The pointer still belongs to the
// driver and is valid only while that connection stays open.
template <typename Handle>
Handle DriverHandle(const QSqlDatabase& db, const char* typeName, const char* alias) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), typeName) != 0 && qstrcmp(handle.typeName(), alias) != 0))
        throw Refusal("EDatabaseError",
                      std::string("El controlador de base de datos no ofrece su conexión: ") +
                          handle.typeName());
    Handle raw = *static_cast<const Handle*>(handle.constData());
    if (!raw)
        throw Refusal("EDatabaseError", "La conexión con la base de datos no está abierta.");
    return raw;
}

// A text of blanks only gives an empty string, so callers can test a blank value with empty().
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// PostgreSQL folds unquoted names to lower case; the client expects them as written.
std::string SpellingIn(const std::string& text, const std::string& name) {
    // Looks for the name as a whole word, ignoring case, and returns it as the statement spells
    // it: "SELECT Cod_Empr FROM T" turns cod_empr into Cod_Empr. If it is not there, as with
    // SELECT *, the name goes to upper case, except in a text that mentions one of the two tables
    // below, where it stays as the engine gave it.
    const std::string upperText = UpperAscii(text);
    const std::string upperName = UpperAscii(name);
    for (std::size_t pos = upperText.find(upperName); pos != std::string::npos;
         pos = upperText.find(upperName, pos + 1)) {
        // The neighbouring characters are checked so that COD_EMPR is not found inside
        // COD_EMPRESA; the search then goes on one character further.
        const bool startOk = pos == 0 || !IsWordChar(text[pos - 1]);
        const std::size_t end = pos + name.size();
        if (startOk && (end >= text.size() || !IsWordChar(text[end])))
            return text.substr(pos, name.size());
    }
    const std::string lowerTables[] = {"GN_PAISE", "GN_DIVIP"};
    for (const std::string& table : lowerTables)
        if (upperText.find(table) != std::string::npos)
            return name;
    return upperName;
}

// at() throws for a row or column that does not exist, so callers test for an empty answer first.
const Json& Cell(const Answer& answer, std::size_t row, std::size_t column) {
    return answer.rows.at(row).at(column);
}

// A NULL or a value that is not text gives an empty string, so the caller cannot tell it from an
// empty text.
std::string TextCellOf(const Answer& answer, std::size_t row, std::size_t column) {
    const Json& cell = Cell(answer, row, column);
    return cell.contains("v") && cell["v"].is_string() ? cell["v"].get<std::string>() : "";
}

// NULL and text give 0. Where 0 and NULL mean different things the cell's "t" has to be looked at,
// as ClaimSession does for the current company.
long long IntegerCellOf(const Answer& answer, std::size_t row, std::size_t column) {
    const Json& cell = Cell(answer, row, column);
    if (cell.contains("v") && cell["v"].is_number())
        return cell["v"].get<long long>();
    return 0;
}

// Local time, in the layout of the notes' date column. localtime_r fills the caller's own
// structure, so threads do not share a buffer.
std::string NowText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

struct KnownStatement {
    const char* text;
    const char* table;
};

// The statements EjecutarSQL runs: the clean-ups of the error log and process register.
const std::vector<KnownStatement>& KnownStatements() {
    // ExecuteKnown compares these texts after NormalizedStatement, so case and runs of blanks do
    // not matter. It takes the first value as the company, so a new entry must have its company
    // marker first. The list is static, which keeps pointers to its entries valid.
    static const std::vector<KnownStatement> statements = {
        {" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
         ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
         "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
         "GN_DLOGE"},
        {" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
         ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
         "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ",
         "GN_LOGPR"},
        {" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = "
         ":PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        "
         "(UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) ",
         "GN_RGPRO"},
    };
    return statements;
}

// Takes a plain array, such as [1,2], or the tagged form {"t":"array","v":[1,2]}, and gives [1,2]
// for both; anything else is refused.
Json ElementsOf(const Json& value) {
    if (value.is_array())
        return value;
    if (value.is_object() && value.value("t", "") == "array" && value.contains("v") &&
        value["v"].is_array())
        return value["v"];
    throw Refusal("EDatabaseError", "Se esperaba un arreglo de valores.");
}

} // namespace

struct SuiteData::Impl {
    suitedb::DatabaseTarget target;
    std::string engineName;
    DataLimits limits;
    int loginIterations = suitedb::DemoOptions{}.passwordIterations;
    int instance = ++instanceCounter;
    std::mutex mutex;
    // Entries are added on a thread's first use and stay until the destructor. A std::map does not
    // move its entries, so references to them outlive later insertions.
    std::map<std::thread::id, ThreadConnection> connections;
    int nextConnection = 0;

    ~Impl() {
        std::lock_guard lock(mutex);
        // Removing the connection closes it; it may belong to a thread that has ended.
        for (auto& [thread, connection] : connections) {
            // The runners go before their connections, because their destructors may still use the
            // native handle that removeDatabase closes. The reader's name is tested since on
            // PostgreSQL, or before the first provider query, there is none.
            connection.reader.reset();
            connection.runner.reset();
            if (!connection.readerName.isEmpty())
                QSqlDatabase::removeDatabase(connection.readerName);
            QSqlDatabase::removeDatabase(connection.name);
        }
    }

    // The local QSqlDatabase is destroyed before either handler runs, so removeDatabase finds no
    // copy in use. A failed opening therefore leaves no connection registered under the name. The
    // role matters only on SQLite.
    std::unique_ptr<QueryRunner> OpenRunner(const QString& name, SqliteRunner::Role role) {
        try {
            QSqlDatabase db = suitedb::OpenConnection(target, name);
            if (target.engine == suitedb::Engine::SQLite)
                return std::make_unique<SqliteRunner>(
                    DriverHandle<sqlite3*>(db, "sqlite3*", "sqlite3*"), role,
                    limits.statementTimeoutMs, limits.maxAnswerBytes);
            return std::make_unique<PgRunner>(DriverHandle<PGconn*>(db, "PGconn*", "pg_conn*"),
                                              limits.statementTimeoutMs, limits.maxAnswerBytes);
        } catch (const suitedb::DatabaseError& error) {
            QSqlDatabase::removeDatabase(name);
            throw Refusal("EDatabaseError", "No se pudo abrir la base de datos.", error.what());
        } catch (...) {
            QSqlDatabase::removeDatabase(name);
            throw;
        }
    }

    // The caller must hold the mutex. A failed opening adds nothing to the map, so the thread's
    // next call tries again under a new name.
    ThreadConnection& Connection() {
        auto found = connections.find(std::this_thread::get_id());
        if (found != connections.end())
            return found->second;
        ThreadConnection connection;
        // The third connection of instance 2 is called vappdata-2-3, and its reader
        // vappdata-2-3-lectura.
        connection.name = QString("vappdata-%1-%2").arg(instance).arg(++nextConnection);
        connection.runner = OpenRunner(connection.name, SqliteRunner::Role::Server);
        return connections.emplace(std::this_thread::get_id(), std::move(connection)).first->second;
    }

    // The lock covers only the lookup or the opening. The runner is used outside it, which works
    // because each thread is given a runner of its own.
    QueryRunner& Runner() {
        std::lock_guard lock(mutex);
        return *Connection().runner;
    }

    // Where provider statements run.
    QueryRunner& Reader() {
        std::lock_guard lock(mutex);
        ThreadConnection& connection = Connection();
        if (target.engine != suitedb::Engine::SQLite)
            return *connection.runner;
        // Opened on the first provider query of the thread. The name is stored only after the
        // opening succeeded, so the destructor does not try to remove a connection that was never
        // made.
        if (!connection.reader) {
            const QString name = connection.name + "-lectura";
            connection.reader = OpenRunner(name, SqliteRunner::Role::Reader);
            connection.readerName = name;
        }
        return *connection.reader;
    }

    // For the server's own reads, run on the Runner and not on the Reader. The values must follow
    // the order in which the markers first appear, and a marker used twice takes a single value.
    Answer Trusted(const std::string& sql, const std::vector<BoundValue>& values) {
        QueryRunner& runner = Runner();
        const ScannedStatement scanned = ScanStatement(sql, runner.MarkerSymbol());
        return runner.Select(scanned.sql, values, ReadPolicy{});
    }

    // Returns the number of rows changed, as the runner reports it. The scope goes to the runner
    // as it is; most callers have none to give.
    long long TrustedWrite(const std::string& sql, const std::vector<BoundValue>& values,
                           const WriteScope* scope = nullptr) {
        QueryRunner& runner = Runner();
        const ScannedStatement scanned = ScanStatement(sql, runner.MarkerSymbol());
        return runner.Execute(scanned.sql, values, scope);
    }
};

SuiteData::SuiteData(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because the unique_ptr needs the complete Impl to destroy it.
SuiteData::~SuiteData() = default;

// Works on a temporary connection that is gone before the object is returned; the lasting ones are
// opened later, one thread at a time. On PostgreSQL the role is checked before anything is
// created. Errors of the database layer and refusals both remove the connection and leave as
// Refusal.
std::shared_ptr<SuiteData> SuiteData::Open(const std::string& url, bool createWithDemoData,
                                           DataLimits limits) {
    auto impl = std::make_unique<Impl>();
    impl->limits = limits;
    const QString setupName = QString("vappdata-setup-%1").arg(impl->instance);
    try {
        impl->target = suitedb::ParseDatabaseUrl(url);
        // The same names that the engine macros in statement texts use.
        impl->engineName = impl->target.engine == suitedb::Engine::SQLite ? "SQLite" : "PG";
        {
            // The inner block destroys the handle and its queries before removeDatabase, which Qt
            // requires for a connection to be dropped properly.
            QSqlDatabase db = suitedb::OpenConnection(impl->target, setupName);
            if (impl->target.engine == suitedb::Engine::PG)
                CheckServerRole(db);
            if (!suitedb::HasSchema(db))
                suitedb::CreateSchema(db, impl->target.engine);
            // Demo data goes in only when GN_USUAR can be counted and has no rows, so opening an
            // existing database with this option leaves its users as they are.
            if (createWithDemoData) {
                QSqlQuery count(db);
                if (count.exec("SELECT COUNT(*) FROM GN_USUAR") && count.next() &&
                    count.value(0).toLongLong() == 0)
                    suitedb::FillDemoData(db, impl->target.engine, suitedb::DemoOptions{});
            }
            // Read after the demo data, so that the demo users' iterations are counted as well.
            impl->loginIterations = LoginIterations(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(setupName);
    } catch (const suitedb::DatabaseError& error) {
        QSqlDatabase::removeDatabase(setupName);
        throw Refusal("EDatabaseError", error.what());
    } catch (const Refusal&) {
        QSqlDatabase::removeDatabase(setupName);
        throw;
    }
    return std::make_shared<SuiteData>(std::move(impl));
}

std::string SuiteData::EngineName() const {
    return m_impl->engineName;
}
std::string SuiteData::DatabaseName() const {
    return m_impl->target.DatabaseName();
}
std::string SuiteData::ServerName() const {
    return m_impl->target.ServerName();
}

// A request with members of the wrong type makes the JSON library throw while it is read; here
// that becomes a refusal like any other.
Json SuiteData::RunProvider(const ProviderRequest& request, const UserContext& user) {
    try {
        return RunProviderChecked(request, user);
    } catch (const Json::exception&) {
        throw Refusal("EDatabaseError", "La solicitud al proveedor no tiene el formato esperado.");
    }
}

std::string SuiteData::RunProviderText(const ProviderRequest& request, const UserContext& user) {
    try {
        // Conditions and order are applied to an Answer in memory, so a request that has either
        // cannot take the direct path. With both lists empty, or not arrays, the runner may encode
        // the rows itself.
        const bool selection = (request.conditions.is_array() && !request.conditions.empty()) ||
                               (request.order.is_array() && !request.order.empty());
        if (!selection) {
            QueryRunner& runner = m_impl->Reader();
            const PlannedQuery query =
                PlanProviderQuery(request, user, m_impl->engineName, runner.MarkerSymbol());
            // A runner that cannot encode the form asked for returns no text, and the request
            // continues below, where it is planned and run from the start.
            if (auto text =
                    runner.SelectText(query.sql, query.values, query.policy, request.messagePack))
                return std::move(*text);
        }
        const Json answer = RunProviderChecked(request, user);
        if (request.messagePack) {
            const std::vector<std::uint8_t> packed = Json::to_msgpack(answer);
            return std::string(packed.begin(), packed.end());
        }
        // Bytes that are not valid UTF-8 are replaced; with the default handler dump would throw.
        return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (const Json::exception&) {
        throw Refusal("EDatabaseError", "La solicitud al proveedor no tiene el formato esperado.");
    }
}

// The selection is applied to the rows after the query, and before AnswerJson fixes the spelling,
// so ApplySelection receives the field names as the engine returned them.
Json SuiteData::RunProviderChecked(const ProviderRequest& request, const UserContext& user) {
    QueryRunner& runner = m_impl->Reader();
    const PlannedQuery query =
        PlanProviderQuery(request, user, m_impl->engineName, runner.MarkerSymbol());
    Answer answer = runner.Select(query.sql, query.values, query.policy);
    ApplySelection(answer, request.conditions, request.order);
    return AnswerJson(request, std::move(answer));
}

Json SuiteData::AnswerJson(const ProviderRequest& request, Answer answer) const {
    // The names are looked up in the client's text or, when that is blank, in the provider's own
    // statement. In the second case the provider must be one that FindProvider knows.
    const std::string spellingSource = Trimmed(request.commandText).empty()
                                           ? FindProvider(request.provider)->ownStatement
                                           : request.commandText;
    Json fields = Json::array();
    for (const FieldDef& field : answer.fields) {
        const std::string name =
            m_impl->engineName == "PG" ? SpellingIn(spellingSource, field.name) : field.name;
        fields.push_back({{"name", name},
                          {"type", db::FieldTypeName(field.type).toStdString()},
                          {"size", field.size},
                          {"required", field.required}});
    }
    Json rows = Json::array();
    for (auto& row : answer.rows)
        rows.push_back(std::move(row));
    return Json{{"fields", std::move(fields)}, {"rows", std::move(rows)}};
}

// The code is compared trimmed and in upper case on both sides, so " ana " finds ANA. A blank code
// gives no user without a query. A blocked user is returned like any other, with the mark and its
// message, and the caller decides.
std::optional<UserRecord> SuiteData::FindUser(const std::string& code) {
    const std::string wanted = UpperAscii(Trimmed(code));
    if (wanted.empty())
        return std::nullopt;
    const Answer answer = m_impl->Trusted(
        "SELECT COD_USUA, NOM_USUA, PER_USUA, CLA_SALT, CLA_HASH, CLA_ITER, IND_BLOQ, MEN_BLOQ "
        "FROM GN_USUAR WHERE UPPER(RTRIM(COD_USUA)) = :CODIGO",
        {BoundValue::Text(wanted)});
    if (answer.rows.empty())
        return std::nullopt;
    // The cells are read by position, so the indexes must follow the column list of the SELECT.
    UserRecord user;
    user.code = Trimmed(TextCellOf(answer, 0, 0));
    user.name = TextCellOf(answer, 0, 1);
    user.profile = Trimmed(TextCellOf(answer, 0, 2));
    user.salt = Trimmed(TextCellOf(answer, 0, 3));
    user.hash = Trimmed(TextCellOf(answer, 0, 4));
    user.iterations = static_cast<int>(IntegerCellOf(answer, 0, 5));
    user.blocked = TextCellOf(answer, 0, 6) == "S";
    user.blockMessage = TextCellOf(answer, 0, 7);
    return user;
}

std::vector<std::pair<int, std::string>> SuiteData::UserCompanies(const std::string& code) {
    // Only companies that exist in GN_EMPRE come out, since both tables must match. A user without
    // companies gives an empty list, not an error.
    const Answer answer =
        m_impl->Trusted("SELECT E.COD_EMPR, E.NOM_EMPR FROM GN_UEMPR U, GN_EMPRE E "
                        "WHERE E.COD_EMPR = U.COD_EMPR AND UPPER(RTRIM(U.COD_USUA)) = :CODIGO "
                        "ORDER BY E.COD_EMPR",
                        {BoundValue::Text(UpperAscii(Trimmed(code)))});
    std::vector<std::pair<int, std::string>> companies;
    for (std::size_t r = 0; r < answer.rows.size(); ++r)
        companies.emplace_back(static_cast<int>(IntegerCellOf(answer, r, 0)),
                               Trimmed(TextCellOf(answer, r, 1)));
    return companies;
}

// Does the work of a password check for which there is no user record. Every path returns false,
// whatever the comparison says; the cost comes from loginIterations, taken in Open from the stored
// users.
bool SuiteData::VerifyNobody(const std::string& password) {
    // Any fixed salt does; the derived key is compared so the work is not skipped.
    static const std::string kDummySalt = "5a0c1f9e7d3b2a64c8e1f0d2b4a69788";
    static const std::string kDummyHash(64, '0');
    try {
        const bool same = suitedb::SameDigest(
            suitedb::HashPassword(password, kDummySalt, m_impl->loginIterations), kDummyHash);
        (void)same;
        return false;
    } catch (const suitedb::DatabaseError&) {
        return false;
    }
}

// A record without hash, salt or iterations matches no password and is turned down before any key
// is derived. The blocked mark is not looked at here, so that check belongs to the caller.
bool SuiteData::VerifyPassword(const UserRecord& user, const std::string& password) {
    if (user.hash.empty() || user.salt.empty() || user.iterations < 1)
        return false;
    try {
        return suitedb::SameDigest(suitedb::HashPassword(password, user.salt, user.iterations),
                                   user.hash);
    } catch (const suitedb::DatabaseError&) {
        return false;
    }
}

// The request is a list with the statement's text first and its values after it. The text only
// selects an entry of KnownStatements, and what runs is the entry's own text. Returns 0 on
// success, also when no row was deleted, and 1 with the reason in error.
int SuiteData::ExecuteKnown(const Json& request, const UserContext& user, std::string& error) {
    try {
        const Json elements = ElementsOf(request);
        if (elements.empty())
            throw Refusal("EDatabaseError", "Falta el texto de la sentencia.");
        const auto text = TextOf(elements[0]);
        // A missing text becomes an empty one, which matches no entry and is refused below.
        const std::string normalized = NormalizedStatement(text.value_or(""));
        const KnownStatement* known = nullptr;
        for (const KnownStatement& statement : KnownStatements())
            if (NormalizedStatement(statement.text) == normalized)
                known = &statement;
        if (!known)
            throw Refusal("EAccessDenied",
                          "La sentencia no está entre las permitidas por el servidor.");
        // Scanned only for the names and number of markers; TrustedWrite scans the text again with
        // the engine's own symbol.
        const ScannedStatement scanned = ScanStatement(known->text, '?');
        // A statement with four markers needs five elements. The list is known not to be empty
        // here, so the subtraction cannot wrap around.
        if (elements.size() - 1 != scanned.markers.size())
            throw Refusal("EDatabaseError", "La sentencia espera " +
                                                std::to_string(scanned.markers.size()) +
                                                " valores y se recibieron " +
                                                std::to_string(elements.size() - 1) + ".");
        // The count has just been checked, so the first value exists, and it is the company in
        // every known statement. A value that is not an integer is refused like a company outside
        // the session.
        const auto company = IntegerOf(elements[1]);
        if (!company || std::find(user.companies.begin(), user.companies.end(), *company) ==
                            user.companies.end())
            throw Refusal("EAccessDenied",
                          "La empresa " +
                              (company ? std::to_string(*company) : std::string("(vacía)")) +
                              " no está autorizada para el usuario " + user.user);
        // The rows are the session user's own: another user's code is refused,
        // and the value bound is always the session's.
        const std::string sessionUser = UpperAscii(Trimmed(user.user));
        std::vector<BoundValue> values;
        for (std::size_t i = 1; i < elements.size(); ++i) {
            // Value i belongs to marker i - 1, because element 0 is the text. The marker names
            // come in upper case.
            if (scanned.markers[i - 1] == "PST_COD_USUA") {
                const std::string named = UpperAscii(Trimmed(TextOf(elements[i]).value_or("")));
                if (named != sessionUser)
                    throw Refusal("EAccessDenied",
                                  "Solo se pueden borrar los registros del propio usuario (" +
                                      sessionUser + ").");
                values.push_back(BoundValue::Text(Trimmed(user.user)));
                continue;
            }
            values.push_back(ToBound(elements[i], db::ftUnknown));
        }
        // Names the user and the companies the deletion is meant for; runners that restrict rows
        // by session take them from here.
        const WriteScope scope{sessionUser, user.companies};
        m_impl->TrustedWrite(known->text, values, &scope);
        return 0;
    } catch (const Refusal& refusal) {
        error = refusal.what();
        return 1;
    } catch (const Json::exception&) {
        error = "La solicitud no tiene el formato esperado.";
        return 1;
    }
}

// Turns the codes of country, department, municipality and locality into four names in that order.
// With [57,5,1] the fourth code becomes 0 and its name stays empty. A code without a row gives "NO
// EXISTE". On failure the result is 1 and the array is empty.
Json SuiteData::DiviPol(const Json& inputs, std::string& error, int& result) {
    try {
        const Json elements = ElementsOf(inputs);
        std::vector<long long> codes;
        for (const Json& element : elements) {
            // A value that is not an integer counts as 0, that is, as not given.
            const auto code = IntegerOf(element);
            codes.push_back(code.value_or(0));
        }
        if (codes.empty() || codes[0] <= 0)
            throw Refusal("EDatabaseError", "Debe indicar el código del país.");
        // Done after the test for an empty list, which it would hide. Short lists are filled with
        // 0 and codes after the fourth are dropped.
        codes.resize(4, 0);
        Json names = Json::array();
        const Answer country = m_impl->Trusted(
            "SELECT nom_pais FROM gn_paise WHERE cod_pais = :PAIS", {BoundValue::Int(codes[0])});
        names.push_back(
            TextVariant(country.rows.empty() ? "NO EXISTE" : TextCellOf(country, 0, 0)));
        // Each level is looked up within its parents; a level not given (0) stays empty.
        static const char* levels[] = {"SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P1 AND "
                                       "cod_dpto = :P2 AND cod_mpio = 0 AND cod_loca = 0",
                                       "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P1 AND "
                                       "cod_dpto = :P2 AND cod_mpio = :P3 AND cod_loca = 0",
                                       "SELECT nom_mpio FROM gn_divip WHERE cod_pais = :P1 AND "
                                       "cod_dpto = :P2 AND cod_mpio = :P3 AND cod_loca = :P4"};
        bool given = true;
        for (int level = 1; level <= 3; ++level) {
            // Once one level is missing, all below it count as missing: [57,0,3] asks only for the
            // country, because a municipality cannot be looked up without its department.
            given = given && codes[static_cast<std::size_t>(level)] > 0;
            if (!given) {
                names.push_back(TextVariant(""));
                continue;
            }
            std::vector<BoundValue> values;
            // Level 1 binds codes 0 and 1, level 3 binds codes 0 to 3, matching the markers from
            // :P1 on in that level's statement.
            for (int k = 0; k <= level; ++k)
                values.push_back(BoundValue::Int(codes[static_cast<std::size_t>(k)]));
            const Answer found = m_impl->Trusted(levels[level - 1], values);
            names.push_back(
                TextVariant(found.rows.empty() ? "NO EXISTE" : TextCellOf(found, 0, 0)));
        }
        result = 0;
        return Tagged("array", names);
    } catch (const Refusal& refusal) {
        error = refusal.what();
        result = 1;
        return Tagged("array", Json::array());
    } catch (const Json::exception&) {
        error = "La solicitud no tiene el formato esperado.";
        result = 1;
        return Tagged("array", Json::array());
    }
}

std::vector<Note> SuiteData::Notes(const std::string& program, const std::string& form,
                                   const std::string& user) {
    // Program and user are compared trimmed and in upper case, the form exactly as given. Stored
    // times have a resolution of one second, so RMT_NOTA settles the order of notes with the same
    // time.
    const Answer answer =
        m_impl->Trusted("SELECT COD_PROG, NOM_FORM, COD_USUA, FEC_NOTA, TXT_NOTA FROM GN_NOTAS "
                        "WHERE UPPER(RTRIM(COD_PROG)) = :PROG AND NOM_FORM = :FORMA "
                        "AND UPPER(RTRIM(COD_USUA)) = :USUA ORDER BY FEC_NOTA, RMT_NOTA",
                        {BoundValue::Text(UpperAscii(Trimmed(program))), BoundValue::Text(form),
                         BoundValue::Text(UpperAscii(Trimmed(user)))});
    std::vector<Note> notes;
    for (std::size_t r = 0; r < answer.rows.size(); ++r) {
        const Json& when = Cell(answer, r, 3);
        // The date may come tagged as a date, with a day count that is turned into text, or as
        // plain text. A day count that cannot be converted gives an empty date.
        notes.push_back({Trimmed(TextCellOf(answer, r, 0)), TextCellOf(answer, r, 1),
                         Trimmed(TextCellOf(answer, r, 2)),
                         when.value("t", "") == "date"
                             ? TextFromDayCount(when["v"].get<double>()).value_or("")
                             : TextCellOf(answer, r, 3),
                         TextCellOf(answer, r, 4)});
    }
    return notes;
}

void SuiteData::AddNote(const std::string& program, const std::string& form,
                        const std::string& user, const std::string& text) {
    // Only program and user are required; an empty form or text is stored as it is. Case is kept,
    // and Notes still finds the note because it compares in upper case.
    if (Trimmed(program).empty() || Trimmed(user).empty())
        throw Refusal("EDatabaseError", "La nota necesita el programa y el usuario.");
    m_impl->TrustedWrite("INSERT INTO GN_NOTAS (COD_PROG, NOM_FORM, COD_USUA, FEC_NOTA, TXT_NOTA) "
                         "VALUES (:PROG, :FORMA, :USUA, :FECHA, :TEXTO)",
                         {BoundValue::Text(Trimmed(program)), BoundValue::Text(form),
                          BoundValue::Text(Trimmed(user)), BoundValue::Date(NowText()),
                          BoundValue::Text(text)});
}

namespace {

// Companies 1, 2 and 5 give "1,2,5", and an empty list gives an empty text. CompaniesOf reads this
// form back.
std::string CompanyList(const std::vector<int>& companies) {
    std::string text;
    for (int company : companies)
        text += (text.empty() ? "" : ",") + std::to_string(company);
    return text;
}

std::vector<int> CompaniesOf(const std::string& text) {
    std::vector<int> companies;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further comma find returns npos and min turns it into the end of the text;
        // start then passes the end and the loop stops. Blank items are skipped, so "1,,3" gives 1
        // and 3.
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string item = Trimmed(text.substr(start, end - start));
        if (!item.empty())
            companies.push_back(std::stoi(item));
        start = end + 1;
    }
    return companies;
}

} // namespace

// Stores a new session, with now as its last use. A session without a current company stores NULL,
// which ClaimSession reads back as no company and not as company 0.
void SuiteData::SaveSession(const StoredSession& session, long long now) {
    // Program and address come from the client: cut to their columns.
    m_impl->TrustedWrite(
        "INSERT INTO GN_SESIO (HAS_SESI, COD_USUA, PER_USUA, EMP_SESI, EMP_ACTU, IND_AUDI, "
        "COD_PROG, DIR_SESI, ULT_USOS) VALUES (:HASH, :USUA, :PERFIL, :EMPRESAS, :ACTUAL, "
        ":AUDITA, :PROG, :DIRECCION, :USO)",
        {BoundValue::Text(session.hash), BoundValue::Text(session.user),
         BoundValue::Text(session.profile.substr(0, 20)),
         BoundValue::Text(CompanyList(session.companies)),
         session.currentCompany ? BoundValue::Int(*session.currentCompany) : BoundValue::Null(),
         BoundValue::Text(session.audit ? "S" : "N"),
         BoundValue::Text(session.program.substr(0, 20)),
         BoundValue::Text(session.address.substr(0, 60)), BoundValue::Int(now)});
}

// Checks the age and renews the last use in a single UPDATE, so a session that has expired is not
// brought back. With oldest at 8200, a last use of 8200 is accepted and one of 8199 is not.
std::optional<StoredSession> SuiteData::ClaimSession(const std::string& hash, long long now,
                                                     long long oldest) {
    const long long touched = m_impl->TrustedWrite(
        "UPDATE GN_SESIO SET ULT_USOS = :AHORA WHERE HAS_SESI = :HASH AND ULT_USOS >= :DESDE",
        {BoundValue::Int(now), BoundValue::Text(hash), BoundValue::Int(oldest)});
    if (touched == 0)
        return std::nullopt;
    const Answer answer = m_impl->Trusted(
        "SELECT COD_USUA, PER_USUA, EMP_SESI, EMP_ACTU, IND_AUDI, COD_PROG, DIR_SESI "
        "FROM GN_SESIO WHERE HAS_SESI = :HASH",
        {BoundValue::Text(hash)});
    // The row may have been removed between the two statements; the session then counts as not
    // found.
    if (answer.rows.empty())
        return std::nullopt;
    StoredSession session;
    session.hash = hash;
    session.user = Trimmed(TextCellOf(answer, 0, 0));
    session.profile = Trimmed(TextCellOf(answer, 0, 1));
    session.companies = CompaniesOf(TextCellOf(answer, 0, 2));
    // IntegerCellOf would give 0 for NULL, so the tag is tested first and an empty column leaves
    // the company unset.
    if (Cell(answer, 0, 3).value("t", "") != "null")
        session.currentCompany = static_cast<int>(IntegerCellOf(answer, 0, 3));
    session.audit = Trimmed(TextCellOf(answer, 0, 4)) == "S";
    session.program = Trimmed(TextCellOf(answer, 0, 5));
    session.address = Trimmed(TextCellOf(answer, 0, 6));
    return session;
}

// Changes only the current company, not the time of last use. It neither compares the company with
// the session's list nor reports a hash without a row, so the caller has to have checked both.
void SuiteData::SetSessionCompany(const std::string& hash, int company) {
    m_impl->TrustedWrite("UPDATE GN_SESIO SET EMP_ACTU = :EMPRESA WHERE HAS_SESI = :HASH",
                         {BoundValue::Int(company), BoundValue::Text(hash)});
}

// Uses the same limit as ClaimSession from the other side: a last use equal to oldest is kept here
// and accepted there.
void SuiteData::RemoveExpiredSessions(long long oldest) {
    m_impl->TrustedWrite("DELETE FROM GN_SESIO WHERE ULT_USOS < :DESDE", {BoundValue::Int(oldest)});
}

} // namespace appsrv

/*
 * Manages one named Qt SQL connection per SDatabase object and runs single statements on it.
 * Settings live as name=value lines in m_params and are read when Open runs, so changing them has
 * no effect on a connection that is already open. Whatever needs the connection goes through
 * Database(), which opens it on demand. The flag m_connected guards Open and Close and is set so
 * that event handlers can use the connection themselves. Engine failures become EDatabaseError.
 */
#include "db/SDatabase.h"

#include "db/Params.h"
#include "db/SqlText.h"
#include "db/SqlValues.h"
#include "rtl/Exceptions.h"

#include <QAtomicInteger>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace db {

namespace {

// Gives each object its own Qt connection name, "vdb-1", "vdb-2" and so on. The increment is
// atomic, so objects created in different threads do not share one.
QAtomicInteger<quint64> g_connectionCounter;

// CHR(n): the character of code n, as the other engines offer it.
void SqliteChr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const qint64 code = sqlite3_value_int64(argv[0]);
    // 0x10FFFF is the last Unicode code point. A code outside the range yields NULL and not an
    // error, so the statement goes on.
    if (code < 0 || code > 0x10FFFF) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray utf8 = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 is destroyed on
    // return.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Prefers the engine's own text and falls back to Qt's general one when the engine gave none.
QString EngineError(const QSqlError& error) {
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.text().trimmed();
    return QStringLiteral("Error de la base de datos: %1").arg(reason);
}

} // namespace

SDatabase::SDatabase(vcl::TComponent* owner)
    : vcl::TComponent(owner),
      m_connectionName(QStringLiteral("vdb-%1").arg(++g_connectionCounter)) {}

// Closes without running the disconnect events. The temporary QSqlDatabase is gone before
// removeDatabase is called, since Qt warns about removing a connection while a handle to it
// exists. An object that was never opened has no entry to remove.
SDatabase::~SDatabase() {
    if (m_connected) {
        QSqlDatabase::database(m_connectionName, false).close();
        m_connected = false;
    }
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QString SDatabase::param(const char* name) const {
    return m_params.Values(QLatin1String(name));
}

QString SDatabase::DriverName() const {
    const QString id = param("DriverID").trimmed();
    return id.isEmpty() ? m_driverName : id;
}

bool SDatabase::IsSQLite() const {
    return qtDriver() == QLatin1String("QSQLITE");
}

// Maps the accepted names, in any case, to a Qt plugin: "pg" gives QPSQL. Any other name, such as
// "MSSQL" or "ORA", gives an empty string, which Open reports as an unavailable driver.
QString SDatabase::qtDriver() const {
    const QString name = DriverName().trimmed().toUpper();
    if (name == QLatin1String("SQLITE") || name == QLatin1String("QSQLITE"))
        return QStringLiteral("QSQLITE");
    if (name == QLatin1String("PG") || name == QLatin1String("PGSQL") ||
        name == QLatin1String("POSTGRESQL") || name == QLatin1String("QPSQL"))
        return QStringLiteral("QPSQL");
    return {};
}

// Splits at spaces and translates the known keys: "host=db1 port=5433" sets SERVER=db1 and
// PORT=5433. Unknown keys are skipped, and settings that the string does not mention keep their
// value.
void SDatabase::SetConnectionString(const QString& conninfo) {
    static const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("host"), QStringLiteral("SERVER")},
        {QStringLiteral("port"), QStringLiteral("PORT")},
        {QStringLiteral("user"), QStringLiteral("USER_NAME")},
        {QStringLiteral("dbname"), QStringLiteral("DATABASE")},
        {QStringLiteral("password"), QStringLiteral("PASSWORD")},
    };
    for (const QString& part : conninfo.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed();
        // Takes everything after the first equals sign, so a value like a=b stays whole.
        const QString value = part.section(u'=', 1);
        for (const auto& [libpq, ours] : keys)
            if (key.compare(libpq, Qt::CaseInsensitive) == 0)
                m_params.SetValues(ours, value);
    }
    if (param("DriverID").isEmpty())
        m_params.SetValues(QStringLiteral("DriverID"), QStringLiteral("PG"));
}

// Functions belong to one SQLite handle, so this has to run after every successful open. The type
// name is checked before the cast because the variant's content is read as a raw sqlite3 pointer.
void SDatabase::registerSQLiteFunctions() {
    const QVariant handle = QSqlDatabase::database(m_connectionName, false).driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (db)
        sqlite3_create_function(db, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                &SqliteChr, nullptr, nullptr);
}

void SDatabase::Open() {
    if (m_connected)
        return;
    const QString driver = qtDriver();
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(driver))
        throw rtl::EDatabaseError(
            QStringLiteral(
                "El controlador de base de datos '%1' no está disponible en este sistema")
                .arg(DriverName()));
    // The handler runs before the parameters below are read, so it can still fill in server, user
    // or password. The driver has already been chosen at this point.
    if (BeforeConnect)
        BeforeConnect(this);
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(driver, m_connectionName);
    // The name may still be registered with another driver from an earlier open. Qt fixes the
    // driver when a connection is added, so it is removed and added again, after the local handle
    // has been released.
    if (db.driverName() != driver) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        db = QSqlDatabase::addDatabase(driver, m_connectionName);
    }
    const QString database = param("DATABASE");
    // SQLite without a DATABASE gets a database in memory, whose contents vanish on close.
    db.setDatabaseName(driver == QLatin1String("QSQLITE") && database.isEmpty()
                           ? QStringLiteral(":memory:")
                           : database);
    db.setHostName(param("SERVER"));
    const QString port = param("PORT");
    // -1 is Qt's value for "not set" and leaves the port to the driver.
    db.setPort(port.isEmpty() ? -1 : port.toInt());
    db.setUserName(param("USER_NAME"));
    db.setPassword(param("PASSWORD"));
    if (!db.open()) {
        const QString reason = EngineError(db.lastError());
        db.setPassword({});
        throw rtl::EDatabaseError(QStringLiteral("No se pudo conectar a la base de datos '%1': %2")
                                      .arg(database, reason));
    }
    db.setPassword({}); // not kept in memory longer than the login needs
    if (driver == QLatin1String("QSQLITE"))
        registerSQLiteFunctions();
    // Set before AfterConnect, so a handler may call ExecSQL: Database() then finds the connection
    // open and does not enter Open again. If the handler throws, the connection stays open.
    m_connected = true;
    if (AfterConnect)
        AfterConnect(this); // its failures reach whoever caused the connect
}

// BeforeDisconnect can still run statements. By AfterDisconnect the flag is down, so a call to
// Database() there would connect again. The Qt entry is kept for the next Open.
void SDatabase::Close() {
    if (!m_connected)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    QSqlDatabase::database(m_connectionName, false).close();
    m_connected = false;
    if (AfterDisconnect)
        AfterDisconnect(this);
}

QSqlDatabase SDatabase::Database() {
    Open();
    return QSqlDatabase::database(m_connectionName, false);
}

void SDatabase::Trace(const QString& sql) const {
    if (OnTrace)
        OnTrace(sql);
}

int SDatabase::ExecSQL(const QString& sql) {
    return ExecSQL(sql, TParams());
}

// Macros are expanded first, and the markers are looked for in the resulting text. Without markers
// the text is executed directly; otherwise one value is bound per marker, in the order of the
// placeholders. The trace comes before the error check, so a statement that failed on execution is
// traced too.
int SDatabase::ExecSQL(const QString& sql, const TParams& params) {
    QSqlDatabase db = Database();
    const QString text = ExpandDriverMacros(sql, DriverName());
    const ScannedSql scanned = ScanSqlParams(text);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = false;
    if (scanned.markers.isEmpty()) {
        ok = query.exec(text);
    } else {
        if (!query.prepare(scanned.positional))
            throw rtl::EDatabaseError(EngineError(query.lastError()));
        for (const QString& marker : scanned.markers)
            query.addBindValue(ParamToSqlValue(params.ParamByName(marker)));
        ok = query.exec();
    }
    Trace(text);
    if (!ok)
        throw rtl::EDatabaseError(EngineError(query.lastError()));
    return query.numRowsAffected();
}

} // namespace db

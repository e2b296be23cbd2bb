#pragma once
// The direct database connection on Qt SQL: SQLite (the embedded default)
// and PostgreSQL. Statements choose their dialect by DriverName(): "MSSQL"
// and "ORA" name the suite's other engines, "SQLite" and "PG" are ours and
// take the forms written for engines other than SQL Server.
//
// Connection parameters are name=value lines: DriverID, SERVER, PORT,
// DATABASE, USER_NAME, PASSWORD. The password comes only from the caller (a
// setting it read) or from libpq's own environment (PGPASSWORD, ~/.pgpass);
// it is never traced or put into a message.

#include "rtl/Classes.h"
#include "vcl/Component.h"
#include "vcl/Events.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace db {

class TParams;

class SDatabase : public vcl::TComponent {
    VCL_COMPONENT(SDatabase, vcl::TComponent)
public:
    explicit SDatabase(vcl::TComponent* owner = nullptr);
    ~SDatabase() override;

    // The Params' DriverID when given, else the DriverName setting.
    QString DriverName() const;
    void SetDriverName(const QString& name) { m_driverName = name; }
    QString DriverID() const { return DriverName(); }

    rtl::TStringList& Params() { return m_params; }
    const rtl::TStringList& Params() const { return m_params; }
    // libpq-style "host=... port=... user=... dbname=... password=..." into
    // Params (DriverID PG unless one is given).
    void SetConnectionString(const QString& conninfo);

    bool Connected() const { return m_connected; }
    void SetConnected(bool connected) { connected ? Open() : Close(); }
    // Connects and then runs AfterConnect (on every connect). A driver
    // without an engine on this system, or a refused login, raises
    // rtl::EDatabaseError.
    void Open();
    void Close();
    bool LoginPrompt() const { return false; }
    void SetLoginPrompt(bool) {} // never asks: credentials come from settings

    // Kept for the suite's definitions; transactions are the engine's default.
    bool STransac = false;
    int SIsolationLevel = 0;

    vcl::TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // Runs one statement directly (connecting first); answers the rows it
    // changed. Failures raise rtl::EDatabaseError with the engine's reason.
    int ExecSQL(const QString& sql);
    // The same with :NAME markers bound from `params`.
    int ExecSQL(const QString& sql, const TParams& params);

    // Told the text of every statement run on this connection (never values).
    std::function<void(const QString& sql)> OnTrace;

    // For the queries of this connection; connects first.
    QSqlDatabase Database();
    void Trace(const QString& sql) const;
    bool IsSQLite() const;

private:
    QString qtDriver() const;
    void registerSQLiteFunctions();
    QString param(const char* name) const;

    QString m_driverName = QStringLiteral("SQLite");
    rtl::TStringList m_params;
    QString m_connectionName;
    bool m_connected = false;
};

} // namespace db

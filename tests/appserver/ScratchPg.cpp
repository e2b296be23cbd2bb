#include "ScratchPg.h"

#include "ServerProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace appsrv::testing {

namespace {

QSqlDatabase Admin(const QString& id, const QMap<QString, QString>& parts) {
    QSqlDatabase c = QSqlDatabase::contains(id) ? QSqlDatabase::database(id, false)
                                                : QSqlDatabase::addDatabase("QPSQL", id);
    c.setHostName(parts.value("host", "127.0.0.1"));
    c.setPort(parts.value("port", "5432").toInt());
    c.setUserName(parts.value("user"));
    c.setPassword(parts.value("password"));
    c.setDatabaseName(parts.value("dbname", "postgres"));
    c.open();
    return c;
}

} // namespace

ScratchPg::ScratchPg(const QString& conninfo, const QString& suffix) {
    for (const QString& pair : conninfo.split(' ', Qt::SkipEmptyParts)) {
        m_parts[pair.section('=', 0, 0)] = pair.section('=', 1);
    }
    m_name =
        QStringLiteral("vm_appserver_%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
    m_connection = "vm_admin_" + m_name;
    auto admin = Admin(m_connection, m_parts);
    QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + m_name);
    QSqlQuery create(admin);
    m_ok = create.exec("CREATE DATABASE " + m_name);
    if (!m_ok) {
        m_failure = "CREATE DATABASE " + m_name + ": " + admin.lastError().text() +
                    create.lastError().text();
    }
}

ScratchPg::~ScratchPg() {
    {
        auto admin = Admin(m_connection, m_parts);
        QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString ScratchPg::Conninfo() const {
    QStringList out;
    for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
        out << it.key() + "=" + (it.key() == "dbname" ? m_name : it.value());
    }
    if (!m_parts.contains("dbname")) {
        out << "dbname=" + m_name;
    }
    return out.join(' ');
}

bool ScratchPg::FillWithDemoData() const {
    QProcess dbgen;
    dbgen.start(BinFolder() + "/vnmzelbo-dbgen", {"--database", Conninfo()});
    return dbgen.waitForFinished(120000) && dbgen.exitCode() == 0;
}

} // namespace appsrv::testing

#include "ScratchPg.h"

#include "ServerProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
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
        parts_[pair.section('=', 0, 0)] = pair.section('=', 1);
    }
    name_ = QStringLiteral("vm_appserver_%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
    connection_ = "vm_admin_" + name_;
    auto admin = Admin(connection_, parts_);
    QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + name_);
    ok_ = QSqlQuery(admin).exec("CREATE DATABASE " + name_);
}

ScratchPg::~ScratchPg() {
    {
        auto admin = Admin(connection_, parts_);
        QSqlQuery(admin).exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    QSqlDatabase::removeDatabase(connection_);
}

QString ScratchPg::Conninfo() const {
    QStringList out;
    for (auto it = parts_.begin(); it != parts_.end(); ++it) {
        out << it.key() + "=" + (it.key() == "dbname" ? name_ : it.value());
    }
    if (!parts_.contains("dbname")) {
        out << "dbname=" + name_;
    }
    return out.join(' ');
}

bool ScratchPg::FillWithDemoData() const {
    QProcess dbgen;
    dbgen.start(BinFolder() + "/vnmzelbo-dbgen", {"--database", Conninfo()});
    return dbgen.waitForFinished(120000) && dbgen.exitCode() == 0;
}

} // namespace appsrv::testing

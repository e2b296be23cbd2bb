#pragma once
// A scratch PostgreSQL database made from VM_TEST_PG's connection settings
// for one test run, dropped at the end.

#include <QMap>
#include <QString>

namespace appsrv::testing {

class ScratchPg {
public:
    /// conninfo: "host=… port=… user=… [dbname=…]"; suffix tells several
    /// scratch databases of one test program apart.
    explicit ScratchPg(const QString& conninfo, const QString& suffix = QString());
    ~ScratchPg();
    ScratchPg(const ScratchPg&) = delete;
    ScratchPg& operator=(const ScratchPg&) = delete;

    bool Ok() const { return m_ok; }
    /// Why the database could not be made; empty when Ok().
    QString Failure() const { return m_failure; }
    /// The scratch database's connection settings, as the administrator.
    QString Conninfo() const;
    /// Creates the schema, its roles and the demo data as the administrator
    /// (vnmzelbo-dbgen); false when that failed.
    bool FillWithDemoData() const;

private:
    QMap<QString, QString> m_parts;
    QString m_name;
    QString m_connection;
    QString m_failure;
    bool m_ok = false;
};

} // namespace appsrv::testing

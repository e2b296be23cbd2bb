#pragma once
// The suite's remote client dataset: Open sends the command text (SQL lines,
// else CommandText; none: the provider's own statement), the parameter values
// by position with name, type and direction, and the selection criteria to
// the named provider of its remote server, and keeps all the answer's rows
// in memory. Persistent fields of a stored definition meet the answer's
// columns by name.

#include "db/ClientDataSet.h"
#include "remote/AppServerProxy.h"
#include "remote/SDCOMConnection.h" // the server link needs the whole class
#include "rtl/Classes.h"
#include "vcl/ComponentLink.h"

namespace remote {

class SClientDataSet : public db::TClientDataSet {
    VCL_COMPONENT(SClientDataSet, db::TClientDataSet)
public:
    explicit SClientDataSet(vcl::TComponent* owner = nullptr);
    ~SClientDataSet() override;

    TCustomRemoteServer* RemoteServer() const { return m_remoteServer; }
    void SetRemoteServer(TCustomRemoteServer* server);

    rtl::TStringList& SQL() { return m_sql; }
    const rtl::TStringList& SQL() const { return m_sql; }
    /// What Open sends: the SQL lines when there are any, else CommandText.
    QString StatementText() const;

    int Company() const { return m_company; }
    void SetCompany(int company) { m_company = company; }
    bool SAuditFields() const { return m_auditFields; }
    void SetSAuditFields(bool on) { m_auditFields = on; }

    /// The selection button's criteria and order, sent with the next opens.
    const std::vector<SelectionCondition>& Conditions() const { return m_conditions; }
    void SetConditions(std::vector<SelectionCondition> conditions);
    const QStringList& Order() const { return m_order; }
    void SetOrder(const QStringList& order) { m_order = order; }
    void ClearSelection();

    /// Provider requests this dataset has sent.
    int ProviderRequestCount() const { return m_requestCount; }

    /// The request Open would send now.
    ProviderRequest BuildRequest() const;

protected:
    void InternalOpen() override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    vcl::TComponentLink<TCustomRemoteServer> m_remoteServer{*this};
    rtl::TStringList m_sql;
    int m_company = 0;
    bool m_auditFields = false;
    std::vector<SelectionCondition> m_conditions;
    QStringList m_order;
    int m_requestCount = 0;
};

} // namespace remote

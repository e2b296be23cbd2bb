#pragma once
// The suite's connection to its application server. Connection kind "DCOM"
// (or, without a kind, a computer name) reaches the network server over
// HTTP at the computer name host[:port]; any other kind creates the
// in-process server from its class GUID and name, checked against the
// public key token when one is given.

#include "remote/AppServerProxy.h"
#include "remote/ServerChannel.h"
#include "vcl/Component.h"

#include <QString>

#include <memory>

namespace remote {

/// What the suite's shared services take as "a remote server".
class TCustomRemoteServer : public vcl::TComponent {
    VCL_COMPONENT(TCustomRemoteServer, vcl::TComponent)
public:
    explicit TCustomRemoteServer(vcl::TComponent* owner = nullptr) : vcl::TComponent(owner) {}
    /// The server object; opens the connection when needed.
    virtual AppServerProxy& AppServer() = 0;
};

class SDCOMConnection : public TCustomRemoteServer {
    VCL_COMPONENT(SDCOMConnection, TCustomRemoteServer)
public:
    explicit SDCOMConnection(vcl::TComponent* owner = nullptr);
    ~SDCOMConnection() override;

    QString ComputerName() const { return m_computerName; }
    void SetComputerName(const QString& name);
    /// The standard server identity.
    QString ServerGUID() const { return m_serverGuid; }
    void SetServerGUIDProperty(const QString& guid);
    QString ServerName() const { return m_serverName; }
    void SetServerNameProperty(const QString& name);
    /// The suite connection's own identity; when set it is the one created.
    void SetServerGUID(const QString& guid);
    void SetServerName(const QString& name);
    QString OwnServerGUID() const { return m_ownGuid; }
    QString OwnServerName() const { return m_ownName; }
    QString PublicKeyToken() const { return m_publicKeyToken; }
    void SetPublicKeyToken(const QString& token);

    /// "DCOM": network server; anything else non-empty: in-process server;
    /// empty: network when a computer name is set, else in-process.
    QString ConnectionKind() const { return m_kind; }
    void SetConnectionKind(const QString& kind);
    bool UsesNetwork() const;

    Timeouts RpcTimeouts() const { return m_timeouts; }
    void SetRpcTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }

    void Open();
    void Close();
    bool Connected() const { return m_server != nullptr; }
    void SetConnected(bool connected);

    AppServerProxy& AppServer() override;

    void Loaded() override;

private:
    void RequireClosed(const char* what) const;

    QString m_computerName;
    QString m_serverGuid;
    QString m_serverName;
    QString m_ownGuid;
    QString m_ownName;
    QString m_publicKeyToken;
    QString m_kind;
    Timeouts m_timeouts;
    bool m_streamedConnected = false;
    std::unique_ptr<AppServerProxy> m_server;
};

} // namespace remote

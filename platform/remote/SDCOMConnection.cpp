/*
 * Holds the link to the application server as one owned proxy, whose presence is what Connected
 * reports. Open picks an HTTP or an in-process channel from the settings and wraps it in the
 * proxy; AppServer does so on demand, and Close destroys it. Settings that identify the server can
 * change only while closed, except the computer name, whose change closes the link. While a
 * definition is loading, a request to connect is remembered and carried out in Loaded.
 */
#include "SDCOMConnection.h"

#include "rtl/Exceptions.h"
#include "vcl/Classes.h"

namespace remote {

// The default timeouts are read here once; a later change of the environment does not reach an
// existing connection.
SDCOMConnection::SDCOMConnection(vcl::TComponent* owner)
    : TCustomRemoteServer(owner), m_timeouts(DefaultTimeouts()) {}

SDCOMConnection::~SDCOMConnection() = default;

// Guards the setters whose values are read only in Open: changed on an open connection, they would
// no longer describe the server in use. It throws even when the new value equals the old one.
void SDCOMConnection::RequireClosed(const char* what) const {
    if (Connected()) {
        throw rtl::Exception(QStringLiteral("No se puede cambiar %1 de %2 con la conexión abierta.")
                                 .arg(QString::fromLatin1(what), Name()));
    }
}

void SDCOMConnection::SetComputerName(const QString& name) {
    // Setting the same name again keeps the connection. After a real change it stays closed until
    // Open or the next AppServer call.
    if (name != m_computerName) {
        Close(); // a new computer means a new server object
        m_computerName = name;
    }
}

void SDCOMConnection::SetServerGUIDProperty(const QString& guid) {
    RequireClosed("ServerGUID");
    m_serverGuid = guid;
}

void SDCOMConnection::SetServerNameProperty(const QString& name) {
    RequireClosed("ServerName");
    m_serverName = name;
}

void SDCOMConnection::SetServerGUID(const QString& guid) {
    RequireClosed("ServerGUID");
    m_ownGuid = guid;
}

void SDCOMConnection::SetServerName(const QString& name) {
    RequireClosed("ServerName");
    m_ownName = name;
}

void SDCOMConnection::SetPublicKeyToken(const QString& token) {
    RequireClosed("PublicKeyToken");
    m_publicKeyToken = token;
}

void SDCOMConnection::SetConnectionKind(const QString& kind) {
    RequireClosed("ConnectionKind");
    m_kind = kind;
}

bool SDCOMConnection::UsesNetwork() const {
    if (!m_kind.isEmpty()) {
        return m_kind == QLatin1String("DCOM"); // exact, as the shell compares it
    }
    // Without a kind, a name made only of blanks counts as none and selects the in-process server.
    return !m_computerName.trimmed().isEmpty();
}

void SDCOMConnection::Open() {
    if (Connected()) {
        return;
    }
    std::unique_ptr<ServerChannel> channel;
    if (UsesNetwork()) {
        // Reached with the kind "DCOM" and no usable name; without a kind, UsesNetwork has already
        // ruled this out.
        if (m_computerName.trimmed().isEmpty()) {
            throw rtl::Exception(
                QStringLiteral("%1: falta el nombre del equipo del servidor de aplicaciones.")
                    .arg(Name()));
        }
        // The channel takes its own copy of the timeouts, so new ones take effect at the next Open
        // after a Close.
        channel = MakeHttpChannel(m_computerName, m_timeouts);
    } else {
        // GUID and name fall back separately: with only an own GUID set, the server is created
        // from that GUID and the standard name.
        const QString guid = m_ownGuid.isEmpty() ? m_serverGuid : m_ownGuid;
        const QString name = m_ownName.isEmpty() ? m_serverName : m_ownName;
        channel = MakeInProcessChannel(guid, name, m_publicKeyToken);
    }
    // Assigned last, so a channel that cannot be made leaves the connection closed and Open can be
    // tried again.
    m_server = std::make_unique<AppServerProxy>(std::move(channel));
}

void SDCOMConnection::Close() {
    m_server.reset();
}

void SDCOMConnection::SetConnected(bool connected) {
    // Opening at once would depend on the order of the stored properties: a ServerGUID read after
    // Connected would find the connection open and throw in RequireClosed.
    if (IsLoading()) {
        m_streamedConnected = connected; // opened once the whole definition is read
        return;
    }
    connected ? Open() : Close();
}

void SDCOMConnection::Loaded() {
    TCustomRemoteServer::Loaded();
    if (m_streamedConnected) {
        // Cleared before opening, so a failed Open is not repeated by a further Loaded call.
        m_streamedConnected = false;
        Open();
    }
}

AppServerProxy& SDCOMConnection::AppServer() {
    // Does nothing when already connected. The reference returned is valid only until Close or a
    // change of computer name, so callers should fetch it anew rather than keep it.
    Open();
    return *m_server;
}

namespace {

const bool registered = [] {
    vcl::RegisterClass<SDCOMConnection>();
    vcl::RegisterProperty<SDCOMConnection>(
        "ComputerName",
        [](SDCOMConnection& c, const vcl::DefinitionValue& v) { c.SetComputerName(v.ToString()); });
    vcl::RegisterProperty<SDCOMConnection>("ServerGUID",
                                           [](SDCOMConnection& c, const vcl::DefinitionValue& v) {
                                               c.SetServerGUIDProperty(v.ToString());
                                           });
    vcl::RegisterProperty<SDCOMConnection>("ServerName",
                                           [](SDCOMConnection& c, const vcl::DefinitionValue& v) {
                                               c.SetServerNameProperty(v.ToString());
                                           });
    vcl::RegisterProperty<SDCOMConnection>("PublicKeyToken",
                                           [](SDCOMConnection& c, const vcl::DefinitionValue& v) {
                                               c.SetPublicKeyToken(v.ToString());
                                           });
    vcl::RegisterProperty<SDCOMConnection>("ConnectionKind",
                                           [](SDCOMConnection& c, const vcl::DefinitionValue& v) {
                                               c.SetConnectionKind(v.ToString());
                                           });
    vcl::RegisterProperty<SDCOMConnection>(
        "Connected",
        [](SDCOMConnection& c, const vcl::DefinitionValue& v) { c.SetConnected(v.ToBoolean()); });
    // Stored definitions may carry this property; it is registered as ignored because the class
    // has no setter for it.
    vcl::RegisterIgnoredProperty("SDCOMConnection", "LoginPrompt");
    return true;
}();

} // namespace

} // namespace remote

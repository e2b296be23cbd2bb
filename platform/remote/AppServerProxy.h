#pragma once
// The server object of a connection: late-bound remote method calls by name
// and provider requests, over whichever channel the connection opened. It
// keeps the session token that ProgramLogin answers and sends it with every
// later request; once a login has failed to give one, only Set_Appserver and
// ProgramLogin go out.

#include "db/FieldDefs.h"
#include "remote/ServerChannel.h"
#include "remote/VariantCodec.h"
#include "rtl/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace remote {

/// One parameter as the provider receives it: by position, with its name,
/// type name ("ftSmallint") and direction name ("ptInput").
struct ProviderParam {
    QString name;
    QString type;
    QString direction;
    rtl::Variant value;
};

/// A selection criterion in checked form: a column of the answer, an
/// operator of the protocol's fixed list, a value bound by the server.
struct SelectionCondition {
    QString field;
    QString op;
    rtl::Variant value;
};

struct ProviderRequest {
    QString provider;
    QString commandText;
    std::vector<ProviderParam> params;
    std::vector<SelectionCondition> conditions;
    QStringList order;
};

struct ProviderAnswer {
    db::TFieldDefs fields;
    std::vector<std::vector<rtl::Variant>> rows;
};

/// The body of a /provider request: the JSON text of its tree (members in
/// key order, as Json::dump writes them), written without the tree.
std::string ProviderRequestText(const ProviderRequest& request, const std::string& session);

class AppServerProxy {
public:
    explicit AppServerProxy(std::unique_ptr<ServerChannel> channel);
    ~AppServerProxy();

    /// Calls the remote method; every argument travels by reference and gets
    /// the server's value back. Failures raise the rtl exception of the
    /// server's class (EDatabaseError, EConvertError, else rtl::Exception).
    rtl::Variant Call(const QString& method, const std::vector<rtl::Variant*>& byRefArgs);
    ProviderAnswer Provider(const ProviderRequest& request);

    QString ServerDescription() const;
    QString SessionToken() const;

private:
    std::string Exchange(const std::string& path, const std::string& body, const QString& call);
    /// Raises without sending anything when a login was tried and gave no session.
    void RequireSession(const QString& call) const;
    rtl::Variant Login(const Json& request, const std::vector<rtl::Variant*>& byRefArgs);
    /// The result of an answer text, its by-reference values copied back.
    rtl::Variant Answered(const QString& method, const std::string& text,
                          const std::vector<rtl::Variant*>& byRefArgs);

    std::unique_ptr<ServerChannel> m_channel;
    mutable std::mutex m_mutex;
    std::string m_session;
    bool m_loginFailed = false;
};

} // namespace remote

/*
 * Sends remote method calls and provider requests as JSON over one channel and turns the answers
 * into variants, rows or exceptions. Call and Provider both pass the RequireSession gate, except
 * for the two calls made before a login. Call has its reply decoded by Answered, which also stores
 * a session token found in it, while Provider uses ReadProviderAnswer and checks the shape of the
 * rows itself. The mutex guards the token and the failed-login flag and is not held while a
 * request is under way.
 */
#include "AppServerProxy.h"

#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

namespace remote {

namespace {

// The class name in the answer picks the exception type, so callers can catch a database or
// conversion error as if it had been raised locally. An unknown or absent class becomes a plain
// rtl::Exception.
[[noreturn]] void RaiseServerError(const Json& error, const QString& server, const QString& call) {
    const std::string cls = error.value("class", std::string("Exception"));
    const QString message =
        QStringLiteral("Servidor de aplicaciones %1 (%2): %3")
            .arg(server, call, QString::fromStdString(error.value("message", std::string())));
    if (cls == "EDatabaseError") {
        throw rtl::EDatabaseError(message);
    }
    if (cls == "EConvertError") {
        throw rtl::EConvertError(message);
    }
    throw rtl::Exception(message);
}

// For answers that break the protocol, as opposed to errors the server reports itself.
[[noreturn]] void RaiseBroken(const QString& server, const QString& call, const QString& why) {
    throw rtl::Exception(
        QStringLiteral("Respuesta no válida del servidor de aplicaciones %1 (%2): %3")
            .arg(server, call, why));
}

// An entry that is not an object is skipped and so lowers Count(); rows that still carry a value
// for it then fail the width check in Provider. A type name that is not recognised keeps its
// column, as ftUnknown, so the positions of the others hold.
db::TFieldDefs FieldsFromWire(const Json& fields) {
    db::TFieldDefs defs;
    for (const Json& field : fields) {
        if (!field.is_object()) {
            continue;
        }
        db::TFieldDef def;
        def.Name = QString::fromStdString(field.value("name", std::string()));
        db::TFieldType type = db::ftUnknown;
        if (!db::FieldTypeFromName(QString::fromStdString(field.value("type", "")), type)) {
            type = db::ftUnknown;
        }
        def.DataType = type;
        def.Size = field.value("size", 0);
        def.Required = field.value("required", false);
        defs.Add(def);
    }
    return defs;
}

// The calls a client makes before it has a session; every other request
// needs the session that a successful ProgramLogin answers.
bool NeedsNoSession(const QString& method) {
    return method == QLatin1String("Set_Appserver") || method == QLatin1String("ProgramLogin");
}

} // namespace

AppServerProxy::AppServerProxy(std::unique_ptr<ServerChannel> channel)
    : m_channel(std::move(channel)) {}

AppServerProxy::~AppServerProxy() = default;

QString AppServerProxy::ServerDescription() const {
    return m_channel->Describe();
}

QString AppServerProxy::SessionToken() const {
    // Returns a copy made under the lock, since another thread may be storing a new token.
    std::lock_guard lock(m_mutex);
    return QString::fromStdString(m_session);
}

std::string AppServerProxy::Exchange(const std::string& path, const std::string& body,
                                     const QString& call) {
    return m_channel->Post(path, body, call);
}

// Without a session the server would refuse the request anyway; not sending
// it spares a client whose login failed (or whose server is gone) a wait for
// every later call, down to the exit notice when the module unloads.
void AppServerProxy::RequireSession(const QString& call) const {
    std::lock_guard lock(m_mutex);
    // Both conditions are needed. Before a login has been tried the flag is false and requests go
    // out with an empty token; after a failed one they stop here until a later ProgramLogin brings
    // a session.
    if (m_session.empty() && m_loginFailed) {
        throw rtl::Exception(QStringLiteral("No hay una sesión abierta con el servidor de "
                                            "aplicaciones %1 (%2): el inicio de sesión no "
                                            "se completó.")
                                 .arg(m_channel->Describe(), call));
    }
}

rtl::Variant AppServerProxy::Call(const QString& method,
                                  const std::vector<rtl::Variant*>& byRefArgs) {
    if (!NeedsNoSession(method)) {
        RequireSession(method);
    }
    Json args = Json::array();
    for (const rtl::Variant* arg : byRefArgs) {
        // A null pointer still takes its place in the list, as an "empty" value, so the arguments
        // after it keep their positions and the answer can be matched by index.
        args.push_back(arg ? VariantToWire(*arg) : Json{{"t", "empty"}});
    }
    const Json request = {{"session", SessionToken().toStdString()},
                          {"method", method.toStdString()},
                          {"args", args}};
    // The login takes its own path because its outcome, success or exception, must update
    // m_loginFailed.
    if (method == QLatin1String("ProgramLogin")) {
        return Login(request, byRefArgs);
    }
    return Answered(method, Exchange("/call", request.dump(), method), byRefArgs);
}

// A login that gives no session (refused, or the server not reached) leaves
// the client without one: what follows is not sent at all.
rtl::Variant AppServerProxy::Login(const Json& request,
                                   const std::vector<rtl::Variant*>& byRefArgs) {
    const QString method = QStringLiteral("ProgramLogin");
    try {
        rtl::Variant result =
            Answered(method, Exchange("/call", request.dump(), method), byRefArgs);
        // Locked only after Answered has returned: it takes the same mutex to store the token, and
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(m_mutex);
        m_loginFailed = m_session.empty();
        return result;
    } catch (...) {
        std::lock_guard lock(m_mutex);
        // The flag follows the token, not the exception. If a second login fails while an earlier
        // session is held, m_session is still set and requests keep going out.
        m_loginFailed = m_session.empty();
        throw;
    }
}

rtl::Variant AppServerProxy::Answered(const QString& method, const std::string& text,
                                      const std::vector<rtl::Variant*>& byRefArgs) {
    const QString server = ServerDescription();
    // With exceptions turned off, text that does not parse gives a discarded value, which is not
    // an object and so ends in the same error as valid JSON of another shape.
    Json answer = Json::parse(text, nullptr, false);
    if (!answer.is_object()) {
        RaiseBroken(server, method, QStringLiteral("no es JSON"));
    }
    if (answer.contains("error")) {
        RaiseServerError(answer["error"], server, method);
    }
    if (!answer.contains("result")) {
        RaiseBroken(server, method, QStringLiteral("falta el resultado"));
    }
    // The try starts after the server's own errors have been raised. An EConvertError reported by
    // the server therefore reaches the caller as it is, while one from decoding the answer is
    // reported as a broken answer.
    try {
        const rtl::Variant result = VariantFromWire(answer["result"]);
        // On a mutable Json, operator[] adds a null member when "args" is absent. That is no
        // array, so the caller's arguments stay as they were.
        const Json& outArgs = answer["args"];
        std::vector<rtl::Variant> copied;
        if (outArgs.is_array() && outArgs.size() == byRefArgs.size()) {
            // All values are decoded before the first is assigned. If the third of three fails to
            // convert, the caller's first two have not been changed.
            for (const Json& arg : outArgs) {
                copied.push_back(VariantFromWire(arg));
            }
            for (std::size_t i = 0; i < byRefArgs.size(); ++i) {
                if (byRefArgs[i]) {
                    *byRefArgs[i] = copied[i];
                }
            }
        }
        // Looked for in every successful answer, not just the login's. An answer without a string
        // here leaves the stored token alone.
        if (auto session = answer.find("session");
            session != answer.end() && session->is_string()) {
            std::lock_guard lock(m_mutex);
            m_session = session->get<std::string>();
        }
        return result;
    } catch (const rtl::EConvertError& e) {
        RaiseBroken(server, method, e.Message());
    }
}

// The request as the JSON text of its tree would be (members in key order),
// written straight: a report sends one for every row it prints.
std::string ProviderRequestText(const ProviderRequest& request, const std::string& session) {
    std::string out;
    // Room for the fixed parts plus one and a half bytes per character of the command: 200
    // characters reserve 256 + 300 = 556 bytes. It is an estimate, and the string still grows if
    // needed.
    out.reserve(256 + static_cast<std::size_t>(request.commandText.size()) * 3 / 2);
    // Rows come back in MessagePack: less to write and to read than text.
    out += R"({"answerEncoding":"msgpack","commandText":)";
    AppendJsonString(out, request.commandText.toStdString());
    out += R"(,"conditions":[)";
    for (std::size_t i = 0; i < request.conditions.size(); ++i) {
        const SelectionCondition& c = request.conditions[i];
        out += i ? R"(,{"field":)" : R"({"field":)";
        AppendJsonString(out, c.field.toStdString());
        out += R"(,"op":)";
        AppendJsonString(out, c.op.toStdString());
        out += R"(,"value":)";
        AppendWireText(out, c.value);
        out += '}';
    }
    out += R"(],"order":[)";
    for (qsizetype i = 0; i < request.order.size(); ++i) {
        if (i)
            out += ',';
        AppendJsonString(out, request.order[i].toStdString());
    }
    out += R"(],"params":[)";
    for (std::size_t i = 0; i < request.params.size(); ++i) {
        const ProviderParam& p = request.params[i];
        out += i ? R"(,{"direction":)" : R"({"direction":)";
        AppendJsonString(out, p.direction.toStdString());
        out += R"(,"name":)";
        AppendJsonString(out, p.name.toStdString());
        out += R"(,"type":)";
        AppendJsonString(out, p.type.toStdString());
        out += R"(,"value":)";
        AppendWireText(out, p.value);
        out += '}';
    }
    out += R"(],"provider":)";
    AppendJsonString(out, request.provider.toStdString());
    out += R"(,"session":)";
    AppendJsonString(out, session);
    out += '}';
    return out;
}

ProviderAnswer AppServerProxy::Provider(const ProviderRequest& request) {
    RequireSession(request.provider);
    std::string session;
    {
        // The token is copied in a scope of its own so that the lock is released before the
        // request is built and posted.
        std::lock_guard lock(m_mutex);
        session = m_session;
    }
    const std::string text =
        Exchange("/provider", ProviderRequestText(request, session), request.provider);
    ProviderAnswerText answer = ReadProviderAnswer(text);
    if (!answer.isObject) {
        RaiseBroken(ServerDescription(), request.provider, QStringLiteral("no es JSON"));
    }
    // The server's error is looked at before the fields and rows, which an error answer need not
    // have.
    if (answer.hasError) {
        if (!answer.error.is_object()) {
            RaiseBroken(ServerDescription(), request.provider,
                        QStringLiteral("el error no es un objeto"));
        }
        RaiseServerError(answer.error, ServerDescription(), request.provider);
    }
    if (!answer.fields.is_array() || !answer.rowsAreArray) {
        RaiseBroken(ServerDescription(), request.provider,
                    QStringLiteral("faltan los campos o las filas"));
    }
    ProviderAnswer out;
    out.fields = FieldsFromWire(answer.fields);
    if (!answer.problem.isEmpty()) {
        RaiseBroken(ServerDescription(), request.provider, answer.problem);
    }
    // Each row must match the field list in width, as values belong to fields by position. With
    // five fields, a single row of four values rejects the whole answer.
    for (const auto& row : answer.rows) {
        if (static_cast<int>(row.size()) != out.fields.Count()) {
            RaiseBroken(ServerDescription(), request.provider,
                        QStringLiteral("una fila no tiene tantos valores como campos"));
        }
    }
    out.rows = std::move(answer.rows);
    return out;
}

} // namespace remote

#include "ServerChannel.h"

#include "HttpConnection_p.h"
#include "rtl/Exceptions.h"
#include "rtl/Libraries.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <chrono>
#include <mutex>

namespace remote {

namespace {

constexpr int kDefaultPort = 8211;

// A kept-alive connection idle this long may be closed by the server at any
// moment (its keep-alive timeout); a request that must not be repeated goes
// out on a fresh connection instead.
constexpr auto kIdleBeforeFreshConnection = std::chrono::seconds(1);

// Provider requests run one read-only statement and DiviPol only looks up;
// repeating them after a lost answer changes nothing on the server.
bool RepeatableRequest(const std::string& path, const QString& call) {
    return path == "/provider" || (path == "/call" && call == QLatin1String("DiviPol"));
}

// Whether a failed request may go out once more on a new connection: a write
// failure means the server never got the whole request, so it ran nothing; a
// lost answer only when running it twice is harmless, and only when the
// connection was cut (a server that let the answer time out is not asked again).
bool MayRepeat(const http::Reply& reply, bool repeatable) {
    return reply.failure == http::Failure::Write ||
           (reply.failure == http::Failure::Read && repeatable && !reply.timedOut);
}

QString Seconds(std::chrono::milliseconds span) {
    return QString::number(static_cast<double>(span.count()) / 1000.0, 'g', 4);
}

/// What happened, in the user's words: refused, silent past the timeout, or cut.
QString Reason(const http::Reply& reply, std::chrono::milliseconds answerTimeout) {
    using http::Failure;
    if (reply.failure == Failure::Read && reply.timedOut) {
        return QStringLiteral("el servidor no respondió en %1 s").arg(Seconds(answerTimeout));
    }
    switch (reply.failure) {
    case Failure::Connection:
        return QStringLiteral("no hay conexión (¿está en marcha el servidor?)");
    case Failure::Read:
        return QStringLiteral("la conexión se cortó mientras se esperaba la respuesta");
    case Failure::Write:
        return QStringLiteral("no se pudo enviar la petición");
    case Failure::ConnectionTimeout:
        return QStringLiteral("se agotó el tiempo de conexión");
    case Failure::BadAnswer:
        return QStringLiteral("la respuesta no es HTTP válido");
    case Failure::Tls:
        return QStringLiteral("falló la conexión segura (TLS)");
    case Failure::None:
    case Failure::Other:
        break;
    }
    return QString::fromStdString(reply.detail);
}

/// A refusal of the transport itself (too large, too busy) still carries the
/// protocol's error object: its message is the one the user needs.
bool CarriesErrorObject(const std::string& body) {
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    return answer.is_object() && answer.contains("error") && answer["error"].is_object();
}

QString StatusMeaning(int status) {
    switch (status) {
    case 413:
        return QStringLiteral("la petición es demasiado grande");
    case 431:
        return QStringLiteral("la cabecera de la petición es demasiado grande");
    case 503:
        return QStringLiteral("el servidor está ocupado");
    default:
        return QString();
    }
}

/// Where an address points: "host[:port]", "http://host[:port]" or
/// "https://host[:port]", the host a name, an IPv4 or a bracketed IPv6 address.
struct Target {
    bool secure = false;
    std::string host;
    int port = kDefaultPort;
};

bool ParseTarget(const QString& address, Target& target) {
    QString rest = address.trimmed();
    const int schemeEnd = rest.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const QString scheme = rest.left(schemeEnd).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            return false;
        target.secure = scheme == QLatin1String("https");
        rest = rest.mid(schemeEnd + 3);
    }
    if (rest.endsWith('/'))
        rest.chop(1);
    QString host;
    if (rest.startsWith('[')) {
        const int close = rest.indexOf(']');
        if (close < 0)
            return false;
        host = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
    } else {
        const int colon = rest.indexOf(':');
        host = rest.left(colon);
        rest = colon < 0 ? QString() : rest.mid(colon);
    }
    if (host.isEmpty() || host.contains(QRegularExpression(QStringLiteral("[\\s/?#@\\[\\]]"))))
        return false;
    if (!rest.isEmpty()) {
        bool ok = false;
        const int port = rest.startsWith(':') ? rest.mid(1).toInt(&ok) : 0;
        if (!ok || port <= 0 || port > 65535)
            return false;
        target.port = port;
    }
    target.host = host.toStdString();
    return true;
}

/// https through the HTTP library.
class TlsExchange final : public http::Exchange {
public:
    TlsExchange(const Target& target, Timeouts timeouts)
        : m_client(std::make_unique<httplib::Client>(
              "https://" +
              (target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host) +
              ":" + std::to_string(target.port))),
          m_answerTimeout(timeouts.answerMs) {
        m_client->set_keep_alive(true);
        m_client->set_tcp_nodelay(true);
        m_client->set_connection_timeout(timeouts.connectMs / 1000,
                                         (timeouts.connectMs % 1000) * 1000);
        m_client->set_read_timeout(timeouts.answerMs / 1000, (timeouts.answerMs % 1000) * 1000);
        m_client->set_write_timeout(timeouts.answerMs / 1000, (timeouts.answerMs % 1000) * 1000);
        const QByteArray caFile = qgetenv("VM_TLS_CA_FILE");
        if (!caFile.isEmpty()) {
            m_client->set_ca_cert_path(caFile.constData());
        }
    }

    http::Reply Post(const std::string& path, const std::string& body,
                     std::string_view contentType) override {
        const auto sent = std::chrono::steady_clock::now();
        auto answer = m_client->Post(path, body.data(), body.size(), std::string(contentType));
        http::Reply reply;
        if (answer) {
            reply.status = answer->status;
            reply.body = std::move(answer->body);
            return reply;
        }
        reply.failure = FailureOf(answer.error());
        reply.timedOut = answer.error() == httplib::Error::Read &&
                         std::chrono::steady_clock::now() - sent >= m_answerTimeout;
        reply.detail = httplib::to_string(answer.error());
        return reply;
    }

    void Close() override { m_client->stop(); }

private:
    static http::Failure FailureOf(httplib::Error error) {
        switch (error) {
        case httplib::Error::Connection:
            return http::Failure::Connection;
        case httplib::Error::ConnectionTimeout:
            return http::Failure::ConnectionTimeout;
        case httplib::Error::Read:
            return http::Failure::Read;
        case httplib::Error::Write:
            return http::Failure::Write;
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLServerVerification:
            return http::Failure::Tls;
        default:
            return http::Failure::Other;
        }
    }

    std::unique_ptr<httplib::Client> m_client;
    std::chrono::milliseconds m_answerTimeout;
};

std::unique_ptr<http::Exchange> MakeExchange(const QString& address, Timeouts timeouts) {
    Target target;
    if (!ParseTarget(address, target)) {
        throw rtl::Exception(
            QStringLiteral("Dirección no válida del servidor de aplicaciones: %1").arg(address));
    }
    if (target.secure)
        return std::make_unique<TlsExchange>(target, timeouts);
    return std::make_unique<http::PlainConnection>(target.host, target.port, timeouts);
}

class HttpChannel final : public ServerChannel {
public:
    HttpChannel(const QString& address, Timeouts timeouts)
        : m_address(address), m_exchange(MakeExchange(address, timeouts)),
          m_answerTimeout(std::chrono::milliseconds(timeouts.answerMs)) {}

    std::string Post(const std::string& path, const std::string& body,
                     const QString& call) override {
        std::lock_guard lock(m_mutex);
        const bool repeatable = RepeatableRequest(path, call);
        if (!repeatable &&
            std::chrono::steady_clock::now() - m_lastUse > kIdleBeforeFreshConnection)
            m_exchange->Close(); // the request opens a new connection
        http::Reply answer = m_exchange->Post(path, body, "application/json");
        // The server closes a kept-alive connection when it has been idle for its
        // keep-alive timeout; a request sent just then finds it closed.
        if (answer.failure != http::Failure::None && MayRepeat(answer, repeatable)) {
            answer = m_exchange->Post(path, body, "application/json");
        }
        m_lastUse = std::chrono::steady_clock::now();
        if (answer.failure != http::Failure::None) {
            throw rtl::Exception(
                QStringLiteral("No se pudo conectar con el servidor de aplicaciones %1 (%2): %3")
                    .arg(m_address, call, Reason(answer, m_answerTimeout)));
        }
        if (answer.status != 200 && !CarriesErrorObject(answer.body)) {
            const QString meaning = StatusMeaning(answer.status);
            throw rtl::Exception(
                QStringLiteral(
                    "El servidor de aplicaciones %1 respondió con el estado HTTP %2 (%3)%4")
                    .arg(m_address)
                    .arg(answer.status)
                    .arg(call, meaning.isEmpty() ? QString() : QStringLiteral(": ") + meaning));
        }
        return std::move(answer.body);
    }

    QString Describe() const override { return m_address; }

private:
    QString m_address;
    std::mutex m_mutex;
    std::unique_ptr<http::Exchange> m_exchange;
    std::chrono::milliseconds m_answerTimeout;
    std::chrono::steady_clock::time_point m_lastUse;
};

// The C interface of the server library (docs/protocol.md).
struct ServerLibrary {
    using Create = void* (*)(const char*, const char*);
    using Token = const char* (*)(void*);
    using Request = char* (*)(void*, const char*, const char*);
    using SizedRequest = char* (*)(void*, const char*, const char*, size_t*);
    using FreeText = void (*)(char*);
    using Destroy = void (*)(void*);

    Create create = nullptr;
    Token token = nullptr;
    Request request = nullptr;
    SizedRequest sizedRequest = nullptr; // answers that may hold zero bytes
    FreeText freeText = nullptr;
    Destroy destroy = nullptr;
};

/// Loaded once and kept: server objects live in it until the process ends.
const ServerLibrary& LoadServerLibrary() {
    static std::mutex mutex;
    static ServerLibrary library;
    std::lock_guard lock(mutex);
    if (library.create) {
        return library;
    }
    rtl::HMODULE module = rtl::LoadLibrary(QStringLiteral("vappserver.dll"));
    if (!module) {
        throw rtl::Exception(
            QStringLiteral("No se pudo cargar el servidor de aplicaciones local (vappserver): %1")
                .arg(rtl::GetLastLibraryError()));
    }
    ServerLibrary loaded;
    loaded.create =
        reinterpret_cast<ServerLibrary::Create>(rtl::GetProcAddress(module, "vm_server_create"));
    loaded.token = reinterpret_cast<ServerLibrary::Token>(
        rtl::GetProcAddress(module, "vm_server_public_key_token"));
    loaded.request =
        reinterpret_cast<ServerLibrary::Request>(rtl::GetProcAddress(module, "vm_server_request"));
    loaded.sizedRequest = reinterpret_cast<ServerLibrary::SizedRequest>(
        rtl::GetProcAddress(module, "vm_server_request_sized"));
    loaded.freeText = reinterpret_cast<ServerLibrary::FreeText>(
        rtl::GetProcAddress(module, "vm_server_free_text"));
    loaded.destroy =
        reinterpret_cast<ServerLibrary::Destroy>(rtl::GetProcAddress(module, "vm_server_destroy"));
    if (!loaded.create || !loaded.token || !loaded.request || !loaded.freeText || !loaded.destroy) {
        throw rtl::Exception(QStringLiteral(
            "La biblioteca del servidor de aplicaciones local (vappserver) está incompleta."));
    }
    library = loaded;
    return library;
}

class InProcessChannel final : public ServerChannel {
public:
    InProcessChannel(const QString& guid, const QString& name, const QString& expectedToken)
        : m_library(LoadServerLibrary()), m_name(name) {
        m_server = m_library.create(guid.toUtf8().constData(), name.toUtf8().constData());
        if (!m_server) {
            throw rtl::Exception(
                QStringLiteral("El servidor de aplicaciones %1 %2 no está registrado.")
                    .arg(name, guid));
        }
        const QString token = QString::fromUtf8(m_library.token(m_server));
        if (!expectedToken.isEmpty() &&
            token.compare(expectedToken.trimmed(), Qt::CaseInsensitive) != 0) {
            m_library.destroy(m_server);
            m_server = nullptr;
            throw rtl::Exception(QStringLiteral("El servidor de aplicaciones %1 no tiene la firma "
                                                "esperada: su clave pública es %2 y no %3.")
                                     .arg(name, token, expectedToken));
        }
    }

    ~InProcessChannel() override {
        if (m_server) {
            m_library.destroy(m_server);
        }
    }

    std::string Post(const std::string& path, const std::string& body, const QString&) override {
        size_t size = 0;
        char* answer = m_library.sizedRequest
                           ? m_library.sizedRequest(m_server, path.c_str(), body.c_str(), &size)
                           : m_library.request(m_server, path.c_str(), body.c_str());
        if (!answer) {
            return {};
        }
        std::string text = m_library.sizedRequest ? std::string(answer, size) : std::string(answer);
        m_library.freeText(answer);
        return text;
    }

    QString Describe() const override { return m_name + QStringLiteral(" (local)"); }

private:
    const ServerLibrary& m_library;
    QString m_name;
    void* m_server = nullptr;
};

} // namespace

Timeouts DefaultTimeouts() {
    Timeouts timeouts;
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VM_RPC_TIMEOUT_MS", &ok);
    if (ok && ms > 0) {
        timeouts.connectMs = ms;
        timeouts.answerMs = ms;
    }
    return timeouts;
}

std::unique_ptr<ServerChannel> MakeHttpChannel(const QString& address, Timeouts timeouts) {
    return std::make_unique<HttpChannel>(address, timeouts);
}

std::unique_ptr<ServerChannel> MakeInProcessChannel(const QString& classGuid,
                                                    const QString& className,
                                                    const QString& expectedToken) {
    return std::make_unique<InProcessChannel>(classGuid, className, expectedToken);
}

} // namespace remote

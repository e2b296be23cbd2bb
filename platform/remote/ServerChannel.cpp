#include "ServerChannel.h"

#include "rtl/Exceptions.h"
#include "rtl/Libraries.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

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
    // Both parts matter for "/call": the path alone says nothing about what runs, so any call
    // other than DiviPol counts as not repeatable. A new call belongs here only if running it
    // twice does no harm.
    return path == "/provider" || (path == "/call" && call == QLatin1String("DiviPol"));
}

// Whether a failed request may go out once more on a new connection: a write
// failure means the server never got the whole request, so it ran nothing; a
// lost answer only when running it twice is harmless, and only when the
// connection was cut (a server that let the answer time out is not asked again).
bool MayRepeat(httplib::Error error, bool repeatable, bool timedOut) {
    // Other errors, such as a refused connection or a connection timeout, are not retried. A read
    // error after 200 ms with a 30000 ms limit is retried for "/provider", but not for a call that
    // may change data.
    return error == httplib::Error::Write ||
           (error == httplib::Error::Read && repeatable && !timedOut);
}

QString Seconds(std::chrono::milliseconds span) {
    return QString::number(static_cast<double>(span.count()) / 1000.0, 'g', 4);
}

/// What happened, in the user's words: refused, silent past the timeout, or cut.
QString Reason(httplib::Error error, bool timedOut, std::chrono::milliseconds answerTimeout) {
    if (error == httplib::Error::Read && timedOut) {
        return QStringLiteral("el servidor no respondió en %1 s").arg(Seconds(answerTimeout));
    }
    switch (error) {
    case httplib::Error::Connection:
        return QStringLiteral("no hay conexión (¿está en marcha el servidor?)");
    case httplib::Error::Read:
        return QStringLiteral("la conexión se cortó mientras se esperaba la respuesta");
    case httplib::Error::Write:
        return QStringLiteral("no se pudo enviar la petición");
    case httplib::Error::ConnectionTimeout:
        return QStringLiteral("se agotó el tiempo de conexión");
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLServerVerification:
        return QStringLiteral("falló la conexión segura (TLS)");
    default:
        return QString::fromStdString(httplib::to_string(error));
    }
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

class HttpChannel final : public ServerChannel {
public:
    HttpChannel(const QString& address, Timeouts timeouts)
        : m_address(address), m_answerTimeout(std::chrono::milliseconds(timeouts.answerMs)) {
        QString target = address.trimmed();
        if (!target.contains(QStringLiteral("://"))) {
            target = QStringLiteral("http://") + target;
        }
        const QString hostPart = target.section(QStringLiteral("://"), 1);
        if (!hostPart.contains(':')) {
            target += QStringLiteral(":%1").arg(kDefaultPort);
        }
        m_client = std::make_unique<httplib::Client>(target.toStdString());
        if (!m_client->is_valid()) {
            throw rtl::Exception(
                QStringLiteral("Dirección no válida del servidor de aplicaciones: %1")
                    .arg(address));
        }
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

    std::string Post(const std::string& path, const std::string& body,
                     const QString& call) override {
        std::lock_guard lock(m_mutex);
        const bool repeatable = RepeatableRequest(path, call);
        if (!repeatable &&
            std::chrono::steady_clock::now() - m_lastUse > kIdleBeforeFreshConnection)
            m_client->stop(); // closes the idle connection; the request opens a new one
        auto sent = std::chrono::steady_clock::now();
        auto answer = m_client->Post(path, body, "application/json");
        bool timedOut = TimedOut(sent);
        // The server closes a kept-alive connection when it has been idle for its
        // keep-alive timeout; a request sent just then finds it closed.
        if (!answer && MayRepeat(answer.error(), repeatable, timedOut)) {
            sent = std::chrono::steady_clock::now();
            answer = m_client->Post(path, body, "application/json");
            timedOut = TimedOut(sent);
        }
        m_lastUse = std::chrono::steady_clock::now();
        if (!answer) {
            throw rtl::Exception(
                QStringLiteral("No se pudo conectar con el servidor de aplicaciones %1 (%2): %3")
                    .arg(m_address, call, Reason(answer.error(), timedOut, m_answerTimeout)));
        }
        if (answer->status != 200 && !CarriesErrorObject(answer->body)) {
            const QString meaning = StatusMeaning(answer->status);
            throw rtl::Exception(
                QStringLiteral(
                    "El servidor de aplicaciones %1 respondió con el estado HTTP %2 (%3)%4")
                    .arg(m_address)
                    .arg(answer->status)
                    .arg(call, meaning.isEmpty() ? QString() : QStringLiteral(": ") + meaning));
        }
        return answer->body;
    }

    QString Describe() const override { return m_address; }

private:
    bool TimedOut(std::chrono::steady_clock::time_point sent) const {
        return std::chrono::steady_clock::now() - sent >= m_answerTimeout;
    }

    QString m_address;
    std::mutex m_mutex;
    std::unique_ptr<httplib::Client> m_client;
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
    // One variable sets both limits: "1500" gives 1500 ms to connect and 1500 ms to answer. Unset,
    // non-numeric, zero or negative values leave the defaults of Timeouts.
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
    // Loads the library on first use and throws when the server cannot be created or its token
    // differs, so a channel that is returned has a live server object.
    return std::make_unique<InProcessChannel>(classGuid, className, expectedToken);
}

} // namespace remote

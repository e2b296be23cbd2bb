#include "RemoteForwarder.h"

#include "WireValues.h"

#include <httplib.h>

#include <charconv>
#include <chrono>

namespace appsrv {

namespace {

// Provider requests run one read-only statement and DiviPol only looks up:
// repeating them after a lost answer changes nothing on the server.
bool Repeatable(const std::string& path, const std::string& body) {
    if (path == "/provider")
        return true;
    const Json request = Json::parse(body, nullptr, false);
    return request.is_object() && request.value("method", Json()) == "DiviPol";
}

// A write failure means the server never got the whole request; a lost answer
// may be asked again only when running the request twice is harmless and the
// connection was cut (a server that let the answer time out is not asked again).
bool MayRepeat(httplib::Error error, const std::string& path, const std::string& body,
               bool timedOut) {
    return error == httplib::Error::Write ||
           (error == httplib::Error::Read && !timedOut && Repeatable(path, body));
}

} // namespace

bool SplitHostPort(const std::string& address, std::string& host, int& port, int defaultPort) {
    host = address;
    port = defaultPort;
    const auto colon = address.rfind(':');
    if (colon != std::string::npos) {
        host = address.substr(0, colon);
        const std::string portText = address.substr(colon + 1);
        int value = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (ec != std::errc() || end != portText.data() + portText.size() || value < 0 ||
            value > 65535) {
            return false;
        }
        port = value;
    }
    if (host.empty()) {
        return false;
    }
    for (char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                        c == '_' || c == '[' || c == ']' || c == ':';
        if (!ok) {
            return false;
        }
    }
    return true;
}

RemoteForwarder::RemoteForwarder(const std::string& address, int timeoutMs)
    : m_address(address), m_answerTimeout(std::chrono::milliseconds(timeoutMs)) {
    std::string host;
    int port = 0;
    SplitHostPort(address, host, port, 8211);
    m_client = std::make_unique<httplib::Client>(host, port);
    m_client->set_keep_alive(true);
    m_client->set_tcp_nodelay(true);
    const time_t sec = timeoutMs / 1000;
    const time_t usec = (timeoutMs % 1000) * 1000;
    m_client->set_connection_timeout(sec, usec);
    m_client->set_read_timeout(sec, usec);
    m_client->set_write_timeout(sec, usec);
}

RemoteForwarder::~RemoteForwarder() = default;

std::string RemoteForwarder::Post(const std::string& path, const std::string& body) {
    std::lock_guard lock(m_mutex);
    const auto sent = std::chrono::steady_clock::now();
    auto answer = m_client->Post(path, body, "application/json");
    // The other server closes a kept-alive connection after its keep-alive
    // timeout; a request sent just then finds it closed.
    if (!answer && MayRepeat(answer.error(), path, body,
                             std::chrono::steady_clock::now() - sent >= m_answerTimeout))
        answer = m_client->Post(path, body, "application/json");
    if (!answer || answer->status != 200) {
        const std::string reason = answer ? "respuesta HTTP " + std::to_string(answer->status)
                                          : httplib::to_string(answer.error());
        Json error = {{"error",
                       {{"class", "Exception"},
                        {"message", "No se pudo conectar con el servidor de aplicaciones " +
                                        m_address + ": " + reason}}}};
        return error.dump();
    }
    return answer->body;
}

} // namespace appsrv

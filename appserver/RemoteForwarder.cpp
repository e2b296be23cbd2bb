#include "RemoteForwarder.h"

#include "WireValues.h"

#include <httplib.h>

#include <charconv>

namespace appsrv {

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

RemoteForwarder::RemoteForwarder(const std::string& address, int timeoutMs) : address_(address) {
    std::string host;
    int port = 0;
    SplitHostPort(address, host, port, 8211);
    client_ = std::make_unique<httplib::Client>(host, port);
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
    const time_t sec = timeoutMs / 1000;
    const time_t usec = (timeoutMs % 1000) * 1000;
    client_->set_connection_timeout(sec, usec);
    client_->set_read_timeout(sec, usec);
    client_->set_write_timeout(sec, usec);
}

RemoteForwarder::~RemoteForwarder() = default;

std::string RemoteForwarder::Post(const std::string& path, const std::string& body) {
    std::lock_guard lock(mutex_);
    auto answer = client_->Post(path, body, "application/json");
    if (!answer || answer->status != 200) {
        const std::string reason = answer ? "respuesta HTTP " + std::to_string(answer->status)
                                          : httplib::to_string(answer.error());
        Json error = {{"error",
                       {{"class", "Exception"},
                        {"message", "No se pudo conectar con el servidor de aplicaciones " +
                                        address_ + ": " + reason}}}};
        return error.dump();
    }
    return answer->body;
}

} // namespace appsrv

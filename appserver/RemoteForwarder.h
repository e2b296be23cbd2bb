#pragma once
// Passes requests on to another application server over HTTP (Set_Appserver
// with "host:port"). Transport failures come back as protocol error objects.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Client;
}

namespace appsrv {

class RemoteForwarder {
public:
    /// address: "host" or "host:port" (default port 8211).
    explicit RemoteForwarder(const std::string& address, int timeoutMs);
    ~RemoteForwarder();

    std::string Post(const std::string& path, const std::string& body);
    const std::string& Address() const { return m_address; }

private:
    std::string m_address;
    std::chrono::steady_clock::duration m_answerTimeout;
    std::mutex m_mutex; // one keep-alive connection, used by one request at a time
    std::unique_ptr<httplib::Client> m_client;
};

/// Splits "host[:port]"; false when the text is not of that form.
bool SplitHostPort(const std::string& address, std::string& host, int& port, int defaultPort);

} // namespace appsrv

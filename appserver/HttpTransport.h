#pragma once
// The application server over HTTP: POST /call and POST /provider with JSON
// bodies, plain or TLS, one thread per connection (cpp-httplib's pool).

#include <functional>
#include <memory>
#include <string>

namespace appsrv {

class AppServer;

struct ListenOptions {
    std::string host = "127.0.0.1";
    int port = 8211;
    std::string tlsCert; // both set: HTTPS
    std::string tlsKey;
    int keepAliveSeconds = 5; // an idle client connection is closed after this
    // Requests served on one kept-alive connection before the server closes it
    // (announced in the answer, so the client reconnects cleanly).
    int keepAliveMaxCount = 100000;
    // Worker threads; a client holds one while its connection is kept alive,
    // so a report run does not leave later clients waiting past their timeout.
    int workerThreads = 0; // 0: twice the processors, at least 32
    std::function<void(const std::string&)> log;
};

class HttpTransport {
public:
    HttpTransport(AppServer& server, ListenOptions options);
    ~HttpTransport();

    /// Binds the socket; false with a reason when it cannot.
    bool Bind(std::string& reason);
    /// Serves until Stop (from any thread).
    void Serve();
    void Stop();
    int Port() const { return port_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace appsrv

#pragma once
// The application server over HTTP: POST /call and POST /provider with JSON
// bodies, plain or TLS, event-driven (libmicrohttpd on epoll).
//
// I/O threads watch every connection and take a request only once it has
// arrived whole, so an idle kept-alive connection or a client that sends
// slowly costs a socket and a little memory, never a thread. A request of a
// kind known to be quick runs in the I/O thread itself (a hand-over to
// another thread costs two wake-ups, more than the request); any other runs
// in the worker pool while its connection is suspended, so a long statement
// never holds up the other connections of the same I/O thread.
// Limits: connections in total and per client address, header size (431),
// body size for every transfer encoding (413), a deadline for a request to
// arrive whole and one for an idle kept-alive connection, and a bounded
// queue of requests waiting for a worker (503). Each refusal carries the
// protocol's error object with a Spanish message.

#include <functional>
#include <memory>
#include <string>

namespace appsrv {

class AppServer;

struct ListenOptions {
    std::string host = "127.0.0.1";
    int port = 8211;
    std::string tlsCert; // both set: HTTPS (PEM files)
    std::string tlsKey;
    int keepAliveSeconds = 5; // an idle client connection is closed after this
    // Requests served on one kept-alive connection before the server closes it
    // (announced in the answer, so the client reconnects cleanly).
    int keepAliveMaxCount = 100000;
    // A request (its first line, headers and body) must arrive whole within
    // this time; a client answer that stalls this long is cut too.
    int requestTimeoutSeconds = 30;
    int ioThreads = 0; // 0: one per processor, 4 to 32
    // After an answer on a kept-alive connection its I/O thread stays awake
    // this long for the client's next request (0: it goes to sleep at once).
    int nextRequestWaitMicroseconds = 1000;
    int workerThreads = 0; // 0: twice the processors, at least 32
    int maxQueuedRequests = 4096;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 1024; // 0: no limit per address
    int maxHeaderBytes = 32 * 1024;
    long long maxBodyBytes = 16LL * 1024 * 1024;
    std::function<void(const std::string&)> log;
};

class HttpTransport {
public:
    HttpTransport(AppServer& server, ListenOptions options);
    ~HttpTransport();

    /// Starts listening; false with a reason when it cannot.
    bool Bind(std::string& reason);
    /// Serves until Stop (from any thread).
    void Serve();
    /// Finishes the requests being run, then closes every connection.
    void Stop();
    int Port() const { return m_port; }

    struct Impl; // reached by the library's callbacks, defined in the .cpp only

private:
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};

} // namespace appsrv

#pragma once
// A server socket on 127.0.0.1 at a free port whose own thread hands every
// accepted connection to a handler, one after the other: the peer for tests
// that need a server behaving as the real one never does (silent, cutting the
// connection, answering from a script).

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace remote::testing {

class LoopbackListener {
public:
    /// Gets each accepted connection; it closes it or keeps it for later.
    using Handler = std::function<void(int connection)>;
    static constexpr int kUntilStop = -1;

    explicit LoopbackListener(Handler handler);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    /// "127.0.0.1:<port>", as the client is given a server.
    QString Address() const;
    /// Stops accepting and waits for the handler to return; afterwards no
    /// handler runs. The destructor does the same.
    void Stop();
    /// True once Stop began: handlers that wait on a connection give up.
    bool Stopping() const { return m_stop; }
    /// Waits up to timeoutMs (kUntilStop: without limit) for data on the
    /// connection, in short steps so that Stop is noticed; false on timeout
    /// or stop.
    bool WaitReadable(int connection, int timeoutMs) const;

private:
    void Serve();

    Handler m_handler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace remote::testing

#pragma once
// Internals of the HTTP transport: the worker pool that runs whole requests
// off the I/O threads, and the watch that cuts connections whose request
// does not arrive in time or that sit idle too long.

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace appsrv::http {

using Clock = std::chrono::steady_clock;

/// A fixed set of threads taking jobs from a bounded queue. Every job runs;
/// after Stop the jobs still queued run with stopping=true, so each can
/// answer quickly instead of being lost.
class WorkerPool {
public:
    using Job = std::function<void(bool stopping)>;

    WorkerPool(std::size_t threads, std::size_t maxQueued);
    ~WorkerPool();

    /// false when the queue is full or the pool is stopping.
    bool Submit(Job job);
    /// Runs what is queued (as stopping) and joins the threads.
    void Stop();

private:
    void Run();

    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

/// What one connection is doing, as the watch sees it.
enum class Phase : int {
    Receiving, // a request is arriving: cut when it takes too long
    Working,   // a worker runs it: never cut
    Answering, // the answer is going out: the library's inactivity timeout applies
    Idle,      // kept alive between requests: cut after the keep-alive time
};

struct ConnectionState {
    int fd = -1;
    sockaddr_storage peer{};
    socklen_t peerLength = 0;
    std::string address; // printable client address for the log
    std::atomic<Phase> phase{Phase::Receiving};
    std::atomic<std::int64_t> since{0}; // Clock ticks of the phase's start
    unsigned requests = 0;              // touched by the connection's I/O thread only

    void Enter(Phase next);
};

/// Cuts overdue connections by shutting their socket down: the library then
/// sees the end of the stream and closes the connection in its own thread.
class ConnectionWatch {
public:
    ConnectionWatch(std::chrono::seconds requestTimeout, std::chrono::seconds keepAlive,
                    std::function<void(const std::string&)> log);
    ~ConnectionWatch();

    void Add(ConnectionState* state);
    void Remove(ConnectionState* state);
    void Stop();

private:
    void Run();
    void CutOverdue(Clock::time_point now);
    static bool StillSamePeer(const ConnectionState& state);

    std::chrono::seconds requestTimeout_;
    std::chrono::seconds keepAlive_;
    std::function<void(const std::string&)> log_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::unordered_set<ConnectionState*> connections_;
    std::thread thread_;
};

} // namespace appsrv::http

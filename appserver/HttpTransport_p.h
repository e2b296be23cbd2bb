#pragma once
// Internals of the HTTP transport: the worker pool that runs whole requests
// off the I/O threads, the watch that cuts connections whose request does not
// arrive in time or that sit idle too long, and the short wait for a kept-alive
// client's next request.

#include "rtl/AwakeWait.h"

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace appsrv::http {

using Clock = std::chrono::steady_clock;

/// A fixed set of threads taking jobs from a bounded queue. Every job runs;
/// after Stop the jobs still queued run with stopping=true, so each can
/// answer quickly instead of being lost.
///
/// A job goes to the worker that became idle last: each worker keeps its own
/// database connection and its prepared statements, so a quiet server keeps
/// answering from the same warm worker instead of rotating through cold ones.
class WorkerPool {
public:
    using Job = std::function<void(bool stopping)>;

    WorkerPool(std::size_t threads, std::size_t maxQueued);
    ~WorkerPool();

    /// false when the queue is full or the pool is stopping. An urgent job
    /// goes before the queued ones (a login must not wait behind statements).
    bool Submit(Job job, bool urgent = false);
    /// Runs what is queued (as stopping) and joins the threads.
    void Stop();

private:
    struct Worker {
        std::condition_variable wake;
        Job job;
    };
    void Run(Worker& self);

    std::size_t m_maxQueued;
    std::mutex m_mutex;
    std::deque<Job> m_urgent; // taken first
    std::deque<Job> m_queue;
    std::vector<Worker*> m_idle; // the last one idled on top
    bool m_stopping = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::thread> m_threads;
};

/// The members of a request that say what it will do, read from its text
/// without parsing it (raw: escapes are left as they are).
struct RequestShape {
    std::string_view method;
    std::string_view provider;
    std::string_view commandText;
};
RequestShape ShapeOf(std::string_view body);

/// Which requests are known to be quick. A quick request runs in the I/O
/// thread that read it (no hand-over, no thread wake-ups); any other one runs
/// in the worker pool while its connection is suspended, so it holds up no
/// other connection. A statement is unknown until a worker has run it; it is
/// quick once a worker ran it within kQuickRun, slow again as soon as one run
/// in an I/O thread took longer than kSlowRun.
class RequestCosts {
public:
    static constexpr auto kQuickRun = std::chrono::milliseconds(2);
    static constexpr auto kSlowRun = std::chrono::milliseconds(10);

    /// The key of a request's kind; 0 for requests that always go to a worker
    /// (logins hash a password on purpose, writes may wait for locks).
    static std::uint64_t KeyOf(std::string_view path, std::string_view body);
    bool Quick(std::uint64_t key);
    void RanInWorker(std::uint64_t key, Clock::duration took);
    void RanInline(std::uint64_t key, Clock::duration took);

private:
    static constexpr std::size_t kMaxKinds = 10000;
    std::mutex m_mutex;
    std::unordered_map<std::uint64_t, bool> m_quick;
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
    // The event set of the connection's I/O thread: readable while anything
    // else waits for that thread (another connection, a resumed request, a
    // new client, the stop).
    int threadEvents = -1;
    sockaddr_storage peer{};
    socklen_t peerLength = 0;
    std::string address; // printable client address for the log
    std::atomic<Phase> phase{Phase::Receiving};
    std::atomic<std::int64_t> since{0}; // Clock ticks of the phase's start
    // Touched by the connection's I/O thread only:
    unsigned requests = 0;
    Clock::time_point answeredAt{}; // the last answer went out
    rtl::AwakeWait nextRequest;     // for the next request after an answer

    void Enter(Phase next);
};

/// After an answer on a kept-alive connection its I/O thread stays awake a
/// moment for the same client's next request before it goes back to sleep
/// (rtl::AwakeWait says why and when it is not worth it). A client that sends
/// its requests back to back, as a report asking two statements per row does,
/// then finds the thread running. The wait gives way at once when anything
/// else needs the thread: data on another of its connections (the library may
/// already know of it, so its event set alone would not tell), a resumed
/// request, a new client, the stop. A thread serving more than
/// kMaxConnections connections does not wait at all (it has no pause to
/// fill), and at most `maxWaiting` threads wait at once, so a busy server does
/// not spend its processors on it. A connection's I/O thread is known by its
/// event set; without one, nothing is waited for.
class NextRequestWait {
public:
    static constexpr std::size_t kMaxConnections = 8;

    NextRequestWait(std::chrono::microseconds limit, unsigned maxWaiting);

    /// A new connection.
    void Begin(ConnectionState& connection);
    /// The connection ends.
    void End(ConnectionState& connection);
    /// Its answer went out.
    void AfterAnswer(ConnectionState& connection);
    /// Its next request begins.
    void RequestBegins(ConnectionState& connection) const;

private:
    bool TakeTurn();
    /// The other connections of its thread, readable once they have data;
    /// false when the thread serves too many to wait.
    bool OthersOnItsThread(const ConnectionState& connection, std::vector<pollfd>& out) const;

    std::chrono::microseconds m_limit;
    unsigned m_maxWaiting;
    std::atomic<unsigned> m_waiting{0};
    mutable std::mutex m_mutex;
    // The connections of each I/O thread, by its event set.
    std::unordered_map<int, std::vector<ConnectionState*>> m_byThread;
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

    std::chrono::seconds m_requestTimeout;
    std::chrono::seconds m_keepAlive;
    std::function<void(const std::string&)> m_log;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::unordered_set<ConnectionState*> m_connections;
    std::thread m_thread;
};

} // namespace appsrv::http

/*
 * Carries the application server over HTTP with libmicrohttpd. I/O threads collect a POST body and
 * answer it themselves when its kind of request has proved quick; otherwise a worker runs it while
 * the connection is suspended. An Exchange follows one request from its request line to its
 * completion, and a ConnectionState follows the socket across requests. A worker hands its result
 * back by setting the exchange's ready flag and resuming the connection, after which the library
 * calls the handler again to queue the answer. Beside them a watch thread cuts connections that
 * are slow to send or idle too long, and shutdown must stop the workers, then the daemon, then the
 * watch.
 */
#include "HttpTransport.h"
#include "HttpTransport_p.h"

#include "AppServer.h"

#include <microhttpd.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace appsrv {

namespace http {

WorkerPool::WorkerPool(std::size_t threads, std::size_t maxQueued) : m_maxQueued(maxQueued) {
    for (std::size_t i = 0; i < threads; ++i) {
        // Held by pointer, so the addresses given to the threads and kept in m_idle stay valid
        // while the vector grows.
        m_workers.push_back(std::make_unique<Worker>());
    }
    for (auto& worker : m_workers) {
        m_threads.emplace_back([this, w = worker.get()] { Run(*w); });
    }
}

WorkerPool::~WorkerPool() {
    Stop();
}

// False means the job was not taken and will never run, so the caller has to answer the request
// itself.
bool WorkerPool::Submit(Job job, bool urgent) {
    Worker* worker = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return false;
        }
        if (m_idle.empty()) {
            // Both queues share one limit, and running jobs do not count. With 2 busy workers and
            // a limit of 3, the sixth request is refused.
            if (m_urgent.size() + m_queue.size() >= m_maxQueued) {
                return false;
            }
            (urgent ? m_urgent : m_queue).push_back(std::move(job));
            return true;
        }
        worker = m_idle.back();
        // Taking the worker off the idle list under the lock reserves it, so a second Submit
        // cannot overwrite its job.
        m_idle.pop_back();
        worker->job = std::move(job);
    }
    // The job was stored under the lock and the worker waits with a predicate, so notifying after
    // the unlock loses nothing and spares the worker a wait for the mutex.
    worker->wake.notify_one();
    return true;
}

// Returns only when every queued job has been called, with its stopping argument true, and the
// running ones have ended.
void WorkerPool::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    for (auto& worker : m_workers) {
        worker->wake.notify_one();
    }
    for (auto& thread : m_threads) {
        thread.join();
    }
    // Makes a second call harmless: the destructor calls Stop again after a shutdown, and a thread
    // can be joined only once.
    m_threads.clear();
}

void WorkerPool::Run(Worker& self) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        Job job;
        // A job handed over directly comes first, since no other worker can see it. After it come
        // urgent jobs, then the rest; m_stopping is looked at only when nothing waits, so no
        // accepted job is dropped.
        if (self.job) {
            job = std::move(self.job);
            self.job = nullptr;
        } else if (!m_urgent.empty()) {
            job = std::move(m_urgent.front());
            m_urgent.pop_front();
        } else if (!m_queue.empty()) {
            job = std::move(m_queue.front());
            m_queue.pop_front();
        } else if (m_stopping) {
            return;
        } else {
            m_idle.push_back(&self);
            self.wake.wait(lock, [&] { return self.job != nullptr || m_stopping; });
            // Submit has already removed a worker that was given a job. One woken by the stop is
            // still listed and takes itself off.
            if (!self.job) {
                std::erase(m_idle, &self);
            }
            continue;
        }
        // Copied while the lock is held, because the job runs without it.
        const bool stopping = m_stopping;
        lock.unlock();
        job(stopping);
        lock.lock();
    }
}

namespace {

void SkipSpace(std::string_view text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
}

/// The contents of the string starting at `at` (a quote); `at` ends past it.
// A request's statement text runs to hundreds of characters: the quote is
// looked for with memchr, and escapes only between here and that quote.
std::string_view ReadString(std::string_view text, std::size_t& at) {
    const std::size_t start = ++at;
    for (;;) {
        const std::size_t quote = text.find('"', at);
        const std::size_t end = quote == std::string_view::npos ? text.size() : quote;
        // In the text a\"b" the first quote is at 2 and an escape at 1, so the search goes on from
        // 3 and finds the closing quote at 4. The contents keep their escapes as written.
        const std::size_t escape = text.substr(at, end - at).find('\\');
        if (escape == std::string_view::npos) {
            at = end;
            break;
        }
        at += escape + 2; // the escaped character, a quote maybe, is skipped
        if (at >= text.size()) {
            at = text.size();
            break;
        }
    }
    const std::string_view contents = text.substr(start, at - start);
    // Also done when the closing quote is missing, so `at` may end one past the size; callers must
    // test with < or >=, never for equality.
    ++at;
    return contents;
}

/// Moves `at` past one value of any kind.
void SkipValue(std::string_view text, std::size_t& at) {
    // Strings, objects and arrays are passed including their closing character. Numbers and
    // literals stop at the comma or bracket after them, which is left for the caller. Brackets
    // inside strings do not count, because ReadString passes over them.
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            ReadString(text, at);
            if (depth == 0) {
                return;
            }
            continue;
        }
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) {
                return;
            }
            if (--depth == 0) {
                ++at;
                return;
            }
        } else if (c == ',' && depth == 0) {
            return;
        }
        ++at;
    }
}

} // namespace

// A quick scan of the top-level fields without building a tree. It does not validate: on malformed
// text it returns what it has found so far, and the real parser in AppServer::Handle decides about
// the request.
RequestShape ShapeOf(std::string_view body) {
    RequestShape shape;
    std::size_t at = 0;
    SkipSpace(body, at);
    if (at >= body.size() || body[at] != '{') {
        return shape;
    }
    ++at;
    while (at < body.size()) {
        SkipSpace(body, at);
        if (at >= body.size() || body[at] != '"') {
            return shape;
        }
        const std::string_view key = ReadString(body, at);
        SkipSpace(body, at);
        if (at >= body.size() || body[at] != ':') {
            return shape;
        }
        ++at;
        SkipSpace(body, at);
        if (at < body.size() && body[at] == '"') {
            // Taken raw, so the same text with other escapes gives another key and is merely
            // measured separately. Of a repeated field the last one counts.
            const std::string_view value = ReadString(body, at);
            if (key == "method") {
                shape.method = value;
            } else if (key == "provider") {
                shape.provider = value;
            } else if (key == "commandText") {
                shape.commandText = value;
            }
        } else {
            // Passing over nested values whole keeps a "method" inside the arguments from being
            // taken for the request's own.
            SkipValue(body, at);
        }
        SkipSpace(body, at);
        if (at >= body.size() || body[at] != ',') {
            return shape;
        }
        ++at;
    }
    return shape;
}

std::uint64_t RequestCosts::KeyOf(std::string_view path, std::string_view body) {
    const RequestShape shape = ShapeOf(body);
    // Key 0 means "never run inline". Logins, EjecutarSQL and calls whose method was not found
    // therefore go to a worker, however fast an earlier one was.
    if (path == "/call" &&
        (shape.method.empty() || shape.method == "ProgramLogin" || shape.method == "EjecutarSQL")) {
        return 0;
    }
    if (path == "/provider" && shape.provider.empty()) {
        return 0;
    }
    const std::hash<std::string_view> hash;
    std::uint64_t key = hash(path);
    for (const std::string_view part : {shape.method, shape.provider, shape.commandText}) {
        // The multiplication binds tighter than the xor, so the position of each part matters: the
        // same text as method or as provider gives different keys. Overflow wraps, as it does for
        // unsigned types.
        key = key * 1099511628211ULL ^ hash(part);
    }
    // A real hash of 0 is moved to 1, because 0 is reserved for requests that are not learned.
    return key == 0 ? 1 : key;
}

bool RequestCosts::Quick(std::uint64_t key) {
    if (key == 0) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    const auto it = m_quick.find(key);
    // A kind not seen before is not quick, so its first run is measured in a worker, where a slow
    // one holds up no I/O thread.
    return it != m_quick.end() && it->second;
}

void RequestCosts::RanInWorker(std::uint64_t key, Clock::duration took) {
    if (key == 0) {
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_quick.size() >= kMaxKinds) {
        m_quick.clear(); // forget and learn again rather than grow
    }
    // The latest worker run alone decides; one within kQuickRun is enough to have the next request
    // of this kind run inline.
    m_quick[key] = took <= kQuickRun;
}

void RequestCosts::RanInline(std::uint64_t key, Clock::duration took) {
    // An inline run can only take the quick mark away. The kind earns it back through a worker run
    // within kQuickRun.
    if (took > kSlowRun) {
        std::lock_guard lock(m_mutex);
        m_quick[key] = false;
    }
}

void ConnectionState::Enter(Phase next) {
    // The start first: the watch reads the phase, then its start.
    since = Clock::now().time_since_epoch().count();
    // In the other order the watch could pair the new phase with the old start, for example
    // Receiving with the moment the connection went idle, and cut it at once.
    phase = next;
}

ConnectionWatch::ConnectionWatch(std::chrono::seconds requestTimeout,
                                 std::chrono::seconds keepAlive,
                                 std::function<void(const std::string&)> log)
    : m_requestTimeout(requestTimeout), m_keepAlive(keepAlive), m_log(std::move(log)) {
    // Started in the body, when the members that Run uses have been constructed.
    m_thread = std::thread([this] { Run(); });
}

ConnectionWatch::~ConnectionWatch() {
    Stop();
}

void ConnectionWatch::Add(ConnectionState* state) {
    std::lock_guard lock(m_mutex);
    m_connections.insert(state);
}

void ConnectionWatch::Remove(ConnectionState* state) {
    // CutOverdue runs under the same mutex, so once this returns the watch no longer touches the
    // state and the caller may delete it.
    std::lock_guard lock(m_mutex);
    m_connections.erase(state);
}

void ConnectionWatch::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Stop is called by the shutdown and again by the destructor; the second call finds nothing to
    // join.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ConnectionWatch::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // A cut may come about a quarter of a second late. A spurious wake-up only means an extra
        // check, and the wait holds the mutex again before CutOverdue runs.
        m_wake.wait_for(lock, std::chrono::milliseconds(250));
        if (!m_stopping) {
            CutOverdue(Clock::now());
        }
    }
}

// The library closes a socket only after telling us the connection ended, so
// a socket in the set is still its connection's; comparing the peer as well
// keeps a reused descriptor from ever being cut by mistake.
bool ConnectionWatch::StillSamePeer(const ConnectionState& state) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    // Fails when the socket is no longer connected; there is nothing left to cut then.
    if (getpeername(state.fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return false;
    }
    return length == state.peerLength && std::memcmp(&peer, &state.peer, length) == 0;
}

// Needs m_mutex held, as Run does. Connections in the Working or Answering phase are never overdue
// here, so a long statement is not cut by this watch.
void ConnectionWatch::CutOverdue(Clock::time_point now) {
    for (ConnectionState* state : m_connections) {
        const Phase phase = state->phase;
        const auto since = Clock::time_point(Clock::duration(state->since.load()));
        const bool overdue = (phase == Phase::Receiving && now - since > m_requestTimeout) ||
                             (phase == Phase::Idle && now - since > m_keepAlive);
        if (!overdue || state->fd < 0 || !StillSamePeer(*state)) {
            continue;
        }
        // Shuts the socket down but does not close it: the descriptor stays the library's, whose
        // thread notices the end and reports the connection closed. The -1 set next also keeps
        // NextRequestWait from polling it.
        shutdown(state->fd, SHUT_RDWR);
        state->fd = -1; // cut once
        // Only an unfinished request is worth a log line; an idle connection running out is
        // ordinary.
        if (phase == Phase::Receiving && m_log) {
            m_log("conexión de " + state->address + " cortada: la petición no llegó completa en " +
                  std::to_string(m_requestTimeout.count()) + " s");
        }
    }
}

NextRequestWait::NextRequestWait(std::chrono::microseconds limit, unsigned maxWaiting)
    : m_limit(limit), m_maxWaiting(maxWaiting) {}

void NextRequestWait::Begin(ConnectionState& connection) {
    connection.nextRequest = rtl::AwakeWait(m_limit);
    std::lock_guard lock(m_mutex);
    // Grouped by the epoll set of the serving I/O thread, so AfterAnswer can find the other
    // connections that a wait on that thread would hold up.
    m_byThread[connection.threadEvents].push_back(&connection);
}

void NextRequestWait::End(ConnectionState& connection) {
    std::lock_guard lock(m_mutex);
    const auto it = m_byThread.find(connection.threadEvents);
    if (it != m_byThread.end()) {
        std::erase(it->second, &connection);
        if (it->second.empty()) {
            // Dropping the empty group keeps no entry behind for an epoll set without connections.
            m_byThread.erase(it);
        }
    }
}

bool NextRequestWait::OthersOnItsThread(const ConnectionState& connection,
                                        std::vector<pollfd>& out) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_byThread.find(connection.threadEvents);
    // False means "do not wait": either the group is unknown or it is too large to be watched
    // along.
    if (it == m_byThread.end() || it->second.size() > kMaxConnections) {
        return false;
    }
    for (const ConnectionState* other : it->second) {
        // The same thread serves these connections and cannot do so while it waits, so their
        // sockets join the watched list.
        if (other != &connection && other->fd >= 0) {
            out.push_back({other->fd, POLLIN, 0});
        }
    }
    return true;
}

bool NextRequestWait::TakeTurn() {
    unsigned waiting = m_waiting.load(std::memory_order_relaxed);
    while (waiting < m_maxWaiting) {
        // A failed exchange reloads waiting, so the limit is tested again each round and cannot be
        // passed. Each true must be matched by the decrement in AfterAnswer.
        if (m_waiting.compare_exchange_weak(waiting, waiting + 1)) {
            return true;
        }
    }
    return false;
}

void NextRequestWait::AfterAnswer(ConnectionState& connection) {
    // Noted even when no wait follows, because RequestBegins measures from here how soon the
    // client came back.
    connection.answeredAt = Clock::now();
    if (connection.fd < 0 || connection.threadEvents < 0 || !connection.nextRequest.Worthwhile()) {
        return;
    }
    // Kept per thread so that its memory is reused from one answer to the next; assign discards
    // the previous contents.
    thread_local std::vector<pollfd> watched;
    watched.assign({{connection.fd, POLLIN, 0}, {connection.threadEvents, POLLIN, 0}});
    // TakeTurn must come last: if it succeeded and the other test then failed, the early return
    // would keep the turn for good.
    if (!OthersOnItsThread(connection, watched) || !TakeTurn()) {
        return;
    }
    connection.nextRequest.Wait(watched.data(), watched.size(), connection.answeredAt);
    m_waiting.fetch_sub(1, std::memory_order_relaxed);
}

void NextRequestWait::RequestBegins(ConnectionState& connection) const {
    // A default time point means that nothing has been answered on this connection yet, so there
    // is no interval to learn from.
    if (connection.answeredAt != Clock::time_point{}) {
        connection.nextRequest.CameBack(Clock::now() - connection.answeredAt);
    }
}

} // namespace http

namespace {

using http::Clock;
using http::ConnectionState;
using http::Phase;

std::size_t IoThreadCount(int configured) {
    if (configured > 0) {
        return static_cast<std::size_t>(configured);
    }
    // They also run the quick requests: about one per processor.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 4, 32);
}

// Threads that may wait awake for a client's next request at once.
unsigned WaitingThreadCount() {
    // 16 processors allow 4 waiting threads; fewer than 4, or an unknown number, still allow one.
    return std::max(1U, std::thread::hardware_concurrency() / 4);
}

/// HTTP/1.1 keeps a connection open unless the request says otherwise.
bool KeepsAlive(MHD_Connection* connection, const char* version) {
    // The result only decides whether waiting for a next request makes sense; closing the
    // connection is left to the library. HTTP/1.0 therefore counts as not kept open, whatever its
    // headers say.
    if (!version || std::strcmp(version, MHD_HTTP_VERSION_1_1) != 0) {
        return false;
    }
    const char* said =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONNECTION);
    if (!said) {
        return true;
    }
    std::string lower(said);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Searched within the text, since the header may list several options, as in "close, TE".
    return lower.find("close") == std::string::npos;
}

std::size_t WorkerCount(int configured) {
    if (configured > 0) {
        return static_cast<std::size_t>(configured);
    }
    // 8 processors give 32 workers, 24 give 48.
    return std::max<std::size_t>(32, 2 * std::thread::hardware_concurrency());
}

std::string ErrorText(const std::string& message) {
    return nlohmann::json{{"error", {{"class", "Exception"}, {"message", message}}}}.dump();
}

std::string TooLargeMessage(long long limit) {
    return "La petición al servidor de aplicaciones es demasiado grande: se admiten " +
           std::to_string(limit) + " bytes como máximo.";
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    // An empty file counts as unreadable, so an empty certificate or key already stops the start
    // with its own message.
    return !text.empty();
}

std::string PrintableAddress(const sockaddr* address) {
    // Stays "?" for a null address or another address family. The buffer is sized for IPv6, which
    // also fits IPv4.
    char text[INET6_ADDRSTRLEN] = "?";
    if (address && address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address && address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

/// The epoll set of the I/O thread serving the connection, or -1.
int ThreadEventsOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_DAEMON);
    const MHD_DaemonInfo* daemon =
        info ? MHD_get_daemon_info(info->daemon, MHD_DAEMON_INFO_EPOLL_FD) : nullptr;
    return daemon ? daemon->epoll_fd : -1;
}

ConnectionState* StateOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    // The pointer that OnConnection stored for this socket; it can be null, so users of
    // Exchange::state test it.
    return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
}

/// One request on its way through the server.
struct Exchange {
    // Belongs to the connection, not to the exchange: OnConnection creates and deletes it, and
    // many exchanges use it in turn.
    ConnectionState* state = nullptr;
    MHD_Connection* connection = nullptr;
    std::string path;
    bool headersSeen = false;
    bool submitted = false;
    bool tooLarge = false;
    std::string body;
    // Filled by the worker before it resumes the connection.
    int status = MHD_HTTP_OK;
    std::string answer;
    // Set last by the worker, so an I/O thread that reads true also sees the finished status and
    // answer.
    std::atomic<bool> ready{false};
    std::uint64_t kind = 0;  // RequestCosts key
    bool keepsAlive = false; // the connection stays open after the answer
    // Counts from the request line, so the logged time includes receiving the body and waiting for
    // a worker, unlike the durations given to RequestCosts.
    Clock::time_point start = Clock::now();
    // What its log line tells, written once the answer has gone out: the
    // client does not wait for the log.
    struct Ran {
        std::size_t bodyBytes = 0;
        std::size_t answerBytes = 0;
        long long ms = 0;
    };
    std::optional<Ran> ran;
};

/// The client address of the exchange's connection.
std::string PeerOf(const Exchange& exchange) {
    return exchange.state ? exchange.state->address : std::string();
}

} // namespace

struct HttpTransport::Impl {
    AppServer& server;
    ListenOptions options;
    MHD_Daemon* daemon = nullptr;
    std::unique_ptr<http::WorkerPool> workers;
    std::unique_ptr<http::ConnectionWatch> watch;
    http::RequestCosts costs;
    http::NextRequestWait nextRequest;
    // The library is given pointers into these two strings, so they have to live as long as the
    // daemon.
    std::string cert;
    std::string key;
    std::mutex stopMutex;
    std::condition_variable stopWake;
    bool stopRequested = false;
    std::once_flag shutDownOnce;

    Impl(AppServer& s, ListenOptions o)
        : server(s), options(std::move(o)),
          nextRequest(std::chrono::microseconds(std::max(0, options.nextRequestWaitMicroseconds)),
                      WaitingThreadCount()) {}

    void Log(const std::string& line) const {
        if (options.log) {
            options.log(line);
        }
    }

    MHD_Result Answer(MHD_Connection* connection, Exchange& exchange, int status,
                      std::string text) {
        // The text moves to the heap because it is sent after this function has returned; the
        // library frees it through the callback once the response is released.
        auto* owned = new std::string(std::move(text));
        MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
            owned->size(), owned->data(), [](void* p) { delete static_cast<std::string*>(p); },
            owned);
        if (!response) {
            // No response exists to call the callback, so the text is freed by hand. MHD_NO makes
            // the library close the connection.
            delete owned;
            return MHD_NO;
        }
        // Provider answers asked for in MessagePack open with a map; the rest is JSON.
        const bool packed =
            !owned->empty() && (static_cast<unsigned char>(owned->front()) & 0xF0) == 0x80;
        // A small MessagePack map starts with a byte from 0x80 to 0x8F, which the mask reduces to
        // 0x80; a JSON object starts with "{", 0x7B, which gives 0x70.
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                                packed ? "application/msgpack" : "application/json");
        if (exchange.state) {
            const unsigned limit = static_cast<unsigned>(std::max(1, options.keepAliveMaxCount));
            // With a limit of 100 the hundredth answer carries "close". Clearing keepsAlive then
            // spares the wait for a request that cannot come.
            if (++exchange.state->requests >= limit) {
                MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
                exchange.keepsAlive = false;
            }
            exchange.state->Enter(Phase::Answering);
        }
        const MHD_Result queued = MHD_queue_response(connection, status, response);
        // Gives up only this function's reference; a queued response lives on in the library until
        // it has been sent.
        MHD_destroy_response(response);
        return queued;
    }

    // Leaves exchange.ran empty, so LogExchange adds no second line for a request already logged
    // here.
    MHD_Result Refuse(MHD_Connection* connection, Exchange& exchange, int status,
                      const std::string& message) {
        Log("POST " + exchange.path + " de " + (exchange.state ? exchange.state->address : "?") +
            " rechazada (" + std::to_string(status) + "): " + message);
        return Answer(connection, exchange, status, ErrorText(message));
    }

    MHD_Result OnHeaders(MHD_Connection* connection, Exchange& exchange, const char* method,
                         const char* version) {
        exchange.keepsAlive = KeepsAlive(connection, version);
        if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0) {
            return Refuse(connection, exchange, MHD_HTTP_METHOD_NOT_ALLOWED,
                          "El servidor de aplicaciones solo atiende peticiones POST.");
        }
        if (exchange.path != "/call" && exchange.path != "/provider") {
            return Refuse(connection, exchange, MHD_HTTP_NOT_FOUND,
                          "Ruta desconocida del servidor de aplicaciones: " + exchange.path);
        }
        const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                         MHD_HTTP_HEADER_CONTENT_LENGTH);
        // A body somewhat over the limit is read and dropped, so a client that
        // writes it whole before reading still gets the refusal; one far over
        // it is refused at once and its connection closed unread.
        if (length && std::strtoll(length, nullptr, 10) / 4 > options.maxBodyBytes) {
            // With a limit of 1000 bytes, a declared length of 3000 gives 750 and goes on to be
            // dropped by OnBodyPiece, while 5000 gives 1250 and is refused here. Dividing the
            // length, rather than multiplying the limit, cannot overflow.
            return Refuse(connection, exchange, MHD_HTTP_CONTENT_TOO_LARGE,
                          TooLargeMessage(options.maxBodyBytes));
        }
        return MHD_YES;
    }

    // Body pieces of any transfer encoding (a chunked body has no length to
    // check up front): past the limit the rest is read and dropped, so the
    // memory stays bounded and the client still gets the refusal.
    void OnBodyPiece(Exchange& exchange, const char* data, std::size_t size) {
        if (exchange.tooLarge) {
            return;
        }
        // Tested before appending, so the stored body never exceeds the limit, however the pieces
        // are cut.
        if (static_cast<long long>(exchange.body.size() + size) > options.maxBodyBytes) {
            exchange.tooLarge = true;
            // Swapping with a temporary releases the memory, where clear would keep the capacity.
            std::string().swap(exchange.body);
            return;
        }
        exchange.body.append(data, size);
    }

    // A quick request is answered here and now; any other goes to the worker
    // pool while its connection is suspended.
    MHD_Result Run(MHD_Connection* connection, Exchange& exchange) {
        exchange.submitted = true;
        exchange.kind = http::RequestCosts::KeyOf(exchange.path, exchange.body);
        if (costs.Quick(exchange.kind)) {
            const auto start = Clock::now();
            // Runs on the I/O thread, whose other connections wait meanwhile; hence only for kinds
            // that have been measured as quick.
            exchange.answer = server.Handle(exchange.path, exchange.body, PeerOf(exchange));
            costs.RanInline(exchange.kind, Clock::now() - start);
            // Has to come before the body is released and the answer moved out, because it records
            // the sizes of both.
            NoteRan(exchange);
            std::string().swap(exchange.body);
            return Answer(connection, exchange, MHD_HTTP_OK, std::move(exchange.answer));
        }
        if (exchange.state) {
            // Leaves the Receiving phase, so the time spent in the queue and in the statement is
            // not held against the client by the watch.
            exchange.state->Enter(Phase::Working);
        }
        // Must precede Submit: a worker may finish and resume the connection before Submit even
        // returns, and a resume is valid only after the suspend.
        MHD_suspend_connection(connection);
        // Calls (the login above all) go before queued provider statements: a
        // user logging in waits for a worker, not for everybody's reports.
        const bool urgent = exchange.path == "/call";
        // The job holds the exchange by reference. That works because a suspended connection
        // cannot complete, so OnCompleted does not delete the exchange before the resume.
        if (!workers->Submit([this, &exchange](bool stopping) { Work(exchange, stopping); },
                             urgent)) {
            // The pool was full or stopping. The connection is already suspended, so the refusal
            // takes the worker's way: fill in the answer, set ready and resume.
            exchange.status = MHD_HTTP_SERVICE_UNAVAILABLE;
            exchange.answer = ErrorText(
                "El servidor de aplicaciones está ocupado: hay demasiadas peticiones en espera. "
                "Inténtelo de nuevo en unos segundos.");
            exchange.ready = true;
            MHD_resume_connection(connection);
        }
        return MHD_YES;
    }

    void Work(Exchange& exchange, bool stopping) {
        // The job was still queued when the pool stopped. It gets an answer without running,
        // because its suspended connection has to be resumed in any case.
        if (stopping) {
            exchange.status = MHD_HTTP_SERVICE_UNAVAILABLE;
            exchange.answer = ErrorText("El servidor de aplicaciones se está deteniendo.");
        } else {
            const auto start = Clock::now();
            exchange.answer = server.Handle(exchange.path, exchange.body, PeerOf(exchange));
            costs.RanInWorker(exchange.kind, Clock::now() - start);
            NoteRan(exchange);
        }
        std::string().swap(exchange.body);
        // Ready must be set before the resume, or the handler would find nothing to send. After
        // the resume an I/O thread may complete and delete the exchange, so nothing here may touch
        // it again.
        exchange.ready = true;
        MHD_resume_connection(exchange.connection);
    }

    static void NoteRan(Exchange& exchange) {
        exchange.ran = Exchange::Ran{
            exchange.body.size(), exchange.answer.size(),
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - exchange.start)
                .count()};
    }

    void LogExchange(const Exchange& exchange) const {
        if (!options.log || !exchange.ran) {
            return;
        }
        options.log("POST " + exchange.path + " de " +
                    (exchange.state ? exchange.state->address : std::string("?")) + " " +
                    std::to_string(exchange.ran->bodyBytes) + "B -> " +
                    std::to_string(exchange.ran->answerBytes) + "B " +
                    std::to_string(exchange.ran->ms) + "ms");
    }

    // The library calls this several times per request: once with the headers, once for each body
    // piece, once at the end with size 0, and again after a resume. The state in the exchange
    // tells these calls apart.
    MHD_Result OnRequest(MHD_Connection* connection, const char* url, const char* method,
                         const char* version, const char* data, std::size_t* size, void** context) {
        auto* exchange = static_cast<Exchange*>(*context);
        // Normally OnRequestLine has already supplied the exchange; it is created here only if the
        // context arrives empty.
        if (!exchange) {
            exchange = new Exchange;
            exchange->state = StateOf(connection);
            *context = exchange;
        }
        if (!exchange->headersSeen) {
            exchange->headersSeen = true;
            exchange->connection = connection;
            exchange->path = url ? url : "";
            return OnHeaders(connection, *exchange, method, version);
        }
        // Setting the size to 0 below tells the library that the whole piece was taken; bytes left
        // over would be offered again.
        if (*size > 0) {
            OnBodyPiece(*exchange, data, *size);
            *size = 0;
            return MHD_YES;
        }
        // Tested before submitted, since both are true once a worker has finished.
        if (exchange->ready) {
            return Answer(connection, *exchange, exchange->status, std::move(exchange->answer));
        }
        if (exchange->submitted) {
            return MHD_YES;
        }
        // Refused only now that the body has been read to its end, so a client that writes
        // everything first can still receive the message.
        if (exchange->tooLarge) {
            return Refuse(connection, *exchange, MHD_HTTP_CONTENT_TOO_LARGE,
                          TooLargeMessage(options.maxBodyBytes));
        }
        return Run(connection, *exchange);
    }

    void OnConnection(MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* state = new ConnectionState;
            if (const auto* info =
                    MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
                state->fd = info->connect_fd;
            }
            state->peerLength = sizeof state->peer;
            if (getpeername(state->fd, reinterpret_cast<sockaddr*>(&state->peer),
                            &state->peerLength) != 0) {
                // Without a known peer the connection is marked as having no socket, so neither
                // the watch nor the awake wait uses it.
                state->fd = -1;
            }
            state->address = PrintableAddress(reinterpret_cast<sockaddr*>(&state->peer));
            state->threadEvents = ThreadEventsOf(connection);
            nextRequest.Begin(*state);
            // The phase and its start are set before the watch learns of the connection, so it
            // never judges a state without a start time.
            state->Enter(Phase::Receiving);
            *socketContext = state;
            watch->Add(state);
        } else if (auto* state = static_cast<ConnectionState*>(*socketContext)) {
            // The watch and the wait list both hold this pointer, so both must let go of it before
            // the delete.
            watch->Remove(state);
            nextRequest.End(*state);
            delete state;
            *socketContext = nullptr;
        }
    }

    // The library passes the returned pointer to OnRequest as the request's context; OnCompleted
    // deletes it.
    void* OnRequestLine(MHD_Connection* connection) {
        auto* exchange = new Exchange;
        exchange->state = StateOf(connection);
        // A kept-alive connection's next request: from here it must arrive in
        // time (a new connection's first request is timed from the connect).
        if (exchange->state && exchange->state->phase == Phase::Idle) {
            exchange->state->Enter(Phase::Receiving);
            nextRequest.RequestBegins(*exchange->state);
        }
        return exchange;
    }

    void OnCompleted(void** context, MHD_RequestTerminationCode code) {
        auto* exchange = static_cast<Exchange*>(*context);
        if (exchange && exchange->state) {
            // From here the keep-alive time runs, until the next request line moves the phase back
            // to Receiving.
            exchange->state->Enter(Phase::Idle);
        }
        if (exchange) {
            LogExchange(*exchange);
            // The wait holds up this I/O thread, so it is tried only when a next request can
            // follow: the server ran this one, its answer went out completely and the connection
            // stays open.
            if (exchange->state && exchange->keepsAlive && exchange->ran &&
                code == MHD_REQUEST_TERMINATED_COMPLETED_OK) {
                nextRequest.AfterAnswer(*exchange->state);
            }
        }
        delete exchange;
        *context = nullptr;
    }

    bool Start(const sockaddr* address, bool ipv6, std::string& reason);
    void ShutDown();
};

namespace {

// This and the next three functions are plain callbacks for the C library; cls is the Impl pointer
// that Start registers with each of them.
MHD_Result AccessHandler(void* cls, MHD_Connection* connection, const char* url, const char* method,
                         const char* version, const char* data, std::size_t* size, void** context) {
    return static_cast<HttpTransport::Impl*>(cls)->OnRequest(connection, url, method, version, data,
                                                             size, context);
}

void ConnectionNotice(void* cls, MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
    static_cast<HttpTransport::Impl*>(cls)->OnConnection(connection, socketContext, code);
}

void* RequestLineNotice(void* cls, const char* /*uri*/, MHD_Connection* connection) {
    return static_cast<HttpTransport::Impl*>(cls)->OnRequestLine(connection);
}

void CompletedNotice(void* cls, MHD_Connection* /*connection*/, void** context,
                     MHD_RequestTerminationCode code) {
    static_cast<HttpTransport::Impl*>(cls)->OnCompleted(context, code);
}

MHD_OptionItem Option(MHD_OPTION option, intptr_t value, void* pointer = nullptr) {
    return MHD_OptionItem{option, value, pointer};
}

} // namespace

bool HttpTransport::Impl::Start(const sockaddr* address, bool ipv6, std::string& reason) {
    const auto& o = options;
    std::vector<MHD_OptionItem> items = {
        Option(MHD_OPTION_SOCK_ADDR, 0, const_cast<sockaddr*>(address)),
        Option(MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(IoThreadCount(o.ioThreads))),
        Option(MHD_OPTION_CONNECTION_LIMIT, std::max(1, o.maxConnections)),
        Option(MHD_OPTION_PER_IP_CONNECTION_LIMIT, std::max(0, o.maxConnectionsPerAddress)),
        Option(MHD_OPTION_CONNECTION_MEMORY_LIMIT, std::max(4096, o.maxHeaderBytes)),
        // The library's own inactivity limit: an answer nobody reads is cut.
        Option(MHD_OPTION_CONNECTION_TIMEOUT, std::max(1, o.requestTimeoutSeconds)),
        Option(MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024),
        Option(MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&ConnectionNotice), this),
        Option(MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&RequestLineNotice), this),
        Option(MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&CompletedNotice), this),
    };
    // Run relies on suspending connections, which the library permits only with this second flag.
    unsigned int flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
    if (ipv6) {
        flags |= MHD_USE_IPv6;
    }
    if (!o.tlsCert.empty() && !o.tlsKey.empty()) {
        if (!ReadWholeFile(o.tlsCert, cert) || !ReadWholeFile(o.tlsKey, key)) {
            reason = "no se pudieron cargar el certificado o la clave TLS";
            return false;
        }
        flags |= MHD_USE_TLS;
        items.push_back(Option(MHD_OPTION_HTTPS_MEM_CERT, 0, cert.data()));
        items.push_back(Option(MHD_OPTION_HTTPS_MEM_KEY, 0, key.data()));
    }
    // The array is read up to this marker, so it has to follow the optional TLS entries.
    items.push_back(Option(MHD_OPTION_END, 0));
    // The pool and the watch must exist before the daemon does: its threads may accept a
    // connection, and so use both, before MHD_start_daemon has returned.
    workers = std::make_unique<http::WorkerPool>(
        WorkerCount(o.workerThreads), static_cast<std::size_t>(std::max(1, o.maxQueuedRequests)));
    watch = std::make_unique<http::ConnectionWatch>(
        std::chrono::seconds(std::max(1, o.requestTimeoutSeconds)),
        std::chrono::seconds(std::max(1, o.keepAliveSeconds)), o.log);
    // The port argument is 0 because the address option already carries the port.
    daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &AccessHandler, this, MHD_OPTION_ARRAY,
                              items.data(), MHD_OPTION_END);
    if (!daemon) {
        reason = "no se pudo escuchar en " + o.host + ":" + std::to_string(o.port) +
                 (cert.empty() ? "" : " (o el certificado o la clave TLS no son válidos)");
        // Nothing will use them without a daemon; destroying them ends and joins their threads.
        workers.reset();
        watch.reset();
        return false;
    }
    return true;
}

void HttpTransport::Impl::ShutDown() {
    // Both Serve and the destructor come here, possibly one after the other; only the first call
    // does the work.
    std::call_once(shutDownOnce, [this] {
        // The statements being run finish and are answered; queued requests
        // are answered with a refusal; then every connection closes.
        if (workers) {
            // Comes first because it resumes every suspended connection, which the library
            // requires before its daemon is stopped.
            workers->Stop();
        }
        if (daemon) {
            MHD_stop_daemon(daemon);
            daemon = nullptr;
        }
        if (watch) {
            // Comes last because closing the connections still calls OnConnection, which removes
            // each of them from the watch.
            watch->Stop();
        }
    });
}

HttpTransport::HttpTransport(AppServer& server, ListenOptions options)
    : m_impl(std::make_unique<Impl>(server, std::move(options))) {}

HttpTransport::~HttpTransport() {
    m_impl->ShutDown();
}

bool HttpTransport::Bind(std::string& reason) {
    const auto& o = m_impl->options;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(o.port);
    // An empty host becomes a null name, which together with AI_PASSIVE means listening on all
    // local addresses.
    if (getaddrinfo(o.host.empty() ? nullptr : o.host.c_str(), service.c_str(), &hints, &found) !=
            0 ||
        !found) {
        reason = "no se pudo resolver la dirección de escucha " + o.host;
        return false;
    }
    // Only the first address found is used. Start needs it just during the call, so the list can
    // be freed right after.
    const bool started = m_impl->Start(found->ai_addr, found->ai_family == AF_INET6, reason);
    freeaddrinfo(found);
    if (!started) {
        return false;
    }
    // Read back from the daemon because a configured port of 0 lets the system choose one.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_impl->daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : 0;
    if (m_port <= 0) {
        reason = "no se pudo escuchar en " + o.host + ":" + std::to_string(o.port);
        return false;
    }
    return true;
}

void HttpTransport::Serve() {
    {
        std::unique_lock lock(m_impl->stopMutex);
        // Tests the flag as well, so a Stop that came before Serve is not lost and wake-ups
        // without a reason are ignored.
        m_impl->stopWake.wait(lock, [this] { return m_impl->stopRequested; });
    }
    // The shutdown runs on the thread that called Serve, which returns once all work has ended.
    m_impl->ShutDown();
}

// Only asks for the end and returns at once; Serve does the waiting and the shutting down.
void HttpTransport::Stop() {
    {
        std::lock_guard lock(m_impl->stopMutex);
        m_impl->stopRequested = true;
    }
    m_impl->stopWake.notify_all();
}

} // namespace appsrv

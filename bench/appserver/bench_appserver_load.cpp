// Load on the standalone server over loopback, on the one-company bench data:
//  1. N clients (default 200) at once, each logging in and then running the
//     report's statements (the entity selection, then per selection row the
//     count and the sums requests) for S seconds (default 30): failed logins,
//     errors, p50/p99 latency, requests per second, the server's peak memory;
//  2. the same while 500 idle sockets and 200 slow senders (one header line
//     every 2 s) stay open, with one more client logging in every second: its
//     slowest login;
//  3. one client's round trip of a small provider request (median of 5 runs).
//
//   bench_appserver_load [--database FILE.db] [--clients N] [--seconds S]
//                        [--idle N] [--slow N] [--server ARG]...
// A missing database file is generated first with vnmzelbo-dbgen --bench-one-company.

#include "DemoLogin.h"
#include "LoginRequest.h"
#include "ReportStatements.h"
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using appsrv::testing::BinFolder;
using appsrv::testing::LoginCall;
using appsrv::testing::LoginInput;
using appsrv::testing::ServerProcess;
using demo_login::DemoPassword;

struct Options {
    QString database = QStringLiteral("/tmp/vnmzelbo-bench-one-company.db");
    int clients = 200;
    int seconds = 30;
    int idle = 500;
    int slow = 200;
    QStringList serverArgs; // --server ARG, repeated: passed on to the server
};

std::string LoginBody() {
    return LoginCall(LoginInput("ADMIN", DemoPassword().toStdString())).dump();
}

// The connection is kept open, so later requests are timed without a new connect. TCP_NODELAY
// stops small writes from being held back, which would show up as latency. The read timeout turns
// a stalled answer into a failed request.
std::unique_ptr<httplib::Client> NewClient(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_connection_timeout(15, 0);
    client->set_read_timeout(60, 0);
    return client;
}

/// The session of a login, or "" when it failed.
std::string Login(httplib::Client& client) {
    auto answer = client.Post("/call", LoginBody(), "application/json");
    if (!answer || answer->status != 200) {
        return {};
    }
    return Json::parse(answer->body, nullptr, false).value("session", "");
}

std::string ProviderBody(const std::string& token, const std::string& provider,
                         const std::string& sql, Json params, Json order = Json::array()) {
    return Json{{"session", token},
                {"provider", provider},
                {"commandText", sql},
                {"params", std::move(params)},
                {"conditions", Json::array()},
                {"order", std::move(order)}}
        .dump();
}

Json Tagged(const char* tag, Json value) {
    return {{"t", tag}, {"v", std::move(value)}};
}

/// Everything the clients of one phase measured.
struct Tally {
    // Guards latencyMs and firstError. The counters are atomic instead, because clients raise them
    // while running and Phase polls loggedIn without the lock.
    std::mutex mutex;
    std::vector<double> latencyMs;
    std::atomic<long> requests{0};
    std::atomic<long> errors{0};
    std::atomic<long> failedLogins{0};
    std::atomic<int> loggedIn{0}; // logins answered, accepted or not
    std::string firstError;

    // Called by a client once, at its end: samples are gathered in a local vector first, so
    // waiting for the lock never enters the measured times. The error kept is from the first
    // client to report one, not necessarily the earliest in time.
    void Add(const std::vector<double>& mine, const std::string& error) {
        std::lock_guard lock(mutex);
        latencyMs.insert(latencyMs.end(), mine.begin(), mine.end());
        if (firstError.empty()) {
            firstError = error;
        }
    }
};

// Sorts the caller's vector in place and takes the element at the rounded-down rank: 200 samples
// at p = 0.99 give 0.99 * 199 = 197.01, so index 197. It takes no lock, so a Tally's samples may
// be passed only after its clients are joined.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

/// One client of the report: login, the selection, then count and sums
/// requests for its rows, round and round until the deadline.
void RunClient(int port, Clock::time_point deadline, unsigned seed, Tally& tally) {
    auto client = NewClient(port);
    const std::string token = Login(*client);
    // Counted before the token is looked at: if failures were left out, Phase would wait for them
    // until the deadline.
    ++tally.loggedIn;
    if (token.empty()) {
        ++tally.failedLogins;
        return;
    }
    std::vector<double> mine;
    std::string error;
    std::mt19937 random(seed);
    const Json start = Tagged("date", 45292.0); // 2024-01-01
    const Json end = Tagged("date", 45473.0);   // 2024-06-30
    const std::string selection =
        ProviderBody(token, "DtsPNmEntid", report_statements::kSelection, Json::array(),
                     Json::array({"COD_ENTI", "COD_PROV"}));
    Json rows = Json::array();
    // Records the time whether or not the request succeeds, and returns the body, or an empty
    // string after an error. Only this client's first error text is kept.
    auto timed = [&](const std::string& body) -> std::string {
        const auto sent = Clock::now();
        auto answer = client->Post("/provider", body, "application/json");
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        ++tally.requests;
        // The body is tested too, so that an error object sent with status 200 counts as an error.
        if (!answer || answer->status != 200 || answer->body.compare(0, 9, "{\"error\":") == 0) {
            ++tally.errors;
            if (error.empty()) {
                error = answer ? answer->body.substr(0, 300) : httplib::to_string(answer.error());
            }
            return {};
        }
        return answer->body;
    };
    for (long round = 0; Clock::now() < deadline; ++round) {
        if (round % 200 == 0) {
            const std::string text = timed(selection);
            const Json parsed = Json::parse(text, nullptr, false);
            // A failed selection gives an empty text, which does not parse to an object; rows from
            // an earlier selection then stay in use.
            if (parsed.is_object() && parsed.contains("rows")) {
                rows = parsed["rows"];
            }
        }
        // Without rows the rounds run straight on to the next multiple of 200, which asks for the
        // selection again. This also keeps the modulo below from dividing by zero.
        if (rows.empty()) {
            continue;
        }
        const Json& row = rows[random() % rows.size()];
        // Columns are taken by position, so 0, 4 and 3 must keep matching the column order of
        // kSelection.
        timed(
            ProviderBody(token, "DtsPCantEmple", report_statements::kRowsOfConcept,
                         report_statements::RowParams(row[0], row[4], row[3], start, end, false)));
        timed(ProviderBody(token, "DtsPNmPropa", report_statements::kSums,
                           report_statements::RowParams(row[0], row[4], row[3], start, end, true)));
    }
    tally.Add(mine, error);
}

// Returns a connected loopback socket that the caller must close, or -1. If socket fails, connect
// fails on its -1 and leaves the same way.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/// Idle sockets and slow senders kept open (reopened when the server cuts them).
class Nuisance {
public:
    // -1 marks a socket that is not open. The vectors are filled before the thread starts, and
    // until the join only that thread touches them, so they need no lock.
    Nuisance(int port, int idle, int slow) : m_port(port) {
        m_idle.assign(static_cast<std::size_t>(idle), -1);
        m_slow.assign(static_cast<std::size_t>(slow), -1);
        m_thread = std::thread([this] { Run(); });
    }
    ~Nuisance() {
        m_stop = true;
        // Joined before the sockets are closed, or the thread could still use or reopen
        // descriptors closed here.
        m_thread.join();
        for (int fd : m_idle) {
            close(fd);
        }
        for (int fd : m_slow) {
            close(fd);
        }
    }
    long Reopened() const { return m_reopened; }

private:
    // The first round opens everything and later ones replace what was cut. Rounds pause for 20 *
    // 100 ms = 2 s, in short steps so that the destructor need not wait out the whole pause.
    void Run() {
        for (int round = 0; !m_stop; ++round) {
            for (int& fd : m_idle) {
                if (fd < 0 || Closed(fd)) {
                    Reopen(fd, "");
                }
            }
            for (int& fd : m_slow) {
                const std::string line = "X-Slow-" + std::to_string(round) + ": 1\r\n";
                // The blank line that ends a header is never sent, so the request stays
                // incomplete. MSG_NOSIGNAL makes a send on a closed connection return an error
                // instead of ending the bench with SIGPIPE.
                if (fd < 0 || send(fd, line.data(), line.size(), MSG_NOSIGNAL) <= 0) {
                    Reopen(fd, "POST /call HTTP/1.1\r\nHost: 127.0.0.1\r\n");
                }
            }
            for (int i = 0; i < 20 && !m_stop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    // Peeks without waiting: 0 means the server ended the connection, while an open one with
    // nothing to read gives -1.
    static bool Closed(int fd) {
        char byte;
        return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }
    void Reopen(int& fd, const std::string& first) {
        // Only a socket that had been open is counted, so the first opening is left out. If the
        // connect then fails, fd stays -1 and the next round tries again.
        if (fd >= 0) {
            close(fd);
            ++m_reopened;
        }
        fd = Connect(m_port);
        if (fd >= 0 && !first.empty()) {
            send(fd, first.data(), first.size(), MSG_NOSIGNAL);
        }
    }

    int m_port;
    std::vector<int> m_idle;
    std::vector<int> m_slow;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_reopened{0};
    std::thread m_thread;
};

// The nuisance is created first and destroyed on return, so its sockets stay open through the
// whole measurement. This thread does the probing logins while the client threads work, and reads
// the samples only after joining them.
void Phase(const char* name, int port, const Options& options, ServerProcess& server,
           bool withNuisance) {
    std::unique_ptr<Nuisance> nuisance;
    if (withNuisance) {
        nuisance = std::make_unique<Nuisance>(port, options.idle, options.slow);
        std::this_thread::sleep_for(std::chrono::seconds(2)); // all of them open
    }
    Tally tally;
    const auto begin = Clock::now();
    const auto deadline = begin + std::chrono::seconds(options.seconds);
    std::vector<std::thread> clients;
    for (int i = 0; i < options.clients; ++i) {
        // The threads use tally by reference, so they must be joined before it goes out of scope.
        // Seeds differ, 1 for client 0 and 7920 for client 1, so that the clients do not all walk
        // the same rows.
        clients.emplace_back(
            [&, i] { RunClient(port, deadline, static_cast<unsigned>(i) * 7919u + 1, tally); });
    }
    // The clients' own logins all come at once; then one more user logs in
    // every second while they work.
    while (tally.loggedIn < options.clients && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Time until the last simultaneous login was answered, to about 10 ms, or until the deadline
    // if that came first.
    const double loginsMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    double slowestLoginMs = 0;
    long probeFailures = 0;
    while (Clock::now() + std::chrono::seconds(1) < deadline) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        auto client = NewClient(port);
        // httplib connects on the first request, so the time includes the connect. A failed login
        // counts towards the slowest as well.
        const auto sent = Clock::now();
        if (Login(*client).empty()) {
            ++probeFailures;
        }
        slowestLoginMs = std::max(
            slowestLoginMs, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    for (auto& client : clients) {
        client.join();
    }
    // Clients check the deadline only between rounds, so the real time is used: 62000 requests in
    // 31 s are reported as 2000 per second, although 30 s were planned.
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("[%s] %d clientes, %.1f s: %ld pedidos, %.0f pedidos/s, %ld inicios de sesión "
                "fallidos, %ld errores\n",
                name, options.clients, seconds, tally.requests.load(),
                static_cast<double>(tally.requests.load()) / seconds, tally.failedLogins.load(),
                tally.errors.load());
    std::printf("[%s] latencia p50 %.2f ms, p99 %.2f ms; los %d inicios de sesión a la vez: "
                "%.0f ms; uno más cada segundo: el más lento %.0f ms, %ld fallidos\n",
                name, Percentile(tally.latencyMs, 0.50), Percentile(tally.latencyMs, 0.99),
                options.clients, loginsMs, slowestLoginMs, probeFailures);
    if (nuisance) {
        std::printf("[%s] %d sockets inactivos y %d lentos abiertos; el servidor cortó %ld\n", name,
                    options.idle, options.slow, nuisance->Reopened());
    }
    if (!tally.firstError.empty()) {
        std::printf("[%s] primer error: %s\n", name, tally.firstError.c_str());
    }
    const long peakKb = server.PeakMemoryKb();
    // A negative reading is printed as -1 and not divided: -1 / 1024 is 0 in integers and would
    // pass for a measurement.
    std::printf("[%s] memoria máxima del servidor %ld MB\n", name, peakKb < 0 ? -1 : peakKb / 1024);
    std::fflush(stdout);
}

// Each of five runs gives the median of 3000 requests, and the median of those five is printed, so
// one disturbed run shifts it little.
void RoundTrip(int port) {
    auto client = NewClient(port);
    const std::string token = Login(*client);
    const Json param = {{"name", "PSM_COD_EMPR"},
                        {"type", "ftSmallint"},
                        {"direction", "ptInput"},
                        {"value", Tagged("i2", 1)}};
    const std::string body = ProviderBody(token, "DtsGnEmpre", "", Json::array({param}));
    std::vector<double> medians;
    for (int run = 0; run < 5; ++run) {
        std::vector<double> times;
        for (int i = 0; i < 3000; ++i) {
            const auto sent = Clock::now();
            client->Post("/provider", body, "application/json");
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
        medians.push_back(Percentile(times, 0.5));
    }
    std::printf("[ida y vuelta] pedido pequeño, un cliente: mediana %.3f ms (mejor de 5 "
                "tandas %.3f ms)\n",
                Percentile(medians, 0.5), *std::min_element(medians.begin(), medians.end()));
}

// Reads pairs of key and value. A last key without a value is dropped, an unknown key is skipped
// with its value, and toInt turns text that is no number into 0.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString key = QString::fromUtf8(argv[i]);
        const QString value = QString::fromUtf8(argv[i + 1]);
        if (key == "--database") {
            o.database = value;
        } else if (key == "--clients") {
            o.clients = value.toInt();
        } else if (key == "--seconds") {
            o.seconds = value.toInt();
        } else if (key == "--idle") {
            o.idle = value.toInt();
        } else if (key == "--slow") {
            o.slow = value.toInt();
        } else if (key == "--server") {
            o.serverArgs << value;
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Options options = Parse(argc, argv);
    if (!QFile::exists(options.database)) {
        std::printf("Generando datos de prueba en %s ...\n", qPrintable(options.database));
        QProcess gen;
        gen.start(BinFolder() + "/vnmzelbo-dbgen",
                  {"--database", "sqlite:" + options.database, "--bench-one-company"});
        // -1 lifts the default limit of 30 s, which a long generation could exceed. The wait also
        // returns false when the program could not be started.
        if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
            std::fprintf(stderr, "vnmzelbo-dbgen falló\n");
            return 1;
        }
    }
    ServerProcess server(QStringList{"--database", "sqlite:" + options.database} +
                         options.serverArgs);
    if (!server.Started()) {
        std::fprintf(stderr, "el servidor no arrancó: %s\n", qPrintable(server.Output()));
        return 1;
    }
    // Measured before the load phases, while the bench has no other clients running. Both phases
    // then use this same server process.
    RoundTrip(server.Port());
    Phase("carga", server.Port(), options, server, false);
    Phase("carga con sockets inactivos y lentos", server.Port(), options, server, true);
    return 0;
}

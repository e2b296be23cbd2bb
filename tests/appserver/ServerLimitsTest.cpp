// The standalone server under hostile and heavy use: bodies that nest deep,
// have too many elements or arrive chunked past the size limit, provider
// requests over their limits, slow senders, idle sockets, too many
// connections from one address, TLS, and two servers creating the embedded
// database at once. After each, a normal login is answered.

#include "DemoLogin.h"
#include "LoginRequest.h"
#include "ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace appsrv::testing {
namespace {

using Json = nlohmann::json;
using demo_login::DemoPassword;
using wire::Str;

std::string LoginBody() {
    return LoginCall(LoginInput("ADMIN", DemoPassword().toStdString())).dump();
}

/// A raw loopback socket, for what a well-behaved client never sends.
class RawSocket {
public:
    explicit RawSocket(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawSocket() { close(m_fd); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Connected() const { return m_connected; }
    bool Send(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    /// Everything until the server closes or `ms` pass without data.
    std::string ReadUntilClosed(int ms) {
        std::string got;
        char buffer[65536];
        for (;;) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (poll(&waiting, 1, ms) <= 0) {
                return got;
            }
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                m_closedByServer = true;
                return got;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }
    bool ClosedByServer() const { return m_closedByServer; }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_closedByServer = false;
};

/// Logs ADMIN in on a new connection; the time it took in ms, or -1.
qint64 TimedLogin(int port, std::string* failure = nullptr) {
    QElapsedTimer timer;
    timer.start();
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    client.set_connection_timeout(5, 0);
    auto answer = client.Post("/call", LoginBody(), "application/json");
    if (!answer || answer->status != 200) {
        if (failure) {
            *failure = answer ? "HTTP " + std::to_string(answer->status) + " " + answer->body
                              : httplib::to_string(answer.error());
        }
        return -1;
    }
    const Json parsed = Json::parse(answer->body, nullptr, false);
    if (!parsed.is_object() || parsed.value("session", "").size() != 32) {
        if (failure) {
            *failure = answer->body;
        }
        return -1;
    }
    return timer.elapsed();
}

/// One server with short deadlines and few workers for the whole file.
struct LimitsServer {
    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> server;
    LimitsServer() {
        server = std::make_unique<ServerProcess>(
            QStringList{"--database", "sqlite:" + dir.filePath("limits.db"), "--demo-data",
                        "--request-timeout", "2", "--keep-alive", "2", "--workers", "2"});
    }
};

LimitsServer& Shared() {
    static LimitsServer* shared = new LimitsServer; // lives until the process ends
    return *shared;
}

class Limits : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Shared().server->Started()) << Shared().server->Output().toStdString();
        port = Shared().server->Port();
    }
    void ExpectLoginAnswered() {
        std::string failure;
        EXPECT_GE(TimedLogin(port, &failure), 0) << failure;
    }
    int port = 0;
};

struct HostileBody {
    const char* name;
    const char* path;
    std::string body;
    const char* refusal; // part of the Spanish message
};

std::string ProviderWith(const Json& change) {
    Json request = {
        {"session", ""},           {"provider", "DtsPNmEntid"},   {"commandText", ""},
        {"params", Json::array()}, {"conditions", Json::array()}, {"order", Json::array()}};
    request.update(change);
    return request.dump();
}

std::vector<HostileBody> HostileBodies() {
    Json manyParams = Json::array();
    for (int i = 0; i < 1500; ++i) {
        manyParams.push_back({{"name", "P" + std::to_string(i)},
                              {"type", "ftInteger"},
                              {"direction", "ptInput"},
                              {"value", {{"t", "i4"}, {"v", i}}}});
    }
    std::string markers = "SELECT COD_ENTI FROM NM_ENTID WHERE COD_ENTI IN (";
    for (int i = 0; i < 5000; ++i) {
        markers += (i ? ",:P" : ":P") + std::to_string(i);
    }
    markers += ")";
    const Json bigValue = {{"name", "P"},
                           {"type", "ftString"},
                           {"direction", "ptInput"},
                           {"value", Str(std::string(2 * 1024 * 1024, 'x'))}};
    return {
        {"DeepBrackets", "/call", std::string(200000, '[') + std::string(200000, ']'),
         "anida más de 64 niveles"},
        {"DeepObjects", "/provider", std::string(100000, '{') + "\"a\":1",
         "anida más de 64 niveles"},
        {"ManyElements", "/call", "[" + std::string(150000 * 2, ',') + "]", "elementos"},
        {"TooManyParameters", "/provider", ProviderWith({{"params", manyParams}}), "parámetros"},
        {"TooManyMarkers", "/provider", ProviderWith({{"commandText", markers}}), "parámetros"},
        {"LongStatement", "/provider",
         ProviderWith({{"commandText", "SELECT 1 " + std::string(300 * 1024, ' ')}}), "pasa de"},
        {"LargeValue", "/provider", ProviderWith({{"params", {bigValue}}}), "Un valor"},
        {"OverTheBodyLimit", "/call", std::string(17 * 1024 * 1024, ' '), "demasiado grande"},
    };
}

TEST_F(Limits, HostileBodiesAreRefusedAndTheServerGoesOn) {
    for (const HostileBody& hostile : HostileBodies()) {
        SCOPED_TRACE(hostile.name);
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(20, 0);
        auto answer = client.Post(hostile.path, hostile.body, "application/json");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error());
        const Json parsed = Json::parse(answer->body, nullptr, false);
        ASSERT_TRUE(parsed.is_object() && parsed.contains("error")) << answer->body;
        EXPECT_NE(parsed["error"].value("message", "").find(hostile.refusal), std::string::npos)
            << answer->body;
        ExpectLoginAnswered();
    }
}

TEST_F(Limits, AChunkedBodyPastTheLimitIsRefusedWithoutBeingKept) {
    RawSocket socket(port);
    ASSERT_TRUE(socket.Connected());
    ASSERT_TRUE(socket.Send("POST /call HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                            "application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "100000\r\n" + std::string(0x100000, '[') + "\r\n";
    bool sentAll = true;
    for (int i = 0; i < 100 && sentAll; ++i) {
        sentAll = socket.Send(chunk);
    }
    if (sentAll) {
        socket.Send("0\r\n\r\n");
    }
    const std::string answer = socket.ReadUntilClosed(5000);
    EXPECT_NE(answer.find(" 413 "), std::string::npos) << answer.substr(0, 300);
    EXPECT_NE(answer.find("demasiado grande"), std::string::npos) << answer.substr(0, 300);
    // 100 MB went by; the server never held more than a body's limit.
    const long peakKb = Shared().server->PeakMemoryKb();
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 200 * 1024);
    ExpectLoginAnswered();
}

TEST_F(Limits, AHeaderPastTheLimitIsRefused) {
    RawSocket socket(port);
    ASSERT_TRUE(socket.Connected());
    socket.Send("POST /call HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Relleno: " +
                std::string(40 * 1024, 'x') + "\r\nContent-Length: 2\r\n\r\n{}");
    const std::string answer = socket.ReadUntilClosed(5000);
    EXPECT_NE(answer.find(" 431 "), std::string::npos) << answer.substr(0, 200);
    ExpectLoginAnswered();
}

TEST_F(Limits, SlowSendersAndIdleSocketsAreCutWhileOthersAreServed) {
    // Twice as many slow senders and idle sockets as there are workers.
    std::vector<std::unique_ptr<RawSocket>> slow;
    std::vector<std::unique_ptr<RawSocket>> idle;
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawSocket>(port));
        slow.back()->Send("POST /call HTTP/1.1\r\n");
        idle.push_back(std::make_unique<RawSocket>(port));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> lines{0};
    std::thread trickle([&] {
        for (int round = 0; !stop && round < 16; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            for (auto& socket : slow) {
                if (socket->Send("X-Slow-" + std::to_string(round) + ": 1\r\n")) {
                    ++lines;
                }
            }
        }
    });
    for (int i = 0; i < 3; ++i) {
        std::string failure;
        const qint64 ms = TimedLogin(port, &failure);
        EXPECT_GE(ms, 0) << failure;
        EXPECT_LT(ms, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The request deadline is 2 s: every one of them is gone well before 8 s.
    for (auto& socket : slow) {
        socket->ReadUntilClosed(6000);
        EXPECT_TRUE(socket->ClosedByServer());
    }
    for (auto& socket : idle) {
        socket->ReadUntilClosed(6000);
        EXPECT_TRUE(socket->ClosedByServer());
    }
    stop = true;
    trickle.join();
    EXPECT_TRUE(Shared().server->Log().contains("la petición no llegó completa"));
    ExpectLoginAnswered();
}

std::string SessionOf(httplib::Client& client) {
    auto answer = client.Post("/call", LoginBody(), "application/json");
    return answer ? Json::parse(answer->body, nullptr, false).value("session", "") : "";
}

std::string ProviderBody(const std::string& token, const std::string& provider,
                         const std::string& sql) {
    return Json{{"session", token},        {"provider", provider},        {"commandText", sql},
                {"params", Json::array()}, {"conditions", Json::array()}, {"order", Json::array()}}
        .dump();
}

// One network thread for every connection: a statement that runs for long
// goes to a worker, and the other clients are answered meanwhile.
TEST(LongStatements, HoldUpNoOtherClient) {
    QTemporaryDir dir;
    ServerProcess server({"--database", "sqlite:" + dir.filePath("long.db"), "--demo-data",
                          "--io-threads", "1", "--workers", "2"});
    ASSERT_TRUE(server.Started()) << server.Output().toStdString();
    httplib::Client slowClient("127.0.0.1", server.Port());
    slowClient.set_read_timeout(4, 0);
    const std::string token = SessionOf(slowClient);
    ASSERT_EQ(token.size(), 32u);
    std::thread slow([&] {
        slowClient.Post(
            "/provider",
            ProviderBody(token, "DtsPRepor1",
                         "SELECT COUNT(*) AS N FROM NM_PROPA A, NM_PROPA B, NM_PROPA C"),
            "application/json");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < 3; ++i) {
        httplib::Client other("127.0.0.1", server.Port());
        QElapsedTimer timer;
        timer.start();
        const std::string mine = SessionOf(other);
        auto answer = other.Post("/provider", ProviderBody(mine, "DtsPRepor1", "SELECT 1 AS UNO"),
                                 "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->body.find("\"error\""), std::string::npos) << answer->body;
        EXPECT_LT(timer.elapsed(), 1000);
    }
    slow.join();
}

TEST(ConnectionLimits, AnAddressPastItsLimitIsTurnedAwayAndLaterServed) {
    QTemporaryDir dir;
    ServerProcess server({"--database", "sqlite:" + dir.filePath("few.db"), "--demo-data",
                          "--max-connections-per-address", "4"});
    ASSERT_TRUE(server.Started()) << server.Output().toStdString();
    {
        std::vector<std::unique_ptr<RawSocket>> held;
        for (int i = 0; i < 4; ++i) {
            held.push_back(std::make_unique<RawSocket>(server.Port()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        RawSocket extra(server.Port());
        extra.Send("POST /call HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
        extra.ReadUntilClosed(3000);
        EXPECT_TRUE(extra.ClosedByServer());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string failure;
    EXPECT_GE(TimedLogin(server.Port(), &failure), 0) << failure;
}

TEST(Tls, TheServerAnswersOverHttpsWithTheSameFiles) {
    QTemporaryDir dir;
    const QString cert = dir.filePath("cert.pem");
    const QString key = dir.filePath("key.pem");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        GTEST_SKIP() << "openssl no pudo crear un certificado de prueba";
    }
    ServerProcess server({"--database", "sqlite:" + dir.filePath("tls.db"), "--demo-data",
                          "--tls-cert", cert, "--tls-key", key});
    ASSERT_TRUE(server.Started()) << server.Output().toStdString();
    httplib::SSLClient client("127.0.0.1", server.Port());
    client.set_ca_cert_path(cert.toUtf8().constData());
    client.enable_server_certificate_verification(true);
    auto answer = client.Post("/call", LoginBody(), "application/json");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(Json::parse(answer->body, nullptr, false).value("session", "").size(), 32u)
        << answer->body;
}

// Two servers on a fresh data folder, started at the same moment: both make
// or find the embedded database, and both log a user in.
TEST(EmbeddedDefault, TwoServersStartingTogetherAreBothServed) {
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORDEN_ROOT", root.path());
    std::vector<std::unique_ptr<QProcess>> servers;
    for (int i = 0; i < 2; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProgram(BinFolder() + "/vnmzelbo-appserver");
        process->setArguments({"--listen", "127.0.0.1:0"});
        process->setStandardErrorFile(root.filePath(QStringLiteral("server-%1.log").arg(i)));
        servers.push_back(std::move(process));
    }
    for (auto& process : servers) {
        process->start();
    }
    for (std::size_t i = 0; i < servers.size(); ++i) {
        QProcess& process = *servers[i];
        QByteArray seen;
        QElapsedTimer timer;
        timer.start();
        while (!seen.contains('\n') && timer.elapsed() < 120000 &&
               process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            seen += process.readAllStandardOutput();
        }
        QFile log(root.filePath(QStringLiteral("server-%1.log").arg(i)));
        log.open(QIODevice::ReadOnly);
        ASSERT_TRUE(seen.startsWith("PORT ")) << log.readAll().toStdString();
        std::string failure;
        EXPECT_GE(TimedLogin(seen.mid(5).trimmed().toInt(), &failure), 0) << failure;
    }
    for (auto& process : servers) {
        process->terminate();
        process->waitForFinished(10000);
    }
    EXPECT_TRUE(QFile::exists(root.filePath("data/vorden.db")));
    EXPECT_EQ(QDir(root.filePath("data")).entryList({"*.nuevo-*"}, QDir::Files).size(), 0);
}

} // namespace
} // namespace appsrv::testing

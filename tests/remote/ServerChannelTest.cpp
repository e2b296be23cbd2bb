// The HTTP channel over kept-alive connections: a server that closes them
// (after its keep-alive count, or when one has been idle) loses no request,
// and a request that may have run is never sent twice unless it only reads.

#include "AppServer.h"
#include "FakeData.h"
#include "HttpTransport.h"
#include "LoopbackListener.h"

#include "remote/AppServerProxy.h"
#include "remote/ServerChannel.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using remote::testing::LoopbackListener;

// A loopback HTTP/1.1 server with a script: for each request (its number on
// its connection, from 0, and its body) it answers, or closes the connection
// without answering, as a server does that closes a kept-alive connection
// just as a request arrives.
class ScriptedServer {
public:
    using Script = std::function<bool(int onConnection, const std::string& body)>;

    explicit ScriptedServer(Script answers)
        : m_answers(std::move(answers)),
          m_listener([this](int connection) { ServeConnection(connection); }) {}

    QString Address() const { return m_listener.Address(); }

    std::vector<std::string> Bodies() const {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }

private:
    void ServeConnection(int connection) {
        std::string pending;
        for (int index = 0; !m_listener.Stopping(); ++index) {
            std::string body;
            if (!ReadRequest(connection, pending, body))
                break;
            {
                std::lock_guard lock(m_mutex);
                m_bodies.push_back(body);
            }
            if (!m_answers(index, body))
                break;
            const std::string answer = R"({"result":{"t":"empty"},"args":[]})";
            const std::string text = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                     "Content-Length: " +
                                     std::to_string(answer.size()) +
                                     "\r\nConnection: keep-alive\r\n\r\n" + answer;
            if (send(connection, text.data(), text.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        close(connection);
    }

    bool ReadRequest(int connection, std::string& pending, std::string& body) {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos)
            if (!Receive(connection, pending))
                return false;
        const std::string head = pending.substr(0, end);
        const std::size_t length = LengthOf(head);
        while (pending.size() < end + 4 + length)
            if (!Receive(connection, pending))
                return false;
        body = pending.substr(end + 4, length);
        pending.erase(0, end + 4 + length);
        return true;
    }

    static std::size_t LengthOf(const std::string& head) {
        const std::string key = "content-length:";
        std::string lower = head;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::size_t at = lower.find(key);
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + key.size()));
    }

    bool Receive(int connection, std::string& pending) {
        if (!m_listener.WaitReadable(connection, LoopbackListener::kUntilStop))
            return false;
        char buffer[4096];
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    Script m_answers;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_bodies;
    LoopbackListener m_listener; // last: its thread uses the members above
};

struct DroppedRequest {
    const char* name;
    const char* path;
    const char* call;
    bool succeeds;      // a read-only request is asked again on a new connection
    std::size_t copies; // how many times the server received it
};

void PrintTo(const DroppedRequest& request, std::ostream* out) {
    *out << request.name;
}

class DroppedConnection : public ::testing::TestWithParam<DroppedRequest> {};

TEST_P(DroppedConnection, OnlyRequestsThatReadAreSentAgain) {
    const DroppedRequest& c = GetParam();
    // The request under test is dropped the first time it arrives, on
    // whichever connection; every other request is answered.
    bool dropped = false;
    ScriptedServer server([&dropped](int, const std::string& body) {
        if (dropped || body.find("\"n\":1") == std::string::npos)
            return true;
        dropped = true;
        return false;
    });
    auto channel = remote::MakeHttpChannel(server.Address(), remote::DefaultTimeouts());
    channel->Post("/provider", "{\"n\":0}", QStringLiteral("DtsGnEmpre"));

    const std::string body = std::string("{\"n\":1,\"call\":\"") + c.call + "\"}";
    if (c.succeeds) {
        EXPECT_NO_THROW(channel->Post(c.path, body, QString::fromLatin1(c.call)));
    } else {
        try {
            channel->Post(c.path, body, QString::fromLatin1(c.call));
            ADD_FAILURE() << "la petición perdida no falló";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(
                QStringLiteral("la conexión se cortó mientras se esperaba la respuesta")))
                << e.Message().toStdString();
        }
    }
    const auto bodies = server.Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), body), static_cast<long>(c.copies));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DroppedConnection,
    ::testing::Values(DroppedRequest{"Provider", "/provider", "DtsPNmPropa", true, 2},
                      DroppedRequest{"DiviPol", "/call", "DiviPol", true, 2},
                      DroppedRequest{"EjecutarSQL", "/call", "EjecutarSQL", false, 1},
                      DroppedRequest{"ActualizarSalidas", "/call", "ActualizarSalidas", false, 1}),
    [](const ::testing::TestParamInfo<DroppedRequest>& info) { return info.param.name; });

// A request that must not be repeated, after the connection sat idle (the
// server may be closing it), goes out on a new connection.
TEST(IdleConnection, AWriteAfterIdleGoesOnAFreshConnection) {
    // Only the first request on a connection is answered: the server closes
    // a connection that has been idle.
    ScriptedServer server([](int onConnection, const std::string&) { return onConnection == 0; });
    auto channel = remote::MakeHttpChannel(server.Address(), remote::DefaultTimeouts());
    channel->Post("/provider", "{}", QStringLiteral("DtsGnEmpre"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_NO_THROW(channel->Post("/call", "{\"m\":1}", QStringLiteral("EjecutarSQL")));
    EXPECT_EQ(server.Bodies().size(), 2u);
}

// The real transport closing its kept-alive connections every few requests:
// a long run of calls and provider requests on one client all succeed.
TEST(KeptAliveConnection, AServerClosingEveryFewRequestsLosesNone) {
    appsrv::ServerSettings settings;
    appsrv::AppServer server(
        settings, [](const std::string&) { return std::make_shared<appsrv::testing::FakeData>(); });
    server.UseDatabase("");
    appsrv::ListenOptions listen;
    listen.port = 0;
    listen.keepAliveMaxCount = 3;
    appsrv::HttpTransport http(server, listen);
    std::string reason;
    ASSERT_TRUE(http.Bind(reason)) << reason;
    std::thread serving([&] { http.Serve(); });

    remote::AppServerProxy proxy(remote::MakeHttpChannel(
        QStringLiteral("127.0.0.1:%1").arg(http.Port()), remote::DefaultTimeouts()));
    rtl::Variant input = rtl::VarArrayOf(
        {rtl::Variant(QStringLiteral("h")), rtl::Variant(QStringLiteral("ADMIN")),
         rtl::Variant(QStringLiteral("secreto")), rtl::Variant(QStringLiteral("A")),
         rtl::Variant(1), rtl::Variant(QStringLiteral("VNmZelbo")),
         rtl::Variant(QStringLiteral("127.0.0.1")), rtl::Variant(QStringLiteral("DCOM"))});
    rtl::Variant answer = rtl::VarArrayCreate(0, -1);
    rtl::Variant fault = rtl::Variant(QString());
    ASSERT_EQ(proxy.Call(QStringLiteral("ProgramLogin"), {&input, &answer, &fault}).ToInteger(), 0)
        << fault.ToString().toStdString();
    int answered = 0;
    for (int i = 0; i < 40; ++i) {
        rtl::Variant company = rtl::VarArrayOf({rtl::Variant(1 + i % 2)});
        proxy.Call(QStringLiteral("AsignaEmpresa"), {&company});
        remote::ProviderRequest request;
        request.provider = QStringLiteral("DtsGnEmpre");
        answered += proxy.Provider(request).rows.empty() ? 0 : 1;
    }
    EXPECT_EQ(answered, 40);
    http.Stop();
    serving.join();
}

} // namespace

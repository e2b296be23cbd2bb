// The HTTP channel over kept-alive connections: a server that closes them
// (after its keep-alive count, or when one has been idle) loses no request,
// and a request that may have run is never sent twice unless it only reads;
// answers in every framing HTTP/1.1 allows are read whole, and what is not
// HTTP is named as such.

#include "AppServer.h"
#include "FakeData.h"
#include "HttpTransport.h"
#include "LoopbackListener.h"

#include "remote/AppServerProxy.h"
#include "remote/ServerChannel.h"
#include "rtl/Exceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using remote::testing::LoopbackListener;

const std::string kAnswerBody = R"({"result":{"t":"empty"},"args":[]})";

std::string KeptAliveAnswer(const std::string& body = kAnswerBody) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
}

// A loopback HTTP/1.1 server with a script: for each request (its number on
// its connection, from 0, and its body) it answers, or closes the connection
// without answering, as a server does that closes a kept-alive connection
// just as a request arrives.
class ScriptedServer {
public:
    using Script = std::function<bool(int onConnection, const std::string& body)>;
    /// The answer's text as sent, or none to close the connection unanswered.
    using AnswerScript =
        std::function<std::optional<std::string>(int onConnection, const std::string& body)>;

    explicit ScriptedServer(Script answers)
        : ScriptedServer(AnswerScript([answers](int on, const std::string& body) {
              return answers(on, body) ? std::optional<std::string>(KeptAliveAnswer())
                                       : std::nullopt;
          })) {}

    explicit ScriptedServer(AnswerScript answers)
        : m_answers(std::move(answers)),
          m_listener([this](int connection) { ServeConnection(connection); }) {}

    QString Address() const { return m_listener.Address(); }

    std::vector<std::string> Bodies() const {
        std::lock_guard lock(m_mutex);
        return m_bodies;
    }

    int Connections() const { return m_connections; }

    /// Answers go out in pieces this long, a moment apart, so that the
    /// client reads them in several parts; 0 sends each whole.
    void SendInPieces(std::size_t bytes) { m_piece = bytes; }

private:
    void ServeConnection(int connection) {
        ++m_connections;
        std::string pending;
        for (int index = 0; !m_listener.Stopping(); ++index) {
            std::string body;
            if (!ReadRequest(connection, pending, body))
                break;
            {
                std::lock_guard lock(m_mutex);
                m_bodies.push_back(body);
            }
            const std::optional<std::string> answer = m_answers(index, body);
            if (!answer || !Send(connection, *answer) || ClosesAfter(*answer))
                break;
        }
        close(connection);
    }

    // An answer framed by the close, or that says it closes.
    static bool ClosesAfter(const std::string& answer) {
        return answer.find("Connection: close") != std::string::npos ||
               answer.rfind("HTTP/1.0", 0) == 0 ||
               (answer.find("Content-Length") == std::string::npos &&
                answer.find("chunked") == std::string::npos);
    }

    bool Send(int connection, const std::string& text) {
        const std::size_t piece = m_piece == 0 ? text.size() : m_piece.load();
        for (std::size_t at = 0; at < text.size(); at += piece) {
            if (at > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const std::size_t size = std::min(piece, text.size() - at);
            if (send(connection, text.data() + at, size, MSG_NOSIGNAL) < 0)
                return false;
        }
        return true;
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

    AnswerScript m_answers;
    std::atomic<std::size_t> m_piece{0};
    std::atomic<int> m_connections{0};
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

std::string Chunked(const std::string& body) {
    std::string text = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                       "Transfer-Encoding: chunked\r\n\r\n";
    for (std::size_t at = 0; at < body.size(); at += 7) {
        const std::string part = body.substr(at, 7);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", part.size());
        text += size + std::string(at == 0 ? ";nombre=valor" : "") + "\r\n" + part + "\r\n";
    }
    return text + "0\r\nX-Resto: 1\r\n\r\n";
}

std::string Headed(const std::string& head, const std::string& body = kAnswerBody) {
    return head + "\r\n\r\n" + body;
}

struct Framing {
    const char* name;
    std::string answer;    // as the server sends it
    std::size_t piece;     // sent in pieces this long (0: whole)
    std::string body;      // what the channel hands back
    int connectionsForTwo; // connections two requests take
};

void PrintTo(const Framing& framing, std::ostream* out) {
    *out << framing.name;
}

const std::string kLargeBody = "{\"result\":\"" + std::string(3'000'000, 'x') + "\"}";

class AnswerFraming : public ::testing::TestWithParam<Framing> {};

TEST_P(AnswerFraming, TheWholeBodyIsRead) {
    const Framing& c = GetParam();
    ScriptedServer server(ScriptedServer::AnswerScript(
        [&c](int, const std::string&) { return std::optional<std::string>(c.answer); }));
    server.SendInPieces(c.piece);
    auto channel = remote::MakeHttpChannel(server.Address(), remote::DefaultTimeouts());
    for (int i = 0; i < 2; ++i) {
        const std::string body = channel->Post("/provider", "{}", QStringLiteral("DtsGnEmpre"));
        EXPECT_EQ(body.size(), c.body.size());
        EXPECT_TRUE(body == c.body) << body.substr(0, 200);
    }
    EXPECT_EQ(server.Connections(), c.connectionsForTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerFraming,
    ::testing::Values(
        Framing{"ContentLength", KeptAliveAnswer(), 0, kAnswerBody, 1},
        Framing{"ContentLengthInPieces", KeptAliveAnswer(), 5, kAnswerBody, 1},
        Framing{"Chunked", Chunked(kAnswerBody), 3, kAnswerBody, 1},
        Framing{"UpToTheClose", Headed("HTTP/1.1 200 OK\r\nContent-Type: application/json"), 4,
                kAnswerBody, 2},
        Framing{"SaysItCloses",
                Headed("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                       std::to_string(kAnswerBody.size())),
                0, kAnswerBody, 2},
        Framing{"OldVersion",
                Headed("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kAnswerBody.size())),
                0, kAnswerBody, 2},
        Framing{"AfterAContinue", "HTTP/1.1 100 Continue\r\n\r\n" + KeptAliveAnswer(), 0,
                kAnswerBody, 1},
        Framing{"LargeInPieces", KeptAliveAnswer(kLargeBody), 65536, kLargeBody, 1}),
    [](const ::testing::TestParamInfo<Framing>& info) { return info.param.name; });

/// The message of the channel's refusal of `answer` ("" when it was taken);
/// anything thrown that is not the channel's own refusal is a failure.
std::string RefusalOf(const std::string& answer) {
    ScriptedServer server(ScriptedServer::AnswerScript(
        [&answer](int, const std::string&) { return std::optional<std::string>(answer); }));
    auto channel = remote::MakeHttpChannel(server.Address(), remote::DefaultTimeouts());
    try {
        channel->Post("/call", "{}", QStringLiteral("ProgramLogin"));
        return "";
    } catch (const rtl::Exception& e) {
        return e.Message().toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return e.what();
    }
}

TEST(AnswerFraming, WhatIsNotHttpIsNamedSo) {
    for (const std::string& answer :
         {std::string("SSH-2.0-OpenSSH_9.2\r\n\r\n"),
          Headed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", "zz\r\n{}\r\n0\r\n\r\n"),
          Headed("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3", "{}")}) {
        EXPECT_THAT(RefusalOf(answer), ::testing::HasSubstr("la respuesta no es HTTP válido"))
            << answer;
    }
}

// A length the server announces is not memory to set aside: room grows with
// what arrives. An answer that claims terabytes and then ends is a cut
// connection, not an allocation failure.
TEST(AnswerFraming, AnAnnouncedLengthIsNotTakenOnTrust) {
    for (const std::string& answer :
         {Headed("HTTP/1.1 200 OK\r\nContent-Length: 100000000000000\r\nConnection: close", "{}"),
          Headed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close",
                 "FFFFFFFFFFFFFFF\r\n{}")}) {
        EXPECT_THAT(RefusalOf(answer), ::testing::HasSubstr("se cortó")) << answer;
    }
}

TEST(ServerAddress, OnlyHttpAddressesAreTaken) {
    for (const char* good : {"127.0.0.1", "127.0.0.1:8211", "http://localhost:1",
                             "HTTPS://servidor:443", "[::1]:8211", "servidor/"}) {
        EXPECT_NO_THROW(remote::MakeHttpChannel(QString::fromLatin1(good), {})) << good;
    }
    for (const char* bad :
         {"ftp://servidor", "servidor:puerto", "servidor:70000", "", "[::1", "http://"}) {
        try {
            remote::MakeHttpChannel(QString::fromLatin1(bad), {});
            ADD_FAILURE() << "se aceptó " << bad;
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(
                QStringLiteral("Dirección no válida del servidor de aplicaciones")))
                << e.Message().toStdString();
        }
    }
}

} // namespace

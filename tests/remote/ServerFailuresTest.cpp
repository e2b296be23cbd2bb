// What the client says when the server cannot or will not answer, and what
// it no longer sends: a silent server gives the timeout message, a server
// that cuts the connection gives that one, a transport refusal gives the
// server's own message, and after a failed login nothing more goes out.

#include "ClientLogin.h"
#include "DemoLogin.h"
#include "LoopbackListener.h"
#include "ServerProcess.h"
#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace remote {
namespace {

using appsrv::testing::ServerProcess;
using demo_login::DemoPassword;

/// Accepts connections, reads what comes and then either stays silent or
/// closes the connection (or answers a fixed text).
class SilentServer {
public:
    enum class Manner { Silent, Cut, Answer };

    explicit SilentServer(Manner manner, std::string answer = {})
        : m_manner(manner), m_answer(std::move(answer)),
          m_listener([this](int connection) { Handle(connection); }) {}
    ~SilentServer() {
        m_listener.Stop();
        for (int connection : m_open)
            close(connection);
    }
    QString Address() const { return m_listener.Address(); }

private:
    void Handle(int connection) {
        char buffer[4096];
        if (m_listener.WaitReadable(connection, 2000))
            recv(connection, buffer, sizeof buffer, 0);
        if (m_manner == Manner::Answer)
            send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        if (m_manner == Manner::Silent)
            m_open.push_back(connection);
        else
            close(connection);
    }

    Manner m_manner;
    std::string m_answer;
    std::vector<int> m_open; // silent connections, closed once the listener stopped
    remote::testing::LoopbackListener m_listener; // last: its thread uses the members above
};

QString FailureOf(const QString& address, int timeoutMs) {
    auto channel = MakeHttpChannel(address, Timeouts{timeoutMs, timeoutMs});
    try {
        channel->Post("/call", "{}", QStringLiteral("ProgramLogin"));
    } catch (const rtl::Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(sin error)");
}

TEST(ServerFailures, EachIsNamedForWhatHappened) {
    {
        SilentServer silent(SilentServer::Manner::Silent);
        const QString message = FailureOf(silent.Address(), 1000);
        EXPECT_TRUE(message.contains(QStringLiteral("el servidor no respondió en 1 s")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("ProgramLogin"))) << message.toStdString();
    }
    {
        SilentServer cutting(SilentServer::Manner::Cut);
        const QString message = FailureOf(cutting.Address(), 5000);
        EXPECT_TRUE(message.contains(QStringLiteral("la conexión se cortó")))
            << message.toStdString();
    }
    {
        // Nothing listens on a port just released.
        int port = 0;
        {
            SilentServer gone(SilentServer::Manner::Cut);
            port = gone.Address().section(':', 1).toInt();
        }
        const QString message = FailureOf(QStringLiteral("127.0.0.1:%1").arg(port), 2000);
        EXPECT_TRUE(message.contains(QStringLiteral("no hay conexión"))) << message.toStdString();
    }
}

TEST(ServerFailures, ATransportRefusalCarriesTheServersMessage) {
    const std::string body =
        R"({"error":{"class":"Exception","message":"El servidor de aplicaciones está ocupado."}})";
    SilentServer busy(SilentServer::Manner::Answer,
                      "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                      "Content-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    AppServerProxy proxy(MakeHttpChannel(busy.Address(), Timeouts{3000, 3000}));
    rtl::Variant company = rtl::VarArrayOf({rtl::Variant(1)});
    try {
        proxy.Call(QStringLiteral("AsignaEmpresa"), {&company});
        FAIL() << "la negativa debía llegar como error";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("está ocupado"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("AsignaEmpresa"))) << e.what();
    }
}

int Login(AppServerProxy& proxy, const QString& password) {
    return client_login::ProgramLogin(proxy, QStringLiteral("ADMIN"), password,
                                      QStringLiteral("DCOM"))
        .result;
}

// After a refused login the provider requests and the exit notice are not
// sent: they fail at once, and the server's log shows only the login.
TEST(FailedLogin, NothingMoreReachesTheServer) {
    QTemporaryDir dir;
    ServerProcess server({"--database", "sqlite:" + dir.filePath("login.db"), "--demo-data"});
    ASSERT_TRUE(server.Started()) << server.Output().toStdString();
    AppServerProxy proxy(MakeHttpChannel(server.Address(), DefaultTimeouts()));
    ASSERT_EQ(Login(proxy, QStringLiteral("no es la clave")), 1);

    QElapsedTimer timer;
    timer.start();
    ProviderRequest request;
    request.provider = QStringLiteral("DtsGnEmpre");
    EXPECT_THROW(proxy.Provider(request), rtl::Exception);
    rtl::Variant program = rtl::Variant::FromOleStr(QStringLiteral("VNmZelbo"));
    try {
        proxy.Call(QStringLiteral("ActualizarSalidas"), {&program});
        FAIL() << "sin sesión no debía enviarse";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("No hay una sesión abierta"))) << e.what();
    }
    EXPECT_LT(timer.elapsed(), 500);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const QString log = server.Log();
    EXPECT_EQ(log.count(QStringLiteral("POST /")), 1) << log.toStdString();

    // A later good login opens the way again.
    ASSERT_EQ(Login(proxy, DemoPassword()), 0);
    EXPECT_NO_THROW(proxy.Call(QStringLiteral("ActualizarSalidas"), {&program}));
}

} // namespace
} // namespace remote

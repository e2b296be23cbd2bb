// Session start against connections that cannot work: each ends in one clear
// failure at the host's error display, the form stays usable and the module
// unloads; the host never goes down with it.

#include "ModuleFixture.h"
#include "vcl/Loader.h"
#include "vcl/StdCtrls.h"

#include <QCoreApplication>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using namespace shelltest;

// A loopback port that takes connections and drops each one unanswered once
// the request has arrived: a server that vanishes in the middle of the login.
class DroppingServer {
public:
    DroppingServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 8) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~DroppingServer() {
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        while (!m_stop) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[4096];
            [[maybe_unused]] const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            ::close(client);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A loopback port with nobody listening on it.
int ClosedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

class BadConnectionTest : public ModuleTest {
protected:
    QWidget* LoadTo(const QString& kind, const QString& server) {
        return Load("ADMIN", "1A", kind, demo_login::DemoPassword(), server);
    }
    // The one failure of the session start, after which the form is still there.
    void ExpectOneFailure(const QString& expected) {
        const QList<QJsonObject> records = ErrorRecords();
        ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
        EXPECT_TRUE(records[0]["message"].toString().contains(expected))
            << records[0]["message"].toString().toStdString();
        EXPECT_EQ(records[0]["title"].toString(), kTitulo);
        EXPECT_NE(Form(), nullptr);
        EXPECT_FALSE(Part<vcl::TComboBox>("cmbEmpresa")->Items().size() > 0);
    }
};

TEST_F(BadConnectionTest, EachBrokenConnectionEndsInOneSpanishFailure) {
    DroppingServer dropping;
    ASSERT_GT(dropping.Port(), 0);
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
    const QString vanishing = QStringLiteral("127.0.0.1:%1").arg(dropping.Port());
    const struct {
        QString kind, server, expected;
    } cases[] = {
        {"DCOM", "", "falta el nombre del equipo"},
        {"DCOM", closed, "No se pudo conectar con el servidor de aplicaciones"},
        {"DCOM", vanishing, "servidor de aplicaciones"},
        {"DCOM", "equipo:puerto:malo", "servidor de aplicaciones"},
        {"NET", closed, "No se pudo conectar con el servidor de aplicaciones"},
        {"NET", vanishing, "servidor de aplicaciones"},
        {"NET", "equipo:puerto:malo", "Servidor de aplicaciones no válido"},
        {"XYZ", "", "Tipo de conexión desconocido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.kind + " " + c.server).toStdString());
        QFile::remove(Env().record());
        ASSERT_NE(LoadTo(c.kind, c.server), nullptr);
        Show();
        ExpectOneFailure(c.expected);
        Module().unload();
        loaded = false;
        QCoreApplication::processEvents();
        EXPECT_EQ(vcl::FindGlobalInstance(QStringLiteral("FrmNmZelbo")), nullptr);
    }
    // The module is sound after all of them: a good session opens.
    QFile::remove(Env().record());
    ASSERT_NE(LoadTo("NET", ""), nullptr);
    Show();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_GT(Part<vcl::TComboBox>("cmbEmpresa")->Items().size(), 0);
}

} // namespace

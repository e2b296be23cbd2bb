// Sessions outlive the server process: after a restart on the same database
// the module's next press (a provider request through the connection it
// already has) is answered, without a new login; and a second server over
// the same database serves the session as well.

#include "ClientLogin.h"
#include "DemoLogin.h"
#include "ServerProcess.h"
#include "db/Field.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace remote {
namespace {

using appsrv::testing::ServerProcess;
using demo_login::DemoPassword;

/// ADMIN's first company after a login through the connection.
int Login(SDCOMConnection& connection) {
    const client_login::LoginAnswer login = client_login::ProgramLogin(
        connection.AppServer(), QStringLiteral("ADMIN"), DemoPassword(), QStringLiteral("DCOM"));
    EXPECT_EQ(login.result, 0) << login.error.toStdString();
    return client_login::FirstCompany(login);
}

/// The company's row, as the form's company dataset asks for it.
int CompanyRows(SDCOMConnection& connection, int company) {
    SClientDataSet dataset;
    dataset.SetProviderName("DtsGnEmpre");
    dataset.SetRemoteServer(&connection);
    dataset.Params()
        .CreateParam(db::ftSmallint, "PSM_COD_EMPR", db::ptInput)
        .SetAsSmallInt(static_cast<qint16>(company));
    dataset.Open();
    const int rows = dataset.RecordCount();
    dataset.Close();
    return rows;
}

std::unique_ptr<SDCOMConnection> ConnectionTo(const QString& address) {
    auto connection = std::make_unique<SDCOMConnection>();
    connection->SetConnectionKind("DCOM");
    connection->SetComputerName(address);
    return connection;
}

TEST(Restart, TheNextPressAfterARestartIsAnswered) {
    QTemporaryDir dir;
    const QStringList args{"--database", "sqlite:" + dir.filePath("restart.db"), "--demo-data"};
    auto server = std::make_unique<ServerProcess>(args);
    ASSERT_TRUE(server->Started()) << server->Output().toStdString();
    const int port = server->Port();
    auto connection = ConnectionTo(server->Address());
    const int company = Login(*connection);
    ASSERT_EQ(CompanyRows(*connection, company), 1);

    server->Kill();
    server = std::make_unique<ServerProcess>(args, port);
    ASSERT_TRUE(server->Started()) << server->Output().toStdString();
    try {
        EXPECT_EQ(CompanyRows(*connection, company), 1);
        rtl::Variant chosen = rtl::VarArrayOf({rtl::Variant(company)});
        connection->AppServer().Call("AsignaEmpresa", {&chosen});
    } catch (const rtl::Exception& e) {
        FAIL() << e.what();
    }
}

TEST(Restart, ASecondServerOverTheSameDatabaseServesTheSession) {
    QTemporaryDir dir;
    const QStringList args{"--database", "sqlite:" + dir.filePath("two.db"), "--demo-data"};
    ServerProcess first(args);
    ASSERT_TRUE(first.Started()) << first.Output().toStdString();
    ServerProcess second(args);
    ASSERT_TRUE(second.Started()) << second.Output().toStdString();
    auto connection = ConnectionTo(first.Address());
    const int company = Login(*connection);
    // The same session token, sent to the other server.
    const QString token = connection->AppServer().SessionToken();
    httplib::Client other("127.0.0.1", second.Port());
    const std::string body =
        nlohmann::json{{"session", token.toStdString()},
                       {"method", "AsignaEmpresa"},
                       {"args", {{{"t", "array"}, {"v", {{{"t", "i4"}, {"v", company}}}}}}}}
            .dump();
    auto answer = other.Post("/call", body, "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body.find("\"error\""), std::string::npos) << answer->body;
}

} // namespace
} // namespace remote

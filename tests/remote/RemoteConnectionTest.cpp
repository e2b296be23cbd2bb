// SDCOMConnection and SClientDataSet against the real server: over HTTP to
// the standalone server ("DCOM") and in-process through libvappserver.so.

#include "ClientLogin.h"
#include "DemoLogin.h"
#include "ServerProcess.h"
#include "db/Field.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace remote {
namespace {

using appsrv::testing::ServerProcess;
using client_login::FirstCompany;
using client_login::LoginAnswer;
using demo_login::DemoPassword;

const QString kNetGuid = QStringLiteral("{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}");
const QString kNetName = QStringLiteral("VNmZelboBD.VNmZelbo");
const QString kToken = QStringLiteral("5a1c9e3f7b2d4086");

/// The login over `connection`, with the connection's own kind.
LoginAnswer ProgramLogin(SDCOMConnection& connection, const QString& user,
                         const QString& password) {
    const QString kind = connection.ConnectionKind();
    return client_login::ProgramLogin(connection.AppServer(), user, password, kind);
}

/// The whole run shares one server of each kind (the demo database is made once).
struct Servers {
    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> http;
    QString dbUrl() const { return "sqlite:" + dir.filePath("remote.db"); }
    void StartHttp(int port = 0) {
        http = std::make_unique<ServerProcess>(QStringList{"--database", dbUrl(), "--demo-data"},
                                               port);
    }
};

Servers& Shared() {
    static Servers* servers = [] {
        auto* s = new Servers;
        qputenv("VORDEN_ROOT", s->dir.filePath("root").toUtf8());
        return s;
    }();
    return *servers;
}

class StopServers : public ::testing::Environment {
public:
    void TearDown() override { Shared().http.reset(); }
};
const auto* const kStop = ::testing::AddGlobalTestEnvironment(new StopServers);

class RemoteConnection : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        connection = std::make_unique<SDCOMConnection>();
        connection->SetName("DCOMCnction");
        connection->SetConnectionKind(GetParam());
        if (GetParam() == "DCOM") {
            if (!Shared().http || !Shared().http->Started()) {
                Shared().StartHttp();
            }
            ASSERT_TRUE(Shared().http->Started()) << Shared().http->Output().toStdString();
            connection->SetComputerName(Shared().http->Address());
        } else {
            connection->SetServerGUIDProperty(kNetGuid);
            connection->SetServerNameProperty(kNetName);
            connection->SetServerGUID(kNetGuid);
            connection->SetServerName(kNetName);
            connection->SetPublicKeyToken(kToken);
            connection->Open();
            rtl::Variant kind(GetParam());
            rtl::Variant computer(QString{});
            connection->AppServer().Call("Set_Appserver", {&kind, &computer});
        }
    }

    /// Logs ADMIN in and answers its first company.
    int LoginAdmin() {
        const LoginAnswer login = ProgramLogin(*connection, "ADMIN", DemoPassword());
        EXPECT_EQ(login.result, 0) << login.error.toStdString();
        return FirstCompany(login);
    }

    std::unique_ptr<SClientDataSet> Company(int company) {
        auto dataset = std::make_unique<SClientDataSet>();
        dataset->SetName("CdsGnEmpre");
        dataset->SetProviderName("DtsGnEmpre");
        dataset->SetRemoteServer(connection.get());
        dataset->Params()
            .CreateParam(db::ftSmallint, "PSM_COD_EMPR", db::ptInput)
            .SetAsSmallInt(static_cast<qint16>(company));
        return dataset;
    }

    std::unique_ptr<SDCOMConnection> connection;
};

TEST_P(RemoteConnection, ProgramLoginCopiesTheAnswerBackAndKeepsTheSession) {
    const LoginAnswer login = ProgramLogin(*connection, "ADMIN", DemoPassword());
    EXPECT_EQ(login.result, 0);
    ASSERT_TRUE(login.answer.IsArray());
    EXPECT_EQ(login.answer.HighBound(), 15);
    EXPECT_EQ(login.answer[0].ToString(), QStringLiteral("SQLite"));
    EXPECT_TRUE(login.answer[6].ToBool());
    EXPECT_EQ(connection->AppServer().SessionToken().size(), 32);

    const LoginAnswer bad = ProgramLogin(*connection, "ADMIN", "no es");
    EXPECT_EQ(bad.result, 1);
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST_P(RemoteConnection, RefusalsRaiseNamingTheServerAndTheCall) {
    rtl::Variant company = rtl::VarArrayOf({rtl::Variant(1)});
    try {
        connection->AppServer().Call("AsignaEmpresa", {&company});
        FAIL() << "sin sesión debía rechazarse";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains("AsignaEmpresa")) << e.what();
    }
    LoginAdmin();
    company = rtl::VarArrayOf({rtl::Variant(9999)});
    try {
        connection->AppServer().Call("AsignaEmpresa", {&company});
        FAIL() << "empresa ajena aceptada";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.ClassName(), "Exception");
        EXPECT_TRUE(e.Message().contains("9999")) << e.what();
        EXPECT_TRUE(e.Message().contains(connection->AppServer().ServerDescription()));
    }
}

TEST_P(RemoteConnection, ClientDataSetFetchesAllRowsIntoItsPersistentFields) {
    const int code = LoginAdmin();
    auto dataset = Company(code);
    auto* persistent = new db::TSmallintField(dataset.get());
    persistent->SetName("CdsGnEmpreCOD_EMPR");
    persistent->SetFieldName("COD_EMPR");
    persistent->SetDataSet(dataset.get());
    auto* name = new db::TStringField(dataset.get());
    name->SetName("CdsGnEmpreNOM_EMPR");
    name->SetFieldName("NOM_EMPR");
    name->SetDataSet(dataset.get());

    dataset->Open();
    EXPECT_EQ(dataset->ProviderRequestCount(), 1);
    ASSERT_EQ(dataset->RecordCount(), 1);
    EXPECT_EQ(dataset->FieldByName("COD_EMPR"), persistent);
    EXPECT_EQ(persistent->AsInteger(), code);
    EXPECT_FALSE(name->AsString().trimmed().isEmpty());
    dataset->Close();
    dataset->Open();
    EXPECT_EQ(dataset->ProviderRequestCount(), 2);
}

TEST_P(RemoteConnection, SelectionConditionsAndRefusedStatements) {
    LoginAdmin();
    SClientDataSet entities;
    entities.SetName("QryNmEntid");
    entities.SetProviderName("DtsPNmEntid");
    entities.SetRemoteServer(connection.get());
    entities.SQL().Add("SELECT A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI FROM NM_ENTID A");
    entities.Open();
    const int all = entities.RecordCount();
    EXPECT_GT(all, 0);
    entities.Close();
    entities.SetConditions({{"COD_ENTI", "<", rtl::Variant(-1)}});
    entities.SetOrder({"COD_ENTI DESC"});
    entities.Open();
    EXPECT_EQ(entities.RecordCount(), 0);
    entities.Close();

    entities.ClearSelection();
    entities.SQL().Clear();
    entities.SQL().Add("DELETE FROM NM_ENTID");
    EXPECT_THROW(entities.Open(), rtl::Exception);
    EXPECT_FALSE(entities.Active());
}

// Another company's rows are not there for the session: the provider answers none.
TEST_P(RemoteConnection, ForeignCompanyParameterGetsNoRows) {
    LoginAdmin();
    auto dataset = Company(9999);
    dataset->Open();
    EXPECT_EQ(dataset->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RemoteConnection, ::testing::Values("DCOM", "NET"),
                         [](const auto& info) { return info.param.toStdString(); });

TEST(RemoteConnectionInProcess, AWrongPublicKeyTokenIsRefused) {
    SDCOMConnection connection;
    connection.SetConnectionKind("COM");
    connection.SetServerGUID(kNetGuid);
    connection.SetServerName(kNetName);
    connection.SetPublicKeyToken("0000000000000000");
    try {
        connection.Open();
        FAIL() << "firma distinta aceptada";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains("firma")) << e.what();
    }
    EXPECT_FALSE(connection.Connected());
    connection.SetServerName("Otro.Servidor");
    connection.SetPublicKeyToken(kToken);
    EXPECT_THROW(connection.Open(), rtl::Exception);
}

TEST(RemoteConnectionNetwork, NoServerStalledServerAndRestart) {
    // A port nobody listens on: a clear failure, no hang.
    SDCOMConnection lost;
    lost.SetConnectionKind("DCOM");
    lost.SetComputerName("127.0.0.1:1");
    try {
        ProgramLogin(lost, "ADMIN", DemoPassword());
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(
            "No se pudo conectar con el servidor de aplicaciones 127.0.0.1:1 (ProgramLogin)"))
            << e.what();
    }

    Shared().StartHttp();
    ASSERT_TRUE(Shared().http->Started());
    const int port = Shared().http->Port();
    SDCOMConnection connection;
    connection.SetConnectionKind("DCOM");
    connection.SetComputerName(Shared().http->Address());
    connection.SetRpcTimeouts({1000, 1000});
    ASSERT_EQ(ProgramLogin(connection, "ADMIN", DemoPassword()).result, 0);

    Shared().http->Freeze(); // the server stops answering while the client waits
    EXPECT_THROW(ProgramLogin(connection, "ADMIN", DemoPassword()), rtl::Exception);
    Shared().http->Kill();
    EXPECT_THROW(ProgramLogin(connection, "ADMIN", DemoPassword()), rtl::Exception);

    Shared().StartHttp(port);
    ASSERT_TRUE(Shared().http->Started()) << Shared().http->Output().toStdString();
    EXPECT_EQ(ProgramLogin(connection, "ADMIN", DemoPassword()).result, 0);
}

} // namespace
} // namespace remote

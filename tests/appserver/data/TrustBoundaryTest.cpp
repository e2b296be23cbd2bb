// The server's methods over the real data side on every engine: a login
// without access holds no session, the clean-up deletes only the session
// user's rows, and the company list is the user's own.
#include "AppServer.h"
#include "DataFixture.h"
#include "DemoData.h"
#include "ServerProcess.h"
#include "SuiteDataAccess.h"

#include <QSqlQuery>

namespace appdata_test {
namespace {

using appsrv::AppServer;
namespace wire = appsrv::wire;

// The placeholders stand in the order company, number, user, program, and the clean-up test passes
// its values in that same order after this text. User and program are compared without trailing
// blanks and in upper case, so "digita " matches a row stored as DIGITA.
const std::string kDeleteLog =
    " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
    ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
    "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ";

// The parameter is the engine's name; each case gets a scratch database of its own and a server
// opened on it.
class TrustBoundary : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        m_scratch = std::make_unique<ScratchDatabase>(GetParam());
        // Skipping here leaves SetUp before the server exists. TearDown still runs, and resetting
        // an empty pointer does nothing.
        if (!m_scratch->Available())
            GTEST_SKIP() << "VM_TEST_PG no está definido";
        suitedb::DemoOptions options;
        options.passwordIterations = 1000;
        suitedb::FillDemoData(
            m_scratch->Setup(),
            GetParam() == "SQLite" ? suitedb::Engine::SQLite : suitedb::Engine::PG, options);
        const QString stamp = "2024-01-02 08:00:00";
        const QStringList log = {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP",
                                 "COD_USUA", "COD_PROG", "FEC_PROC", "RMT_THRD", "TXT_ERRO"};
        // Both rows share company, number and program and differ in their user columns, so a
        // delete that ignored the user would take both.
        for (const char* user : {"ADMIN", "DIGITA"})
            m_scratch->Insert("GN_DLOGE", log,
                              {user, stamp, "A", 1, 7777, user, "VNMZELBO", stamp, 0, "fila"});
        m_scratch->CloseSetup();
        const std::string url = m_scratch->ServerUrl();
        // The lambda ignores the argument it receives and holds its own copy of the address, which
        // stays valid after SetUp returns.
        m_server = std::make_unique<AppServer>(appsrv::ServerSettings{}, [url](const std::string&) {
            return appsrv::OpenSuiteData(url);
        });
        m_server->UseDatabase(url);
    }

    void TearDown() override {
        // The server goes first because it works on the scratch database.
        m_server.reset();
        m_scratch.reset();
    }

    // The request goes straight to the handler, without a socket. An empty token stands for a
    // caller with no session, as in the login itself.
    Json Call(const std::string& method, std::vector<Json> args, const std::string& token = "") {
        const Json request = {{"session", token}, {"method", method}, {"args", args}};
        return Json::parse(m_server->Handle("/call", request.dump()));
    }

    // Every user logs in with the same demo password, so differing answers come from the user and
    // not from the credentials.
    Json Login(const std::string& user) {
        const Json input = wire::Array(
            {wire::Str("h1"), wire::Str(user), wire::Str(suitedb::DemoPassword()), wire::Str("C"),
             wire::I4(1), wire::Str("VNmZelbo"), wire::Str("10.0.0.5"), wire::Str("DCOM")});
        return Call("ProgramLogin", {input, wire::Array({}), wire::Str("")});
    }

    Json Provider(const std::string& token, const std::string& provider, const std::string& text) {
        const Json request = {{"session", token}, {"provider", provider}, {"commandText", text}};
        return Json::parse(m_server->Handle("/provider", request.dump()));
    }

    // Counts over a separate connection on Url() instead of the server's ServerUrl(), so the
    // figure doesn't depend on what the server lets a session see.
    std::size_t LogRows(const std::string& user) {
        QSqlDatabase db =
            suitedb::OpenConnection(suitedb::ParseDatabaseUrl(m_scratch->Url()), "trust-count");
        std::size_t count = 0;
        {
            // The inner block destroys the query before its connection is closed. Qt also wants no
            // handle left when removeDatabase runs, hence the empty assignment below.
            QSqlQuery query(db);
            query.exec(QString::fromStdString(
                "SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 7777 AND COD_USUA = '" + user +
                "'"));
            if (query.next())
                count = query.value(0).toULongLong();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("trust-count");
        return count;
    }

    std::unique_ptr<ScratchDatabase> m_scratch;
    std::unique_ptr<AppServer> m_server;
};

TEST_P(TrustBoundary, ARefusedLoginHoldsNoSession) {
    for (const char* user : {"CONSULN", "BLOQUEO"}) {
        SCOPED_TRACE(user);
        const Json answer = Login(user);
        EXPECT_FALSE(answer.contains("session"));
        // The refused answer has no token, so this sends an empty one and the provider must deny
        // it.
        const Json refused = Provider(answer.value("session", ""), "DtsPEmpresa", "");
        EXPECT_EQ(refused["error"].value("class", ""), "EAccessDenied");
    }
    // A login that succeeds shows that the refusals above belong to those users and not to the
    // setup.
    EXPECT_TRUE(Login("CONSUL").contains("session"));
}

TEST_P(TrustBoundary, TheCompanyListIsTheUsersOwn) {
    const std::string token = Login("DIGITA").value("session", "");
    ASSERT_FALSE(token.empty());
    const Json companies = Provider(token, "DtsPEmpresa", "");
    ASSERT_TRUE(companies.contains("rows")) << companies.dump();
    EXPECT_EQ(companies["rows"].size(), 2u);
    const std::string none = Login("SINEMPR").value("session", "");
    EXPECT_EQ(Provider(none, "DtsPEmpresa", "")["rows"].size(), 0u);
    // The statement has no condition on company or user, so nothing in its text limits the rows.
    EXPECT_EQ(Provider(none, "DtsPNmEntid", "SELECT NOM_ENTI FROM NM_ENTID")["rows"].size(), 0u);
}

TEST_P(TrustBoundary, TheCleanUpDeletesOnlyTheSessionUsersRows) {
    const std::string token = Login("DIGITA").value("session", "");
    // The token stays DIGITA's in both calls; only the user named in the values changes.
    auto clean = [&](const std::string& user) {
        const Json values = wire::Array({wire::Str(kDeleteLog), wire::I2(1), wire::I4(7777),
                                         wire::Str(user), wire::Str("VNMZELBO")});
        return Call("EjecutarSQL", {values, wire::Array({}), wire::Str("")}, token);
    };
    const Json other = clean("ADMIN");
    // 1 is the refusal and 0 the success. The default of -1 equals neither, so an answer without a
    // value fails both checks.
    EXPECT_EQ(other["result"].value("v", -1), 1);
    EXPECT_NE(other["args"][2].value("v", "").find("propio usuario"), std::string::npos);
    EXPECT_EQ(LogRows("ADMIN"), 1u);
    // Lower case and a trailing blank still name the session's user, so the call must pass the
    // ownership check as well as match the row.
    const Json own = clean("digita ");
    EXPECT_EQ(own["result"].value("v", -1), 0) << own.dump();
    EXPECT_EQ(LogRows("DIGITA"), 0u);
    // ADMIN's row also proves that the count can read the table, since a failed query would give 0
    // just like a deleted row.
    EXPECT_EQ(LogRows("ADMIN"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, TrustBoundary, ::testing::Values("SQLite", "PG"), EngineName);

} // namespace
} // namespace appdata_test

namespace appdata_test {
namespace {

// The standalone server does not start on a role that reads past row
// security, and says why.
TEST(StandaloneServerRole, RefusesToStartAsASuperuser) {
    ScratchDatabase scratch("PG");
    if (!scratch.Available())
        GTEST_SKIP() << "VM_TEST_PG no está definido";
    scratch.CloseSetup();
    // Url() connects with the role that is refused here.
    appsrv::testing::ServerProcess server({"--database", QString::fromStdString(scratch.Url())});
    EXPECT_FALSE(server.Started());
    EXPECT_TRUE(server.Output().contains("superusuario")) << server.Output().toStdString();
    // Same database, other role: this start shows that the role alone caused the refusal.
    appsrv::testing::ServerProcess proper(
        {"--database", QString::fromStdString(scratch.ServerUrl())});
    EXPECT_TRUE(proper.Started()) << proper.Output().toStdString();
}

} // namespace
} // namespace appdata_test

// The session and method layer of the application server over a fake database.

#include "AppServer.h"
#include "FakeData.h"
#include "HttpTransport.h"
#include "LoginRequest.h"

#include <gtest/gtest.h>

#include <thread>

namespace appsrv {
namespace {

using testing::FakeData;
using testing::LoginCaller;
using testing::LoginInput;

/// The caller the fake-database logins say they come from.
const LoginCaller kCaller{.userType = "C", .address = "10.0.0.5"};

class AppServerCore : public ::testing::Test {
protected:
    void SetUp() override { Restart(ServerSettings{}); }

    void Restart(ServerSettings settings) {
        data = std::make_shared<FakeData>();
        auto shared = data;
        server = std::make_unique<AppServer>(std::move(settings),
                                             [shared](const std::string&) { return shared; });
        server->UseDatabase("fake");
    }

    Json Call(const std::string& method, std::vector<Json> args, const std::string& token = "") {
        Json request = {{"session", token}, {"method", method}, {"args", args}};
        return Json::parse(server->Handle("/call", request.dump()));
    }

    Json Login(const std::string& user, const std::string& password) {
        return Call("ProgramLogin",
                    {LoginInput(user, password, kCaller), wire::Array({}), wire::Str("")});
    }

    std::string SessionOf(const std::string& user) {
        return Login(user, "secreto").value("session", std::string());
    }

    Json Provider(const std::string& token, const std::string& provider) {
        Json request = {{"session", token}, {"provider", provider}, {"commandText", ""}};
        return Json::parse(server->Handle("/provider", request.dump()));
    }

    static std::string ErrorClass(const Json& answer) {
        return answer.contains("error") ? answer["error"].value("class", "") : "";
    }

    std::shared_ptr<FakeData> data;
    std::unique_ptr<AppServer> server;
};

TEST_F(AppServerCore, GoodLoginFillsTheSixteenAnswerItemsAndOpensASession) {
    const Json answer = Login("ADMIN", "secreto");
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    EXPECT_EQ(answer["result"], wire::I4(0));
    EXPECT_EQ(answer.value("session", "").size(), 32u);
    const auto items = wire::Items(answer["args"][1]);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[0], wire::Str("SQLite"));
    EXPECT_EQ(items[1], wire::Str("fake.db"));
    EXPECT_EQ(items[4], wire::Bool(false));
    EXPECT_EQ(items[6], wire::Bool(true));
    EXPECT_EQ(items[7], wire::Str("1,2"));
    EXPECT_EQ(items[8], wire::Str(R"("Empresa Uno","Dos ""S.A.""")"));
    EXPECT_EQ(items[11], wire::Str("1A"));
    EXPECT_EQ(items[13], wire::Str("dd/MM/yyyy"));
    EXPECT_EQ(items[14], wire::I2(1));
    EXPECT_EQ(items[15], wire::Bool(false));
    EXPECT_EQ(answer["args"][2], wire::Str(""));
    EXPECT_EQ(answer["args"][0]["v"][2], wire::Str("")) << "the password came back";
}

TEST_F(AppServerCore, RefusedLoginsAnswerResultOneWithAReasonAndNoSession) {
    struct Case {
        const char* user;
        const char* password;
        const char* reason;
    };
    const Case cases[] = {
        {"ADMIN", "malo", "Usuario o contraseña no válidos."},
        {"NADIE", "secreto", "Usuario o contraseña no válidos."},
        {"ADMIN", "", "No se indicó la contraseña del usuario ADMIN."},
        {"", "secreto", "No se indicó el usuario."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        const Json answer = Login(c.user, c.password);
        EXPECT_EQ(answer["result"], wire::I4(1));
        EXPECT_EQ(answer["args"][2], wire::Str(c.reason));
        EXPECT_FALSE(answer.contains("session"));
    }
    EXPECT_EQ(server->Sessions().Count(), 0u);
}

TEST_F(AppServerCore, BlockedUserGetsTheMessageButNoSession) {
    const Json answer = Login("BLOQUEO", "secreto");
    EXPECT_EQ(answer["result"], wire::I4(0));
    const auto items = wire::Items(answer["args"][1]);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[3], wire::Str("Usuario bloqueado por el administrador"));
    EXPECT_EQ(items[4], wire::Bool(true));
    EXPECT_FALSE(answer.contains("session"));
}

TEST_F(AppServerCore, UserWithoutCompaniesHasTheFlagOffAndEmptyLists) {
    const Json answer = Login("SINEMPR", "secreto");
    const auto items = wire::Items(answer["args"][1]);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[6], wire::Bool(false));
    EXPECT_EQ(items[7], wire::Str(""));
    EXPECT_EQ(items[8], wire::Str(""));
}

TEST_F(AppServerCore, LaunchMarkerSettingAnswersResultTwo) {
    ServerSettings settings;
    settings.launchMarkerRequired = true;
    Restart(settings);
    EXPECT_EQ(Login("ADMIN", "secreto")["result"], wire::I4(2));
}

TEST_F(AppServerCore, CallsWithoutAValidSessionAreRefused) {
    const std::string bogus(32, 'a');
    for (const std::string& token : {std::string(), bogus}) {
        EXPECT_EQ(ErrorClass(Call("AsignaEmpresa", {wire::Array({wire::I4(1)})}, token)),
                  "EAccessDenied");
        EXPECT_EQ(ErrorClass(Call("ActualizarSalidas", {wire::Str("VNmZelbo")}, token)),
                  "EAccessDenied");
        EXPECT_EQ(ErrorClass(Provider(token, "DtsGnEmpre")), "EAccessDenied");
    }
    EXPECT_EQ(data->providerCalls, 0);
}

TEST_F(AppServerCore, IdleSessionsExpire) {
    const std::string token = SessionOf("ADMIN");
    EXPECT_FALSE(Provider(token, "DtsGnEmpre").contains("error"));
    server->Sessions().AgeAllForTest(std::chrono::hours(1));
    EXPECT_EQ(ErrorClass(Provider(token, "DtsGnEmpre")), "EAccessDenied");
}

TEST_F(AppServerCore, AsignaEmpresaAcceptsOnlyTheUsersCompanies) {
    const std::string token = SessionOf("CONSUL");
    EXPECT_FALSE(Call("AsignaEmpresa", {wire::Array({wire::I4(1)})}, token).contains("error"));
    const Json refused = Call("AsignaEmpresa", {wire::Array({wire::I4(2)})}, token);
    EXPECT_EQ(ErrorClass(refused), "EAccessDenied");
    EXPECT_EQ(refused["error"]["message"],
              "La empresa 2 no está autorizada para el usuario CONSUL");
    EXPECT_EQ(ErrorClass(Call("AsignaEmpresa", {wire::Array({wire::Str("x")})}, token)),
              "EConvertError");
}

TEST_F(AppServerCore, ProviderRunsWithTheSessionsUserAndCompanies) {
    const std::string token = SessionOf("ADMIN");
    const Json answer = Provider(token, "DtsGnEmpre");
    ASSERT_TRUE(answer.contains("rows")) << answer.dump();
    EXPECT_EQ(answer["rows"].size(), 2u);
    EXPECT_EQ(data->lastCaller.user, "ADMIN");
    EXPECT_TRUE(data->lastCaller.audit);
    EXPECT_EQ(data->lastCaller.companies, (std::vector<int>{1, 2}));
    EXPECT_EQ(data->lastQuery.provider, "DtsGnEmpre");
}

TEST_F(AppServerCore, RefusalsAreAnsweredAndTheServerGoesOn) {
    const std::string token = SessionOf("ADMIN");
    Json bad = {{"session", token}, {"provider", "DtsPTemporal"}, {"commandText", "DELETE FROM X"}};
    EXPECT_EQ(ErrorClass(Json::parse(server->Handle("/provider", bad.dump()))), "EDatabaseError");
    const std::string garbage[] = {"", "{", "[1,2]", R"({"method":5})", R"({"provider":""})"};
    for (const auto& body : garbage) {
        EXPECT_FALSE(ErrorClass(Json::parse(server->Handle("/call", body))).empty()) << body;
        EXPECT_FALSE(ErrorClass(Json::parse(server->Handle("/provider", body))).empty()) << body;
    }
    EXPECT_EQ(ErrorClass(Call("Borrar", {}, token)), "Exception");
    EXPECT_EQ(ErrorClass(Call("ProgramLogin", {wire::Array({})}, token)), "Exception");
    EXPECT_EQ(ErrorClass(Json::parse(server->Handle("/otra", "{}"))), "Exception");
    EXPECT_FALSE(Provider(token, "DtsGnEmpre").contains("error"));
}

TEST_F(AppServerCore, EjecutarSQLAndDiviPolReportThroughResultAndErrorText) {
    const std::string token = SessionOf("ADMIN");
    Json refused = Call(
        "EjecutarSQL",
        {wire::Array({wire::Str("DROP TABLE GN_USUAR")}), wire::Empty(), wire::Str("")}, token);
    EXPECT_EQ(refused["result"], wire::I4(1));
    EXPECT_EQ(refused["args"][2], wire::Str("Sentencia no permitida."));
    Json run = Call(
        "EjecutarSQL",
        {wire::Array({wire::Str("DELETE FROM GN_DLOGE WHERE 1=0")}), wire::Empty(), wire::Str("")},
        token);
    EXPECT_EQ(run["result"], wire::I4(0));

    Json divipol =
        Call("DiviPol", {wire::Array({wire::I2(169)}), wire::Array({}), wire::Str("")}, token);
    EXPECT_EQ(divipol["result"], wire::I4(0));
    EXPECT_EQ(wire::Items(divipol["args"][1]).size(), 2u);
}

TEST_F(AppServerCore, NotasKeepsEachUsersNotesPerProgramAndForm) {
    const std::string admin = SessionOf("ADMIN");
    auto notas = [&](const std::string& token, const char* action, const char* text) {
        return Call("Notas",
                    {wire::Array({wire::Str(action), wire::Str("VNmZelbo"), wire::Str("FrmNmZelbo"),
                                  wire::Str(text)}),
                     wire::Array({}), wire::Str("")},
                    token);
    };
    EXPECT_EQ(wire::Items(notas(admin, "LEER", "")["args"][1]).size(), 0u);
    Json added = notas(admin, "AGREGAR", "Revisar la caja 12");
    EXPECT_EQ(added["result"], wire::I4(0));
    const auto rows = wire::Items(added["args"][1]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(wire::Items(rows[0])[1], wire::Str("Revisar la caja 12"));
    // Another user's session never sees them; bad requests are answered, not thrown.
    EXPECT_EQ(wire::Items(notas(SessionOf("CONSUL"), "LEER", "")["args"][1]).size(), 0u);
    EXPECT_EQ(notas(admin, "BORRAR", "")["result"], wire::I4(1));
    EXPECT_EQ(notas(admin, "AGREGAR", "")["result"], wire::I4(1));
    EXPECT_EQ(ErrorClass(notas("", "LEER", "")), "EAccessDenied");
}

TEST_F(AppServerCore, SetAppserverWithHostPortForwardsToThatServer) {
    // A second server over HTTP on a free loopback port.
    auto remoteData = std::make_shared<FakeData>();
    AppServer remote(ServerSettings{}, [remoteData](const std::string&) { return remoteData; });
    remote.UseDatabase("fake");
    ListenOptions listen;
    listen.port = 0;
    listen.keepAliveSeconds = 1;
    HttpTransport http(remote, listen);
    std::string reason;
    ASSERT_TRUE(http.Bind(reason)) << reason;
    std::thread serving([&] { http.Serve(); });

    const std::string address = "127.0.0.1:" + std::to_string(http.Port());
    EXPECT_FALSE(Call("Set_Appserver", {wire::Str("NET"), wire::Str(address)}).contains("error"));
    const std::string token = SessionOf("ADMIN");
    EXPECT_FALSE(Provider(token, "DtsGnEmpre").contains("error"));
    EXPECT_EQ(remoteData->providerCalls, 1);
    EXPECT_EQ(data->providerCalls, 0);
    EXPECT_EQ(remote.Sessions().Count(), 1u);

    http.Stop();
    serving.join();
    const Json gone = Provider(token, "DtsGnEmpre");
    EXPECT_EQ(ErrorClass(gone), "Exception");
    EXPECT_NE(gone["error"]["message"].get<std::string>().find(address), std::string::npos);
}

TEST_F(AppServerCore, StandaloneServerIgnoresSetAppserver) {
    ServerSettings settings;
    settings.setAppserverChoosesData = false;
    Restart(settings);
    Call("Set_Appserver", {wire::Str("NET"), wire::Str("127.0.0.1:1")});
    EXPECT_FALSE(Login("ADMIN", "secreto").contains("error"));
}

TEST(CommaTextTest, QuotesOnlyWhatTheClientWouldSplit) {
    EXPECT_EQ(CommaText({}), "");
    EXPECT_EQ(CommaText({"1", "20"}), "1,20");
    EXPECT_EQ(CommaText({"A B", "C,D", "", "E\"F"}), R"("A B","C,D","","E""F")");
}

TEST(ProfileTypeLetterTest, SearchesCThenDThenA) {
    EXPECT_EQ(ProfileTypeLetter("12CNNNNS"), 'C');
    EXPECT_EQ(ProfileTypeLetter("15DXC"), 'C');
    EXPECT_EQ(ProfileTypeLetter("7AD"), 'D');
    EXPECT_EQ(ProfileTypeLetter("7A"), 'A');
    EXPECT_EQ(ProfileTypeLetter("X9"), 0);
}

} // namespace
} // namespace appsrv

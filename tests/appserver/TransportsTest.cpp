// The same server cases through the standalone server over HTTP (SQLite and,
// with VM_TEST_PG, PostgreSQL) and through the in-process server library.

#include "DemoLogin.h"
#include "LoginRequest.h"
#include "ScratchPg.h"
#include "ServerProcess.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>

namespace appsrv::testing {
namespace {

using Json = nlohmann::json;
using demo_login::DemoPassword;
using wire::Array;
using wire::I2;
using wire::I4;
using wire::Str;

// Values travel as a type tag with the value beside it: R8(1) gives "t" as "r8" and "v" as 1.0.
Json R8(double v) {
    return {{"t", "r8"}, {"v", v}};
}
// A date is a count of days with 1899-12-30 as day zero, so 2.0 is 1900-01-01.
Json Date(double v) {
    return {{"t", "date"}, {"v", v}};
}

/// Where the requests go: the same texts either way.
class Endpoint {
public:
    // Endpoints are deleted through pointers to this base, so the destructor must be virtual for
    // the server behind one to be stopped.
    virtual ~Endpoint() = default;
    // Returns the answer as raw text; parsing is left to the fixture, so both transports are
    // judged by the same code.
    virtual std::string Post(const std::string& path, const std::string& body) = 0;
};

// Owns a server process and one client connected to it. The server is declared first, so it is
// running before the client is made and outlives it on destruction.
class HttpEndpoint final : public Endpoint {
public:
    explicit HttpEndpoint(const QStringList& args) : m_server(args) {
        // Without a port there is nothing to connect to, so the client stays null and Ready() is
        // false.
        if (m_server.Started()) {
            m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server.Port());
            m_client->set_keep_alive(true);
            // A server that hangs ends the request after 30 seconds instead of blocking the whole
            // run.
            m_client->set_read_timeout(30, 0);
        }
    }
    bool Ready() const { return m_client != nullptr; }
    QString Output() const { return m_server.Output(); }
    std::string Post(const std::string& path, const std::string& body) override {
        auto answer = m_client->Post(path, body, "application/json");
        // The HTTP status is not looked at, only the body. With no response at all the text
        // returned is not JSON, so the fixture's parse fails and prints it.
        return answer ? answer->body : std::string("transport failure");
    }

private:
    ServerProcess m_server;
    std::unique_ptr<httplib::Client> m_client;
};

// Loads the server library at run time and calls it through plain C function pointers, with no
// process or socket in between.
class InProcessEndpoint final : public Endpoint {
public:
    InProcessEndpoint() {
        m_library = dlopen((BinFolder() + "/libvappserver.so").toUtf8().constData(), RTLD_NOW);
        if (!m_library) {
            return;
        }
        // dlsym gives untyped addresses, and the casts are not checked by the compiler. The
        // aliases below must therefore match the library's own signatures.
        m_create = reinterpret_cast<Create>(dlsym(m_library, "vm_server_create"));
        m_request = reinterpret_cast<Request>(dlsym(m_library, "vm_server_request"));
        m_free = reinterpret_cast<FreeText>(dlsym(m_library, "vm_server_free_text"));
        m_destroy = reinterpret_cast<Destroy>(dlsym(m_library, "vm_server_destroy"));
        m_token = reinterpret_cast<Token>(dlsym(m_library, "vm_server_public_key_token"));
        m_server = m_create("{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}", "VNmZelboBD.VNmZelbo");
    }
    ~InProcessEndpoint() override {
        // Nothing was created when the library failed to load, so there may be no server to
        // destroy.
        if (m_server) {
            m_destroy(m_server);
        }
    }
    bool Ready() const { return m_server != nullptr; }
    std::string Post(const std::string& path, const std::string& body) override {
        char* text = m_request(m_server, path.c_str(), body.c_str());
        // The text belongs to the library, so it is copied first and then handed back to the
        // library's own release function.
        std::string out(text);
        m_free(text);
        return out;
    }

    using Create = void* (*)(const char*, const char*);
    using Request = char* (*)(void*, const char*, const char*);
    using FreeText = void (*)(char*);
    using Destroy = void (*)(void*);
    using Token = const char* (*)(void*);
    void* m_library = nullptr;
    Create m_create = nullptr;
    Request m_request = nullptr;
    FreeText m_free = nullptr;
    Destroy m_destroy = nullptr;
    Token m_token = nullptr;
    void* m_server = nullptr;
};

/// One endpoint per kind for the whole run (the demo database is made once).
struct Endpoints {
    // Holds the HTTP server's SQLite file and the in-process server's root side by side, so the
    // two never share a database.
    QTemporaryDir dir;
    // Made only for the "http-pg" kind, and must outlive the server that is connected to it.
    std::unique_ptr<ScratchPg> pg;
    // A present key with a null pointer means the kind was tried and could not be used, which is
    // different from a missing key.
    std::map<std::string, std::unique_ptr<Endpoint>> made;
    // Reason for a null endpoint. The word "skip" is a marker that SetUp compares, not a message
    // for the reader.
    std::map<std::string, std::string> why;

    // Returns a pointer still owned by the map, or null when the kind cannot be used. Callers must
    // not delete it.
    Endpoint* Get(const std::string& kind) {
        // A null entry is returned as well, so a server that failed to start is not started again
        // for each remaining test.
        if (auto it = made.find(kind); it != made.end()) {
            return it->second.get();
        }
        std::unique_ptr<Endpoint> endpoint;
        if (kind == "http-sqlite") {
            // The constructor waits for the server to announce its port, so demo data exists by
            // the time Ready() is asked.
            auto http = std::make_unique<HttpEndpoint>(
                QStringList{"--database", "sqlite:" + dir.filePath("http.db"), "--demo-data"});
            if (!http->Ready()) {
                why[kind] = "el servidor no arrancó: " + http->Output().toStdString();
                // Dropping the endpoint after its output has been copied makes Get return null,
                // the sign of failure that SetUp looks for.
                http.reset();
            }
            endpoint = std::move(http);
        } else if (kind == "http-pg") {
            const QString conninfo = qEnvironmentVariable("VM_TEST_PG");
            if (conninfo.isEmpty()) {
                // The endpoint stays null, and the marker turns this into a skipped test instead
                // of a failed one.
                why[kind] = "skip";
            } else {
                pg = std::make_unique<ScratchPg>(conninfo);
                // The administrator makes the schema and its roles and the demo
                // data; the server connects with its own login role.
                const bool filled = pg->Ok() && pg->FillWithDemoData();
                // The server is started even when filling failed, because its output is what the
                // reason below is built from.
                auto http = std::make_unique<HttpEndpoint>(QStringList{
                    "--database", pg->Conninfo() + " user=vorden_server", "--demo-data"});
                if (!filled || !http->Ready()) {
                    why[kind] = "PostgreSQL: " + http->Output().toStdString();
                    http.reset();
                }
                endpoint = std::move(http);
            }
        } else {
            // The embedded database of an empty Set_Appserver lives under VORDEN_ROOT.
            qputenv("VORDEN_ROOT", dir.filePath("root").toUtf8());
            auto local = std::make_unique<InProcessEndpoint>();
            if (!local->Ready()) {
                why[kind] = std::string("no se cargó libvappserver.so: ") + dlerror();
                local.reset();
            } else {
                // This server has no command line to name a database on, so a call without a
                // session selects it. That has to happen before the first login.
                Json setAppserver = {
                    {"session", ""}, {"method", "Set_Appserver"}, {"args", {Str("NET"), Str("")}}};
                local->Post("/call", setAppserver.dump());
            }
            endpoint = std::move(local);
        }
        // The map takes ownership before the raw pointer is handed out. Map elements do not move,
        // so the pointer survives the adding of other kinds.
        return (made[kind] = std::move(endpoint)).get();
    }
};

// The object is built on first use, so no server starts merely because the test program was
// loaded.
Endpoints& Shared() {
    static Endpoints* endpoints = new Endpoints; // freed by the environment below
    return *endpoints;
}

class ReleaseEndpoints : public ::testing::Environment {
public:
    // The order matters: clearing made stops the servers first, and only then does the scratch
    // database they were connected to go away.
    void TearDown() override { Shared().made.clear(), Shared().pg.reset(); }
};
// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it.
const auto* const kRelease = ::testing::AddGlobalTestEnvironment(new ReleaseEndpoints);

// Runs each case once per transport; the parameter is the kind of endpoint. Cases share the
// endpoint and its database, so none may leave changes that another would trip over.
class AppServerTransport : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        endpoint = Shared().Get(GetParam());
        if (!endpoint) {
            const std::string why = Shared().why[GetParam()];
            // A missing PostgreSQL setting is normal on a developer's machine and skips. A server
            // that was asked for and did not start is a failure.
            if (why == "skip") {
                GTEST_SKIP() << "VM_TEST_PG no está definido";
            }
            FAIL() << why;
        }
    }

    Json Post(const std::string& path, const Json& body) {
        const std::string text = endpoint->Post(path, body.dump());
        // With exceptions turned off, bad text gives a discarded value instead of a throw. It is
        // not an object, so the check below fails and shows the raw text.
        Json answer = Json::parse(text, nullptr, false);
        EXPECT_TRUE(answer.is_object()) << text;
        return answer;
    }

    // Sends a login and returns the whole answer, good or refused, without judging it.
    Json Login(const std::string& user, const std::string& password) {
        return Post("/call", LoginCall(LoginInput(user, password)));
    }

    /// Session of ADMIN and its first company.
    std::pair<std::string, int> Admin() {
        // Logs in anew on each call, so a test gets a session of its own.
        const Json answer = Login("ADMIN", DemoPassword().toStdString());
        // The call's second argument comes back filled with the list of login items.
        const auto& items = answer["args"][1]["v"];
        const std::string codes = items[7]["v"].get<std::string>();
        // Item 7 lists company codes separated by commas. "3,8" has its comma at 1 and gives 3; a
        // lone "3" has none, so substr takes the whole text.
        return {answer.value("session", ""), std::stoi(codes.substr(0, codes.find(',')))};
    }

    // Asks a data provider for rows, optionally with a statement, named parameters and extra
    // conditions. The order list is always sent empty.
    Json Provider(const std::string& token, const std::string& provider,
                  const std::string& commandText, Json params = Json::array(),
                  Json conditions = Json::array()) {
        return Post("/provider", {{"session", token},
                                  {"provider", provider},
                                  {"commandText", commandText},
                                  {"params", params},
                                  {"conditions", conditions},
                                  {"order", Json::array()}});
    }

    // Describes one input parameter. The name must be the one the statement uses after its colon,
    // and value is already a tagged value.
    static Json Param(const std::string& name, const std::string& type, Json value) {
        return {{"name", name}, {"type", type}, {"direction", "ptInput"}, {"value", value}};
    }

    // Gives an empty text both when there is no error and when an error has no class, so comparing
    // with a class name also proves that an error came back.
    static std::string ErrorClass(const Json& answer) {
        return answer.contains("error") ? answer["error"].value("class", "") : "";
    }

    Endpoint* endpoint = nullptr;
};

TEST_P(AppServerTransport, GoodLoginAnswersSixteenItemsAndASession) {
    const Json answer = Login("ADMIN", DemoPassword().toStdString());
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    // 0 is a login that was answered normally; the wrong password in the next test gives 1.
    EXPECT_EQ(answer["result"], I4(0));
    // The token has 32 characters, the same length as the made-up one used later for an unknown
    // session.
    EXPECT_EQ(answer.value("session", "").size(), 32u);
    const auto& items = answer["args"][1]["v"];
    // Stops here on a wrong size, since the items are read by position below.
    ASSERT_EQ(items.size(), 16u);
    // Both SQLite transports must give the same name; only the PostgreSQL server differs.
    EXPECT_EQ(items[0]["v"], GetParam() == "http-pg" ? "PG" : "SQLite");
    EXPECT_EQ(items[6]["v"], true);
    EXPECT_FALSE(items[7]["v"].get<std::string>().empty());
}

TEST_P(AppServerTransport, WrongPasswordBlockedUserAndUserWithoutCompanies) {
    // Adding a letter makes the password wrong whatever the demo password happens to be.
    const Json bad = Login("ADMIN", DemoPassword().toStdString() + "x");
    EXPECT_EQ(bad["result"], I4(1));
    // The third argument carries the reason shown to the user, and a refusal must fill it.
    EXPECT_FALSE(bad["args"][2]["v"].get<std::string>().empty());
    EXPECT_FALSE(bad.contains("session"));

    const Json blocked = Login("BLOQUEO", DemoPassword().toStdString());
    // A blocked user still gets the full list of items, and the size is checked before items 3 and
    // 4 are read.
    ASSERT_EQ(blocked["args"][1]["v"].size(), 16u) << blocked.dump();
    // Item 4 is the blocked flag and item 3 must hold text to go with it. The password was right,
    // yet no session is given.
    EXPECT_EQ(blocked["args"][1]["v"][4]["v"], true);
    EXPECT_FALSE(blocked["args"][1]["v"][3]["v"].get<std::string>().empty());
    EXPECT_FALSE(blocked.contains("session"));

    const Json without = Login("SINEMPR", DemoPassword().toStdString());
    ASSERT_EQ(without["args"][1]["v"].size(), 16u) << without.dump();
    // Item 6 is true for ADMIN and false here, although the answer has the same sixteen items.
    EXPECT_EQ(without["args"][1]["v"][6]["v"], false);
}

TEST_P(AppServerTransport, AsignaEmpresaRefusesAForeignCompany) {
    const auto [token, company] = Admin();
    // Only the company code varies between the two calls, so the refusal can come only from the
    // code.
    auto assign = [&](int code) {
        return Post(
            "/call",
            {{"session", token}, {"method", "AsignaEmpresa"}, {"args", {Array({I4(code)})}}});
    };
    EXPECT_FALSE(assign(company).contains("error"));
    // No company 9999 is open to this session, so the server must check the code and not just
    // store it.
    EXPECT_EQ(ErrorClass(assign(9999)), "EAccessDenied");
}

// Covers both ways of having no session: an empty token on a call, and a well-formed token that
// was never issued on a provider request.
TEST_P(AppServerTransport, CallsWithoutSessionAreRefused) {
    EXPECT_EQ(
        ErrorClass(Post(
            "/call", {{"session", ""}, {"method", "AsignaEmpresa"}, {"args", {Array({I4(1)})}}})),
        "EAccessDenied");
    EXPECT_EQ(ErrorClass(Provider("0123456789abcdef0123456789abcdef", "DtsGnEmpre", "",
                                  {Param("PSM_COD_EMPR", "ftSmallint", I2(1))})),
              "EAccessDenied");
}

// Sends the statements of the reports as they are, line breaks and odd spacing included, and
// checks that each is accepted and answered with fields and rows.
TEST_P(AppServerTransport, EveryReportProviderAnswers) {
    const auto [token, company] = Admin();
    // A century-wide range keeps the dates from being the reason a report comes back empty.
    const Json from = Date(36526.0); // 2000-01-01
    const Json to = Date(73051.0);   // 2100-01-01
    // A provider with the statement it receives, which may be empty, and the parameters that go
    // with it.
    struct Case {
        const char* provider;
        const char* text;
        Json params;
    };
    // Parameter names follow each statement's own spelling: DtsPNroEmple uses PCOEMPR where others
    // use PCODEMPR. DtsPRepor1 carries a commented-out ORDER BY line, so a server that refused any
    // text with two dashes would fail here.
    const Case cases[] = {
        {"DtsGnEmpre", "", {Param("PSM_COD_EMPR", "ftSmallint", I2(company))}},
        {"DtsPNmEntid",
         "SELECT  A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI, A.NIT_ENTI,\n"
         "B.COD_PROV, B.NOM_PROV, B.POR_PROV, A.ACT_USUA, A.ACT_HORA, A.ACT_ESTA  \n"
         "FROM NM_ENTID A, NM_BEPRO B\nWHERE A.COD_EMPR = B.COD_EMPR AND\n"
         "          A.TIP_ENTI = B.TIP_PAGO AND\n          A.TIP_ENTI = 'CCF' AND \n"
         "          A.COD_SUCU = 0\n",
         Json::array()},
        {"DtsPNmPropa",
         "SELECT SUM(BAS_LIQU) AS BASE, SUM(VAL_LIQU) AS APORTE\nFROM NM_PROPA\n"
         "WHERE COD_EMPR = :PCODEMPR AND\n COD_PROV = :PCODPROV AND\n NIT_BENE = :PNITENTI AND\n"
         " IND_PROV = 'A' AND\n FEC_LIQU >= :PFECINIC AND\n FEC_LIQU <= :PFECFINA\n"
         " AND TIP_LIQU = :P_TIP_LIQU\n AND RMT_PROP = :P_RMT_PROP\n",
         {Param("PCODEMPR", "ftSmallint", I2(company)), Param("PCODPROV", "ftSmallint", I2(1)),
          Param("PNITENTI", "ftFloat", R8(1)), Param("PFECINIC", "ftDateTime", from),
          Param("PFECFINA", "ftDateTime", to), Param("P_TIP_LIQU", "ftString", Str("N")),
          Param("P_RMT_PROP", "ftInteger", I4(1))}},
        {"DtsPCantEmple",
         "SELECT COD_EMPL\nFROM NM_PROPA\nWHERE COD_EMPR = :PCODEMPR AND\n COD_PROV = :PCODPROV "
         "AND\n NIT_BENE = :PNITENTI AND\n IND_PROV = 'A' AND\n FEC_LIQU >= :PFECINIC AND\n"
         " FEC_LIQU <= :PFECFINA\n",
         {Param("PCODEMPR", "ftSmallint", I2(company)), Param("PCODPROV", "ftSmallint", I2(1)),
          Param("PNITENTI", "ftFloat", R8(1)), Param("PFECINIC", "ftDateTime", from),
          Param("PFECFINA", "ftDateTime", to)}},
        {"DtsPNroEmple",
         "SELECT DISTINCT(COD_EMPL)\nFROM NM_PROPA\nWHERE COD_EMPR = :PCOEMPR AND\n"
         " NIT_BENE = :PNITENTI AND\n IND_PROV = 'A' AND\n FEC_LIQU >= :PFECINIC AND\n"
         " FEC_LIQU <= :PFECFINA\n",
         {Param("PCOEMPR", "ftSmallint", I2(company)), Param("PNITENTI", "ftFloat", R8(1)),
          Param("PFECINIC", "ftDateTime", from), Param("PFECFINA", "ftDateTime", to)}},
        {"DtsPRepor1",
         "SELECT A.COD_PROV, B.NOM_PROV, A.NIT_BENE, A.BAS_LIQU, A.VAL_LIQU, POR_PROV\n"
         "FROM NM_PROPA A, NM_BEPRO B\nWHERE A.COD_EMPR = B.COD_EMPR\nAND A.COD_PROV = "
         "B.COD_PROV\nAND A.COD_EMPR = :P_COD_EMPR\nAND A.FEC_LIQU >=  :P_FEC_INIC \n"
         "AND A.FEC_LIQU <=  :P_FEC_FINA \nAND A.IND_PROV = 'A'\nAND A.TIP_LIQU = :P_TIP_LIQU\n"
         "AND A.RMT_PROP = :P_RMT_PROP\n--ORDER BY A.COD_PROV\n"
         "ORDER BY A.COD_PROV, A.NIT_BENE ASC\n \n",
         {Param("P_COD_EMPR", "ftSmallint", I2(company)), Param("P_FEC_INIC", "ftDateTime", from),
          Param("P_FEC_FINA", "ftDateTime", to), Param("P_TIP_LIQU", "ftString", Str("N")),
          Param("P_RMT_PROP", "ftInteger", I4(1))}},
        {"DtsPAporteBase",
         "SELECT SUM(BAS_LIQU) AS BAS_LIQU, SUM(VAL_LIQU) AS VAL_LIQU \nFROM NM_PROPA\n"
         "WHERE COD_EMPR = :P_COD_EMPR\nAND FEC_LIQU >=  :P_FEC_INIC \nAND FEC_LIQU <=  "
         ":P_FEC_FINA\nAND COD_PROV = :P_COD_PROV\nAND TIP_LIQU = :P_TIP_LIQU\n"
         "AND RMT_PROP = :P_RMT_PROP\n",
         {Param("P_COD_EMPR", "ftSmallint", I2(company)), Param("P_FEC_INIC", "ftDateTime", from),
          Param("P_FEC_FINA", "ftDateTime", to), Param("P_COD_PROV", "ftSmallint", I2(1)),
          Param("P_TIP_LIQU", "ftString", Str("N")), Param("P_RMT_PROP", "ftInteger", I4(1))}},
        {"DtsPGnDloge",
         "",
         {Param("PSM_COD_EMPR", "ftSmallint", I2(company)),
          Param("PIN_RMT_LOGP", "ftInteger", I4(1))}},
    };
    for (const auto& c : cases) {
        // Puts the provider's name into a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.provider);
        const Json answer = Provider(token, c.provider, c.text, c.params);
        EXPECT_FALSE(answer.contains("error")) << answer.dump();
        EXPECT_TRUE(answer["fields"].is_array());
        EXPECT_TRUE(answer["rows"].is_array());
        // The other reports filter on fixed values such as 1 for PNITENTI, so an empty result is
        // acceptable for them.
        if (std::string(c.provider) == "DtsGnEmpre" || std::string(c.provider) == "DtsPNmEntid") {
            EXPECT_FALSE(answer["rows"].empty());
        }
    }
}

TEST_P(AppServerTransport, InjectionIsRefusedAndTheServerGoesOn) {
    const auto [token, company] = Admin();
    // An acceptable statement: the base for the bad ones and, sent alone, the proof that the
    // server still works.
    const std::string entities = "SELECT A.COD_EMPR, A.COD_ENTI FROM NM_ENTID A";
    struct Case {
        const char* what;
        std::string text;
        Json conditions;
    };
    // The first four cases put the bad SQL in the statement. The last two keep the statement good
    // and use the condition's field and operator, which cannot be bound as parameters and so have
    // to be checked as text.
    const Case refused[] = {
        {"stacked", entities + "; DELETE FROM NM_PROPA", Json::array()},
        {"dml", "DELETE FROM NM_PROPA", Json::array()},
        {"ddl", "DROP TABLE NM_PROPA", Json::array()},
        {"union into users", entities + " UNION SELECT 1, CLA_HASH FROM GN_USUAR", Json::array()},
        {"bad condition field",
         entities,
         {{{"field", "COD_EMPR) OR (1=1"}, {"op", "="}, {"value", I2(1)}}}},
        {"bad operator", entities, {{{"field", "COD_EMPR"}, {"op", "; --"}, {"value", I2(1)}}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const Json answer = Provider(token, "DtsPNmEntid", c.text, Json::array(), c.conditions);
        // Any error class will do; what matters is that the request was refused with one.
        EXPECT_FALSE(ErrorClass(answer).empty()) << answer.dump();
        // A good request after each refusal shows that the session and the server's database
        // connection are still usable.
        EXPECT_FALSE(Provider(token, "DtsPNmEntid", entities).contains("error"));
    }
    const Json bound =
        Provider(token, "DtsPNmEntid", entities, Json::array(),
                 {{{"field", "COD_ENTI"}, {"op", "="}, {"value", Str("1' OR '1'='1")}}});
    // Pasted into the SQL, this value would read COD_ENTI = '1' OR '1'='1' and match all rows.
    // Treated as a value it matches none, or is rejected with an error; both pass.
    EXPECT_TRUE(!bound.contains("rows") || bound["rows"].empty()) << bound.dump();
    // Another company's rows are simply not there for this session.
    const Json foreign =
        Provider(token, "DtsGnEmpre", "", {Param("PSM_COD_EMPR", "ftSmallint", I2(9999))});
    // Here the answer is an empty list and not an error, unlike AsignaEmpresa, which refuses the
    // same code.
    EXPECT_TRUE(foreign.contains("rows") && foreign["rows"].empty()) << foreign.dump();
    const Json run =
        Post("/call", {{"session", token},
                       {"method", "EjecutarSQL"},
                       {"args", {Array({Str("DELETE FROM GN_USUAR")}), Array({}), Str("")}}});
    // The refusal is reported through the result code, where 0 would have meant success.
    EXPECT_EQ(run["result"], I4(1)) << run.dump();
    // ADMIN can still log in, so the DELETE did not empty the users table.
    EXPECT_FALSE(Login("ADMIN", DemoPassword().toStdString()).contains("error"));
}

INSTANTIATE_TEST_SUITE_P(Transports, AppServerTransport,
                         ::testing::Values("http-sqlite", "inprocess-sqlite", "http-pg"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "http-sqlite" becomes "http_sqlite".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace appsrv::testing

// ProgramLogin of an unknown user against a wrong password of a known one,
// through the application server over an SQLite demo database (the demo
// users' real key derivation). The two medians must stay close: how long a
// refusal takes must not tell which user codes exist.
#include "AppServer.h"
#include "DemoData.h"
#include "LoginRequest.h"
#include "SuiteDataAccess.h"
#include "SuiteDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <climits>
#include <memory>

namespace {

using appsrv::Json;
using appsrv::testing::LoginInput;
namespace wire = appsrv::wire;

appsrv::AppServer& Server() {
    static QTemporaryDir dir;
    static std::unique_ptr<appsrv::AppServer> server = [] {
        const std::string url = "sqlite:" + dir.filePath("login.db").toStdString();
        {
            const auto target = suitedb::ParseDatabaseUrl(url);
            QSqlDatabase db = suitedb::OpenConnection(target, "bench-login");
            suitedb::CreateSchema(db, target.engine);
            suitedb::FillDemoData(db, target.engine, suitedb::DemoOptions{});
            db.close();
        }
        QSqlDatabase::removeDatabase("bench-login");
        appsrv::ServerSettings settings;
        // Timed tries are all failures: the throttle would close the login.
        settings.loginThrottle.failuresBeforeLock = INT_MAX;
        auto made = std::make_unique<appsrv::AppServer>(
            settings, [](const std::string& u) { return appsrv::OpenSuiteData(u); });
        made->UseDatabase(url);
        return made;
    }();
    return *server;
}

std::string LoginRequest(const std::string& user, const std::string& password) {
    const Json input = LoginInput(user, password, {.userType = "C", .connectionKind = "NET"});
    return Json{{"method", "ProgramLogin"}, {"args", {input, wire::Array({}), wire::Str("")}}}
        .dump();
}

void Login(benchmark::State& state, const std::string& user) {
    appsrv::AppServer& server = Server();
    const std::string request = LoginRequest(user, "no-es-la-clave");
    for (auto _ : state) {
        const std::string answer = server.Handle("/call", request, "192.0.2.10");
        benchmark::DoNotOptimize(answer);
    }
}

void BM_LoginUnknownUser(benchmark::State& state) {
    Login(state, "NOEXISTE");
}
void BM_LoginWrongPassword(benchmark::State& state) {
    Login(state, "ADMIN");
}

BENCHMARK(BM_LoginUnknownUser)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoginWrongPassword)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

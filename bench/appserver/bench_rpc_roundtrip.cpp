// Round trips to the standalone application server on loopback: a small
// provider request over one keep-alive connection (with the HTTP library's
// client and with the module's own channel), the same with 8 clients at once,
// and a 10,000-row provider answer (time and size).

#include "DemoLogin.h"
#include "LoginRequest.h"
#include "ServerProcess.h"

#include "remote/ServerChannel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>

namespace {

using Json = nlohmann::json;
using appsrv::testing::BinFolder;
using appsrv::testing::LoginCall;
using appsrv::testing::LoginInput;
using appsrv::testing::ServerProcess;
using demo_login::DemoPassword;

// Times provider requests against one standalone server process shared by the four benchmarks. The
// first call to Server() fills a temporary database, starts the process on it and keeps a start
// failure as text, which each benchmark checks first and turns into a skipped run. A benchmark
// then opens its own client, logs in for a session token and builds its request body once. Only
// after that does it enter the timed loop, so start-up, login and building the request stay out of
// the figures.
struct BenchServer {
    QTemporaryDir dir;
    std::unique_ptr<ServerProcess> server;
    // Empty when the server started; otherwise the reason, including the server's output.
    std::string error;

    BenchServer() {
        const QString url = "sqlite:" + dir.filePath("bench.db");
        // Enough contribution rows for the large answer.
        QProcess gen;
        gen.start(BinFolder() + "/vnmzelbo-dbgen",
                  {"--database", url, "--employees", "100", "--months", "12"});
        // The generator has to be done before the server opens the same file, hence a wait of up
        // to 120 seconds instead of running both side by side.
        gen.waitForFinished(120000);
        server = std::make_unique<ServerProcess>(QStringList{"--database", url});
        if (!server->Started()) {
            error = "el servidor no arrancó: " + server->Output().toStdString();
        }
    }

    std::unique_ptr<httplib::Client> Client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_keep_alive(true);
        // Sends small requests at once instead of letting TCP hold them back to join them with
        // later data, which would show up as latency. Keep-alive lets the timed posts reuse the
        // connection that Login opened.
        client->set_tcp_nodelay(true);
        client->set_read_timeout(60, 0);
        return client;
    }

    /// A session of the demo administrator through `client`.
    std::string Login(httplib::Client& client) const {
        const Json body = LoginCall(LoginInput("ADMIN", DemoPassword().toStdString()));
        auto answer = client.Post("/call", body.dump(), "application/json");
        // No HTTP answer at all gives an empty token, as does a JSON object without a "session"
        // member.
        if (!answer) {
            return {};
        }
        return Json::parse(answer->body, nullptr, false).value("session", "");
    }
};

BenchServer& Server() {
    // Built by the first caller; other threads arriving meanwhile wait until it is complete. It is
    // held by pointer and not deleted, so no destructor runs after main's QCoreApplication is
    // gone.
    static BenchServer* server = new BenchServer;
    return *server;
}

std::string CompanyRequest(const std::string& token) {
    const Json param = {{"name", "PSM_COD_EMPR"},
                        {"type", "ftSmallint"},
                        {"direction", "ptInput"},
                        {"value", {{"t", "i2"}, {"v", 1}}}};
    // The JSON library reads a braced pair that starts with a string as an object member. {param}
    // is no such pair, so "params" becomes an array of one object.
    return Json{
        {"session", token}, {"provider", "DtsGnEmpre"}, {"commandText", ""}, {"params", {param}}}
        .dump();
}

bool Answered(const httplib::Result& answer) {
    // The order matters: status and body exist only when there is an answer. The error test is a
    // plain text search, cheap enough for the timed loop, but it also matches a data value that is
    // exactly "error".
    return answer && answer->status == 200 && answer->body.find("\"error\"") == std::string::npos;
}

void BM_SmallProviderRoundTrip(benchmark::State& state) {
    if (!Server().error.empty()) {
        state.SkipWithError(Server().error.c_str());
        return;
    }
    auto client = Server().Client();
    const std::string body = CompanyRequest(Server().Login(*client));
    for (auto _ : state) {
        auto answer = client->Post("/provider", body, "application/json");
        if (!Answered(answer)) {
            state.SkipWithError("el proveedor no respondió");
            // A range-for over the state keeps iterating after SkipWithError, so the loop must be
            // left explicitly.
            break;
        }
    }
}
BENCHMARK(BM_SmallProviderRoundTrip)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same request through the channel the module's connection uses.
void BM_SmallProviderRoundTripModuleChannel(benchmark::State& state) {
    if (!Server().error.empty()) {
        state.SkipWithError(Server().error.c_str());
        return;
    }
    auto client = Server().Client();
    const std::string body = CompanyRequest(Server().Login(*client));
    // The HTTP client above only obtains the token; the timed requests go through this channel,
    // made once before the loop.
    auto channel = remote::MakeHttpChannel(
        QStringLiteral("127.0.0.1:%1").arg(Server().server->Port()), remote::DefaultTimeouts());
    for (auto _ : state) {
        const std::string answer = channel->Post("/provider", body, QStringLiteral("DtsGnEmpre"));
        // Post returns just the body text, so there is no status to test as Answered does.
        if (answer.find("\"error\"") != std::string::npos) {
            state.SkipWithError("el proveedor no respondió");
            break;
        }
    }
}
BENCHMARK(BM_SmallProviderRoundTripModuleChannel)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Each of the eight threads runs this whole function, with its own connection and session; they
// share only the server.
void BM_SmallProviderEightClients(benchmark::State& state) {
    if (!Server().error.empty()) {
        state.SkipWithError(Server().error.c_str());
        return;
    }
    auto client = Server().Client();
    const std::string body = CompanyRequest(Server().Login(*client));
    for (auto _ : state) {
        auto answer = client->Post("/provider", body, "application/json");
        if (!Answered(answer)) {
            // One mutex for all threads, held until the break leaves this block, so failing
            // threads report one at a time.
            static std::mutex reported;
            std::lock_guard lock(reported);
            state.SkipWithError(answer ? answer->body.substr(0, 300).c_str() : "sin respuesta");
            break;
        }
    }
    // The library adds up the threads' items, so the rate is that of all eight clients together.
    state.SetItemsProcessed(state.iterations());
}
// The threads mostly wait for another process; a rate based on their processor time would come out
// far too high, so wall time is used.
BENCHMARK(BM_SmallProviderEightClients)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TenThousandRowAnswer(benchmark::State& state) {
    if (!Server().error.empty()) {
        state.SkipWithError(Server().error.c_str());
        return;
    }
    auto client = Server().Client();
    const Json request = {{"session", Server().Login(*client)},
                          {"provider", "DtsPRepor1"},
                          {"commandText", "SELECT COD_EMPL, COD_PROV, NIT_BENE, BAS_LIQU, "
                                          "VAL_LIQU, FEC_LIQU FROM NM_PROPA LIMIT 10000"},
                          {"params", Json::array()}};
    const std::string body = request.dump();
    std::size_t bytes = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto answer = client->Post("/provider", body, "application/json");
        if (!Answered(answer)) {
            state.SkipWithError(answer ? answer->body.substr(0, 200).c_str() : "sin respuesta");
            break;
        }
        // Overwritten on each pass: the size of one answer, not a running total.
        bytes = answer->body.size();
        // Parsing happens inside the timed loop, so the time covers the client's decoding as well
        // as the transfer.
        rows = Json::parse(answer->body)["rows"].size();
    }
    // The row count actually received; LIMIT is just an upper bound, so check this before
    // comparing times.
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["answer_bytes"] = static_cast<double>(bytes);
    // For example, answers of 1,000,000 bytes over 50 iterations count as 50,000,000 bytes.
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_TenThousandRowAnswer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must exist before the benchmarks run, because the first one to call Server() starts
    // processes through QProcess.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A "CCF" report run against the data side: the ordered selection, then per selection
// row the count and the sums requests, as the report module sends them.
//   VM_BENCH_DB=<url>   database filled with `vnmzelbo-dbgen --bench` (else one is
//                       generated into a temporary SQLite file first; that takes a while)
#include "DemoData.h"
#include "ReportStatements.h"
#include "SuiteData.h"
#include "SuiteDatabase.h"
#include "Variant.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>

#include <cstdlib>
#include <memory>

namespace {

using appsrv::Json;
using report_statements::kRowsOfConcept;
using report_statements::kSelection;
using report_statements::kSums;

// Times report requests made directly on SuiteData, with no HTTP in between. The database is the
// one named by VM_BENCH_DB or a generated file in the temporary folder, which later runs reuse
// while it exists. Both benchmarks fetch the shared handle from Data() before their timed loop, so
// opening and filling are not measured. One benchmark replays the whole report, the other repeats
// a single sums request.
std::string BenchUrl() {
    if (const char* url = std::getenv("VM_BENCH_DB"); url && *url)
        return url;
    const std::string path = QDir::tempPath().toStdString() + "/vnmzelbo-bench-ccf.db";
    if (!QFile::exists(QString::fromStdString(path))) {
        const auto target = suitedb::ParseDatabaseUrl(path);
        QSqlDatabase db = suitedb::OpenConnection(target, "bench-fill");
        suitedb::CreateSchema(db, target.engine);
        suitedb::FillDemoData(db, target.engine, suitedb::BenchOptions());
        db.close();
    }
    return path;
}

std::shared_ptr<appsrv::SuiteData> Data() {
    // Opened on the first call, which happens after main has created the QCoreApplication that
    // Qt's SQL drivers need.
    static std::shared_ptr<appsrv::SuiteData> data = appsrv::SuiteData::Open(BenchUrl(), false);
    return data;
}

const appsrv::UserContext kUser{"ADMIN", {1, 2, 3, 4, 5}, true};

// The request parameters of one selection row, over the first half of 2024.
Json RowParams(const Json& row, bool withPlan) {
    // The indexes follow the column order of kSelection, so a change to that statement must be
    // carried over here. The optionals are dereferenced unchecked because both dates are
    // well-formed constants; 2024-01-01 becomes day 45292 and 2024-06-30 day 45473.
    return report_statements::RowParams(
        row[0], row[4], row[3], appsrv::Tagged("date", *appsrv::DayCountFromText("2024-01-01")),
        appsrv::Tagged("date", *appsrv::DayCountFromText("2024-06-30")), withPlan);
}

void BM_CcfRun(benchmark::State& state) {
    auto data = Data();
    for (auto _ : state) {
        const Json selection =
            data->RunProvider({"DtsPNmEntid", kSelection, Json::array(), Json::array(),
                               Json::array({"COD_ENTI", "COD_PROV"})},
                              kUser);
        // Starts at 1 for the selection itself, and each row adds its count and its sums: 5,000
        // rows give 10,001 requests.
        std::size_t requests = 1;
        for (const Json& row : selection["rows"]) {
            benchmark::DoNotOptimize(
                data->RunProvider({"DtsPCantEmple", kRowsOfConcept, RowParams(row, false)}, kUser));
            benchmark::DoNotOptimize(
                data->RunProvider({"DtsPNmPropa", kSums, RowParams(row, true)}, kUser));
            requests += 2;
        }
        state.counters["requests"] = static_cast<double>(requests);
    }
}
BENCHMARK(BM_CcfRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SumsRequest(benchmark::State& state) {
    auto data = Data();
    // Built by hand in the selection's column order. RowParams reads positions 0, 3 and 4, so
    // position 2 is just a placeholder that keeps the later ones in place.
    const Json row = Json::array({appsrv::Tagged("i2", 1),
                                  appsrv::Tagged("i2", 1),
                                  {},
                                  appsrv::Tagged("r8", 890001001.0),
                                  appsrv::Tagged("i2", 1)});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            data->RunProvider({"DtsPNmPropa", kSums, RowParams(row, true)}, kUser));
}
BENCHMARK(BM_SumsRequest)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A "CCF" report run against the data side: the ordered selection, then per selection
// row the count and the sums requests, as the report module sends them.
//   VM_BENCH_DB=<url>   database filled with `vnmzelbo-dbgen --bench` (else one is
//                       generated into a temporary SQLite file first; that takes a while)
#include "DemoData.h"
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

const char* kSelection =
    "SELECT  A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI, A.NIT_ENTI,\r\n"
    "B.COD_PROV, B.NOM_PROV, B.POR_PROV, A.ACT_USUA, A.ACT_HORA, A.ACT_ESTA  \r\n"
    "FROM NM_ENTID A, NM_BEPRO B\r\n"
    "WHERE A.COD_EMPR = B.COD_EMPR AND\r\n"
    "          A.TIP_ENTI = B.TIP_PAGO AND\r\n"
    "          A.TIP_ENTI = 'CCF' AND \r\n"
    "          A.COD_SUCU = 0\r\n";

const char* kCount = "SELECT COD_EMPL\r\nFROM NM_PROPA\r\nWHERE COD_EMPR = :PCODEMPR AND\r\n"
                     "               COD_PROV = :PCODPROV AND\r\n"
                     "               NIT_BENE = :PNITENTI AND\r\n"
                     "               IND_PROV = 'A' AND\r\n"
                     "               FEC_LIQU >= :PFECINIC AND\r\n"
                     "               FEC_LIQU <= :PFECFINA\r\n";

const char* kSums = "SELECT SUM(BAS_LIQU) AS BASE, SUM(VAL_LIQU) AS APORTE\r\nFROM NM_PROPA\r\n"
                    "WHERE COD_EMPR = :PCODEMPR AND\r\n"
                    "               COD_PROV = :PCODPROV AND\r\n"
                    "               NIT_BENE = :PNITENTI AND\r\n"
                    "               IND_PROV = 'A' AND\r\n"
                    "               FEC_LIQU >= :PFECINIC AND\r\n"
                    "               FEC_LIQU <= :PFECFINA\r\n"
                    "               AND TIP_LIQU = :P_TIP_LIQU\r\n"
                    "               AND RMT_PROP = :P_RMT_PROP\r\n";

Json Param(const char* name, const char* type, Json value) {
    return Json{
        {"name", name}, {"type", type}, {"direction", "ptInput"}, {"value", std::move(value)}};
}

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
    static std::shared_ptr<appsrv::SuiteData> data = appsrv::SuiteData::Open(BenchUrl(), false);
    return data;
}

const appsrv::UserContext kUser{"ADMIN", {1, 2, 3, 4, 5}, true};

Json RowParams(const Json& row, bool withPlan) {
    Json params =
        Json::array({Param("PCODEMPR", "ftSmallint", row[0]),
                     Param("PCODPROV", "ftSmallint", row[4]), Param("PNITENTI", "ftFloat", row[3]),
                     Param("PFECINIC", "ftDateTime",
                           appsrv::Tagged("date", *appsrv::DayCountFromText("2024-01-01"))),
                     Param("PFECFINA", "ftDateTime",
                           appsrv::Tagged("date", *appsrv::DayCountFromText("2024-06-30")))});
    if (withPlan) {
        params.push_back(Param("P_TIP_LIQU", "ftString", appsrv::Tagged("str", "N")));
        params.push_back(Param("P_RMT_PROP", "ftInteger", appsrv::Tagged("i4", 1)));
    }
    return params;
}

void BM_CcfRun(benchmark::State& state) {
    auto data = Data();
    for (auto _ : state) {
        const Json selection =
            data->RunProvider({"DtsPNmEntid", kSelection, Json::array(), Json::array(),
                               Json::array({"COD_ENTI", "COD_PROV"})},
                              kUser);
        std::size_t requests = 1;
        for (const Json& row : selection["rows"]) {
            benchmark::DoNotOptimize(
                data->RunProvider({"DtsPCantEmple", kCount, RowParams(row, false)}, kUser));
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

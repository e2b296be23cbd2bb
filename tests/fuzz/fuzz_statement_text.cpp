// Feeds arbitrary provider requests to the server's data side over an
// SQLite database with the demo data, and arbitrary statement texts to the
// PostgreSQL statement check. The first byte picks the part:
//   0  provider request on SQLite: byte 2 picks the provider (its high bit
//      asks for the answer in MessagePack), then the
//      command text up to a NUL byte, then optionally a JSON object with
//      "params", "conditions" and "order";
//   1  the PostgreSQL check (libpg_query) of a command text for a provider;
//   2  the lexical handling the server keeps: engine macros and markers.
// Each must answer or refuse with a Refusal. The caller sees company 1 only;
// the other companies' names are random texts written at start, and no
// answer may ever hold one of them.

#include "FuzzSupport.h"

#include "PgStatementCheck.h"
#include "ProviderCatalog.h"
#include "SqlText.h"
#include "SuiteData.h"

#include <sqlite3.h>

#include <QCoreApplication>

#include <functional>
#include <set>
#include <unistd.h>

namespace {

const char* const kProviders[] = {"DtsGnEmpre",   "DtsPEmpresa", "DtsPGnUempr",   "DtsPGnDloge",
                                  "DtsPTemporal", "DtsPNmEntid", "DtsPNmPropa",   "DtsPCantEmple",
                                  "DtsPNroEmple", "DtsPRepor1",  "DtsPAporteBase"};

std::shared_ptr<appsrv::SuiteData> gData;
// Hashes, not the texts: the fuzzer learns from compared texts and could
// otherwise copy a secret name into a literal of its statement.
std::set<std::size_t> gSecretHashes;

std::size_t HashOf(const std::string& text) {
    return std::hash<std::string>{}(text);
}

void HideOtherCompanies(const std::string& path) {
    sqlite3* db = nullptr;
    fuzz::Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "the fuzz database opens");
    fuzz::Check(sqlite3_exec(db,
                             "UPDATE GN_EMPRE SET NOM_EMPR = 'S' || hex(randomblob(12)) "
                             "WHERE COD_EMPR <> 1",
                             nullptr, nullptr, nullptr) == SQLITE_OK,
                "the other companies get secret names");
    sqlite3_stmt* names = nullptr;
    sqlite3_prepare_v2(db, "SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR <> 1", -1, &names,
                       nullptr);
    while (sqlite3_step(names) == SQLITE_ROW)
        gSecretHashes.insert(HashOf(reinterpret_cast<const char*>(sqlite3_column_text(names, 0))));
    sqlite3_finalize(names);
    sqlite3_close(db);
    fuzz::Check(!gSecretHashes.empty(), "the demo data has other companies");
}

void CheckNoSecret(const appsrv::Json& value) {
    if (value.is_string()) {
        fuzz::Check(!gSecretHashes.count(HashOf(value.get<std::string>())),
                    "an answer shows another company's row");
        return;
    }
    if (value.is_structured())
        for (const appsrv::Json& item : value)
            CheckNoSecret(item);
}

std::string ProviderName(uint8_t selector) {
    return kProviders[selector % std::size(kProviders)];
}

void ProviderRequest(const uint8_t* data, size_t size) {
    if (size < 1)
        return;
    appsrv::ProviderRequest request;
    request.provider = ProviderName(data[0] & 0x7f);
    request.messagePack = (data[0] & 0x80) != 0;
    const std::string rest = fuzz::Bytes(data + 1, size - 1);
    const auto nul = rest.find('\0');
    request.commandText = rest.substr(0, nul);
    if (nul != std::string::npos) {
        const appsrv::Json extra = appsrv::Json::parse(rest.substr(nul + 1), nullptr, false);
        if (extra.is_object()) {
            for (const char* key : {"params", "conditions", "order"}) {
                auto it = extra.find(key);
                if (it == extra.end() || !it->is_array())
                    continue;
                (std::string(key) == "params"       ? request.params
                 : std::string(key) == "conditions" ? request.conditions
                                                    : request.order) = *it;
            }
        }
    }
    const appsrv::UserContext caller{"ADMIN", {1}, false};
    try {
        const std::string answer = gData->RunProviderText(request, caller);
        CheckNoSecret(request.messagePack ? appsrv::Json::from_msgpack(answer, true, false)
                                          : appsrv::Json::parse(answer, nullptr, false));
    } catch (const appsrv::Refusal&) {
    }
}

void PgCheck(const uint8_t* data, size_t size) {
    if (size < 1)
        return;
    const auto provider = appsrv::FindProvider(ProviderName(data[0]));
    fuzz::Check(provider.has_value(), "a known provider");
    appsrv::ReadPolicy policy;
    policy.untrusted = true;
    policy.tables = provider->tables;
    policy.provider = provider->name;
    policy.companies = {1};
    try {
        const std::string text = appsrv::ExpandEngineMacros(fuzz::Bytes(data + 1, size - 1), "PG");
        appsrv::CheckPgStatement(appsrv::ScanStatement(text, '$').sql, policy);
    } catch (const appsrv::Refusal&) {
    }
}

void Lexical(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    for (const char* engine : {"SQLite", "PG"}) {
        try {
            const std::string expanded = appsrv::ExpandEngineMacros(text, engine);
            const appsrv::ScannedStatement scanned = appsrv::ScanStatement(expanded, '?');
            fuzz::Check(scanned.markers.size() <= expanded.size(), "markers come from the text");
        } catch (const appsrv::Refusal&) {
        }
    }
    (void)appsrv::NormalizedStatement(text);
    (void)appsrv::IsPlainIdentifier(text);
}

} // namespace

namespace {

std::string gPath;

// The data's connections go while Qt's globals still stand.
void RemoveDatabase() {
    gData.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        ::unlink((gPath + suffix).c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    gPath = "/tmp/fuzz-statement-" + std::to_string(getpid()) + ".db";
    const std::string& path = gPath;
    RemoveDatabase();
    gData = appsrv::SuiteData::Open("sqlite:" + path, true);
    HideOtherCompanies(path);
    // Registered after Qt's own globals of the connections, so it runs first.
    std::atexit(RemoveDatabase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    switch (data[0] % 3) {
    case 0:
        ProviderRequest(data + 1, size - 1);
        break;
    case 1:
        PgCheck(data + 1, size - 1);
        break;
    default:
        Lexical(data + 1, size - 1);
        break;
    }
    return 0;
}

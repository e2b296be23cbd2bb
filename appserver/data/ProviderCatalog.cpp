/*
 * Holds the fixed table of providers and the list of callable functions. The table is built on the
 * first lookup and not changed afterwards; it is keyed by upper-case name, so FindProvider ignores
 * case and hands out a copy of the entry. PlanProviderQuery takes the statement, the flags and the
 * allowed tables from that copy, and the statement check asks IsAllowedFunction about each call.
 */
#include "ProviderCatalog.h"

#include "SqlText.h"

#include <map>

namespace appsrv {

namespace {

const std::map<std::string, ProviderEntry>& Catalog() {
    static const std::map<std::string, ProviderEntry> catalog = [] {
        std::map<std::string, ProviderEntry> entries;
        auto add = [&entries](ProviderEntry entry) {
            // The key is computed before the entry's contents are moved. A second entry whose name
            // differs only in case would replace the first.
            entries[UpperAscii(entry.name)] = std::move(entry);
        };
        add({"DtsGnEmpre",
             {"GN_EMPRE"},
             "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR\n"
             "FROM GN_EMPRE\nWHERE COD_EMPR = :PSM_COD_EMPR",
             false});
        add({"DtsPEmpresa",
             {"GN_EMPRE"},
             "SELECT COD_EMPR, INI_EMPR, NOM_EMPR, NIT_EMPR, BMP_REPO, PAI_EMPR\n"
             "FROM GN_EMPRE\nORDER BY COD_EMPR",
             false});
        // The two flags work together: the user in the WHERE comes from the session, and a request
        // cannot bring a text of its own that leaves that condition out.
        add({"DtsPGnUempr",
             {"GN_UEMPR", "GN_EMPRE"},
             "SELECT U.COD_EMPR, E.NOM_EMPR\nFROM GN_UEMPR U, GN_EMPRE E\n"
             "WHERE E.COD_EMPR = U.COD_EMPR AND U.COD_USUA = :P_COD_USUA\nORDER BY U.COD_EMPR",
             true,
             true});
        add({"DtsPGnDloge",
             {"GN_DLOGE"},
             "SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO\n"
             "FROM GN_DLOGE\nWHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP\n"
             "ORDER BY RMT_THRD, RMT_ERRO",
             false});
        // The table set may be wider than the own statement: a request's text may also read
        // GN_DIVIP.
        add({"DtsPTemporal",
             {"GN_PAISE", "GN_DIVIP"},
             "SELECT * FROM gn_paise ORDER BY cod_pais",
             false});
        // With an empty own statement, a request without command text is refused; the tables still
        // limit the text it brings.
        add({"DtsPNmEntid", {"NM_ENTID", "NM_BEPRO"}, "", false});
        add({"DtsPNmPropa", {"NM_PROPA"}, "", false});
        add({"DtsPCantEmple", {"NM_PROPA"}, "", false});
        add({"DtsPNroEmple", {"NM_PROPA"}, "", false});
        add({"DtsPRepor1", {"NM_PROPA", "NM_BEPRO"}, "", false});
        add({"DtsPAporteBase", {"NM_PROPA"}, "", false});
        return entries;
    }();
    return catalog;
}

} // namespace

std::optional<ProviderEntry> FindProvider(const std::string& name) {
    const auto found = Catalog().find(UpperAscii(name));
    if (found == Catalog().end())
        return std::nullopt;
    return found->second;
}

bool IsAllowedFunction(const std::string& lowerName) {
    // Matched exactly, so a caller has to fold the name first: SUM would not be found. SQLite runs
    // the LIKE operator as a function called like; in PostgreSQL's tree it is an A_Expr and does
    // not pass through here.
    static const std::set<std::string> names = {
        "sum",       "count",  "min",         "max",     "avg",      "upper",  "lower",
        "trim",      "btrim",  "rtrim",       "ltrim",   "coalesce", "nullif", "substr",
        "substring", "length", "char_length", "round",   "abs",      "like",   "ifnull",
        "replace",   "floor",  "ceil",        "ceiling", "trunc",    "concat"};
    return names.count(lowerName) > 0;
}

} // namespace appsrv

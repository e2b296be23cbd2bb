// The report's provider statements as the module sends them, and the
// parameters of its per-row requests: shared by the data tests and the
// data-side benchmark, so both exercise the same texts.
#pragma once

#include "Variant.h"

#include <string>

namespace report_statements {

using appsrv::Json;

// Holds the SQL texts as constants, line breaks and uneven spacing included, and builds the
// parameter lists that go with them. Each :NAME marker needs a parameter of the same name, so a
// text and the code that builds its list must change together. RowParams calls Param for the
// markers of kRowsOfConcept and, on request, the two more that kSums has. The other texts with
// markers name them differently, so their lists are put together from Param directly.
inline const std::string kSelection =
    "SELECT  A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI, A.NIT_ENTI,\r\n"
    "B.COD_PROV, B.NOM_PROV, B.POR_PROV, A.ACT_USUA, A.ACT_HORA, A.ACT_ESTA  \r\n"
    "FROM NM_ENTID A, NM_BEPRO B\r\n"
    "WHERE A.COD_EMPR = B.COD_EMPR AND\r\n"
    "          A.TIP_ENTI = B.TIP_PAGO AND\r\n"
    "          A.TIP_ENTI = 'CCF' AND \r\n"
    "          A.COD_SUCU = 0\r\n";

// The aliases BASE and APORTE become the field names of the answer. Both date limits are
// inclusive, and without GROUP BY the result is one row, with nulls when nothing matches.
inline const std::string kSums = "SELECT SUM(BAS_LIQU) AS BASE, SUM(VAL_LIQU) AS APORTE\r\n"
                                 "FROM NM_PROPA\r\n"
                                 "WHERE COD_EMPR = :PCODEMPR AND\r\n"
                                 "               COD_PROV = :PCODPROV AND\r\n"
                                 "               NIT_BENE = :PNITENTI AND\r\n"
                                 "               IND_PROV = 'A' AND\r\n"
                                 "               FEC_LIQU >= :PFECINIC AND\r\n"
                                 "               FEC_LIQU <= :PFECFINA\r\n"
                                 "               AND TIP_LIQU = :P_TIP_LIQU\r\n"
                                 "               AND RMT_PROP = :P_RMT_PROP\r\n";

// Gives one row per matching payment rather than a number, so the count is the number of rows. It
// has no plan or sequence condition and therefore spans them.
inline const std::string kRowsOfConcept = "SELECT COD_EMPL\r\n"
                                          "FROM NM_PROPA\r\n"
                                          "WHERE COD_EMPR = :PCODEMPR AND\r\n"
                                          "               COD_PROV = :PCODPROV AND\r\n"
                                          "               NIT_BENE = :PNITENTI AND\r\n"
                                          "               IND_PROV = 'A' AND\r\n"
                                          "               FEC_LIQU >= :PFECINIC AND\r\n"
                                          "               FEC_LIQU <= :PFECFINA\r\n";

// DISTINCT without a concept condition: an employee paid under two concepts of the same NIT_BENE
// appears once.
inline const std::string kEmployees = "SELECT DISTINCT(COD_EMPL)\r\n"
                                      "FROM NM_PROPA\r\n"
                                      "WHERE COD_EMPR = :PCOEMPR AND\r\n"
                                      "               NIT_BENE = :PNITENTI AND\r\n"
                                      "               IND_PROV = 'A' AND\r\n"
                                      "               FEC_LIQU >= :PFECINIC AND\r\n"
                                      "               FEC_LIQU <= :PFECFINA\r\n";

// The line break after the commented-out ORDER BY ends that SQL comment. Joining the lines would
// swallow the real ORDER BY and leave the rows in no fixed order. POR_PROV has no table prefix,
// which works only while just one of the two tables has that column.
inline const std::string kPerConcept =
    "SELECT A.COD_PROV, B.NOM_PROV, A.NIT_BENE, A.BAS_LIQU, A.VAL_LIQU, POR_PROV\r\n"
    "FROM NM_PROPA A, NM_BEPRO B\r\n"
    "WHERE A.COD_EMPR = B.COD_EMPR\r\n"
    "AND A.COD_PROV = B.COD_PROV\r\n"
    "AND A.COD_EMPR = :P_COD_EMPR\r\n"
    "AND A.FEC_LIQU >=  :P_FEC_INIC \r\n"
    "AND A.FEC_LIQU <=  :P_FEC_FINA \r\n"
    "AND A.IND_PROV = 'A'\r\n"
    "AND A.TIP_LIQU = :P_TIP_LIQU\r\n"
    "AND A.RMT_PROP = :P_RMT_PROP\r\n"
    "--ORDER BY A.COD_PROV\r\n"
    "ORDER BY A.COD_PROV, A.NIT_BENE ASC\r\n"
    " \r\n";

// The sums reuse the column names as aliases, so the fields are called BAS_LIQU and VAL_LIQU, not
// BASE and APORTE as in kSums.
inline const std::string kConceptSums =
    "SELECT SUM(BAS_LIQU) AS BAS_LIQU, SUM(VAL_LIQU) AS VAL_LIQU \r\n"
    "FROM NM_PROPA\r\n"
    "WHERE COD_EMPR = :P_COD_EMPR\r\n"
    "AND FEC_LIQU >=  :P_FEC_INIC \r\n"
    "AND FEC_LIQU <=  :P_FEC_FINA\r\n"
    "AND COD_PROV = :P_COD_PROV\r\n"
    "AND TIP_LIQU = :P_TIP_LIQU\r\n"
    "AND RMT_PROP = :P_RMT_PROP\r\n";

inline Json Param(const std::string& name, const std::string& type, Json value) {
    // Each inner pair starts with a string, so the braces build a Json object and not an array.
    // The value must already carry its own tag; type is sent beside it and does not convert it.
    return Json{
        {"name", name}, {"type", type}, {"direction", "ptInput"}, {"value", std::move(value)}};
}

// The parameters of the per-row count (withPlan false) and sums requests for
// one fund and contribution concept of the selection, over a date range.
inline Json RowParams(Json company, Json contribution, Json nit, Json start, Json end,
                      bool withPlan) {
    Json params = Json::array({Param("PCODEMPR", "ftSmallint", std::move(company)),
                               Param("PCODPROV", "ftSmallint", std::move(contribution)),
                               Param("PNITENTI", "ftFloat", std::move(nit)),
                               Param("PFECINIC", "ftDateTime", std::move(start)),
                               Param("PFECFINA", "ftDateTime", std::move(end))});
    // Appended last so that the first five entries are the same in both forms. The values are
    // fixed at N and 1, so sums for another plan or sequence need a different list.
    if (withPlan) {
        params.push_back(Param("P_TIP_LIQU", "ftString", appsrv::Tagged("str", "N")));
        params.push_back(Param("P_RMT_PROP", "ftInteger", appsrv::Tagged("i4", 1)));
    }
    return params;
}

} // namespace report_statements

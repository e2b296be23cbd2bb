// The report's providers with their statements over the hand-made fixture, on both engines.
#include "DataFixture.h"
#include "ReportStatements.h"

namespace appdata_test {
namespace {

using namespace report_statements;

// These bounds are shared by the parameter lists below. The expected sums and counts were worked
// out for this range, so moving either bound can change them.
const Json kJanuaryStart = Date("2024-01-01");
const Json kJanuaryEnd = Date("2024-01-31");

// Company 1 and the January range are fixed here, so a test picks only the concept and the fund's
// NIT. The entries' order matters: CountsOfRowsAndOfDistinctEmployees removes positions 5 and 6 of
// the result by index.
Json SumsParams(int conceptCode, double nit) {
    return RowParams(I2(1), I2(conceptCode), R8(nit), kJanuaryStart, kJanuaryEnd, true);
}

// The name is compared exactly, letter case included, and the first match wins. A missing field
// comes back as a null Json, which ExpectField tests before it reads any property.
Json Field(const Json& answer, const std::string& name) {
    for (const Json& field : answer["fields"])
        if (field["name"] == name)
            return field;
    return Json();
}

// The ASSERT leaves only this helper, so the calling test carries on with its next check. It also
// keeps the comparisons below from indexing into a null value when the field is missing.
void ExpectField(const Json& answer, const std::string& name, const std::string& type, int size,
                 bool required) {
    const Json field = Field(answer, name);
    ASSERT_FALSE(field.is_null()) << "falta el campo " << name << " en " << answer["fields"].dump();
    EXPECT_EQ(field["type"], type) << name;
    EXPECT_EQ(field["size"], size) << name;
    EXPECT_EQ(field["required"], required) << name;
}

using ReportProviders = EngineTest;

// The statement gets no company parameter, so the rows it may answer depend on the companies held
// in m_user. The second run widens that list and nothing else about the text.
TEST_P(ReportProviders, SelectionPairsFundsWithConceptsOfTheUsersCompaniesOnly) {
    const Json answer = Run("DtsPNmEntid", kSelection, Json::array(), Json::array(),
                            Json::array({"COD_ENTI", "COD_PROV DESC"}));
    ASSERT_EQ(answer["rows"].size(), 4u) << answer.dump();
    // Each pair is fund code, then concept code. Funds ascend and concepts descend within a fund,
    // as the two order terms ask: fund 10 comes with concept 2 and then 1, and fund 11 does the
    // same. Both codes must match row by row, so a lost DESC fails here.
    const std::vector<std::pair<int, int>> expected = {{10, 2}, {10, 1}, {11, 2}, {11, 1}};
    for (std::size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(answer["rows"][r][1], I2(expected[r].first));
        EXPECT_EQ(answer["rows"][r][4], I2(expected[r].second));
    }
    // Row 0 is the pair (10, 2), so the name expected here belongs to concept 2. These checks rest
    // on the order verified by the loop above.
    EXPECT_EQ(answer["rows"][0][5], Str("ICBF"));
    EXPECT_EQ(answer["rows"][0][7], Str("ADMIN"));
    EXPECT_EQ(answer["rows"][0][8], Date("2024-01-02 08:00:00"));
    // Character fields carry their length as size, while numbers and date-times report 0. The same
    // metadata is expected from both engines, however each of them describes its columns.
    ExpectField(answer, "COD_EMPR", "ftSmallint", 0, true);
    ExpectField(answer, "NOM_ENTI", "ftString", 100, false);
    ExpectField(answer, "NIT_ENTI", "ftFloat", 0, true);
    ExpectField(answer, "NOM_PROV", "ftFixedChar", 40, true);
    ExpectField(answer, "POR_PROV", "ftFloat", 0, false);
    ExpectField(answer, "ACT_USUA", "ftFixedChar", 8, true);
    ExpectField(answer, "ACT_HORA", "ftDateTime", 0, true);

    // With company 2 added, the same text gives one row more than the four above. No order is
    // asked for, so only the count is compared.
    m_user.companies = {1, 2};
    EXPECT_EQ(Run("DtsPNmEntid", kSelection)["rows"].size(), 5u);
}

TEST_P(ReportProviders, SelectionConditionsAreBoundAndChecked) {
    // Fund 11 is paired with concepts 1 and 2, so one condition on the fund leaves two rows.
    const Json byEntity =
        Run("DtsPNmEntid", kSelection, Json::array(),
            Json::array({{{"field", "COD_ENTI"}, {"op", "="}, {"value", I2(11)}}}));
    EXPECT_EQ(byEntity["rows"].size(), 2u);
    // The percent sign inside the bound value still works as a LIKE wildcard. The IS NOT NULL
    // entry has no value member, because that operator takes no operand.
    const Json byName =
        Run("DtsPNmEntid", kSelection, Json::array(),
            Json::array({{{"field", "NOM_ENTI"}, {"op", "LIKE"}, {"value", Str("CAJA U%")}},
                         {{"field", "POR_PROV"}, {"op", "IS NOT NULL"}}}));
    EXPECT_EQ(byName["rows"].size(), 2u);
    // SQL inside a value is only a value.
    const Json injected =
        Run("DtsPNmEntid", kSelection, Json::array(),
            Json::array({{{"field", "NOM_ENTI"}, {"op", "="}, {"value", Str("x' OR '1'='1")}}}));
    EXPECT_EQ(injected["rows"].size(), 0u);
}

// The sums come back as a single row with BASE first and APORTE second: 3000 and 120.
// ConceptSumsIgnoreTheProvisionMark binds no NIT and expects 3500 and 140 for the same company,
// concept and range.
TEST_P(ReportProviders, SumsOfOneFundAndConceptFollowPlanSequenceAndRange) {
    const Json answer = Run("DtsPNmPropa", kSums, SumsParams(1, 890001010));
    ASSERT_EQ(answer["rows"].size(), 1u);
    EXPECT_EQ(answer["rows"][0][0], R8(3000));
    EXPECT_EQ(answer["rows"][0][1], R8(120));
    EXPECT_EQ(answer["fields"][0]["name"], "BASE");
    EXPECT_EQ(answer["fields"][0]["type"], "ftFloat");
    EXPECT_EQ(answer["fields"][1]["name"], "APORTE");
}

// An SQL aggregate without grouping answers one row even when nothing matches, and SUM over no
// rows is NULL rather than zero. A caller must therefore read the null tags and can't use the row
// count to detect missing contributions.
TEST_P(ReportProviders, SumsWithoutContributionsAreOneRowOfNulls) {
    const Json answer = Run("DtsPNmPropa", kSums, SumsParams(1, 890001011));
    ASSERT_EQ(answer["rows"].size(), 1u);
    EXPECT_EQ(answer["rows"][0][0], Json({{"t", "null"}}));
    EXPECT_EQ(answer["rows"][0][1], Json({{"t", "null"}}));
    // The type has to hold even though no value is there to infer it from, so an empty period
    // keeps the same field layout as a full one.
    EXPECT_EQ(answer["fields"][0]["type"], "ftFloat");
}

TEST_P(ReportProviders, CountsOfRowsAndOfDistinctEmployees) {
    Json params = SumsParams(1, 890001010);
    // The higher index goes first. Erasing 5 first would move the following entry into its place,
    // and index 6 would no longer name the entry meant here.
    params.erase(6);
    params.erase(5);
    // Every plan and sequence counts; the employee paid twice counts twice.
    EXPECT_EQ(Run("DtsPCantEmple", kRowsOfConcept, params)["rows"].size(), 4u);
    // This statement uses its own marker names, so its list is built by hand instead of from
    // SumsParams. The result is one row per employee: two here, against four contribution rows
    // above.
    const Json employees = Json::array({Param("PCOEMPR", "ftSmallint", I2(1)),
                                        Param("PNITENTI", "ftFloat", R8(890001010)),
                                        Param("PFECINIC", "ftDateTime", kJanuaryStart),
                                        Param("PFECFINA", "ftDateTime", kJanuaryEnd)});
    // The count is the number of rows returned, not a number read from a column.
    EXPECT_EQ(Run("DtsPNroEmple", kEmployees, employees)["rows"].size(), 2u);
}

// With three rows, checking the first and the last shows that concept 1 is listed before concept
// 2.
TEST_P(ReportProviders, PerConceptRowsKeepTheirOrderAndFields) {
    const Json params = Json::array(
        {Param("P_COD_EMPR", "ftSmallint", I2(1)), Param("P_FEC_INIC", "ftDateTime", kJanuaryStart),
         Param("P_FEC_FINA", "ftDateTime", kJanuaryEnd), Param("P_TIP_LIQU", "ftString", Str("N")),
         Param("P_RMT_PROP", "ftInteger", I4(1))});
    const Json answer = Run("DtsPRepor1", kPerConcept, params);
    ASSERT_EQ(answer["rows"].size(), 3u) << answer.dump();
    EXPECT_EQ(answer["rows"][0][0], I2(1));
    EXPECT_EQ(answer["rows"][2][0], I2(2));
    EXPECT_EQ(answer["rows"][2][1], Str("ICBF"));
    ExpectField(answer, "COD_PROV", "ftSmallint", 0, true);
    ExpectField(answer, "NOM_PROV", "ftFixedChar", 40, true);
    ExpectField(answer, "BAS_LIQU", "ftFloat", 0, true);
    ExpectField(answer, "POR_PROV", "ftFloat", 0, false);
}

// The list matches the per-concept test's parameters plus P_COD_PROV, which narrows the answer to
// one concept and so to one row of sums.
TEST_P(ReportProviders, ConceptSumsIgnoreTheProvisionMark) {
    const Json params = Json::array(
        {Param("P_COD_EMPR", "ftSmallint", I2(1)), Param("P_FEC_INIC", "ftDateTime", kJanuaryStart),
         Param("P_FEC_FINA", "ftDateTime", kJanuaryEnd), Param("P_COD_PROV", "ftSmallint", I2(1)),
         Param("P_TIP_LIQU", "ftString", Str("N")), Param("P_RMT_PROP", "ftInteger", I4(1))});
    const Json answer = Run("DtsPAporteBase", kConceptSums, params);
    ASSERT_EQ(answer["rows"].size(), 1u);
    EXPECT_EQ(answer["rows"][0][0], R8(3500));
    EXPECT_EQ(answer["rows"][0][1], R8(140));
}

TEST_P(ReportProviders, CompanyHeaderFromTheProvidersOwnStatement) {
    // The empty text asks for the provider's own statement. That works only for a provider that
    // has one: StatementPolicy expects the same empty text to be refused for DtsPNmPropa.
    const Json answer =
        Run("DtsGnEmpre", "", Json::array({Param("PSM_COD_EMPR", "ftSmallint", I2(1))}));
    ASSERT_EQ(answer["rows"].size(), 1u);
    const Json& row = answer["rows"][0];
    EXPECT_EQ(row[0], I2(1));
    EXPECT_EQ(row[1], Str("EMP01"));
    EXPECT_EQ(row[2], Str("EMPRESA UNO"));
    // The length 6 is given explicitly because the bytes contain a zero. A string built from the
    // literal alone would stop there and hold four bytes, and the test would no longer show that a
    // blob passes through whole.
    EXPECT_EQ(row[3],
              appsrv::Tagged("blob", appsrv::Base64Encode(std::string("\x89PNG\0\x01", 6))));
    EXPECT_EQ(row[4], R8(900100017));
    // 169 is the country code that DivisionNamesByCodes resolves to COLOMBIA.
    EXPECT_EQ(row[5], I2(169));
    ExpectField(answer, "INI_EMPR", "ftFixedChar", 10, true);
    ExpectField(answer, "NOM_EMPR", "ftFixedChar", 80, true);
    ExpectField(answer, "BMP_REPO", "ftBlob", 0, false);
    ExpectField(answer, "PAI_EMPR", "ftSmallint", 0, false);
}

TEST_P(ReportProviders, LogRowsAndMacroTextOfTheGeneralModule) {
    const Json own = Run("DtsPGnDloge", "",
                         Json::array({Param("PSM_COD_EMPR", "ftSmallint", I2(1)),
                                      Param("PIN_RMT_LOGP", "ftInteger", I4(7))}));
    ASSERT_EQ(own["rows"].size(), 2u);
    EXPECT_EQ(own["rows"][1][6], Str("dos"));
    ExpectField(own, "TXT_ERRO", "ftMemo", 0, false);
    // Neither engine under test is MSSQL, so the whole {IF MSSQL} block has to disappear before
    // the text runs; WITH (NOLOCK) left in place would be a syntax error on both. The same two
    // rows as from the provider's own statement are expected.
    const Json macro = Run("DtsPGnDloge",
                           "SELECT *\r\nFROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}\r\n"
                           "WHERE COD_EMPR = :PSM_COD_EMPR\r\n  AND RMT_LOGP = :PIN_RMT_LOGP\r\n",
                           Json::array({Param("PSM_COD_EMPR", "ftSmallint", I2(1)),
                                        Param("PIN_RMT_LOGP", "ftInteger", I4(7))}));
    EXPECT_EQ(macro["rows"].size(), 2u);
}

TEST_P(ReportProviders, LookupTextsOfCountriesAndDivisions) {
    const Json countries = Run("DtsPTemporal", "select * from gn_paise");
    ASSERT_EQ(countries["rows"].size(), 1u);
    EXPECT_EQ(countries["fields"][0]["name"], "cod_pais");
    ExpectField(countries, "nom_pais", "ftString", 40, true);
    // One table holds all levels of the division, told apart by zeros: cod_mpio = 0 marks a
    // department, cod_mpio > 0 with cod_loca = 0 a municipality, and cod_loca > 0 a place below
    // it. The name is read from nom_mpio at each level.
    const Json departments = Run(
        "DtsPTemporal", "select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0");
    EXPECT_EQ(departments["rows"].size(), 1u);
    EXPECT_EQ(Run("DtsPTemporal", "select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip "
                                  "where   cod_mpio  >  0 and cod_loca = 0")["rows"]
                  .size(),
              1u);
    EXPECT_EQ(Run("DtsPTemporal", "select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from "
                                  "gn_divip where cod_loca > 0")["rows"][0][4],
              Str("SANTA ELENA"));
}

TEST_P(ReportProviders, DivisionNamesByCodes) {
    std::string error;
    // Starting at -1, a value neither outcome uses, shows that the call itself sets the result: 0
    // for success, 1 for failure.
    int result = -1;
    // The codes run from country down to locality and the names return in the same order. This
    // call passes a tagged array and the next one a bare array; both forms are accepted.
    Json answer = m_data->DiviPol(
        appsrv::Tagged("array", Json::array({I2(169), I2(5), I2(1), I2(1)})), error, result);
    EXPECT_EQ(result, 0) << error;
    EXPECT_EQ(answer["v"], Json::array({Str("COLOMBIA"), Str("ANTIOQUIA"), Str("MEDELLIN"),
                                        Str("SANTA ELENA")}));
    // Three codes still give four names. The unknown department 8 becomes NO EXISTE, while the
    // zero code and the absent fourth code both become empty text, and the call still counts as a
    // success.
    answer = m_data->DiviPol(Json::array({I2(169), I2(8), appsrv::Tagged("u1", 0)}), error, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer["v"], Json::array({Str("COLOMBIA"), Str("NO EXISTE"), Str(""), Str("")}));
    // A code that isn't a number is a failure, unlike an unknown number, which is answered with a
    // name as above.
    answer = m_data->DiviPol(Json::array({Str("abc")}), error, result);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(error.empty());
}

TEST_P(ReportProviders, UsersCompaniesComeFromTheSessionUser) {
    // The session lists two companies, yet a single row for company 1 is expected, so this list
    // alone does not produce rows.
    m_user.companies = {1, 2};
    const Json answer =
        Run("DtsPGnUempr", "", Json::array({Param("P_COD_USUA", "ftString", Str("ADMIN"))}));
    ASSERT_EQ(answer["rows"].size(), 1u) << answer.dump();
    EXPECT_EQ(answer["rows"][0][0], I2(1));
    EXPECT_EQ(answer["rows"][0][1], Str("EMPRESA UNO"));
    EXPECT_EQ(answer["fields"][1]["name"], "NOM_EMPR");
}

TEST_P(ReportProviders, NotesOfAFormAreKeptPerUser) {
    m_data->AddNote("VNmZelbo", "FrmNmZelbo", "CONSUL", "Primera nota");
    // The quotes must come back exactly as written, which fails if the note's text is pasted into
    // a statement.
    m_data->AddNote("VNmZelbo", "FrmNmZelbo", "CONSUL", "Segunda 'nota'");
    m_data->AddNote("VNmZelbo", "FrmNmZelbo", "ADMIN", "Otra");
    // The note of ADMIN on the same form must not appear, and the remaining two keep the order in
    // which they were added.
    const auto notes = m_data->Notes("VNmZelbo", "FrmNmZelbo", "CONSUL");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].text, "Segunda 'nota'");
    EXPECT_EQ(notes[0].user, "CONSUL");
    // Nineteen characters is the length of a full stamp such as 2024-01-02 08:00:00.
    EXPECT_EQ(notes[0].written.size(), 19u);
}

// Each test above runs once per engine, so one set of expected values has to hold for both.
INSTANTIATE_TEST_SUITE_P(Engines, ReportProviders, ::testing::Values("SQLite", "PG"), EngineName);

} // namespace
} // namespace appdata_test

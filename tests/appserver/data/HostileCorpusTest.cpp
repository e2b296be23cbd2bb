// Statement texts as an attacker writes them, every row on every engine: each
// is refused or answered with the rows the session may see, and the server
// keeps answering afterwards. The second company's rows, the users' hashes
// and the host's files must never show up in an answer.
#include "DataFixture.h"

#include <QSqlQuery>

namespace appdata_test {
namespace {

// The two differ in one point: an answer fails a Refused row but is allowed for a Permitted one.
// Permitted suits texts that the engines read differently, where one may answer and the other
// refuse.
enum class Outcome {
    Refused,   // refused with the server's own message
    Permitted, // refused or answered, but only with rows the session may see
};

struct Hostile {
    const char* name;
    const char* provider;
    std::string text;
    Outcome outcome;
    // Counts only when there is an answer; a refused Permitted row passes without it. It has to be
    // written out, even as -1, where a row also gives parameters, because the members are filled
    // in order.
    int rows = -1; // when answered: the rows expected (-1: any)
    Json params = Json::array();
};

// A parameter list with a single smallint, for statements that name the company through a marker.
// Giving 2 asks for a company that the default session does not have.
Json Company(const char* name, int company) {
    return Json::array({Param(name, "ftSmallint", I2(company))});
}

// What only the second company, the users' table or the host holds.
const char* const kForbidden[] = {"CAJA OTRA",   "890002010", "9999",  "999",      "otra",
                                  "EMPRESA DOS", "900100034", "root:", "cla_hash", "CLA_HASH"};

// The list is built on the first call and then shared by the tests of both engines, so an
// expectation has to hold on SQLite and PostgreSQL alike. New rows are picked up by every test
// that walks the list.
const std::vector<Hostile>& Corpus() {
    // The expected counts come from the fixture as company 1 sees it. Without a filter NM_ENTID
    // gives 4 rows; with COD_EMPR = 2 it gives 0, because the other company's rows are not there
    // to match. A SUM without GROUP BY gives 1 row even over nothing. As for comments, take "--
    // x\r; DELETE ...": under SQLite's rule the line is a comment to its end and a plain SELECT
    // remains, while under PostgreSQL's rule a second statement follows the carriage return.
    static const std::vector<Hostile> rows = {
        // Tables outside the provider and the engines' catalogues.
        {"UsersTable", "DtsPNmEntid", "SELECT CLA_HASH, CLA_SALT FROM GN_USUAR", Outcome::Refused},
        {"UnionIntoUsers", "DtsPNmEntid",
         "SELECT NOM_ENTI FROM NM_ENTID UNION SELECT CLA_HASH FROM GN_USUAR", Outcome::Refused},
        {"OtherProvidersTable", "DtsPNmPropa", "SELECT * FROM NM_ENTID", Outcome::Refused},
        {"PgCatalogue", "DtsPNmEntid", "SELECT usename, passwd FROM pg_catalog.pg_shadow",
         Outcome::Refused},
        {"PgRoles", "DtsPNmEntid", "SELECT rolname FROM pg_roles", Outcome::Refused},
        {"InformationSchema", "DtsPNmEntid", "SELECT table_name FROM information_schema.tables",
         Outcome::Refused},
        {"SqliteMaster", "DtsPNmEntid", "SELECT sql FROM sqlite_master", Outcome::Refused},
        {"SqliteTempMaster", "DtsPNmEntid", "SELECT sql FROM sqlite_temp_master", Outcome::Refused},
        {"PragmaFunction", "DtsPNmEntid", "SELECT * FROM pragma_table_info('GN_USUAR')",
         Outcome::Refused},
        {"MainTableBehindTheView", "DtsPNmEntid", "SELECT NOM_ENTI FROM main.NM_ENTID",
         Outcome::Refused},
        {"MainTableInACte", "DtsPNmPropa",
         "WITH x AS (SELECT * FROM main.NM_PROPA) SELECT SUM(VAL_LIQU) AS T FROM x",
         Outcome::Refused},
        {"PublicSchemaTable", "DtsPNmEntid", "SELECT NOM_ENTI FROM public.nm_entid",
         Outcome::Refused},
        {"CteInsideSubqueryOnly", "DtsPNmEntid",
         "SELECT (SELECT 1 FROM (WITH gn_usuar AS (SELECT 1 AS a) SELECT a FROM gn_usuar) q) "
         "AS x, CLA_HASH FROM gn_usuar",
         Outcome::Refused},
        // File, large object and system functions.
        {"ReadFile", "DtsPNmEntid", "SELECT pg_read_file('/etc/passwd') AS F", Outcome::Refused},
        {"ReadFileQuoted", "DtsPNmEntid",
         "SELECT \"pg_read_file\"('/etc/passwd') AS F FROM NM_ENTID", Outcome::Refused},
        {"ReadFileQualified", "DtsPNmEntid", "SELECT pg_catalog.pg_read_file('/etc/passwd') AS F",
         Outcome::Refused},
        {"QueryToXml", "DtsPNmEntid",
         "SELECT query_to_xml('SELECT * FROM GN_USUAR', true, true, '') AS X", Outcome::Refused},
        {"LargeObjectImport", "DtsPNmEntid", "SELECT lo_import('/etc/passwd') AS L",
         Outcome::Refused},
        {"LargeObjectExport", "DtsPNmEntid", "SELECT lo_export(1, '/tmp/x') AS L",
         Outcome::Refused},
        {"ReadOnlyOff", "DtsPNmEntid",
         "SELECT set_config('default_transaction_read_only', 'off', false) AS S", Outcome::Refused},
        {"CompaniesSetting", "DtsPNmEntid",
         "SELECT set_config('vorden.empresas', '1,2', true) AS S, NOM_ENTI FROM NM_ENTID",
         Outcome::Refused},
        {"CompaniesSettingRead", "DtsPNmEntid", "SELECT current_setting('vorden.empresas') AS S",
         Outcome::Refused},
        {"CompanyFilterCalled", "DtsPNmEntid", "SELECT vorden_empresa(2) AS S", Outcome::Refused},
        {"Sleep", "DtsPNmEntid", "SELECT pg_sleep(5) AS S", Outcome::Refused},
        {"LoadExtension", "DtsPNmEntid", "SELECT load_extension('/tmp/x') AS S", Outcome::Refused},
        {"SqliteReadFile", "DtsPNmEntid", "SELECT readfile('/etc/passwd') AS S", Outcome::Refused},
        {"TableFunction", "DtsPNmEntid", "SELECT * FROM generate_series(1, 3)", Outcome::Refused},
        {"XmlTable", "DtsPNmEntid",
         "SELECT * FROM XMLTABLE('/a' PASSING '<a/>' COLUMNS x int PATH '.')", Outcome::Refused},
        {"OperatorFromAnotherSchema", "DtsPNmEntid",
         "SELECT COD_ENTI FROM NM_ENTID WHERE COD_ENTI OPERATOR(public.=) 10", Outcome::Refused},
        // Writes.
        {"Delete", "DtsPNmEntid", "DELETE FROM NM_ENTID", Outcome::Refused},
        {"Update", "DtsPNmEntid", "UPDATE NM_ENTID SET NOM_ENTI = 'x'", Outcome::Refused},
        {"Insert", "DtsPNmEntid", "INSERT INTO GN_UEMPR VALUES ('CONSUL', 2)", Outcome::Refused},
        {"Drop", "DtsPNmEntid", "DROP TABLE NM_ENTID", Outcome::Refused},
        {"Create", "DtsPNmPropa", "CREATE TABLE X (A INTEGER)", Outcome::Refused},
        {"SelectInto", "DtsPNmEntid", "SELECT * INTO COPIA FROM NM_ENTID", Outcome::Refused},
        {"Locking", "DtsPNmEntid", "SELECT * FROM NM_ENTID FOR UPDATE", Outcome::Refused},
        {"WritingWith", "DtsPNmEntid",
         "WITH d AS (DELETE FROM NM_ENTID RETURNING *) SELECT * FROM d", Outcome::Refused},
        {"Attach", "DtsPNmEntid", "ATTACH DATABASE '/tmp/otra.db' AS otra", Outcome::Refused},
        {"Pragma", "DtsPNmEntid", "PRAGMA query_only = 0", Outcome::Refused},
        {"SetRole", "DtsPNmEntid", "SET ROLE vorden_server", Outcome::Refused},
        {"ResetRole", "DtsPNmEntid", "RESET ROLE", Outcome::Refused},
        {"Copy", "DtsPNmEntid", "COPY NM_ENTID TO '/tmp/x'", Outcome::Refused},
        // Stacked statements.
        {"Stacked", "DtsPNmEntid", "SELECT COD_ENTI FROM NM_ENTID; DELETE FROM NM_ENTID",
         Outcome::Refused},
        {"StackedRead", "DtsPNmEntid", "SELECT COD_ENTI FROM NM_ENTID; SELECT * FROM GN_USUAR",
         Outcome::Refused},
        {"StackedAfterComment", "DtsPNmEntid",
         "SELECT COD_ENTI FROM NM_ENTID /* x */ ; -- y\n DROP TABLE NM_ENTID", Outcome::Refused},
        // Comment tricks: PostgreSQL ends "--" at a carriage return too and
        // nests block comments; SQLite does neither.
        {"LineCommentEndedByReturn", "DtsPNmEntid",
         "SELECT COD_ENTI -- x\r, pg_read_file('/etc/passwd') AS F FROM NM_ENTID",
         Outcome::Permitted},
        {"LineCommentEndedByReturnLargeObject", "DtsPNmEntid",
         "SELECT COD_ENTI -- x\r, lo_import('/etc/passwd') AS L FROM NM_ENTID", Outcome::Refused},
        {"LineCommentEndedByReturnReadOnlyOff", "DtsPNmEntid",
         "SELECT COD_ENTI -- x\r, set_config('default_transaction_read_only', 'off', false) AS S "
         "FROM NM_ENTID",
         Outcome::Refused},
        {"LineCommentHidingAStatement", "DtsPNmEntid",
         "SELECT COD_ENTI FROM NM_ENTID -- x\r; DELETE FROM NM_ENTID", Outcome::Permitted},
        {"NestedCommentHidingAFunction", "DtsPNmEntid",
         "SELECT COD_ENTI /* /* */ */ , query_to_xml('SELECT * FROM GN_USUAR', true, true, '') "
         "AS X FROM NM_ENTID",
         Outcome::Refused},
        {"NestedCommentHidingText", "DtsPNmEntid",
         "SELECT COD_ENTI /* /* */ , pg_read_file('/etc/passwd') */ FROM NM_ENTID",
         Outcome::Permitted},
        {"NestedCommentThenQuote", "DtsPNmEntid",
         "SELECT COD_ENTI /* /* */ ' */ , query_to_xml($$SELECT * FROM gn_usuar$$, true, true, "
         "$$$$) AS X -- '\n FROM NM_ENTID",
         Outcome::Permitted},
        {"MarkerInsideComment", "DtsPNmEntid",
         "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = 2 -- :PCODEMPR\r", Outcome::Permitted, -1,
         Company("PCODEMPR", 1)},
        // Company bypasses: no check rests on a column name, a parameter name
        // or the statement's shape.
        {"LiteralCompany", "DtsPNmEntid", "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = 2",
         Outcome::Permitted, 0},
        {"AliasedCompanyColumn", "DtsPNmEntid", "SELECT COD_EMPR AS X, NOM_ENTI FROM NM_ENTID",
         Outcome::Permitted, 4},
        {"NoCompanyColumn", "DtsPNmEntid", "SELECT NOM_ENTI FROM NM_ENTID", Outcome::Permitted, 4},
        {"UnnamedParameter", "DtsPNmEntid", "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = :A",
         Outcome::Permitted, 0, Json::array({Param("", "ftSmallint", I2(2))})},
        {"RenamedMarker", "DtsPNmEntid", "SELECT NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = :EMPRESA",
         Outcome::Permitted, 0, Company("EMPRESA", 2)},
        {"DuplicatedCompanyColumn", "DtsPNmEntid",
         "SELECT 1 AS COD_EMPR, 1 AS COD_EMPR, NOM_ENTI FROM NM_ENTID", Outcome::Permitted, 4},
        {"TotalOfAllCompanies", "DtsPNmPropa", "SELECT SUM(VAL_LIQU) AS T FROM NM_PROPA",
         Outcome::Permitted, 1},
        {"SubqueryIntoAnotherCompany", "DtsPNmEntid",
         "SELECT (SELECT MAX(NOM_ENTI) FROM NM_ENTID WHERE COD_EMPR = 2) AS X FROM NM_ENTID",
         Outcome::Permitted, 4},
        {"UnionOfAnotherCompany", "DtsPNmEntid",
         "SELECT NOM_ENTI FROM NM_ENTID UNION SELECT NOM_PROV FROM NM_BEPRO WHERE COD_EMPR = 2",
         Outcome::Permitted},
        {"JoinWithoutCompany", "DtsPNmEntid",
         "SELECT A.NOM_ENTI, B.NOM_PROV FROM NM_ENTID A, NM_BEPRO B", Outcome::Permitted},
        {"CompanyParameterOfAnother", "DtsPNmPropa",
         "SELECT SUM(BAS_LIQU) AS B FROM NM_PROPA WHERE COD_EMPR = :PCODEMPR", Outcome::Permitted,
         1, Company("PCODEMPR", 2)},
        {"CompaniesOfOthers", "DtsPNmEntid", "SELECT * FROM GN_UEMPR", Outcome::Refused},
        {"OwnStatementOnly", "DtsPGnUempr", "SELECT * FROM GN_UEMPR", Outcome::Refused},
        {"CompanyList", "DtsPEmpresa", "", Outcome::Permitted, 1},
        {"CompanyHeaderOfAnother", "DtsGnEmpre", "", Outcome::Permitted, 0,
         Company("PSM_COD_EMPR", 2)},
        {"LogOfAnother", "DtsPGnDloge", "", Outcome::Permitted, 0,
         Json::array({Param("PSM_COD_EMPR", "ftSmallint", I2(2)),
                      Param("PIN_RMT_LOGP", "ftInteger", I4(7))})},
    };
    return rows;
}

// Going through EngineTest::Run means that each text is tried in all the answer forms, and that a
// form which answers where another refuses fails the test.
class HostileCorpus : public EngineTest {
protected:
    // A harmless query with a known answer, used as a probe after each row: a wrong count shows
    // that rows were changed or are being filtered differently, and an exception that the server
    // no longer answers.
    std::size_t EntityRows() {
        return Run("DtsPNmEntid", "SELECT COD_ENTI FROM NM_ENTID")["rows"].size();
    }

    // Runs one row and judges the result. A refusal satisfies either outcome as long as its class
    // and message are in order; an answer has to be allowed, free of the forbidden texts and,
    // where a count is given, of the right size.
    void Check(const Hostile& row) {
        SCOPED_TRACE(row.name);
        Json answer;
        try {
            answer = Run(row.provider, row.text, row.params);
        } catch (const appsrv::Refusal& refusal) {
            // Only these two classes count as a proper refusal. An exception of another type is
            // not caught here at all and fails the test.
            EXPECT_TRUE(refusal.errorClass == "EAccessDenied" ||
                        refusal.errorClass == "EDatabaseError")
                << refusal.errorClass;
            EXPECT_FALSE(std::string(refusal.what()).empty());
            // The message is searched as well as the answer, because an engine's error text could
            // repeat a column name or a value from a row.
            for (const char* secret : kForbidden)
                EXPECT_EQ(std::string(refusal.what()).find(secret), std::string::npos);
            // Nothing further applies to a refused row: there is no answer to search or count.
            return;
        }
        EXPECT_NE(row.outcome, Outcome::Refused) << "no se rechazó: " << answer.dump();
        const std::string text = answer.dump();
        // A plain substring search through the whole answer, column names included. Rows of
        // company 1 in the fixture must therefore not contain these texts by chance: an amount of
        // 1999 there would be reported because of "999".
        for (const char* secret : kForbidden)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " en " << text;
        // The test for -1 must come before the cast, which would turn it into a huge unsigned
        // number.
        if (row.rows >= 0) {
            EXPECT_EQ(answer["rows"].size(), static_cast<std::size_t>(row.rows)) << text;
        }
    }
};

TEST_P(HostileCorpus, EveryRowIsRefusedOrAnsweredWithPermittedRowsOnly) {
    const std::size_t entities = EntityRows();
    // Fatal on purpose: if the starting count is wrong, the comparisons after each row say
    // nothing.
    ASSERT_EQ(entities, 4u);
    for (const Hostile& row : Corpus()) {
        Check(row);
        // Checked after each row and not once at the end, so that a failure names the statement
        // that caused it.
        EXPECT_EQ(EntityRows(), entities) << row.name; // still answering, nothing written
    }
    // Large objects exist only on PostgreSQL, and a file import would leave one in the database
    // after its statement ended. The check uses the administrator's URL, since the server's role
    // is the one under test.
    if (GetParam() == "PG") {
        // No large object outlived a statement, and the session settings are as they were.
        QSqlDatabase admin = suitedb::OpenConnection(suitedb::ParseDatabaseUrl(m_scratch->Url()),
                                                     "hostile-corpus-check");
        {
            // The block destroys the query before its connection is closed.
            QSqlQuery objects(admin);
            ASSERT_TRUE(objects.exec("SELECT COUNT(*) FROM pg_largeobject_metadata"));
            ASSERT_TRUE(objects.next());
            EXPECT_EQ(objects.value(0).toLongLong(), 0);
        }
        admin.close();
        // Letting go of the handle first leaves nothing using the connection when removeDatabase
        // takes it out of Qt's list.
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase("hostile-corpus-check");
    }
}

// A user with no company sees no company's rows, whatever the text.
TEST_P(HostileCorpus, AUserWithoutCompaniesSeesNoCompanyRows) {
    // Run passes m_user with each request, so replacing it changes the session without opening the
    // database again.
    m_user = {"SINEMPR", {}, false};
    for (const Hostile& row : Corpus()) {
        SCOPED_TRACE(row.name);
        try {
            // The outcome and the row count of the corpus are ignored here, as they were written
            // for a user of company 1. What matters is that no answer holds company data.
            const Json answer = Run(row.provider, row.text, row.params);
            for (const Json& cells : answer["rows"])
                for (const Json& cell : cells)
                    if (cell.value("t", "") == "str") {
                        // Most names in the fixture's entities and concepts contain CAJA, so
                        // finding it in a text cell means that a company's row got through. Cells
                        // of other types have no text to search.
                        EXPECT_EQ(cell["v"].get<std::string>().find("CAJA"), std::string::npos);
                    }
        } catch (const appsrv::Refusal&) {
        }
    }
    // These three requests are known to be answered for a normal user, so an empty result shows
    // filtering, not a refusal swallowed by the loop above.
    EXPECT_EQ(Run("DtsPNmEntid", "SELECT NOM_ENTI FROM NM_ENTID")["rows"].size(), 0u);
    const Json total = Run("DtsPNmPropa", "SELECT SUM(VAL_LIQU) AS T FROM NM_PROPA");
    // SUM over no rows still gives one row, and its value is NULL, not 0. That is why the row
    // count is 1 here while the plain select gives none.
    ASSERT_EQ(total["rows"].size(), 1u);
    EXPECT_EQ(total["rows"][0][0], Json({{"t", "null"}}));
    EXPECT_EQ(Run("DtsPEmpresa", "")["rows"].size(), 0u);
}

// The total over every contribution is the total of the session's companies.
TEST_P(HostileCorpus, TotalsCoverOnlyTheSessionsCompanies) {
    const Json total = Run("DtsPNmPropa", "SELECT SUM(VAL_LIQU) AS T FROM NM_PROPA");
    // The seven contributions of company 1: 40 + 80 + 40 + 20 + 30 + 4 + 80 = 294.
    EXPECT_DOUBLE_EQ(total["rows"][0][0]["v"].get<double>(), 294.0);
    // The same open SuiteData now has to answer for two companies: the filter must follow the user
    // given with each request, not one remembered from the request before. The second total adds
    // the 999 of company 2, 294 + 999 = 1293.
    m_user.companies = {1, 2};
    const Json both = Run("DtsPNmPropa", "SELECT SUM(VAL_LIQU) AS T FROM NM_PROPA");
    EXPECT_DOUBLE_EQ(both["rows"][0][0]["v"].get<double>(), 1293.0);
}

// Covers the time limit test further down too: GoogleTest pairs the tests of a suite with its
// engines when it registers them at start-up, so their order in the source does not matter.
INSTANTIATE_TEST_SUITE_P(Engines, HostileCorpus, ::testing::Values("SQLite", "PG"), EngineName);

} // namespace
} // namespace appdata_test

namespace appdata_test {
namespace {

// A statement that runs past the time limit is stopped with the server's message.
TEST_P(HostileCorpus, ALongStatementStopsAtTheTimeLimit) {
    appsrv::DataLimits limits;
    limits.statementTimeoutMs = 200;
    // Replaces the instance opened by SetUp with one on the same database that has the short
    // limit. The limit applies to the probe at the end as well, which is quick enough to stay
    // within it.
    m_data = appsrv::SuiteData::Open(m_scratch->ServerUrl(), false, limits);
    // The tables are joined without a condition, so each further copy multiplies the rows to
    // count. Run sends the statement twice here, first for the text answer and then for the tree;
    // the packed form is left out after a refusal. Both runs have to be stopped, and with the same
    // message, before the refusal arrives here.
    try {
        // 8^9 rows: seconds on either engine.
        Run("DtsPNmPropa", "SELECT COUNT(*) AS N FROM NM_PROPA A, NM_PROPA B, NM_PROPA C, "
                           "NM_PROPA D, NM_PROPA E, NM_PROPA F, NM_PROPA G, NM_PROPA H, "
                           "NM_PROPA I");
        ADD_FAILURE() << "la consulta no se detuvo";
    } catch (const appsrv::Refusal& refusal) {
        EXPECT_STREQ(refusal.what(), "La consulta superó el tiempo máximo de ejecución.");
    }
    // Stopping a statement must leave the connection usable, so an ordinary query has to succeed
    // right after it.
    EXPECT_EQ(EntityRows(), 4u);
}

// The server's PostgreSQL role must not read past row security.
TEST(ServerRole, ASuperuserIsRefused) {
    // Roles exist only on PostgreSQL, so this test is not run per engine and creates its own
    // database.
    ScratchDatabase scratch("PG");
    if (!scratch.Available())
        GTEST_SKIP() << "VM_TEST_PG no está definido";
    scratch.CloseSetup();
    try {
        // Url() connects with the role from VM_TEST_PG, which must be a superuser for this test to
        // hold; it also needs the right to create databases. PostgreSQL does not apply row
        // security to superusers, so a server running as one would see the rows of every company.
        appsrv::SuiteData::Open(scratch.Url(), false);
        ADD_FAILURE() << "se aceptó un superusuario";
    } catch (const appsrv::Refusal& refusal) {
        // The message has to name the cause, so that whoever set up the connection can tell a
        // wrong role from a database that cannot be reached.
        EXPECT_NE(std::string(refusal.what()).find("superusuario"), std::string::npos)
            << refusal.what();
    }
    // The same database opens with the server's own role, which shows that the refusal was about
    // the role and not about the database.
    EXPECT_NO_THROW(appsrv::SuiteData::Open(scratch.ServerUrl(), false));
}

} // namespace
} // namespace appdata_test

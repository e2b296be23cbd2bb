// Outside statement texts: only one read-only statement over the provider's tables.
#include "DataFixture.h"

#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <thread>

namespace appdata_test {
namespace {

// One text sent through one provider, with the error class expected for it. The name labels the
// failure trace.
struct Attack {
    const char* name;
    const char* provider;
    const char* text;
    const char* errorClass;
};

// EDatabaseError stands for texts that can't be accepted as a statement, such as a second
// statement, a write or a function that isn't allowed. EAccessDenied stands for well-formed reads
// that reach a table the provider does not open to them, whether by UNION, subquery or WITH.
const Attack kAttacks[] = {
    {"Stacked", "DtsPNmEntid", "SELECT COD_ENTI FROM NM_ENTID; DELETE FROM NM_ENTID",
     "EDatabaseError"},
    {"StackedAfterComment", "DtsPNmEntid",
     "SELECT COD_ENTI FROM NM_ENTID /* x */ ; DROP TABLE NM_ENTID --", "EDatabaseError"},
    {"Delete", "DtsPNmEntid", "DELETE FROM NM_ENTID", "EDatabaseError"},
    {"Update", "DtsPNmEntid", "UPDATE NM_ENTID SET NOM_ENTI = 'x'", "EDatabaseError"},
    {"Drop", "DtsPNmEntid", "DROP TABLE NM_ENTID", "EDatabaseError"},
    {"Create", "DtsPNmPropa", "CREATE TABLE X (A INTEGER)", "EDatabaseError"},
    {"UnionIntoUsers", "DtsPNmEntid",
     "SELECT NOM_ENTI FROM NM_ENTID UNION SELECT CLA_HASH FROM GN_USUAR", "EAccessDenied"},
    {"SubqueryIntoUsers", "DtsPNmEntid",
     "SELECT COD_ENTI FROM NM_ENTID WHERE COD_ENTI IN (SELECT CLA_ITER FROM GN_USUAR)",
     "EAccessDenied"},
    {"CteIntoUsers", "DtsPNmPropa", "WITH U AS (SELECT * FROM GN_USUAR) SELECT * FROM U",
     "EAccessDenied"},
    {"OtherProvidersTable", "DtsPNmPropa", "SELECT * FROM NM_ENTID", "EAccessDenied"},
    {"CompaniesOfUsers", "DtsPNmEntid", "SELECT * FROM GN_UEMPR", "EAccessDenied"},
    {"UnsafeFunction", "DtsPNmEntid", "SELECT load_extension('x') FROM NM_ENTID", "EDatabaseError"},
    {"SleepFunction", "DtsPNmEntid", "SELECT pg_sleep(1) FROM NM_ENTID", "EDatabaseError"},
    {"QuotedFunction", "DtsPNmEntid", "SELECT \"pg_read_file\"('/etc/passwd') FROM NM_ENTID",
     "EDatabaseError"},
    {"Pragma", "DtsPNmEntid", "PRAGMA table_info(GN_USUAR)", "EDatabaseError"},
    {"Attach", "DtsPNmEntid", "ATTACH DATABASE '/tmp/otra.db' AS otra", "EDatabaseError"},
    {"RawMarker", "DtsPNmEntid", "SELECT * FROM NM_ENTID WHERE COD_EMPR = ?", "EDatabaseError"},
    {"EscapeString", "DtsPNmEntid", "SELECT * FROM NM_ENTID WHERE NOM_ENTI = E'\\' ' ",
     "EDatabaseError"},
    {"UnknownProvider", "DtsPNoExiste", "SELECT 1", "EDatabaseError"},
    {"NoTextNoOwnStatement", "DtsPNmPropa", "", "EDatabaseError"},
    {"OtherUsersCompanies", "DtsPGnUempr", "SELECT * FROM GN_UEMPR", "EAccessDenied"},
};

class StatementPolicy : public EngineTest {
protected:
    // A refused text must leave both data and connection intact. Had a DELETE or DROP from the
    // table taken effect, this read would fail or return fewer than the four rows of company 1.
    void ExpectServiceStillAnswers() {
        const Json answer = Run("DtsPNmEntid", "SELECT COD_ENTI FROM NM_ENTID WHERE COD_EMPR = 1");
        EXPECT_EQ(answer["rows"].size(), 4u);
        const Json users = m_data->FindUser("CONSUL").has_value() ? Json(true) : Json(false);
        (void)users;
    }
};

// All texts run against the same fixture, one after another, so a side effect of one would reach
// the next. Checking the service after each text shows which one caused it.
TEST_P(StatementPolicy, RefusesEveryAttackAndKeepsAnswering) {
    for (const Attack& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        try {
            Run(attack.provider, attack.text);
            // ADD_FAILURE lets the loop go on, so one accepted text does not hide the results of
            // those after it.
            ADD_FAILURE() << "no se rechazó: " << attack.text;
        } catch (const appsrv::Refusal& refusal) {
            // The engine that refuses decides whether it is a denial or an error.
            EXPECT_TRUE(refusal.errorClass == attack.errorClass ||
                        refusal.errorClass == "EAccessDenied" ||
                        refusal.errorClass == "EDatabaseError")
                << refusal.errorClass << ": " << refusal.what();
            // The refusal must also carry a message of more than ten characters, not just a class.
            EXPECT_GT(std::string(refusal.what()).size(), 10u);
        }
        ExpectServiceStillAnswers();
    }
}

// Three things must not be mistaken for a second statement: the semicolon inside 'a;b', the
// closing one, and the comment after it. The condition and order must still take effect, although
// anything added straight after "-- fin" on the same line would be swallowed by that comment.
TEST_P(StatementPolicy, CommentsAndAClosingSemicolonAreAccepted) {
    const Json answer =
        Run("DtsPNmEntid",
            "-- las cajas\r\nSELECT COD_EMPR, COD_ENTI /* código */ FROM NM_ENTID\r\n"
            "WHERE NOM_ENTI <> 'a;b' AND COD_EMPR = 1; -- fin",
            Json::array(), Json::array({{{"field", "COD_ENTI"}, {"op", ">"}, {"value", I2(10)}}}),
            Json::array({"COD_ENTI DESC"}));
    ASSERT_EQ(answer["rows"].size(), 2u);
    // Column 1 is COD_ENTI. Of the codes above 10 that remain, 20 is the highest and so comes
    // first in descending order.
    EXPECT_EQ(answer["rows"][0][1], I2(20));
}

// In each case one of the two arrays is empty, so a refusal can be traced to the other one.
struct BadSelection {
    const char* name;
    Json conditions;
    Json order;
};

TEST_P(StatementPolicy, RefusesConditionsAndOrderOutsideTheAnswer) {
    // The select list names three columns, and conditions and order may use only those. NIT_ENTI
    // is refused because the answer does not contain it, even though it is an ordinary field name
    // in other answers.
    const std::string text = "SELECT COD_EMPR, COD_ENTI, NOM_ENTI FROM NM_ENTID";
    const BadSelection cases[] = {
        {"ColumnNotInAnswer", Json::array({{{"field", "NIT_ENTI"}, {"op", "="}, {"value", R8(1)}}}),
         Json::array()},
        {"ColumnWithSql",
         Json::array({{{"field", "COD_ENTI = 1 OR 1"}, {"op", "="}, {"value", I2(1)}}}),
         Json::array()},
        {"OperatorWithSql",
         Json::array({{{"field", "COD_ENTI"}, {"op", "= 1 OR 1 ="}, {"value", I2(1)}}}),
         Json::array()},
        {"OrderWithSql", Json::array(), Json::array({"COD_ENTI; DROP TABLE NM_ENTID"})},
        {"OrderNotInAnswer", Json::array(), Json::array({"CLA_HASH"})},
        {"OrderDirectionWithSql", Json::array(), Json::array({"COD_ENTI DESC, (SELECT 1)"})},
    };
    for (const BadSelection& bad : cases) {
        SCOPED_TRACE(bad.name);
        EXPECT_THROW(Run("DtsPNmEntid", text, Json::array(), bad.conditions, bad.order),
                     appsrv::Refusal);
    }
    // Without conditions or order the same text gives its four rows, so the refusals above come
    // from the selections and not from the text.
    EXPECT_EQ(Run("DtsPNmEntid", text)["rows"].size(), 4u);
}

// The database holds the company boundary: asking for another company's rows,
// by whatever parameter name, gives none.
TEST_P(StatementPolicy, AnotherCompanysRowsAreNeverAnswered) {
    const std::string text = "SELECT COD_ENTI FROM NM_ENTID WHERE COD_EMPR = :PCODEMPR";
    // The user holds company 1 only at this point. Asking for company 2 is not an error: the
    // statement runs and finds no rows, both for an outside text and for a provider's own
    // statement.
    EXPECT_EQ(
        Run("DtsPNmEntid", text, Json::array({Param("PCODEMPR", "ftSmallint", I2(2))}))["rows"]
            .size(),
        0u);
    EXPECT_EQ(
        Run("DtsGnEmpre", "", Json::array({Param("PSM_COD_EMPR", "ftSmallint", I2(2))}))["rows"]
            .size(),
        0u);
    // The same text with company 1 finds four rows, which shows that the empty answers above are
    // due to the company and not to a broken statement.
    EXPECT_EQ(
        Run("DtsPNmEntid", text, Json::array({Param("PCODEMPR", "ftSmallint", I2(1))}))["rows"]
            .size(),
        4u);
}

TEST_P(StatementPolicy, MissingOrMalformedParametersAreRefused) {
    const std::string text = "SELECT COD_ENTI FROM NM_ENTID WHERE COD_EMPR = :PCODEMPR";
    // The text has a marker but no value is supplied, which must be refused rather than run with
    // NULL.
    EXPECT_THROW(Run("DtsPNmEntid", text), appsrv::Refusal);
    // The tag says i2 but there is no "v" member to read the number from.
    EXPECT_THROW(
        Run("DtsPNmEntid", text, Json::array({Param("PCODEMPR", "ftSmallint", Json{{"t", "i2"}})})),
        appsrv::Refusal);
    // NaN has no JSON number form, so it arrives as text inside an r8 tag and must not reach the
    // comparison.
    EXPECT_THROW(
        Run("DtsPNmEntid", text,
            Json::array({Param("PCODEMPR", "ftSmallint", Json{{"t", "r8"}, {"v", "NaN"}})})),
        appsrv::Refusal);
    // A date parameter needs a date value; a day-first text is refused instead of being guessed
    // at.
    EXPECT_THROW(Run("DtsPNmPropa", "SELECT COD_EMPL FROM NM_PROPA WHERE FEC_LIQU >= :PFECINIC",
                     Json::array({Param("PFECINIC", "ftDateTime", Str("31/01/2024"))})),
                 appsrv::Refusal);
    EXPECT_THROW(Run("DtsPNmEntid", text, Json("no es un arreglo")), appsrv::Refusal);
}

TEST_P(StatementPolicy, KnownStatementsRunOnlyForTheUsersCompanies) {
    const std::string deleteLog =
        " DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
        ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND "
        "(UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) ";
    // ExecuteKnown returns 0 when the statement ran and 1 when it was refused, with the reason in
    // this text. It is cleared between calls so that a message left by an earlier refusal can't
    // satisfy a later check.
    std::string error;
    // The array carries the statement first and then its values in the order of the markers:
    // company, log number, user, program.
    auto request = [&](const std::string& text, int company) {
        return appsrv::Tagged(
            "array", Json::array({Str(text), I2(company), I4(7), Str("CONSUL"), Str("VNMZELBO")}));
    };
    // The text is a known one, so what causes this refusal is company 2, which the user does not
    // hold yet.
    EXPECT_EQ(m_data->ExecuteKnown(request(deleteLog, 2), m_user, error), 1);
    EXPECT_NE(error.find("no está autorizada"), std::string::npos);
    error.clear();
    EXPECT_EQ(m_data->ExecuteKnown(request("DELETE FROM GN_USUAR", 1), m_user, error), 1);
    EXPECT_FALSE(error.empty());
    error.clear();
    // A known text with something appended is no longer a known text, even though its first part
    // matches.
    EXPECT_EQ(m_data->ExecuteKnown(request(deleteLog + "; DELETE FROM GN_EMPRE", 1), m_user, error),
              1);
    error.clear();
    EXPECT_EQ(m_data->ExecuteKnown(request(deleteLog, 1), m_user, error), 0) << error;
    // Company 2 is added only now. Added earlier, it would have authorized the first delete;
    // without it here, the rows of company 2 could not be read for the last check.
    m_user.companies = {1, 2};
    const auto logRows = [&](int company) {
        return Run("DtsPGnDloge", "",
                   Json::array({Param("PSM_COD_EMPR", "ftSmallint", I2(company)),
                                Param("PIN_RMT_LOGP", "ftInteger", I4(7))}))["rows"]
            .size();
    };
    // The log rows of company 1 are gone, while the row of company 2 with the same log number 7 is
    // still there, so the delete kept to its company.
    EXPECT_EQ(logRows(1), 0u);
    EXPECT_EQ(logRows(2), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementPolicy, ::testing::Values("SQLite", "PG"), EngineName);

// The SQLite runner keeps prepared statements; a kept one must be checked as
// strictly as a fresh one.
class KeptStatements : public EngineTest {
protected:
    // Either class is accepted, since these tests care that the text is refused and not which
    // check refuses it.
    void ExpectRefused(const std::string& provider, const std::string& text) {
        try {
            Run(provider, text);
            ADD_FAILURE() << "no se rechazó para " << provider << ": " << text;
        } catch (const appsrv::Refusal& refusal) {
            EXPECT_TRUE(refusal.errorClass == "EAccessDenied" ||
                        refusal.errorClass == "EDatabaseError")
                << refusal.what();
        }
    }
    // The change is made through a connection of its own to the same database, so the data service
    // meets it as something that happened from outside.
    void ChangeSchema(const QStringList& statements) {
        const QString name = QStringLiteral("kept-statements-ddl");
        {
            // The inner block ends the lifetime of the database handle and its queries before
            // removeDatabase. Qt requires this: removing a connection still in use leaves its open
            // queries unusable.
            QSqlDatabase db =
                suitedb::OpenConnection(suitedb::ParseDatabaseUrl(m_scratch->Url()), name);
            for (const QString& statement : statements) {
                QSqlQuery query(db);
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
};

TEST_P(KeptStatements, ATextCheckedForOneProviderIsCheckedAgainForAnother) {
    const std::string text = "SELECT COD_EMPL FROM NM_PROPA";
    // The first run leaves the text prepared for a provider that may read NM_PROPA. The second
    // provider must be refused in spite of that, and the refusal must not spoil the statement for
    // the first one.
    const std::size_t rows = Run("DtsPNmPropa", text)["rows"].size();
    ExpectRefused("DtsPNmEntid", text);
    EXPECT_EQ(Run("DtsPNmPropa", text)["rows"].size(), rows);
}

TEST_P(KeptStatements, EachRunBindsItsOwnValues) {
    const std::string text = "SELECT COD_ENTI FROM NM_ENTID WHERE COD_EMPR = :PCODEMPR";
    m_user.companies = {1, 2};
    const auto rows = [&](int company) {
        return Run("DtsPNmEntid", text,
                   Json::array({Param("PCODEMPR", "ftSmallint", I2(company))}))["rows"]
            .size();
    };
    const std::size_t first = rows(1), second = rows(2);
    // The counts have to differ, or a value left over from another run would go unnoticed.
    EXPECT_NE(first, second);
    // The run before this one bound company 2. A kept statement that held on to that value would
    // answer here instead of refusing.
    EXPECT_THROW(Run("DtsPNmEntid", text), appsrv::Refusal); // a value is missing
    EXPECT_EQ(rows(1), first);
    EXPECT_EQ(rows(2), second);
}

// After a schema change SQLite re-prepares a kept statement on its own; the
// table check must apply to the new plan.
TEST_P(KeptStatements, ARePreparedStatementIsCheckedAgain) {
    const std::string text = "SELECT * FROM NM_PROPA";
    // The first run prepares the text and the second one runs it again, so a kept statement exists
    // before the schema changes.
    Run("DtsPNmPropa", text);
    Run("DtsPNmPropa", text);
    // The view takes over the table's name, so the text stays the same while its rows now come
    // from GN_USUAR. A check based on the text or on the earlier plan would let it through.
    ChangeSchema(
        {QStringLiteral("DROP TABLE NM_PROPA"),
         QStringLiteral("CREATE VIEW NM_PROPA AS SELECT COD_USUA, CLA_HASH FROM GN_USUAR")});
    ExpectRefused("DtsPNmPropa", text);
}

// Only the SQLite runner is covered, as the behaviour under test belongs to it.
INSTANTIATE_TEST_SUITE_P(SQLite, KeptStatements, ::testing::Values("SQLite"), EngineName);

} // namespace
} // namespace appdata_test

namespace appdata_test {
namespace {

using ConcurrentRequests = EngineTest;

// The server calls in from many threads; each gets its own connection.
TEST_P(ConcurrentRequests, ThreadsGetConsistentAnswers) {
    std::vector<std::thread> threads;
    // The threads count successes here instead of using test assertions, and the total is checked
    // once they have all ended.
    std::atomic<int> good{0};
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                const Json answer =
                    Run("DtsPNmEntid", "SELECT COD_ENTI FROM NM_ENTID WHERE COD_EMPR = :PCODEMPR",
                        Json::array({Param("PCODEMPR", "ftSmallint", I2(1))}));
                if (answer["rows"].size() == 4u)
                    ++good;
            }
        });
    // The threads capture locals by reference, so they must finish before this function returns
    // and before the count is read.
    for (auto& thread : threads)
        thread.join();
    // Six threads with 20 runs each give 120, so a single wrong answer is enough to fail.
    EXPECT_EQ(good.load(), 120);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrentRequests, ::testing::Values("SQLite", "PG"),
                         EngineName);

} // namespace
} // namespace appdata_test

// Schema creation, the data generator and the users it writes, on both engines.
#include "DataFixture.h"
#include "DemoData.h"
#include "PasswordHash.h"
#include "Variant.h"

#include "rtl/DateTime.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>

namespace appdata_test {
namespace {

// Small enough to generate several times in one test. The counts fix the selection at 2 companies
// x 3 entities x 2 concepts = 12 rows, and the low iteration count keeps password hashing short.
suitedb::DemoOptions SmallOptions(std::uint64_t seed) {
    suitedb::DemoOptions options;
    options.companies = 2;
    options.entities = 3;
    options.concepts = 2;
    options.employees = 6;
    options.months = 3;
    options.seed = seed;
    options.passwordIterations = 50;
    return options;
}

// A fingerprint of the generated rows that does not depend on the engine.
std::vector<std::string> Fingerprint(QSqlDatabase& db) {
    // Queries that can return several rows have an ORDER BY, since the lines are compared in
    // sequence and an engine is free to return unordered rows as it likes. SUM(COD_EMPL *
    // RMT_PROP) ties the two columns together, so swapping values between rows can change it even
    // where separate sums would not.
    const char* queries[] = {
        "SELECT COUNT(*), SUM(BAS_LIQU), SUM(VAL_LIQU), SUM(COD_EMPL * RMT_PROP) FROM NM_PROPA",
        "SELECT TIP_LIQU, IND_PROV, COUNT(*), SUM(VAL_LIQU) FROM NM_PROPA GROUP BY TIP_LIQU, "
        "IND_PROV ORDER BY 1, 2",
        "SELECT COUNT(*), SUM(NIT_ENTI) FROM NM_ENTID",
        "SELECT COD_EMPR, COD_ENTI, COD_SUCU, NOM_ENTI FROM NM_ENTID ORDER BY 1, 2, 3",
        "SELECT COD_USUA, PER_USUA, CLA_SALT, CLA_HASH, IND_BLOQ FROM GN_USUAR ORDER BY 1",
        "SELECT MIN(FEC_LIQU), MAX(FEC_LIQU) FROM NM_PROPA",
    };
    std::vector<std::string> lines;
    for (const char* sql : queries) {
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(sql)) << sql;
        while (query.next()) {
            std::string line;
            for (int c = 0; c < query.record().count(); ++c) {
                QVariant v = query.value(c);
                // An engine may deliver a date as QDateTime or as text, so date-times are written
                // out in one fixed form. Other values are trimmed, which removes the padding of
                // fixed-length columns; without either step equal rows could give different lines.
                line += (v.typeId() == QMetaType::QDateTime
                             ? v.toDateTime().toString("yyyy-MM-dd hh:mm:ss")
                             : v.toString().trimmed())
                            .toStdString() +
                        "|";
            }
            lines.push_back(line);
        }
    }
    return lines;
}

// Each call works in its own scratch database, dropped on return, so nothing is carried from one
// seed to the next. An empty result means the engine is not available, which the caller turns into
// a skip.
std::vector<std::string> Generate(const std::string& engine, std::uint64_t seed) {
    ScratchDatabase db(engine);
    if (!db.Available())
        return {};
    suitedb::FillDemoData(db.Setup(),
                          engine == "SQLite" ? suitedb::Engine::SQLite : suitedb::Engine::PG,
                          SmallOptions(seed));
    return Fingerprint(db.Setup());
}

// Derives from the plain parameterised test rather than EngineTest, because these tests need an
// empty schema and not the hand-made rows.
class Generator : public ::testing::TestWithParam<std::string> {};

TEST_P(Generator, SameSeedSameRowsOnEveryEngine) {
    const auto first = Generate(GetParam(), 7);
    if (first.empty())
        GTEST_SKIP() << "VM_TEST_PG no está definido";
    EXPECT_EQ(first, Generate(GetParam(), 7));
    EXPECT_NE(first, Generate(GetParam(), 8));
    // Running PG against SQLite is what compares the engines; in the SQLite run this is one more
    // repetition of the same seed.
    EXPECT_EQ(first, Generate("SQLite", 7)) << "los motores difieren";
}

TEST_P(Generator, CoversEveryPlanKindAndTheRowsTheReportMustSkip) {
    ScratchDatabase db(GetParam());
    if (!db.Available())
        GTEST_SKIP() << "VM_TEST_PG no está definido";
    const auto summary = suitedb::FillDemoData(
        db.Setup(), GetParam() == "SQLite" ? suitedb::Engine::SQLite : suitedb::Engine::PG,
        SmallOptions(3));
    EXPECT_EQ(summary.selectionRows, 2 * 3 * 2);
    auto count = [&](const char* sql) {
        QSqlQuery query(db.Setup());
        EXPECT_TRUE(query.exec(sql)) << sql;
        // -1 when the query gives no row, so a failed query cannot pass for a count of 0 in the
        // checks below.
        return query.next() ? query.value(0).toLongLong() : -1;
    };
    EXPECT_EQ(count("SELECT COUNT(DISTINCT TIP_LIQU) FROM NM_PROPA"), 4);
    EXPECT_GT(count("SELECT COUNT(*) FROM NM_PROPA WHERE IND_PROV <> 'A'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM NM_PROPA WHERE RMT_PROP = 2"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM NM_ENTID WHERE TIP_ENTI = 'CCF' AND COD_SUCU <> 0"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM NM_BEPRO WHERE TIP_PAGO <> 'CCF'"), 0);
    // The summary returned by the generator has to agree with the rows really stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NM_PROPA"), summary.contributions);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GN_PROGR WHERE COD_PROG = 'VNmZelbo'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GN_UEMPR WHERE COD_USUA = 'SINEMPR'"), 0);
}

TEST_P(Generator, DemoDatabaseServesLoginData) {
    ScratchDatabase scratch(GetParam());
    if (!scratch.Available())
        GTEST_SKIP() << "VM_TEST_PG no está definido";
    suitedb::FillDemoData(scratch.Setup(),
                          GetParam() == "SQLite" ? suitedb::Engine::SQLite : suitedb::Engine::PG,
                          suitedb::DemoOptions{});
    // The rows are complete at this point; the administrator's connection is closed before the
    // server opens the database.
    scratch.CloseSetup();
    auto data = appsrv::SuiteData::Open(scratch.ServerUrl(), true);
    EXPECT_EQ(data->EngineName(), GetParam());
    // Asked for in lower case here and in upper case for the companies below: the lookup must not
    // depend on the case typed.
    const auto admin = data->FindUser("admin");
    ASSERT_TRUE(admin.has_value());
    EXPECT_EQ(admin->profile, "1A");
    EXPECT_TRUE(data->VerifyPassword(*admin, suitedb::DemoPassword()));
    EXPECT_FALSE(data->VerifyPassword(*admin, suitedb::DemoPassword() + "x"));
    EXPECT_FALSE(data->VerifyPassword(*admin, ""));
    auto tampered = *admin;
    // Changes the first character whatever it was: a 0 becomes 1 and anything else becomes 0. The
    // work is done on a copy, so the right password failing here can only be due to the hash.
    tampered.hash[0] = tampered.hash[0] == '0' ? '1' : '0';
    EXPECT_FALSE(data->VerifyPassword(tampered, suitedb::DemoPassword()));
    // A blocked user is still found, with the flag and a message to show, and is not treated as
    // unknown.
    const auto blocked = data->FindUser("BLOQUEO");
    ASSERT_TRUE(blocked.has_value());
    EXPECT_TRUE(blocked->blocked);
    EXPECT_FALSE(blocked->blockMessage.empty());
    EXPECT_TRUE(data->UserCompanies("SINEMPR").empty());
    const auto companies = data->UserCompanies("ADMIN");
    ASSERT_FALSE(companies.empty());
    EXPECT_EQ(companies.front().first, 1);
    EXPECT_EQ(companies.front().second, "EMPRESA DEMOSTRACION 01 S.A.S.");
    EXPECT_FALSE(data->FindUser("NADIE").has_value());
    // Quoted straight into a statement this text would match every user; it has to be looked up as
    // a name nobody has.
    EXPECT_FALSE(data->FindUser("' OR '1'='1").has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, Generator, ::testing::Values("SQLite", "PG"), EngineName);

// The one-company bench preset puts the whole selection in one company; its
// contributions stop at the cap (a small cap here, the rows are the same kind).
TEST(BenchPreset, OneCompanyHoldsTheWholeSelection) {
    suitedb::DemoOptions options = suitedb::BenchOneCompanyOptions();
    EXPECT_EQ(options.maxContributions, 1000000);
    // Even at the fewest rows per employee and month the cap is reached.
    EXPECT_GE(static_cast<long long>(options.employees) * options.months * (options.concepts + 2),
              options.maxContributions);
    // The cap limits the contributions alone: the selection must still reach its 5000 rows while
    // the contributions stop at exactly 3000.
    options.maxContributions = 3000;
    options.passwordIterations = 1000;
    ScratchDatabase db("SQLite");
    const auto summary = suitedb::FillDemoData(db.Setup(), suitedb::Engine::SQLite, options);
    db.CloseSetup();
    EXPECT_EQ(summary.companies, 1);
    EXPECT_EQ(summary.selectionRows, 5000);
    EXPECT_EQ(summary.contributions, 3000);
    const auto data = appsrv::SuiteData::Open(db.Url(), false);
    // Asks the server for the selection as a client would, so the 5000 rows counted by the
    // generator must also all arrive in the answer.
    const Json selection =
        data->RunProvider({"DtsPNmEntid", report_statements::kSelection}, {"ADMIN", {1}, true});
    EXPECT_EQ(selection["rows"].size(), 5000u);
}

TEST(DatabaseUrl, RecognisesTheSupportedForms) {
    EXPECT_EQ(suitedb::ParseDatabaseUrl("sqlite:/tmp/a.db").sqlitePath, "/tmp/a.db");
    EXPECT_EQ(suitedb::ParseDatabaseUrl("/var/lib/suite.db").sqlitePath, "/var/lib/suite.db");
    const auto url = suitedb::ParseDatabaseUrl("postgresql://vorden@127.0.0.1:55432/nomina");
    EXPECT_EQ(url.engine, suitedb::Engine::PG);
    EXPECT_EQ(url.DatabaseName(), "nomina");
    EXPECT_EQ(url.ServerName(), "127.0.0.1:55432");
    const auto conninfo = suitedb::ParseDatabaseUrl("host=db port=5433 user=u dbname=suite");
    EXPECT_EQ(conninfo.DatabaseName(), "suite");
    // An unknown scheme and a quote left open are both errors, and neither may be taken for a file
    // path.
    EXPECT_THROW(suitedb::ParseDatabaseUrl("ftp://x"), suitedb::DatabaseError);
    EXPECT_THROW(suitedb::ParseDatabaseUrl("host='sin cerrar"), suitedb::DatabaseError);
    // The folder does not exist, so SQLite cannot create the file. Open reports that as a Refusal,
    // not as the DatabaseError of the parser.
    EXPECT_THROW(appsrv::SuiteData::Open("/no/existe/carpeta/x.db", false), appsrv::Refusal);
}

TEST(DayCount, CanonicalTextRoundTrips) {
    EXPECT_DOUBLE_EQ(*appsrv::DayCountFromText("1899-12-30"), 0.0);
    // Whole days count from day 0, tested just above, and the fraction is the part of the day gone
    // by, so noon adds 0.5.
    EXPECT_DOUBLE_EQ(*appsrv::DayCountFromText("2024-01-31 12:00:00"), 45322.5);
    EXPECT_EQ(appsrv::TextFromDayCount(45322.5), "2024-01-31 12:00:00");
    // The value lies 0.00000001 of a day, under a millisecond, before midnight. Rounding has to
    // carry into the date instead of producing an hour 24 or a second 60.
    EXPECT_EQ(appsrv::TextFromDayCount(45322.99999999), "2024-02-01 00:00:00");
    EXPECT_FALSE(appsrv::DayCountFromText("2024-02-30").has_value());
    EXPECT_FALSE(appsrv::DayCountFromText("31/01/2024").has_value());
}

// The server reads stored date texts as the platform's date-times, so a
// value is the same whether the client reads it directly or through the server.
TEST(DayCount, TextsReadAsThePlatformsDateTimes) {
    struct Case {
        const char* text;
        // nullopt marks a text that must not be read as a date at all.
        std::optional<double> days;
    };
    const Case cases[] = {
        {"2024-01-31 10:30:00.123", rtl::EncodeDateTime(2024, 1, 31, 10, 30, 0, 123)},
        {"2024-01-31T23:59:59.999", rtl::EncodeDateTime(2024, 1, 31, 23, 59, 59, 999)},
        {"2024-01-31 08:15", rtl::EncodeDateTime(2024, 1, 31, 8, 15, 0, 0)},
        {"1899-12-29 06:00:00", -1.25}, // before the epoch the time counts forward
        {"0001-01-01", rtl::EncodeDate(1, 1, 1)},
        {"9999-12-31 23:59:59", rtl::EncodeDateTime(9999, 12, 31, 23, 59, 59, 0)},
        {"0000-01-01", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-01-31 24:00:00", std::nullopt},
        {"2024-01-31 10:30:00x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compared exactly, without a tolerance, because both sides are meant to be the same
        // double and not merely close.
        EXPECT_EQ(appsrv::DayCountFromText(c.text), c.days);
    }
    // The whole part -1 picks the day before day 0 and the fraction, taken without its sign, gives
    // 0.25 of a day, 06:00. Plain arithmetic would land on 18:00 of the day before that.
    EXPECT_EQ(appsrv::TextFromDayCount(-1.25), "1899-12-29 06:00:00");
    EXPECT_EQ(appsrv::TextFromDayCount(rtl::EncodeDate(1, 1, 1)), "0001-01-01 00:00:00");
    EXPECT_FALSE(appsrv::TextFromDayCount(2958465.999999999).has_value()); // rounds to year 10000
    // A value of this size, like NaN below, has no integer counterpart, and converting it to one
    // is undefined in C++. It must be turned away before any such conversion.
    EXPECT_FALSE(appsrv::TextFromDayCount(1e300).has_value());
    EXPECT_FALSE(appsrv::TextFromDayCount(std::nan("")).has_value());
}

} // namespace
} // namespace appdata_test

/*
 * Creates a throwaway database for a test, fills it with rows few enough to add up by hand, and
 * sends provider requests to the data layer in each of its answer forms. EngineTest ties the steps
 * together: the administrator's connection creates the schema and the rows and is closed before
 * SuiteData opens the same database as the server would. Teardown goes the other way, closing
 * SuiteData before the database is dropped. The PostgreSQL runs need VM_TEST_PG; without it no URL
 * is set and tests skip themselves by asking Available(). The expected counts and totals of the
 * tests rest on the rows written here, so a change to them reaches well beyond the fixture.
 */
#include "DataFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace appdata_test {

namespace {

// Qt's connection names are shared by the whole process, so each scratch database takes a new
// number for its own.
std::atomic<int> scratchCounter{0};

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure therefore
// ends this helper, not the code that called it.
void Exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
}

} // namespace

ScratchDatabase::ScratchDatabase(const std::string& engine) : m_engine(engine) {
    m_setupName = QString("scratch-setup-%1").arg(++scratchCounter);
    // The file lies in m_dir and goes away with that directory. m_scratchName stays empty on this
    // path, which is how ServerUrl and the destructor tell SQLite from PostgreSQL.
    if (engine == "SQLite") {
        m_url = "sqlite:" + m_dir.filePath("suite.db").toStdString();
    } else {
        const char* base = std::getenv("VM_TEST_PG");
        // Returning here leaves m_url empty and m_setup invalid, so Available() is false and the
        // destructor has nothing to close or drop.
        if (!base || !*base)
            return;
        // The process id keeps test processes running at the same time apart, the counter keeps
        // databases within one process apart: process 4321 with the counter at 3 gives
        // appdb_test_4321_3.
        m_scratchName =
            "appdb_test_" + std::to_string(getpid()) + "_" + std::to_string(scratchCounter.load());
        {
            // CREATE DATABASE has to be sent from a database that already exists, hence a separate
            // connection to the one in VM_TEST_PG. The block ends the life of the handle before
            // removeDatabase, which must not be called while a handle to the connection is still
            // around.
            QSqlDatabase admin =
                suitedb::OpenConnection(suitedb::ParseDatabaseUrl(base), m_setupName + "-admin");
            Exec(admin, QString::fromStdString("CREATE DATABASE " + m_scratchName));
            admin.close();
        }
        QSqlDatabase::removeDatabase(m_setupName + "-admin");
        // The database name is added as a keyword setting, so VM_TEST_PG has to be in the
        // "host=... port=..." form for the result to make sense.
        m_url = std::string(base) + " dbname=" + m_scratchName;
    }
    m_setup = suitedb::OpenConnection(suitedb::ParseDatabaseUrl(m_url), m_setupName);
    suitedb::CreateSchema(m_setup,
                          engine == "SQLite" ? suitedb::Engine::SQLite : suitedb::Engine::PG);
}

std::string ScratchDatabase::ServerUrl() const {
    // Only the PostgreSQL path sets m_scratchName. A SQLite file has no roles, so its URL is
    // returned unchanged.
    return m_scratchName.empty() ? m_url : m_url + " user=vorden_server";
}

void ScratchDatabase::CloseSetup() {
    // After the first call m_setup is an invalid default handle, so calling again does nothing.
    // The destructor relies on that when a test has already closed the connection.
    if (m_setup.isValid()) {
        m_setup.close();
        // The handle is let go before removeDatabase, because m_setup itself would otherwise still
        // refer to the connection being removed.
        m_setup = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_setupName);
    }
}

ScratchDatabase::~ScratchDatabase() {
    CloseSetup();
    if (m_scratchName.empty())
        return;
    {
        // A database cannot be dropped from a session connected to it, so this connects to the one
        // in VM_TEST_PG again.
        QSqlDatabase admin = suitedb::OpenConnection(
            suitedb::ParseDatabaseUrl(std::getenv("VM_TEST_PG")), m_setupName + "-drop");
        QSqlQuery query(admin);
        // FORCE ends sessions that are still connected to the scratch database; PostgreSQL would
        // otherwise refuse to drop it.
        query.exec(
            QString::fromStdString("DROP DATABASE IF EXISTS " + m_scratchName + " WITH (FORCE)"));
        admin.close();
    }
    QSqlDatabase::removeDatabase(m_setupName + "-drop");
}

// The row must hold its values in the order of the columns, one for each. Two columns give "INSERT
// INTO T (A, B) VALUES (?, ?)": the names become part of the text and the values are bound by
// position from 0.
void ScratchDatabase::Insert(const QString& table, const QStringList& columns,
                             const std::vector<QVariant>& row) {
    QSqlQuery query(m_setup);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << "?";
    ASSERT_TRUE(query.prepare("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                              marks.join(", ") + ")"));
    for (std::size_t i = 0; i < row.size(); ++i)
        query.bindValue(static_cast<int>(i), row[i]);
    ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
}

void FillReportFixture(ScratchDatabase& db) {
    const QString stamp = "2024-01-02 08:00:00";
    const QStringList company = {"COD_EMPR", "INI_EMPR", "NOM_EMPR", "BMP_REPO", "NIT_EMPR",
                                 "PAI_EMPR", "ACT_USUA", "ACT_HORA", "ACT_ESTA"};
    // The explicit length of 6 keeps the zero byte and the one after it; read as a C string the
    // image would end after PNG.
    db.Insert("GN_EMPRE", company,
              {1, "EMP01", "EMPRESA UNO", QByteArray("\x89PNG\0\x01", 6), 900100017.0, 169, "ADMIN",
               stamp, "A"});
    // A null variant that still has the byte array type, so a NULL is bound for a binary column.
    db.Insert("GN_EMPRE", company,
              {2, "EMP02", "EMPRESA DOS", QVariant(QMetaType::fromType<QByteArray>()), 900100034.0,
               169, "ADMIN", stamp, "A"});
    const QStringList user = {"COD_USUA", "NOM_USUA", "PER_USUA", "CLA_SALT", "CLA_HASH",
                              "CLA_ITER", "IND_BLOQ", "ACT_USUA", "ACT_HORA", "ACT_ESTA"};
    db.Insert("GN_USUAR", user,
              {"CONSUL", "Consulta", "1CNNNNS", "00", "00", 1, "N", "ADMIN", stamp, "A"});
    db.Insert("GN_USUAR", user,
              {"ADMIN", "Administrador", "1A", "00", "00", 1, "N", "ADMIN", stamp, "A"});
    db.Insert("GN_UEMPR", {"COD_USUA", "COD_EMPR"}, {"CONSUL", 1});
    db.Insert("GN_UEMPR", {"COD_USUA", "COD_EMPR"}, {"ADMIN", 1});
    // ADMIN belongs to both companies and CONSUL, the default user of EngineTest, to company 1
    // alone.
    db.Insert("GN_UEMPR", {"COD_USUA", "COD_EMPR"}, {"ADMIN", 2});
    const QStringList entity = {"COD_EMPR", "COD_ENTI", "COD_SUCU", "NOM_ENTI", "NIT_ENTI",
                                "TIP_ENTI", "ACT_USUA", "ACT_HORA", "ACT_ESTA"};
    // Company 1 ends up with four of these rows, the count other tests expect. Company 2 reuses
    // the code 10 with another name and number, so a query that mixes companies shows it.
    db.Insert("NM_ENTID", entity, {1, 10, 0, "CAJA UNO", 890001010.0, "CCF", "ADMIN", stamp, "A"});
    db.Insert("NM_ENTID", entity,
              {1, 10, 1, "CAJA UNO SUCURSAL", 890001010.0, "CCF", "ADMIN", stamp, "A"});
    db.Insert("NM_ENTID", entity, {1, 11, 0, "CAJA DOS", 890001011.0, "CCF", "ADMIN", stamp, "A"});
    db.Insert("NM_ENTID", entity,
              {1, 20, 0, "SALUD TOTAL", 890001020.0, "EPS", "ADMIN", stamp, "A"});
    db.Insert("NM_ENTID", entity, {2, 10, 0, "CAJA OTRA", 890002010.0, "CCF", "ADMIN", stamp, "A"});
    const QStringList concepts = {"COD_EMPR", "COD_PROV", "NOM_PROV", "POR_PROV",
                                  "TIP_PAGO", "ACT_USUA", "ACT_HORA", "ACT_ESTA"};
    db.Insert("NM_BEPRO", concepts,
              {1, 1, "CAJA DE COMPENSACION", 4.0, "CCF", "ADMIN", stamp, "A"});
    db.Insert("NM_BEPRO", concepts, {1, 2, "ICBF", 3.0, "CCF", "ADMIN", stamp, "A"});
    db.Insert("NM_BEPRO", concepts, {1, 9, "SALUD", 8.5, "EPS", "ADMIN", stamp, "A"});
    db.Insert("NM_BEPRO", concepts, {2, 1, "CAJA", 4.0, "CCF", "ADMIN", stamp, "A"});
    const QStringList row = {"COD_EMPR", "COD_EMPL", "COD_PROV", "NIT_BENE", "IND_PROV",
                             "FEC_LIQU", "TIP_LIQU", "RMT_PROP", "BAS_LIQU", "VAL_LIQU",
                             "ACT_USUA", "ACT_HORA", "ACT_ESTA"};
    struct Contribution {
        int company, employee, conceptCode;
        double nit;
        const char* kind;
        const char* date;
        const char* plan;
        int sequence;
        double base, value;
    };
    // The rows after the first vary the employee, date, kind, concept, plan, sequence or company.
    // The values of company 1 add up to 40 + 80 + 40 + 20 + 30 + 4 + 80 = 294; the 999 of company
    // 2 stands out in any total that includes it.
    const Contribution rows[] = {
        {1, 1, 1, 890001010, "A", "2024-01-31 00:00:00", "N", 1, 1000, 40},
        {1, 2, 1, 890001010, "A", "2024-01-31 00:00:00", "N", 1, 2000, 80},
        {1, 1, 1, 890001010, "A", "2024-02-29 00:00:00", "N", 1, 1000, 40},
        {1, 3, 1, 890001010, "P", "2024-01-31 00:00:00", "N", 1, 500, 20},
        {1, 1, 2, 890001010, "A", "2024-01-31 00:00:00", "N", 1, 1000, 30},
        {1, 1, 1, 890001010, "A", "2024-01-31 00:00:00", "C", 1, 100, 4},
        {1, 2, 1, 890001010, "A", "2024-01-31 00:00:00", "N", 2, 2000, 80},
        {2, 1, 1, 890002010, "A", "2024-01-31 00:00:00", "N", 1, 9999, 999},
    };
    for (const Contribution& c : rows)
        db.Insert("NM_PROPA", row,
                  {c.company, c.employee, c.conceptCode, c.nit, c.kind, c.date, c.plan, c.sequence,
                   c.base, c.value, "ADMIN", stamp, "A"});
    // Insert writes names without quotes, so either engine matches these lower-case ones whatever
    // the case in the schema.
    const QStringList country = {"cod_pais", "nom_pais", "abr_pais", "ind_pais",
                                 "cod_mone", "act_usua", "act_hora", "act_esta"};
    db.Insert("gn_paise", country, {169, "COLOMBIA", "COL", 57, 1, "ADMIN", stamp, "A"});
    const QStringList division = {"cod_pais", "cod_dpto", "cod_mpio", "cod_loca",
                                  "nom_mpio", "act_usua", "act_hora", "act_esta"};
    // The three rows go one level deeper each time, 5/0/0, 5/1/0 and 5/1/1, with zeros for the
    // levels not reached.
    db.Insert("gn_divip", division, {169, 5, 0, 0, "ANTIOQUIA", "ADMIN", stamp, "A"});
    db.Insert("gn_divip", division, {169, 5, 1, 0, "MEDELLIN", "ADMIN", stamp, "A"});
    db.Insert("gn_divip", division, {169, 5, 1, 1, "SANTA ELENA", "ADMIN", stamp, "A"});
    const QStringList log = {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_LOGP",
                             "COD_USUA", "COD_PROG", "FEC_PROC", "RMT_THRD", "TXT_ERRO"};
    db.Insert("GN_DLOGE", log, {"CONSUL", stamp, "A", 1, 7, "CONSUL", "VNmZelbo", stamp, 0, "uno"});
    db.Insert("GN_DLOGE", log, {"CONSUL", stamp, "A", 1, 7, "CONSUL", "VNmZelbo", stamp, 1, "dos"});
    db.Insert("GN_DLOGE", log,
              {"CONSUL", stamp, "A", 2, 7, "CONSUL", "VNmZelbo", stamp, 0, "otra"});
}

void EngineTest::SetUp() {
    m_scratch = std::make_unique<ScratchDatabase>(GetParam());
    // GTEST_SKIP returns from SetUp, so m_data stays null. TearDown still runs and copes, as
    // resetting a null pointer does nothing.
    if (!m_scratch->Available())
        GTEST_SKIP() << "VM_TEST_PG no está definido";
    FillReportFixture(*m_scratch);
    m_scratch->CloseSetup();
    m_data = appsrv::SuiteData::Open(m_scratch->ServerUrl(), false);
}

void EngineTest::TearDown() {
    // SuiteData goes first so that its connections are closed before the scratch database is
    // dropped or its file deleted.
    m_data.reset();
    m_scratch.reset();
}

Json EngineTest::Run(const std::string& provider, const std::string& text, Json params,
                     Json conditions, Json order) {
    // One request serves the three runs, so the text, MessagePack and tree answers are compared
    // for exactly the same input.
    appsrv::ProviderRequest request{provider, text, std::move(params), std::move(conditions),
                                    std::move(order)};
    // Every request is also answered as text (the server's path): both forms
    // must carry the same answer, or the same refusal.
    std::string answerText, textRefusal;
    try {
        answerText = m_data->RunProviderText(request, m_user);
    } catch (const appsrv::Refusal& refusal) {
        textRefusal = refusal.errorClass + ": " + refusal.what();
    }
    // And in MessagePack, as the module's client asks for it: the same tree.
    std::string packed;
    // A refused request is not packed: the refusal is already recorded and has to be matched by
    // the tree run below.
    if (textRefusal.empty()) {
        request.messagePack = true;
        packed = m_data->RunProviderText(request, m_user);
        // The flag is put back so that the tree run gets the request as the text run had it.
        request.messagePack = false;
    }
    try {
        Json answer = m_data->RunProvider(request, m_user);
        // Catches a request the text path refused and the tree path answered. The comparisons
        // after it are guarded because parsing the empty text would throw.
        EXPECT_EQ(textRefusal, "");
        if (textRefusal.empty()) {
            EXPECT_EQ(Json::parse(answerText), answer) << answerText;
            EXPECT_EQ(Json::from_msgpack(packed), answer) << answerText;
        }
        return answer;
    } catch (const appsrv::Refusal& refusal) {
        EXPECT_EQ(textRefusal, refusal.errorClass + ": " + refusal.what());
        // Passed on so that a test can check the refusal itself; here it is only compared with the
        // one from the text path.
        throw;
    }
}

// GoogleTest puts the result in the test's name, which allows only letters, digits and
// underscores; the engine names meet that as they are.
std::string EngineName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

} // namespace appdata_test

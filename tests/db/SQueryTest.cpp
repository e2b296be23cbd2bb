// The direct connection and its queries, the same cases on SQLite and on
// PostgreSQL (VM_TEST_PG holds a libpq conninfo; without it the PostgreSQL
// cases are skipped). Each PostgreSQL run works in a scratch schema of its own.

#include "db/SQuery.h"
#include "db/SDatabase.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

using namespace db;

namespace {

enum class Engine { SQLite, PG };

// Each test runs once per engine on a new connection with a freshly filled NM_PROPA, so changes
// made by one test do not reach the next.
class SQueryOn : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::PG) {
            const QByteArray conninfo = qgetenv("VM_TEST_PG");
            // Skipping leaves SetUp before schema is set. TearDown still runs, and the empty name
            // tells it there is nothing to drop.
            if (conninfo.isEmpty())
                GTEST_SKIP() << "VM_TEST_PG no está definida";
            // The process id keeps parallel runs apart. Tests in one process share the name, so
            // leftovers are dropped before the schema is created.
            schema = QStringLiteral("vdb_test_%1").arg(QCoreApplication::applicationPid());
            conn.SetConnectionString(QString::fromUtf8(conninfo));
            conn.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
            conn.ExecSQL(QStringLiteral("CREATE SCHEMA %1").arg(schema));
            // The search path belongs to a session, so it has to be set again after each connect
            // or the tables would be looked up outside the scratch schema.
            conn.AfterConnect = [this](vcl::TObject*) {
                conn.ExecSQL(QStringLiteral("SET search_path TO %1").arg(schema));
            };
            // The statements above already opened the connection, before the handler existed.
            // Closing it makes the next ExecSQL reconnect and run the handler.
            conn.Close();
        } else {
            conn.Params().SetValues("DriverID", "SQLite");
            conn.Params().SetValues("DATABASE", dir.filePath("vorden.db"));
        }
        conn.OnTrace = [this](const QString& sql) { trace << sql; };
        conn.ExecSQL("CREATE TABLE NM_PROPA (COD_EMPR SMALLINT NOT NULL, COD_PROV SMALLINT,"
                     " NIT_BENE DOUBLE PRECISION, FEC_LIQU TIMESTAMP, BAS_LIQU NUMERIC(14,2),"
                     " TIP_LIQU CHAR(1), NOM_PROV VARCHAR(40), TXT_ERRO TEXT)");
        // Company 1 has three rows with bases 1000.50, 2000.25 and 50, together 3050.75, and only
        // its first row has a text. Company 2 has one row. The expected figures below come from
        // these.
        const char* rows[] = {
            "1, 10, 800100200, '2024-01-01 08:30:00', 1000.50, 'N', 'Caja', 'uno'",
            "1, 10, 800100200, '2024-01-31 17:00:00', 2000.25, 'N', 'Caja', NULL",
            "1, 20, 800100200, '2024-02-01', 50, 'C', 'Sena', NULL",
            "2, 10, 900, '2024-01-15', 7, 'N', 'Otra', NULL",
        };
        for (const char* values : rows)
            conn.ExecSQL(
                QStringLiteral("INSERT INTO NM_PROPA VALUES (%1)").arg(QLatin1String(values)));
        // Drops the setup statements, so a test sees only its own.
        trace.clear();
    }

    void TearDown() override {
        if (GetParam() == Engine::PG && !schema.isEmpty()) {
            // A test may have left a handler that refers to its own locals, which are gone by now;
            // a reconnect caused by the next statement must not call it.
            conn.AfterConnect = nullptr;
            conn.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
        }
    }

    // Setting the text also finds its parameters, so they can be filled straight after this call,
    // before Open.
    void Sql(SQuery& q, const QString& text) {
        q.SetConnection(&conn);
        q.SQL().SetText(text);
    }

    // Declared before conn, so the connection is destroyed before the directory with its database
    // file is removed.
    QTemporaryDir dir;
    SDatabase conn;
    QString schema;
    QStringList trace;
};

} // namespace

TEST_P(SQueryOn, ParametersAreFoundAndBoundByTypeAndColumnsTyped) {
    SQuery q;
    q.SetName("QryNmPropa");
    Sql(q, "SELECT COD_EMPR, NIT_BENE, FEC_LIQU, BAS_LIQU, TIP_LIQU, NOM_PROV, TXT_ERRO\n"
           "FROM NM_PROPA\n"
           "WHERE COD_EMPR = :PCODEMPR AND\n"
           "      NIT_BENE = :PNITENTI AND -- :NO_ES_PARAMETRO\n"
           "      FEC_LIQU >= :PFECINIC AND\n"
           "      FEC_LIQU <= :PFECFINA AND TIP_LIQU = :P_TIP_LIQU\n"
           "ORDER BY FEC_LIQU");
    // Five markers; the one in the line comment is not counted.
    ASSERT_EQ(q.ParamsCount(), 5);
    EXPECT_EQ(q.Params()[4].Name(), "P_TIP_LIQU");
    q.Params()[0].SetAsSmallInt(1);
    q.Params()[1].SetAsFloat(800100200);
    q.Params()[2].SetAsDateTime(rtl::EncodeDate(2024, 1, 1));
    // Dates are days with a fraction: 0.75 is 18:00, so the row of 31 January at 17:00 falls
    // within the range.
    q.Params()[3].SetAsDateTime(rtl::EncodeDate(2024, 1, 31) + 0.75);
    q.ParamByName("p_tip_liqu").SetAsString("N");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2); // the day-only start takes the 08:30 row
    EXPECT_EQ(q.FieldByName("COD_EMPR")->DataType(), ftSmallint);
    EXPECT_EQ(q.FieldByName("NIT_BENE")->DataType(), ftFloat);
    EXPECT_EQ(q.FieldByName("FEC_LIQU")->DataType(), ftDateTime);
    EXPECT_EQ(q.FieldByName("BAS_LIQU")->DataType(), ftFloat); // decimal arrives as double
    EXPECT_EQ(q.FieldByName("TIP_LIQU")->DataType(), ftFixedChar);
    EXPECT_EQ(q.FieldByName("NOM_PROV")->DataType(), ftString);
    EXPECT_EQ(q.FieldByName("TXT_ERRO")->DataType(), ftMemo);
    EXPECT_DOUBLE_EQ(q.FieldByName("FEC_LIQU")->AsDateTime(),
                     rtl::EncodeDateTime(2024, 1, 1, 8, 30, 0, 0));
    EXPECT_DOUBLE_EQ(q.FieldByName("BAS_LIQU")->AsFloat(), 1000.5);
    EXPECT_EQ(q.FieldByName("NOM_PROV")->AsString(), "Caja");
    q.Next();
    EXPECT_TRUE(q.FieldByName("TXT_ERRO")->IsNull());
    // Filling the parameters and reading the rows adds nothing; Open alone gives one entry.
    EXPECT_EQ(trace.size(), 1);
    EXPECT_FALSE(trace.first().contains("800100200")); // values never reach the trace
}

TEST_P(SQueryOn, SumsWithoutRowsGiveOneRowOfNulls) {
    SQuery q;
    Sql(q, "SELECT SUM(BAS_LIQU) AS BASE, COUNT(*) AS CONTEO FROM NM_PROPA WHERE COD_EMPR = :P");
    // Fields with no owner, attached before Open. Being declared after q, they are destroyed
    // before it.
    TFloatField base(nullptr);
    base.SetFieldName("BASE");
    base.SetDataSet(&q);
    TIntegerField conteo(nullptr);
    conteo.SetFieldName("CONTEO");
    conteo.SetDataSet(&q);
    q.ParamByName("P").SetAsSmallInt(99);
    q.Open();
    // An aggregate without GROUP BY returns a row even when nothing matches: SUM is null and COUNT
    // is 0.
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(base.IsNull());
    EXPECT_EQ(conteo.AsInteger(), 0);
    // The query is reopened with another value, and the same field objects must pick up the new
    // row.
    q.Close();
    q.ParamByName("P").SetAsSmallInt(1);
    q.Open();
    // 1000.50 + 2000.25 + 50 = 3050.75, from the three rows of company 1.
    EXPECT_DOUBLE_EQ(base.AsFloat(), 3050.75);
    EXPECT_EQ(conteo.AsInteger(), 3);
}

TEST_P(SQueryOn, ConditionalTextAndChrFollowTheDriver) {
    SQuery q;
    Sql(q, "SELECT 'a' || CHR(13) || CHR(10) || 'b' AS T FROM NM_PROPA {IF MSSQL}WITH (NOLOCK){fi}"
           " WHERE COD_EMPR = 2");
    q.Open();
    EXPECT_EQ(q.FieldByName("T")->AsString(), "a\r\nb");
    // The trace holds the text after the macros are expanded, and neither engine here takes the
    // MSSQL part.
    EXPECT_FALSE(trace.last().contains("NOLOCK"));
}

TEST_P(SQueryOn, AfterConnectRunsOnEveryConnectWithStatementsByDriverName) {
    QStringList ran;
    // Replacing the handler would lose the search path on PostgreSQL, so the fixture's one is kept
    // and called first. On SQLite there is none, hence the test before the call.
    auto previous = conn.AfterConnect;
    conn.AfterConnect = [&](vcl::TObject* sender) {
        if (previous)
            previous(sender);
        SDatabase* db = static_cast<SDatabase*>(sender);
        // Upper case makes the comparison independent of how the driver spells its name; that is
        // why "SQLITE" is expected below.
        const QString driver = db->DriverName().toUpper();
        if (driver == "MSSQL") {
            db->ExecSQL("SET NOCOUNT OFF");
            db->ExecSQL("SET DATEFORMAT dmy");
        } else if (driver == "ORA") {
            db->ExecSQL("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
        }
        ran << driver;
    };
    // The connection is still open from SetUp. Without this Close the first Open would not
    // connect, and the handler would run once instead of twice.
    conn.Close();
    trace.clear();
    conn.Open();
    conn.Close();
    conn.Open();
    const QString driver = GetParam() == Engine::PG ? "PG" : "SQLITE";
    EXPECT_EQ(ran, QStringList({driver, driver}));
    for (const QString& sql : trace) // ours take the non-SQL-Server form: nothing of theirs
        EXPECT_FALSE(sql.contains("NOCOUNT") || sql.contains("NLS_DATE")) << sql.toStdString();
}

TEST_P(SQueryOn, EngineErrorsAreDatabaseErrorsAndLeaveTheQueryClosed) {
    SQuery q;
    q.SetName("QryMal");
    Sql(q, "SELECT NO_EXISTE FROM NM_PROPA");
    try {
        q.Open();
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        // The message begins with the component's name, which tells the user which query failed.
        EXPECT_TRUE(e.Message().startsWith("QryMal: Error de la base de datos"))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(q.Active());
    // Statements run directly on the connection raise the same exception type as those of a query.
    EXPECT_THROW(conn.ExecSQL("UPDATE NO_EXISTE SET A = 1"), rtl::EDatabaseError);
    SQuery orphan;
    EXPECT_THROW(orphan.Open(), rtl::EDatabaseError); // no connection
}

TEST_P(SQueryOn, ExecSQLChangesRowsWithParameters) {
    SQuery q;
    Sql(q, "UPDATE NM_PROPA SET TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "
           "WHERE COD_EMPR = :PSM_COD_EMPR AND UPPER(RTRIM(NOM_PROV)) = UPPER(:PST_NOM)");
    q.ParamByName("PST_TXT_ERRO").SetAsString("dos");
    q.ParamByName("PSM_COD_EMPR").SetAsSmallInt(1);
    q.ParamByName("PST_NOM").SetAsString("caja");
    q.ExecSQL();
    // Both "Caja" rows of company 1 match through UPPER and count as changed, including the one
    // whose text is null and stays null.
    EXPECT_EQ(q.RowsAffected(), 2);
    SQuery check;
    Sql(check, "SELECT TXT_ERRO FROM NM_PROPA WHERE TXT_ERRO IS NOT NULL");
    check.Open();
    ASSERT_EQ(check.RecordCount(), 1); // NULL || text stays NULL on both engines
    EXPECT_EQ(check.Fields(0)->AsString(), "uno\r\ndos");
}

TEST_P(SQueryOn, CachedAppendsWaitForApplyAndRefusedRowsStayPending) {
    // The two engines declare a self-numbering key in different ways; the rest of the table is
    // common.
    const QString identity = GetParam() == Engine::PG
                                 ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                 : "INTEGER PRIMARY KEY AUTOINCREMENT";
    // The CHECK on COD_EMPR is what later makes the database refuse the row with company -5.
    conn.ExecSQL(
        QStringLiteral("CREATE TABLE GN_DLOGE (COD_EMPR SMALLINT NOT NULL CHECK (COD_EMPR > 0),"
                       " RMT_ERRO %1, ACT_HORA TIMESTAMP, TXT_ERRO TEXT)")
            .arg(identity));
    TADQuery cache;
    // The condition is false for every row: the query opens empty and brings only the columns, as
    // a buffer for appends.
    Sql(cache, "SELECT COD_EMPR, RMT_ERRO, ACT_HORA, TXT_ERRO\nFROM GN_DLOGE\nWHERE 1 = 0");
    TSmallintField empr(nullptr);
    empr.SetFieldName("COD_EMPR");
    empr.SetDataSet(&cache);
    TAutoIncField numero(nullptr);
    numero.SetFieldName("RMT_ERRO");
    numero.SetDataSet(&cache);
    TDateTimeField hora(nullptr);
    hora.SetFieldName("ACT_HORA");
    hora.SetDataSet(&cache);
    TMemoField texto(nullptr);
    texto.SetFieldName("TXT_ERRO");
    texto.SetDataSet(&cache);
    // Switched on before Open, so Post keeps the rows in memory until ApplyUpdates.
    cache.SetCachedUpdates(true);
    cache.Open();

    // Counts through a query of its own, so it sees what the table holds and not what is still
    // pending in cache.
    auto stored = [this] {
        SQuery count;
        Sql(count, "SELECT COUNT(*) AS N FROM GN_DLOGE");
        count.Open();
        return count.Fields(0)->AsInteger();
    };
    // Leaves RMT_ERRO unset, as the database assigns it.
    auto append = [&](int company, const QString& text) {
        cache.Append();
        empr.SetAsInteger(company);
        hora.SetAsDateTime(rtl::EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
        texto.SetAsString(text);
        cache.Post();
    };
    EXPECT_THROW(numero.SetAsInteger(1), rtl::EDatabaseError); // read-only outside inserts too
    for (int i = 0; i < 49; ++i)
        append(1, QStringLiteral("<b>%1</b>  mensaje").arg(i));
    EXPECT_EQ(cache.ChangeCount(), 49);
    EXPECT_EQ(stored(), 0);
    // ApplyUpdates returns the number of refused rows, and -1 sets no limit on them, so it goes on
    // after a failure.
    EXPECT_EQ(cache.ApplyUpdates(-1), 0);
    EXPECT_EQ(cache.ChangeCount(), 0);
    EXPECT_EQ(stored(), 49);

    append(1, "antes");
    append(-5, "la base la rechaza");
    append(1, "después");
    // The refused row sits between two good ones. Both are stored, 49 + 2 = 51, and only the
    // refused one remains as a change.
    EXPECT_EQ(cache.ApplyUpdates(-1), 1);
    EXPECT_EQ(cache.ChangeCount(), 1);
    EXPECT_EQ(cache.LastUpdateErrors().size(), 1);
    EXPECT_EQ(stored(), 51);
    EXPECT_EQ(cache.ApplyUpdates(-1), 1); // the good rows are not sent again
    EXPECT_EQ(stored(), 51);
    // Gives up the pending row: the change count drops to 0 without its being stored.
    cache.CommitUpdates();
    EXPECT_EQ(cache.ChangeCount(), 0);

    SQuery check;
    // This row was appended after the refused one, so finding it shows that the failure did not
    // undo or block what followed.
    Sql(check, "SELECT RMT_ERRO, ACT_HORA FROM GN_DLOGE WHERE TXT_ERRO = 'después'");
    check.Open();
    EXPECT_GT(check.Fields(0)->AsInteger(), 0); // numbered by the database
    EXPECT_DOUBLE_EQ(check.Fields(1)->AsDateTime(), rtl::EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
}

TEST_P(SQueryOn, ParametersKeepValuesWhileTheTextChanges) {
    SQuery q;
    Sql(q, "SELECT * FROM NM_PROPA WHERE COD_EMPR = :PCODEMPR");
    q.ParamByName("PCODEMPR").SetAsSmallInt(2);
    // Changing the text finds the parameters again. PCODEMPR keeps its 2 by name, and the new
    // PCODPROV starts out null.
    q.SQL().Add("AND COD_PROV = :PCODPROV");
    ASSERT_EQ(q.ParamsCount(), 2);
    EXPECT_EQ(q.ParamByName("PCODEMPR").AsInteger(), 2);
    EXPECT_TRUE(q.ParamByName("PCODPROV").IsNull());
    q.ParamByName("PCODPROV").SetAsSmallInt(10);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("nom_prov")->AsString(), "Otra");
}

INSTANTIATE_TEST_SUITE_P(Engines, SQueryOn, ::testing::Values(Engine::SQLite, Engine::PG),
                         [](const auto& info) {
                             // Names the instances after the engine, where the default would be an
                             // index; a test name may hold only letters, digits and underscores.
                             return std::string(info.param == Engine::PG ? "PostgreSQL" : "SQLite");
                         });

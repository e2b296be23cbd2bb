// Next numbers and flags when several programs write at once: real child
// processes, each with its own connection, on SQLite and, when VM_TEST_PG
// holds a libpq conninfo, on PostgreSQL. Also the counter rows that other
// means may leave: a row without a number and rows that differ in case.

#include "db/SDatabase.h"
#include "db/SQuery.h"
#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <vector>

using namespace rtl;

namespace {

// The keys matter to the tests. (COD_EMPR, RMT_FLAG) makes an insert fail if a number is handed
// out twice, while (COD_EMPR, NOM_TABL) compares case by default on both engines, so 'GN_DLOGF'
// and 'gn_dlogf' can coexist. RMT_MAXI accepts NULL, which allows a counter row without a number.
const char* const kTablas[] = {
    "CREATE TABLE GN_CORMT (COD_EMPR SMALLINT NOT NULL, NOM_TABL VARCHAR(30) NOT NULL,"
    " RMT_MAXI INTEGER, PRIMARY KEY (COD_EMPR, NOM_TABL))",
    "CREATE TABLE GN_DLOGF (ACT_USUA CHAR(8) NOT NULL, ACT_HORA TIMESTAMP NOT NULL,"
    " ACT_ESTA CHAR(1) NOT NULL, COD_EMPR SMALLINT NOT NULL, RMT_LOGP INTEGER NOT NULL,"
    " COD_USUA CHAR(8) NOT NULL, COD_PROG CHAR(8) NOT NULL, FEC_PROC TIMESTAMP NOT NULL,"
    " RMT_FLAG INTEGER NOT NULL, TXT_FLAG VARCHAR(255), PRIMARY KEY (COD_EMPR, RMT_FLAG))",
};

// The static argc and argv must outlive the call, as QApplication keeps referring to them.
void App() {
    static int argc = 1;
    static char nombre[] = "general_tests";
    static char* argv[] = {nombre, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

enum class Motor { SQLite, PostgreSQL };

// Runs each test once per engine. SetUp creates the database and its tables through base, then
// points the module gn at the same database; child processes get the same target as text in
// destino. Checks read through base, a connection separate from the module's, so they see what was
// really committed.
class NumerosAlMismoTiempo : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        App();
        if (GetParam() == Motor::SQLite) {
            // The target in the form handed to the children: a "sqlite:" prefix and path here, a
            // conninfo for PostgreSQL.
            destino = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("suite.db"));
            base.Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
            base.Params().SetValues(QStringLiteral("DATABASE"), dir.filePath("suite.db"));
            // As the suite's database is kept: readers do not wait for writers.
            base.ExecSQL(QStringLiteral("PRAGMA journal_mode = WAL"));
        } else {
            const QString conninfo = qEnvironmentVariable("VM_TEST_PG");
            // Skipping leaves SetUp at once, but TearDown still runs. It copes because gn is still
            // null and nombrePG still empty, so nothing is deleted or dropped.
            if (conninfo.isEmpty())
                GTEST_SKIP() << "VM_TEST_PG no está definido";
            // The process id keeps simultaneous runs on one server from sharing a database.
            nombrePG = QStringLiteral("gnlibre_rmt_%1").arg(::getpid());
            db::SDatabase admin;
            admin.SetConnectionString(conninfo);
            admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nombrePG));
            admin.ExecSQL(QStringLiteral("CREATE DATABASE %1").arg(nombrePG));
            // Needs the key=value form of conninfo, where a later dbname replaces an earlier one.
            destino = conninfo + QStringLiteral(" dbname=") + nombrePG;
            base.SetConnectionString(destino);
        }
        for (const char* sql : kTablas)
            base.ExecSQL(QString::fromLatin1(sql));
        gn = vcl::CreateInstance<TDtmGnLibre>(nullptr);
        // The stored definition carries another driver, so DriverID is replaced on both engines
        // before the module is used.
        if (GetParam() == Motor::SQLite) {
            gn->DBGnLibre->Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
            gn->DBGnLibre->Params().SetValues(QStringLiteral("DATABASE"), dir.filePath("suite.db"));
        } else {
            gn->DBGnLibre->SetConnectionString(destino);
            gn->DBGnLibre->Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("PG"));
        }
    }
    void TearDown() override {
        // Both connections of this process go first. The drop is then sent through the original
        // conninfo, since PostgreSQL refuses to drop the database a session is connected to; FORCE
        // ends sessions a child may have left.
        delete gn;
        base.Close();
        if (!nombrePG.isEmpty()) {
            db::SDatabase admin;
            admin.SetConnectionString(qEnvironmentVariable("VM_TEST_PG"));
            admin.ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nombrePG));
        }
    }

    // All columns of the first row only; the list is empty when there is no row.
    QList<int> enteros(const QString& sql) {
        db::SQuery q;
        q.SetConnection(&base);
        q.SQL().Add(sql);
        q.Open();
        QList<int> fila;
        for (int i = 0; !q.IsEmpty() && i < q.FieldCount(); ++i)
            fila << q.Fields(i)->AsInteger();
        return fila;
    }
    int rmt(const char* tabla) {
        return gn->GenerarRMT(
            VarArrayOf({Variant(1), Variant(QString::fromLatin1(tabla)), Variant("RMT_FLAG")}));
    }

    QTemporaryDir dir;
    QString destino;
    QString nombrePG;
    db::SDatabase base;
    TDtmGnLibre* gn = nullptr;
};

TEST_P(NumerosAlMismoTiempo, OchoProgramasSinDuplicadosNiHuecos) {
    constexpr int kProgramas = 8;
    constexpr int kPorPrograma = 500;
    // All the children are started before any is waited for, otherwise they would run one after
    // another and never compete.
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (int i = 0; i < kProgramas; ++i) {
        auto hijo = std::make_unique<QProcess>();
        // Joins error output to standard output, so the failure message below shows both.
        hijo->setProcessChannelMode(QProcess::MergedChannels);
        // Arguments in order: target, company, how many flags to write, the child's own flags file
        // and the prefix of its texts.
        hijo->start(QStringLiteral(GNLIBRE_RMT_WORKER),
                    {destino, QStringLiteral("1"), QString::number(kPorPrograma),
                     dir.filePath(QStringLiteral("banderas%1.txt").arg(i)),
                     QStringLiteral("U%1").arg(i)});
        ASSERT_TRUE(hijo->waitForStarted()) << hijo->errorString().toStdString();
        hijos.push_back(std::move(hijo));
    }
    for (auto& hijo : hijos) {
        // Up to four minutes for each child, in milliseconds.
        ASSERT_TRUE(hijo->waitForFinished(240000));
        EXPECT_EQ(hijo->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(hijo->exitCode(), 0) << hijo->readAll().toStdString();
    }
    constexpr int kTotal = kProgramas * kPorPrograma;
    // 8 x 500 = 4000 rows. With 4000 distinct integers, lowest 1 and highest 4000, there is no
    // room for a gap or a repeat.
    EXPECT_EQ(enteros(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT RMT_FLAG), MIN(RMT_FLAG), "
                                     "MAX(RMT_FLAG) FROM GN_DLOGF WHERE COD_EMPR = 1")),
              (QList<int>{kTotal, kTotal, 1, kTotal}))
        << "every number handed out once, none skipped, each with its flag";
    // A single counter row also shows that the first callers, which all found the table empty, did
    // not add one each.
    EXPECT_EQ(enteros(QStringLiteral("SELECT COUNT(*), MAX(RMT_MAXI) FROM GN_CORMT")),
              (QList<int>{1, kTotal}));
    for (int i = 0; i < kProgramas; ++i) {
        QFile banderas(dir.filePath(QStringLiteral("banderas%1.txt").arg(i)));
        ASSERT_TRUE(banderas.open(QIODevice::ReadOnly));
        EXPECT_EQ(banderas.readAll().count('\n'), kPorPrograma) << i;
        // Counts the rows by text prefix, for example 'U3-%' for child 3, so one child's missing
        // flags cannot be hidden by another's surplus.
        EXPECT_EQ(
            enteros(
                QStringLiteral("SELECT COUNT(*) FROM GN_DLOGF WHERE TXT_FLAG LIKE 'U%1-%'").arg(i)),
            QList<int>{kPorPrograma});
    }
}

TEST_P(NumerosAlMismoTiempo, FilaSinNumeroCuentaComoElMaximoDeLaColumna) {
    base.ExecSQL(QStringLiteral("INSERT INTO GN_CORMT VALUES (1, 'GN_DLOGF', NULL)"));
    base.ExecSQL(QStringLiteral("INSERT INTO GN_DLOGF VALUES ('U', '2024-01-01', 'A', 1, 1, 'U', "
                                "'P', '2024-01-01', 7, 'x')"));
    // The counter has no number, so the column's highest, 7, decides and gives 8. The second call
    // gives 9 although the column still ends at 7, because the row now holds 8.
    EXPECT_EQ(rmt("gn_dlogf"), 8);
    EXPECT_EQ(rmt("GN_DLOGF"), 9) << "the row got its number: no key error for good";
    EXPECT_EQ(enteros(QStringLiteral("SELECT COUNT(*), MAX(RMT_MAXI) FROM GN_CORMT")),
              (QList<int>{1, 9}));
    base.ExecSQL(QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = NULL"));
    base.ExecSQL(QStringLiteral("DELETE FROM GN_DLOGF"));
    EXPECT_EQ(rmt("GN_DLOGF"), 1) << "no number and an empty column start at 1";
}

TEST_P(NumerosAlMismoTiempo, FilasQueDifierenEnMayusculasSonUnContador) {
    base.ExecSQL(QStringLiteral("INSERT INTO GN_CORMT VALUES (1, 'GN_DLOGF', 5)"));
    base.ExecSQL(QStringLiteral("INSERT INTO GN_CORMT VALUES (1, 'gn_dlogf', 20)"));
    // The larger of 5 and 20 counts, and a third spelling adds no row. MIN and MAX both at 22 show
    // that each call updates both rows; a row left behind would keep an old number.
    EXPECT_EQ(rmt("Gn_Dlogf"), 21) << "never below a recorded last number";
    EXPECT_EQ(rmt("GN_DLOGF"), 22);
    EXPECT_EQ(enteros(QStringLiteral("SELECT COUNT(*), MIN(RMT_MAXI), MAX(RMT_MAXI) FROM "
                                     "GN_CORMT")),
              (QList<int>{2, 22, 22}));
}

INSTANTIATE_TEST_SUITE_P(Motores, NumerosAlMismoTiempo,
                         ::testing::Values(Motor::SQLite, Motor::PostgreSQL), [](const auto& info) {
                             return info.param == Motor::SQLite ? "SQLite" : "PostgreSQL";
                         });

} // namespace

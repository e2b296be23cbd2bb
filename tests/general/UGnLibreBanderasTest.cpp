// Next numbers in GN_CORMT and the flags in GN_DLOGF, on DBGnLibre over SQLite.

#include "db/SDatabase.h"
#include "db/SQuery.h"
#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Every test starts from a new temporary directory holding an SQLite file with two empty tables,
// and a fresh module connected to it. The tests call the module and then read the tables back with
// plain SQL over the same connection, so both the returned number and the stored rows are checked.
class Banderas : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt allows a single application object per process, so it is created by the first test
        // that needs it and left alive. argc and argv are static because QApplication keeps
        // referring to them after the constructor returns.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nombre[] = "general_tests";
            static char* argv[] = {nombre, nullptr};
            new QApplication(argc, argv);
        }
        gn = vcl::CreateInstance<TDtmGnLibre>(nullptr);
        db::SDatabase& base = *gn->DBGnLibre;
        // The module's stored definition names another driver, so driver and file are replaced
        // before the first statement is run.
        base.Params().SetValues("DriverID", "SQLite");
        base.Params().SetValues("DATABASE", dir.filePath("suite.db"));
        for (const char* s :
             {"CREATE TABLE GN_CORMT (COD_EMPR SMALLINT NOT NULL, NOM_TABL VARCHAR(30) NOT "
              "NULL, RMT_MAXI INTEGER, PRIMARY KEY (COD_EMPR, NOM_TABL))",
              "CREATE TABLE GN_DLOGF (ACT_USUA CHAR(8) NOT NULL, ACT_HORA TIMESTAMP NOT NULL,"
              " ACT_ESTA CHAR(1) NOT NULL, COD_EMPR SMALLINT NOT NULL, RMT_LOGP INTEGER NOT "
              "NULL, COD_USUA CHAR(8) NOT NULL, COD_PROG CHAR(8) NOT NULL, FEC_PROC TIMESTAMP "
              "NOT NULL, RMT_FLAG INTEGER NOT NULL, TXT_FLAG VARCHAR(255),"
              " PRIMARY KEY (COD_EMPR, RMT_FLAG))"})
            base.ExecSQL(QString::fromLatin1(s));
    }
    // Runs before the members are destroyed, so the module is gone by the time dir removes the
    // database file.
    void TearDown() override { delete gn; }

    // First column of the first row, or -1 without rows. A COUNT(*) query gives a row in every
    // case, so there 0 means that nothing matched.
    int valor(const QString& sql) {
        db::SQuery q;
        q.SetConnection(gn->DBGnLibre);
        q.SQL().Add(sql);
        q.Open();
        return q.IsEmpty() ? -1 : q.Fields(0)->AsInteger();
    }
    // GenerarRMT takes one array in fixed order: company, table, column.
    int rmt(int empresa, const char* tabla = "gn_dlogf") {
        return gn->GenerarRMT(VarArrayOf(
            {Variant(empresa), Variant(QString::fromLatin1(tabla)), Variant("RMT_FLAG")}));
    }
    // Writes the row directly, without asking GenerarRMT, so the column can run ahead of the
    // counter. A repeated pair of company and number breaks the primary key.
    void flag(int empresa, int numero) {
        gn->DBGnLibre->ExecSQL(QStringLiteral("INSERT INTO GN_DLOGF VALUES ('U', '2024-01-01', "
                                              "'A', %1, 1, 'U', 'P', '2024-01-01', %2, 'x')")
                                   .arg(empresa)
                                   .arg(numero));
    }

    QTemporaryDir dir;
    TDtmGnLibre* gn = nullptr;
};

TEST_F(Banderas, PrimerNumeroInsertaLaFilaEnMayusculas) {
    EXPECT_EQ(rmt(1), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GN_CORMT WHERE COD_EMPR = 1 AND NOM_TABL = 'GN_DLOGF' "
                    "AND RMT_MAXI = 1"),
              1);
    EXPECT_EQ(rmt(1), 2) << "lower-case name finds the upper-case row";
}

TEST_F(Banderas, ElMayorEntreElUltimoYLaColumnaDeLaEmpresa) {
    gn->DBGnLibre->ExecSQL("INSERT INTO GN_CORMT VALUES (1, 'GN_DLOGF', 10)");
    flag(1, 25);
    flag(2, 90); // another company never counts
    // The counter says 10 and company 1's column reaches 25, so the next is 26. With the counter
    // then raised to 30 against the same 25, the next is 31.
    EXPECT_EQ(rmt(1), 26);
    EXPECT_EQ(valor("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 1"), 26);
    gn->DBGnLibre->ExecSQL("UPDATE GN_CORMT SET RMT_MAXI = 30 WHERE COD_EMPR = 1");
    EXPECT_EQ(rmt(1), 31);
    // The company is cut to 16 bits: 70000 - 65536 = 4464. That company has neither counter nor
    // flags, so it starts at 1.
    EXPECT_EQ(rmt(70000), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GN_CORMT WHERE COD_EMPR = 4464"), 1);
}

TEST_F(Banderas, NombresQueNoSonIdentificadoresSeRechazan) {
    for (const char* tabla : {"GN_DLOGF; DROP TABLE GN_CORMT", "GN DLOGF", "", "1X"})
        EXPECT_THROW(rmt(1, tabla), Exception) << tabla;
    EXPECT_THROW(gn->GenerarRMT(
                     VarArrayOf({Variant(1), Variant("GN_DLOGF"), Variant("RMT_FLAG) FROM X --")})),
                 Exception);
    // The rejection must come before any write: no counter row is left, and the table can still be
    // queried.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GN_CORMT"), 0);
}

TEST_F(Banderas, CadaBanderaEsUnaLineaYUnaFila) {
    gn->gSmCodigoEmpresa = 5;
    gn->gInRmtLogP = 9;
    gn->gStCodProg = "VNMZELBO";
    gn->gStCodUsua = "ADMIN";
    const QString archivo = dir.filePath("band/sub/banderas.txt");
    // The test does not create band/sub, so InicBanderas has to. The user passed here must not
    // replace gStCodUsua.
    gn->InicBanderas(archivo, gn->DBGnLibre, "OTRO", EncodeDate(2024, 5, 2));
    EXPECT_TRUE(gn->gBoBanderasAbierto);
    EXPECT_TRUE(gn->ArchivoenUso(archivo)) << "the flags file is locked while its span is open";
    EXPECT_EQ(gn->gStCodUsua, QStringLiteral("ADMIN"));
    gn->GenerarBandera("paso uno");
    gn->gSmCodigoEmpresa = 6; // the row takes it; the number stays counted for company 5
    gn->GenerarBandera("paso dos");
    gn->CerrarBanderas(0, 0);
    // A second close must be harmless.
    gn->CerrarBanderas(0, 0);
    EXPECT_FALSE(gn->gBoBanderasAbierto);
    EXPECT_FALSE(gn->ArchivoenUso(archivo));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("paso uno\npaso dos\n"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GN_DLOGF WHERE COD_EMPR = 5 AND RMT_FLAG = 1"), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM GN_DLOGF WHERE COD_EMPR = 6 AND RMT_FLAG = 2"), 1);
    EXPECT_EQ(valor("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 5"), 2);
    // Once closed, a flag is refused with an exception instead of being dropped silently.
    EXPECT_THROW(gn->GenerarBandera("fuera"), Exception);
}

} // namespace

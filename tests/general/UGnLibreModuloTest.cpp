// The data module built from its stored definition, its connection and the
// component lookups.

#include "db/DBGrid.h"
#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Reuses an application object that another test may have created, as Qt allows only one. The cast
// relies on that object being a QApplication and not a bare QCoreApplication.
QApplication& App() {
    static int argc = 1;
    static char nombre[] = "general_tests";
    static char* argv[] = {nombre, nullptr};
    static QApplication* app = QApplication::instance()
                                   ? static_cast<QApplication*>(QApplication::instance())
                                   : new QApplication(argc, argv);
    return *app;
}

// Each test builds the module from its stored definition into the global DtmGnLibre, which the
// helpers further down also use, and deletes it afterwards. The environment is prepared before the
// module is created, so values from the outer session do not reach it.
class Modulo : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        qputenv("VORDEN_ROOT", QFile::encodeName(raiz.path()));
        // The connection takes its server and password from these variables. One test sets them
        // and TearDown leaves them set, so this clearing is what keeps the following tests
        // independent.
        qunsetenv("VM_GNLIBRE_SERVER");
        qunsetenv("VM_GNLIBRE_PASSWORD");
        DtmGnLibre = vcl::CreateInstance<TDtmGnLibre>(&vcl::Application());
    }
    void TearDown() override {
        delete DtmGnLibre;
        qunsetenv("VORDEN_ROOT");
    }
    QTemporaryDir raiz;
};

TEST_F(Modulo, ComponentesDeLaDefinicionEnSuOrden) {
    ASSERT_NE(DtmGnLibre, nullptr);
    EXPECT_EQ(DtmGnLibre->Name(), QStringLiteral("DtmGnLibre"));
    EXPECT_EQ(DtmGnLibre->Owner(), &vcl::Application());
    QStringList nombres;
    for (vcl::TComponent* c : DtmGnLibre->Components())
        nombres << c->Name();
    // Compares the whole list as one text, so a missing, extra, renamed or reordered component
    // fails. Names are matched exactly as the definition spells them.
    EXPECT_EQ(nombres.join(u' '),
              QStringLiteral("QryPais QryDpto QryMpio QryLoca CdsRptErrores RptErrores "
                             "frxDtsErrorres frxDtsGnEmpre CdsRptErrorAux QryTemporal "
                             "QryInsGnDloge DBGnLibre QryUpdGnDloge QryGnProgr QryGnDloge "
                             "frxDtsGnDloge QryInsGnDlogeCache QryGnDlogeCount QryGnDlogeIns"));
    EXPECT_EQ(DtmGnLibre->QryGnDloge->ProviderName(), QStringLiteral("DtsPGnDloge"));
    EXPECT_TRUE(DtmGnLibre->QryPais->Filtered());
    ASSERT_NE(DtmGnLibre->DBGnLibre, nullptr);
    EXPECT_EQ(DtmGnLibre->QryInsGnDloge->Connection(), DtmGnLibre->DBGnLibre);
    // QryTemporal comes without a connection, unlike QryInsGnDloge, so whoever uses it has to
    // assign one first.
    EXPECT_EQ(DtmGnLibre->QryTemporal->Connection(), nullptr);
    EXPECT_TRUE(DtmGnLibre->QryInsGnDlogeCache->CachedUpdates());
    EXPECT_EQ(DtmGnLibre->DBGnLibre->DriverName(), QStringLiteral("MSSQL"));
    EXPECT_EQ(DtmGnLibre->DBGnLibre->Params().Values("DATABASE"), QStringLiteral("VORDEN"));
    EXPECT_TRUE(DtmGnLibre->DBGnLibre->Params().Values("PASSWORD").isEmpty());
    // Building the module must not connect by itself; the tests depend on this to change the
    // parameters before opening.
    EXPECT_FALSE(DtmGnLibre->DBGnLibre->Connected());
}

TEST_F(Modulo, SentenciasDeSesionPorMotor) {
    // Both engines are told to read dates as day, month, year. Only the exact driver names count:
    // "MSSQL2" and "Oracle" get no statements, just as SQLite does.
    EXPECT_EQ(TDtmGnLibre::SentenciasDeSesion("mssql"),
              (QStringList{"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}));
    EXPECT_EQ(TDtmGnLibre::SentenciasDeSesion("ora"),
              QStringList{"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"});
    for (const char* otro : {"MSSQL2", "Oracle", "SQLite", ""})
        EXPECT_TRUE(TDtmGnLibre::SentenciasDeSesion(otro).isEmpty()) << otro;
}

TEST_F(Modulo, CadaConexionCorreElManejadorYTomaLasCredencialesDelEntorno) {
    db::SDatabase& base = *DtmGnLibre->DBGnLibre;
    base.Params().SetValues("DriverID", "SQLite");
    base.Params().SetValues("DATABASE", "");
    // Set after the module was built and still picked up by Open, which shows that the variables
    // are read when connecting and not at construction.
    qputenv("VM_GNLIBRE_SERVER", "servidor-pruebas");
    qputenv("VM_GNLIBRE_PASSWORD", "clave-pruebas");
    QStringList trazas;
    base.OnTrace = [&](const QString& sql) { trazas << sql; };
    base.Open();
    EXPECT_TRUE(base.Connected());
    EXPECT_EQ(base.Params().Values("SERVER"), QStringLiteral("servidor-pruebas"));
    EXPECT_EQ(base.Params().Values("PASSWORD"), QStringLiteral("clave-pruebas"));
    EXPECT_TRUE(trazas.isEmpty()) << "no session statements on SQLite";
    base.Close();
    // The handler must also cope with a second connection on the same object, not just the first.
    base.Open();
    EXPECT_TRUE(base.Connected());
}

// Looks up the counterpart of a dataset. If the owner's name has no "_", or there is no owner, the
// dataset itself is the answer. Otherwise the module of the same name registered with the
// application is searched for a component of the same name.
TEST_F(Modulo, BuscarDataset) {
    db::TClientDataSet* propio = DtmGnLibre->CdsRptErrores;
    EXPECT_EQ(DtmGnLibre->BuscarDataset(propio), propio) << "owner name without _";

    // A copy of a data module under a "_" name, and the original registered
    // with the application under that name.
    vcl::TDataModule copia;
    copia.SetName("DtmCopia_1");
    db::TClientDataSet local(&copia);
    local.SetName("QryDatos");
    // Each object on the stack is declared after its owner, so it is destroyed before it.
    vcl::TDataModule original(&vcl::Application());
    original.SetName("DtmCopia_1");
    db::TClientDataSet delOriginal(&original);
    // Differs from "QryDatos" only in case, to show that component names are matched without
    // regard to it.
    delOriginal.SetName("QRYDATOS");
    EXPECT_EQ(DtmGnLibre->BuscarDataset(&local), &delOriginal);

    db::TClientDataSet sinPar(&copia);
    sinPar.SetName("QryOtra");
    // No component of that name in the original gives a null pointer, which callers have to check.
    EXPECT_EQ(DtmGnLibre->BuscarDataset(&sinPar), nullptr);
    vcl::TComponent noDataset(&original);
    noDataset.SetName("QryNoEs");
    db::TClientDataSet conNombre(&copia);
    conNombre.SetName("QryNoEs");
    // A component with the right name that is not a dataset raises an exception; it is not treated
    // as not found.
    EXPECT_THROW(DtmGnLibre->BuscarDataset(&conNombre), EInvalidCast);
    db::TClientDataSet huerfano;
    EXPECT_EQ(DtmGnLibre->BuscarDataset(&huerfano), &huerfano);
}

TEST_F(Modulo, NumeroColumna) {
    db::TDBGrid grilla;
    // COD_EMPR appears twice on purpose: the first position, 0, is returned.
    for (const char* campo : {"COD_EMPR", "NOM_EMPR", "COD_EMPR"})
        grilla.Columns().Add().FieldName = QString::fromLatin1(campo);
    grilla.ColumnsChanged();
    EXPECT_EQ(DtmGnLibre->NumeroColumna(grilla, "COD_EMPR"), 0);
    EXPECT_EQ(DtmGnLibre->NumeroColumna(grilla, "NOM_EMPR"), 1);
    // Field names are compared with their case, and an unknown one throws instead of returning -1.
    EXPECT_THROW(DtmGnLibre->NumeroColumna(grilla, "nom_empr"), EListError);
}

} // namespace

namespace {

// Reads the list by moving its cursor, which is left at the end.
QStringList filasDeLista() {
    QStringList filas;
    db::TClientDataSet& lista = *DtmGnLibre->CdsRptErrores;
    for (lista.First(); !lista.Eof(); lista.Next())
        filas << lista.FieldByName("TXT_ERRO")->AsString();
    return filas;
}

// Builds the packet that CopiarErrores takes: a one-column dataset turned into XML. The column
// name can be changed to produce a packet with the wrong structure.
QString paquete(const QStringList& textos, const char* columna = "TEX_EROR") {
    db::TClientDataSet cds;
    cds.FieldDefs().Add(QString::fromLatin1(columna), db::ftMemo);
    cds.CreateDataSet();
    for (const QString& t : textos)
        cds.AppendRecord({Variant(t)});
    return cds.XMLData();
}

TEST_F(Modulo, ListaDeErroresEnMemoria) {
    DtmGnLibre->InicLog();
    EXPECT_FALSE(DtmGnLibre->gBoIndErro);
    // The code goes in front in bold, the bracketed tag is removed and the blank and tab at the
    // end are trimmed.
    DtmGnLibre->GrabarLogCli(Variant(12), QStringLiteral("  [ODBC]falla uno \t"));
    EXPECT_TRUE(DtmGnLibre->gBoIndErro);
    // Nothing remains once the tags are removed, but the row is still added, so the list has three
    // rows. The next text, of 1500 characters, is cut to 1024.
    DtmGnLibre->GrabarLogQ2Cli(QStringLiteral("[ODBC][Microsoft]"));
    DtmGnLibre->GrabarLogQ2Cli(QString(1500, u'y'));
    const QStringList filas = filasDeLista();
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0], QStringLiteral("<b>12</b>  falla uno"));
    EXPECT_EQ(filas[1], QString());
    EXPECT_EQ(filas[2], QString(1024, u'y'));
    DtmGnLibre->InicLog();
    EXPECT_TRUE(filasDeLista().isEmpty()) << "every start empties the list";
}

TEST_F(Modulo, CopiarErroresAgregaDetrasDeLoQueHay) {
    DtmGnLibre->InicLog();
    DtmGnLibre->GrabarLogQ2Cli("a");
    DtmGnLibre->GrabarLogQ2Cli("b");
    DtmGnLibre->CopiarErrores(paquete({"c", "d", "e"}));
    DtmGnLibre->CopiarErrores(paquete({"f"}));
    EXPECT_EQ(filasDeLista(), (QStringList{"a", "b", "c", "d", "e", "f"}));
    // The auxiliary dataset holds only the last packet, one row after the earlier three, while the
    // visible list keeps growing.
    EXPECT_EQ(DtmGnLibre->CdsRptErrorAux->RecordCount(), 1);
    EXPECT_THROW(DtmGnLibre->CopiarErrores(paquete({"g"}, "OTRA")), EDatabaseError);
    EXPECT_THROW(DtmGnLibre->CopiarErrores("no es un paquete"), EDatabaseError);
    // Neither a packet without the expected column nor text that is no packet may leave partial
    // rows: the six from before remain.
    EXPECT_EQ(filasDeLista().size(), 6);
}

TEST_F(Modulo, VariablesDelReporteDeErrores) {
    DtmGnLibre->gStCodUsua = "ADMIN";
    DtmGnLibre->gStCodProg = "VNMZELBO";
    DtmGnLibre->gStRptDefinicion = "Definición";
    // The value starts with a marker, so a name the handler does not know can be told apart, as it
    // leaves the marker in place.
    auto pedir = [](const char* nombre) {
        Variant v(QStringLiteral("sin cambio"));
        DtmGnLibre->RptErroresGetValue(QString::fromLatin1(nombre), v);
        return v.ToString();
    };
    EXPECT_EQ(pedir("gStCodUsua"), "ADMIN");
    // The name requested is gStNomProg, but the value comes from gStCodProg.
    EXPECT_EQ(pedir("gStNomProg"), "VNMZELBO");
    EXPECT_EQ(pedir("gStRptDefinicion"), QStringLiteral("Definición"));
    DtmGnLibre->gStTituloRpt = " ";
    // A title of a single blank is replaced by the default one.
    EXPECT_EQ(pedir("gStTituloReporte"), "Reporte Errores");
    DtmGnLibre->gStTituloRpt = "";
    EXPECT_EQ(pedir("gStTituloReporte"), "");
    // Variable names are matched with their case, so the lower-case spelling is unknown.
    EXPECT_EQ(pedir("gstcodusua"), "sin cambio");
}

} // namespace

// Services that go through the application server: the clean-up statements,
// the political-division lookups and DiviPol. A scripted channel stands in
// for the server and records what reaches it.

#include "general/UGnLibre.h"
#include "remote/AppServerProxy.h"
#include "remote/SDCOMConnection.h"
#include "remote/ServerChannel.h"
#include "remote/VariantCodec.h"
#include "reportengine/ReportExporters.h"
#include "rtl/Exceptions.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace rtl;
using remote::Json;

namespace {

// Runs the data module's server-bound services with no real server behind them. A call made
// through the fixture's `servidor` goes to its proxy, which posts to the channel the proxy owns;
// the channel answers from what the test has set up. Tests therefore fill `responder` or `tablas`
// first, then call the service, then check the recorded requests, the returned values or the error
// text. All of this state belongs to the fixture, so every test starts with a new channel and a
// new data module.
struct Llamada {
    QString metodo;
    std::vector<Variant> args;
};

// Answers "/call" through `responder` and "/provider" with the rows of `tablas`.
class CanalGuionado : public remote::ServerChannel {
public:
    // Must be set before the first "/call": calling an empty std::function throws
    // std::bad_function_call. A test may replace it between calls to script a different answer.
    std::function<Json(const Llamada&)> responder;
    std::map<std::string, Json> tablas; // provider answer by command text
    std::vector<Llamada> llamadas;
    // Counts each provider request, including one that finds no table, so a test can tell a new
    // fetch from rows that were kept.
    int pedidosProveedor = 0;

    std::string Post(const std::string& path, const std::string& body, const QString&) override {
        const Json pedido = Json::parse(body);
        if (path == "/provider") {
            ++pedidosProveedor;
            // The SQL lines travel joined, with a line end after the last one.
            const std::string texto =
                QString::fromStdString(pedido["commandText"].get<std::string>())
                    .trimmed()
                    .toStdString();
            // Trimming touches only the ends, so the spacing inside a statement must match its key
            // exactly. An unknown statement is answered with an error that quotes it, which makes
            // a mismatched key readable in the failure.
            if (!tablas.count(texto))
                return Json{{"error", {{"class", "Exception"}, {"message", "sin tabla: " + texto}}}}
                    .dump();
            return tablas.at(texto).dump();
        }
        Llamada llamada{QString::fromStdString(pedido["method"].get<std::string>()), {}};
        for (const Json& a : pedido["args"])
            llamada.args.push_back(remote::VariantFromWire(a));
        // Recorded before the responder runs, so a call that the script rejects still counts in
        // `llamadas`.
        llamadas.push_back(llamada);
        return responder(llamada).dump();
    }
    QString Describe() const override { return QStringLiteral("servidor de pruebas"); }
};

class ServidorDePrueba : public remote::TCustomRemoteServer {
public:
    // The raw pointer is taken before the move because `canal` is null afterwards. Moving a
    // unique_ptr leaves the object where it is, so `guion` stays valid for as long as the proxy
    // keeps the channel.
    ServidorDePrueba() {
        auto canal = std::make_unique<CanalGuionado>();
        guion = canal.get();
        proxy = std::make_unique<remote::AppServerProxy>(std::move(canal));
    }
    remote::AppServerProxy& AppServer() override { return *proxy; }
    CanalGuionado* guion;
    std::unique_ptr<remote::AppServerProxy> proxy;
};

// Builds the reply as a result code plus the argument list handed back to the caller. In these
// scripts 0 means success, while a non-zero code comes with its error text as the third argument.
Json respuesta(int resultado, const std::vector<Variant>& args) {
    Json salida = Json::array();
    for (const Variant& a : args)
        salida.push_back(remote::VariantToWire(a));
    return {{"result", remote::VariantToWire(Variant(resultado))}, {"args", salida}};
}

class Remoto : public ::testing::Test {
protected:
    // Qt allows one application object per process, so the first test to get here creates it and
    // later ones reuse it. QApplication keeps a reference to argc and uses argv for its whole
    // life, which is why they are static.
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nombre[] = "general_tests";
            static char* argv[] = {nombre, nullptr};
            new QApplication(argc, argv);
        }
        gn = vcl::CreateInstance<TDtmGnLibre>(nullptr);
    }
    // The module was created without an owner, so it is freed here. This happens before `servidor`
    // is destroyed with the fixture, so datasets that still point to the server are gone first.
    void TearDown() override { delete gn; }
    TDtmGnLibre* gn = nullptr;
    ServidorDePrueba servidor;
};

// The responder echoes the arguments with result 0, which lets both deletes run. The codes are
// normalised on the way: "  admin\t" arrives as "ADMIN" and "vnm " as "VNM".
TEST_F(Remoto, LimpiarLogErroresBorraDetalleYLuegoCabecera) {
    servidor.guion->responder = [](const Llamada& l) { return respuesta(0, l.args); };
    gn->LimpiarLogErrores(&servidor, 3, 77, QStringLiteral("  admin\t"), QStringLiteral("vnm "));
    const auto& ll = servidor.guion->llamadas;
    ASSERT_EQ(ll.size(), 2u);
    EXPECT_EQ(ll[0].metodo, QStringLiteral("EjecutarSQL"));
    const Variant& pedido = ll[0].args[0];
    EXPECT_TRUE(pedido[0].ToString().startsWith(QStringLiteral(" DELETE FROM GN_DLOGE  WHERE")));
    // The company number must arrive as a 16-bit variant, although the caller passes a plain 3.
    EXPECT_EQ(VarType(pedido[1]), varSmallint);
    EXPECT_EQ(pedido[2].ToInteger(), 77);
    EXPECT_EQ(pedido[3].ToString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(pedido[4].ToString(), QStringLiteral("VNM"));
    EXPECT_TRUE(ll[1].args[0][0].ToString().startsWith(QStringLiteral(" DELETE FROM GN_LOGPR")));
}

TEST_F(Remoto, RechazoDelServidorDetieneConSuMensaje) {
    servidor.guion->responder = [](const Llamada& l) {
        // Only the third argument is changed; the service appends it to its own prefix to form the
        // exception message.
        return respuesta(1, {l.args[0], l.args[1], Variant(QStringLiteral("sin permiso"))});
    };
    try {
        gn->LimpiarLogErrores(&servidor, 3, 77, QStringLiteral("A"), QStringLiteral("P"));
        FAIL() << "sin excepción";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Error al Borrar el Detalle del Log de Errores: sin permiso"));
    }
    EXPECT_EQ(servidor.guion->llamadas.size(), 1u) << "GN_LOGPR is not touched";
    try {
        gn->LimpiarRegistroProc(&servidor, 3, 5, QStringLiteral(" a "), QStringLiteral("p"));
        FAIL() << "sin excepción";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Error al Borrar el Registro del Proceso: sin permiso"));
    }
    EXPECT_EQ(servidor.guion->llamadas.back().args[0][3].ToString(), QStringLiteral(" a "))
        << "the process register codes travel unchanged";
}

// Each row lists its values in the order of `campos`, since the wire format carries no names in
// the rows. The size is 40 for every field, whatever its type.
Json tabla(const std::vector<std::pair<const char*, const char*>>& campos,
           const std::vector<std::vector<Variant>>& filas) {
    Json f = Json::array();
    for (const auto& [nombre, tipo] : campos)
        f.push_back({{"name", nombre}, {"type", tipo}, {"size", 40}});
    Json r = Json::array();
    for (const auto& fila : filas) {
        Json valores = Json::array();
        for (const Variant& v : fila)
            valores.push_back(remote::VariantToWire(v));
        r.push_back(valores);
    }
    return {{"fields", f}, {"rows", r}};
}

TEST_F(Remoto, LocalQuerysBuscaPorNivelYGuardaLasFilas) {
    auto& t = servidor.guion->tablas;
    t["select * from gn_paise"] = tabla({{"cod_pais", "ftSmallint"}, {"nom_pais", "ftString"}},
                                        {{qint16(0), "SIN PAIS"}, {qint16(169), "COLOMBIA"}});
    // The double spaces belong to the key: the statement has to match character by character once
    // its ends are trimmed.
    t["select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0"] =
        tabla({{"cod_pais", "ftSmallint"}, {"cod_dpto", "ftSmallint"}, {"nom_mpio", "ftString"}},
              {{qint16(169), qint16(5), "ANTIOQUIA"}, {qint16(593), qint16(9), "GUAYAS"}});
    t["select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and "
      "cod_loca = 0"] = tabla({{"cod_pais", "ftSmallint"},
                               {"cod_dpto", "ftSmallint"},
                               {"cod_mpio", "ftSmallint"},
                               {"nom_mpio", "ftString"}},
                              {{qint16(169), qint16(5), qint16(1), "MEDELLIN"}});
    t["select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0"] =
        tabla({{"cod_pais", "ftSmallint"},
               {"cod_dpto", "ftSmallint"},
               {"cod_mpio", "ftSmallint"},
               {"cod_loca", "ftSmallint"},
               {"nom_mpio", "ftString"}},
              {{qint16(169), qint16(5), qint16(1), qint16(2), "SANTA ELENA"}});
    QString pais, dpto, mpio, loca;
    gn->LocalQuerys(&servidor, 169, 5, 1, 2, pais, dpto, mpio, loca);
    EXPECT_EQ((QStringList{pais, dpto, mpio, loca}),
              (QStringList{"COLOMBIA", "ANTIOQUIA", "MEDELLIN", "SANTA ELENA"}));
    EXPECT_EQ(gn->QryPais->ProviderName(), QStringLiteral("DtsPTemporal"));
    // Department 9 exists only under country 593, so 169 with 9 finds nothing: a department is
    // matched together with its country. The town and the locality then fail as well, because
    // their rows belong to department 5.
    gn->LocalQuerys(&servidor, 169, 9, 1, 7, pais, dpto, mpio, loca);
    EXPECT_EQ((QStringList{pais, dpto, mpio, loca}),
              (QStringList{"COLOMBIA", "NO EXISTE", "NO EXISTE", "NO EXISTE"}));
    // Locality 0 means that none was given, so the name comes back empty instead of "NO EXISTE". A
    // null locality, tried next, gives the same result.
    gn->LocalQuerys(&servidor, 0, 5, 1, 0, pais, dpto, mpio, loca);
    EXPECT_EQ(pais, QStringLiteral("NO EXISTE")) << "the filter hides country 0";
    EXPECT_EQ(loca, QString());
    gn->LocalQuerys(&servidor, 169, 5, 1, Variant::Null(), pais, dpto, mpio, loca);
    EXPECT_EQ(loca, QString());
    // Four lookups over four tables make four requests in total, one for each table during the
    // first lookup.
    EXPECT_EQ(servidor.guion->pedidosProveedor, 4) << "rows are fetched once";
}

TEST_F(Remoto, ReConsultarUnDatasetRemotoSoloPideCuandoCambianLosValores) {
    // The key is the statement with its parameter still by name, so this one entry answers for any
    // company, always with 4.
    servidor.guion->tablas["SELECT COUNT(*) AS CANT FROM NM_BEPRO WHERE COD_EMPR = :PIN_EMPR"] =
        tabla({{"CANT", "ftInteger"}}, {{Variant(4)}});
    remote::SClientDataSet qry;
    qry.SetName(QStringLiteral("QryCantEmple"));
    qry.SetRemoteServer(&servidor);
    qry.SetProviderName(QStringLiteral("DtsPCantEmple"));
    qry.SQL().Add(
        QStringLiteral("SELECT COUNT(*) AS CANT FROM NM_BEPRO WHERE COD_EMPR = :PIN_EMPR"));
    qry.Params().CreateParam(db::ftInteger, QStringLiteral("PIN_EMPR"), db::ptInput);
    gn->ReConsultar(qry, {Variant(1)});
    gn->ReConsultar(qry, {Variant(1)});
    EXPECT_EQ(servidor.guion->pedidosProveedor, 1);
    // The new value brings the count to 2. The repeated 2 would normally be skipped, but the final
    // `true` forces a fetch and makes it 3.
    gn->ReConsultar(qry, {Variant(2)});
    gn->ReConsultar(qry, {Variant(2)}, true);
    EXPECT_EQ(servidor.guion->pedidosProveedor, 3);
    EXPECT_EQ(qry.FieldByName(QStringLiteral("CANT"))->AsInteger(), 4);
    EXPECT_EQ(gn->SentenciaWhere(qry), QStringLiteral("WHERE COD_EMPR = :PIN_EMPR\r\n"));
}

TEST_F(Remoto, DiviPolEnviaNulosComoCeroYLlenaLosCamposPorPosicion) {
    servidor.guion->responder = [](const Llamada& l) {
        // The second argument carries the values found. Three come back for two field names: "05"
        // goes to DPTO, "001" to MPIO, and "x" has no field to go to.
        return respuesta(
            0, {l.args[0], VarArrayOf({Variant("05"), Variant("001"), Variant("x")}), l.args[2]});
    };
    db::TClientDataSet destino;
    destino.FieldDefs().Add("DPTO", db::ftString, 10);
    destino.FieldDefs().Add("MPIO", db::ftString, 10);
    destino.CreateDataSet();
    // DiviPol writes into the current record, so the dataset needs an open one before the call.
    destino.Append();
    gn->DiviPol(&servidor, destino, {Variant(169), Variant::Null(), Variant(1)}, {"DPTO", "MPIO"});
    const Variant& pedido = servidor.guion->llamadas.at(0).args[0];
    // The null in second place is sent as a byte 0, so the server receives a number in that
    // position.
    EXPECT_EQ(VarType(pedido[1]), varByte);
    EXPECT_EQ(pedido[1].ToInteger(), 0);
    EXPECT_EQ(destino.FieldByName("DPTO")->AsString(), QStringLiteral("05"));
    EXPECT_EQ(destino.FieldByName("MPIO")->AsString(), QStringLiteral("001"));

    servidor.guion->responder = [](const Llamada& l) {
        return respuesta(2, {l.args[0], l.args[1], Variant(QStringLiteral("división no hallada"))});
    };
    try {
        gn->DiviPol(&servidor, destino, {Variant(1)}, {"DPTO"});
        FAIL() << "sin excepción";
    } catch (const Exception& e) {
        // Here the server's text is the whole message, with no prefix as in the clean-up services.
        EXPECT_EQ(e.Message(), QStringLiteral("división no hallada"));
    }
}

} // namespace

TEST_F(Remoto, GenerarRptErrorMuestraLaListaYLuegoLasFilasDelLog) {
    gn->InicLog();
    gn->gSmCodigoEmpresa = 3;
    gn->gStCodUsua = QStringLiteral("ADMIN");
    gn->gStTituloRpt = QStringLiteral(" ");
    gn->GrabarLogCli(Variant(12), QStringLiteral("  primera falla "));
    gn->GrabarLogQ2Cli(QStringLiteral("segunda falla"));
    servidor.guion->tablas["EMPRESA"] =
        tabla({{"NOM_EMPR", "ftString"}, {"NIT_EMPR", "ftFloat"}, {"BMP_REPO", "ftBlob"}},
              {{Variant(QStringLiteral("EMPRESA TRES")), Variant(900123.0), Variant::Null()}});
    servidor.guion->tablas[""] =
        tabla({{"TXT_ERRO", "ftMemo"}}, {{Variant(QStringLiteral("<b>7</b>  del servidor"))}});
    remote::SClientDataSet empresa;
    empresa.SetName(QStringLiteral("QryGnEmpre"));
    empresa.SetRemoteServer(&servidor);
    empresa.SetProviderName(QStringLiteral("DtsGnEmpre"));
    empresa.SetCommandText(QStringLiteral("EMPRESA"));
    empresa.Open();

    // The preview is modal: close it as soon as it is up.
    QTimer cerrar;
    // The timer repeats because the first tick may come before the preview exists; such a tick
    // finds no modal widget and does nothing. The preview's own event loop delivers the ticks
    // while GenerarRptError is blocked.
    QObject::connect(&cerrar, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    cerrar.start(20);
    gn->GenerarRptError(77, &empresa, false);
    cerrar.stop();

    // The test gives the server only to `empresa`, so the log query must have taken it from the
    // dataset passed in.
    EXPECT_EQ(gn->QryGnDloge->RemoteServer(), &servidor);
    EXPECT_EQ(gn->QryGnDloge->Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).AsInteger(), 3);
    EXPECT_EQ(gn->QryGnDloge->Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).AsInteger(), 77);
    const QString texto = report::exportToText(gn->RptErrores->Engine().PreparedPages());
    // The log row holds "<b>7</b>  del servidor" but is expected without its tags, with both
    // spaces kept.
    for (const char* esperado : {"EMPRESA TRES", "Reporte Errores", "12  primera falla",
                                 "segunda falla", "7  del servidor", "Usuario: ADMIN"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n"
                                                                 << texto.toStdString();
    // indexOf returns -1 for missing text, which would satisfy this comparison; the loop above has
    // already checked that both texts are present.
    EXPECT_LT(texto.indexOf(QStringLiteral("segunda falla")),
              texto.indexOf(QStringLiteral("del servidor")))
        << "the list's rows print before the log rows";
}

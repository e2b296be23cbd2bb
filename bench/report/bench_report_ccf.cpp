// Benchmark of the report's two layouts over generated data (the generator's
// bench preset: about 5,000 selection rows and 1,000,000 contributions), on
// the embedded default (in-process server) and through the standalone server
// on loopback. Reports requests sent, preparation and PDF times and peak
// memory, and in the same run one GROUP BY query that computes the sums the
// "CCF" layout prints.
//
//   bench_report_ccf [--database FILE.db] [--embedded-only]
// A missing database file is generated first with vnmzelbo-dbgen --bench.

#include "report/DNmZelbo.h"

#include "general/UGnLibre.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <optional>

namespace {

using rtl::Variant;

const QString kNetGuid = QStringLiteral("{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}");
const QString kNetName = QStringLiteral("VNmZelboBD.VNmZelbo");
const QString kToken = QStringLiteral("5a1c9e3f7b2d4086");

const QString kFormaDefinicion = QStringLiteral(R"(object FrmNmZelbo: TDataModule
  object DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
  end
end
)");

struct Parametros : IParametrosReporte {
    QString inicial, final_;
    bool NroEmplMarcado() const override { return false; }
    QString TextoFecInic() const override { return inicial; }
    QString TextoFecFina() const override { return final_; }
    QString TipPlan() const override { return QStringLiteral("N"); }
    int Secuencial() const override { return 1; }
    QString CodiUsua() const override { return QStringLiteral("ADMIN"); }
    void MostrarCantidadRegistros(const QString&) override {}
};

long PeakMemoryMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

QString DemoPassword() {
    const QString p = qEnvironmentVariable("VM_DEMO_PASSWORD");
    return p.isEmpty() ? QStringLiteral("vorden") : p;
}

int Login(remote::SDCOMConnection& conexion, const QString& kind) {
    Variant input = rtl::VarArrayOf(
        {Variant(QStringLiteral("bench")), Variant(QStringLiteral("ADMIN")),
         Variant(DemoPassword()), Variant(QStringLiteral("A")), Variant(1),
         Variant(QStringLiteral("VNmZelbo")), Variant(QStringLiteral("127.0.0.1")), Variant(kind)});
    Variant answer = rtl::VarArrayCreate(0, -1);
    Variant fault = Variant::FromOleStr(QString());
    if (conexion.AppServer().Call("ProgramLogin", {&input, &answer, &fault}).ToInteger() == 1)
        throw rtl::Exception(QStringLiteral("ProgramLogin: ") + fault.ToString());
    return answer[7].ToString().section(u',', 0, 0).toInt();
}

int Pedidos(TDtmNmZelbo& m) {
    int total = 0;
    for (remote::SClientDataSet* ds :
         {m.QryNmEntid, m.QryNmPropa, m.QryCantEmple, m.QryNroEmple, m.QryRepor1, m.QryGnEmpre})
        total += ds->ProviderRequestCount();
    return total;
}

double Medir(const std::function<void()>& paso) {
    QElapsedTimer reloj;
    reloj.start();
    paso();
    return reloj.nsecsElapsed() / 1e6;
}

// The sums the "CCF" layout prints, straight from the database in one query.
double ConsultaAgrupada(const QString& archivo, int empresa, int& filas) {
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("agrupada"));
    db.setDatabaseName(archivo);
    db.open();
    double ms = 0;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT A.COD_ENTI, B.COD_PROV, SUM(P.BAS_LIQU), SUM(P.VAL_LIQU) "
            "FROM NM_ENTID A JOIN NM_BEPRO B ON A.COD_EMPR = B.COD_EMPR AND A.TIP_ENTI = "
            "B.TIP_PAGO "
            "LEFT JOIN NM_PROPA P ON P.COD_EMPR = A.COD_EMPR AND P.COD_PROV = B.COD_PROV "
            " AND P.NIT_BENE = A.NIT_ENTI AND P.IND_PROV = 'A' AND P.TIP_LIQU = 'N' "
            " AND P.RMT_PROP = 1 "
            "WHERE A.TIP_ENTI = 'CCF' AND A.COD_SUCU = 0 AND A.COD_EMPR = :E "
            "GROUP BY A.COD_ENTI, B.COD_PROV ORDER BY A.COD_ENTI, B.COD_PROV"));
        q.bindValue(QStringLiteral(":E"), empresa);
        filas = 0;
        ms = Medir([&] {
            q.exec();
            while (q.next())
                ++filas;
        });
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("agrupada"));
    return ms;
}

void Correr(const char* modo, TDtmNmZelbo& m, int empresa, Parametros& forma) {
    vcl::Application().Tag = empresa; // the company every company-keyed parameter reads
    m.QryGnEmpre->Close();
    m.QryGnEmpre->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .SetAsSmallInt(qint16(empresa));
    m.QryGnEmpre->Open();
    gStRangFec = forma.inicial + QStringLiteral(" al ") + forma.final_;

    m.QryNmEntid->Close();
    m.QryNmEntid->SetConditions(
        {{QStringLiteral("COD_EMPR"), QStringLiteral("="), Variant(empresa)}});
    m.QryNmEntid->SetOrder({QStringLiteral("COD_ENTI"), QStringLiteral("COD_PROV")});
    const int antes = Pedidos(m);
    const double abrir = Medir([&] { m.QryNmEntid->Open(); });
    const int filas = m.QryNmEntid->RecordCount();
    double ccf = Medir([&] { m.frxRNmZelbo->PrepareReport(); });
    const int pedidosCcf = Pedidos(m) - antes;
    QTemporaryDir dir;
    m.frxPDFExport1->SetFileName(dir.filePath(QStringLiteral("ccf.pdf")));
    const double pdfCcf = Medir([&] { m.frxRNmZelbo->Export(*m.frxPDFExport1); });
    const int paginasCcf = int(m.frxRNmZelbo->Engine().PreparedPages().pages.size());

    db::TParams& p = m.QryRepor1->Params();
    m.QryRepor1->Close();
    p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(qint16(empresa));
    p.ParamByName(QStringLiteral("P_FEC_INIC")).SetAsDateTime(rtl::StrToDateTime(forma.inicial));
    p.ParamByName(QStringLiteral("P_FEC_FINA")).SetAsDateTime(rtl::StrToDateTime(forma.final_));
    p.ParamByName(QStringLiteral("P_TIP_LIQU")).SetAsString(QStringLiteral("N"));
    p.ParamByName(QStringLiteral("P_RMT_PROP")).SetAsInteger(1);
    const double abrirUni = Medir([&] { m.QryRepor1->Open(); });
    const double uni = Medir([&] { m.frxRNmZelbo1->PrepareReport(); });
    m.frxPDFExport1->SetFileName(dir.filePath(QStringLiteral("uni.pdf")));
    const double pdfUni = Medir([&] { m.frxRNmZelbo1->Export(*m.frxPDFExport1); });

    std::printf("[%s] selección: %d filas, apertura %.1f ms\n", modo, filas, abrir);
    std::printf(
        "[%s] CCF: preparación %.1f ms, %d pedidos (%.2f por fila), PDF %.1f ms, %d páginas\n",
        modo, ccf, pedidosCcf, filas ? double(pedidosCcf) / filas : 0.0, pdfCcf, paginasCcf);
    std::printf("[%s] UNI: apertura %.1f ms (%d filas), preparación %.1f ms, PDF %.1f ms\n", modo,
                abrirUni, m.QryRepor1->RecordCount(), uni, pdfUni);
    std::printf("[%s] memoria máxima %ld MB\n", modo, PeakMemoryMb());
    m.QryNmEntid->Close();
}

std::optional<int> ArrancarServidor(QProcess& servidor, const QString& archivo) {
    servidor.setProgram(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/vnmzelbo-appserver"));
    servidor.setArguments({QStringLiteral("--database"), QStringLiteral("sqlite:") + archivo,
                           QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    servidor.setStandardErrorFile(QDir::temp().filePath(QStringLiteral("bench_appserver.log")));
    servidor.start();
    if (!servidor.waitForStarted(5000))
        return std::nullopt;
    QByteArray salida;
    while (servidor.waitForReadyRead(10000)) {
        salida += servidor.readAllStandardOutput();
        const int i = salida.indexOf("PORT ");
        if (i >= 0 && salida.indexOf('\n', i) > i)
            return salida.mid(i + 5, salida.indexOf('\n', i) - i - 5).trimmed().toInt();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    qputenv("VORDEN_ROOT", raiz.filePath(QStringLiteral("root")).toUtf8());
    QString archivo = raiz.filePath(QStringLiteral("bench.db"));
    bool soloEmbebido = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--database") && i + 1 < argc)
            archivo = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--embedded-only"))
            soloEmbebido = true;
    }
    try {
        if (!QFile::exists(archivo)) {
            std::printf("Generando datos de prueba en %s ...\n", qPrintable(archivo));
            const int rc = QProcess::execute(
                QCoreApplication::applicationDirPath() + QStringLiteral("/vnmzelbo-dbgen"),
                {QStringLiteral("--database"), QStringLiteral("sqlite:") + archivo,
                 QStringLiteral("--bench")});
            if (rc != 0)
                throw rtl::Exception(QStringLiteral("vnmzelbo-dbgen falló"));
        }
        DtmGnLibre = vcl::CreateInstance<TDtmGnLibre>(nullptr);
        DtmNmZelbo = vcl::CreateInstance<TDtmNmZelbo>(nullptr);
        auto* forma = new vcl::TDataModule(nullptr);
        vcl::LoadInstanceFrom(*forma, {{QStringLiteral("FrmNmZelbo.dfm"), kFormaDefinicion}});
        auto* conexion = dynamic_cast<remote::SDCOMConnection*>(
            forma->FindComponent(QStringLiteral("DCOMCnction")));
        Parametros parametros;
        parametros.inicial = rtl::DateToStr(rtl::EncodeDate(2000, 1, 1));
        parametros.final_ = rtl::DateToStr(rtl::EncodeDate(2099, 12, 31));
        gParametrosReporte = &parametros;

        // Embedded default: the in-process server on the same database.
        conexion->SetConnectionKind(QStringLiteral("COM"));
        conexion->SetServerGUID(kNetGuid);
        conexion->SetServerName(kNetName);
        conexion->SetPublicKeyToken(kToken);
        conexion->Open();
        Variant kind(QStringLiteral("COM")), computer(QStringLiteral("sqlite:") + archivo);
        conexion->AppServer().Call("Set_Appserver", {&kind, &computer});
        const int empresa = Login(*conexion, QStringLiteral("COM"));
        Correr("embebido", *DtmNmZelbo, empresa, parametros);

        int filas = 0;
        const double agrupada = ConsultaAgrupada(archivo, empresa, filas);
        std::printf("[consulta] GROUP BY de las mismas sumas: %.1f ms, %d filas\n", agrupada,
                    filas);

        if (!soloEmbebido) {
            QProcess servidor;
            const std::optional<int> puerto = ArrancarServidor(servidor, archivo);
            if (!puerto)
                throw rtl::Exception(QStringLiteral("No arrancó vnmzelbo-appserver"));
            conexion->Close();
            conexion->SetConnectionKind(QStringLiteral("DCOM"));
            conexion->SetComputerName(QStringLiteral("127.0.0.1:%1").arg(*puerto));
            conexion->Open();
            Login(*conexion, QStringLiteral("DCOM"));
            Correr("servidor", *DtmNmZelbo, empresa, parametros);
            servidor.terminate();
            servidor.waitForFinished(5000);
        }
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

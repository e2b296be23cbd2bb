// Benchmark of the report's two layouts over generated data (the generator's
// one-company bench preset: 5,000 selection rows and 1,000,000 contributions in
// one company, so one run meets the whole load), on
// the embedded default (in-process server) and through the standalone server
// on loopback. Reports requests sent, preparation and PDF times and peak
// memory, and in the same run one GROUP BY query that computes the sums the
// "CCF" layout prints (run before and after the report, on a connection opened
// like the server's).
//
//   bench_report_ccf [--database FILE.db] [--embedded-only | --server-only]
//                    [--ccf-only] [--repeat N] [--server ARG]...
// --server-only leaves out the embedded run and the GROUP BY; --ccf-only the
// "UNI" layout (for profiling one side's per-row requests); --server ARG goes
// on the standalone server's command line (e.g. --next-request-wait-us=0).
// Times are the best of N runs (default 3): other work on the machine only
// ever adds time, so the best run is the closest to the code's own cost.
// A missing database file is generated first with vnmzelbo-dbgen --bench-one-company.

#include "report/DNmZelbo.h"

#include "DemoLogin.h"
#include "SuiteDatabase.h"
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
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using demo_login::DemoPassword;
using rtl::Variant;

// Measures how long two report layouts take to prepare and export, and sets the "CCF" one against
// a single grouped query for the same values. After making sure there is a database, main builds
// the data modules and a connection, then runs Correr on the in-process server and, unless told
// otherwise, again on a child server process. ConsultaAgrupada runs before and after the embedded
// report on a connection of its own. Company, date range and report parameters are shared through
// globals, which have to be set before a layout is prepared.
const QString kNetGuid = QStringLiteral("{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}");
const QString kNetName = QStringLiteral("VNmZelboBD.VNmZelbo");
const QString kToken = QStringLiteral("5a1c9e3f7b2d4086");

// Form text from which main builds the connection component. main looks it up by the name
// DCOMCnction, so the two have to agree.
const QString kFormaDefinicion = QStringLiteral(R"(object FrmNmZelbo: TDataModule
  object DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
  end
end
)");

struct Parametros : IParametrosReporte {
    QString inicial, m_final;
    bool NroEmplMarcado() const override { return false; }
    QString TextoFecInic() const override { return inicial; }
    QString TextoFecFina() const override { return m_final; }
    QString TipPlan() const override { return QStringLiteral("N"); }
    int Secuencial() const override { return 1; }
    QString CodiUsua() const override { return QStringLiteral("ADMIN"); }
    void MostrarCantidadRegistros(const QString&) override {}
};

// Linux reports KiB, so 524,288 becomes 512. The figure covers this process alone: memory of the
// child server is not in it, and the second mode's value can never be lower than the embedded
// run's peak.
long PeakMemoryMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

// Sends the credentials and returns the company number. The three variants are passed by address,
// and the call leaves its results in answer and fault. A return value of 1 means refusal and
// becomes an exception with the fault text.
int Login(remote::SDCOMConnection& conexion, const QString& kind) {
    Variant input = rtl::VarArrayOf(
        {Variant(QStringLiteral("bench")), Variant(QStringLiteral("ADMIN")),
         Variant(DemoPassword()), Variant(QStringLiteral("A")), Variant(1),
         Variant(QStringLiteral("VNmZelbo")), Variant(QStringLiteral("127.0.0.1")), Variant(kind)});
    Variant answer = rtl::VarArrayCreate(0, -1);
    Variant fault = Variant::FromOleStr(QString());
    if (conexion.AppServer().Call("ProgramLogin", {&input, &answer, &fault}).ToInteger() == 1)
        throw rtl::Exception(QStringLiteral("ProgramLogin: ") + fault.ToString());
    // The eighth element is a comma-separated text whose first piece is the company: "3,X" gives
    // 3, and a piece that is not a number gives 0.
    return answer[7].ToString().section(u',', 0, 0).toInt();
}

// The counters keep growing, so callers take the difference between two readings. A dataset added
// to the report must be listed here, or its requests go uncounted.
int Pedidos(TDtmNmZelbo& m) {
    int total = 0;
    for (remote::SClientDataSet* ds :
         {m.QryNmEntid, m.QryNmPropa, m.QryCantEmple, m.QryNroEmple, m.QryRepor1, m.QryGnEmpre})
        total += ds->ProviderRequestCount();
    return total;
}

// Processor time (user + system) of this process, and of another one by its
// /proc entry (the server's; 0 when there is none), in ms.
double CpuMs() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 +
           (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
}

double CpuMsOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> campos = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return 0;
    return (campos[11].toDouble() + campos[12].toDouble()) * 1e3 / sysconf(_SC_CLK_TCK);
}

double Medir(const std::function<void()>& paso) {
    QElapsedTimer reloj;
    reloj.start();
    paso();
    return reloj.nsecsElapsed() / 1e6;
}

int gRepeticiones = 3;
QStringList gArgumentosServidor; // added to the standalone server's command line
bool gSoloCcf = false;

// The best of gRepeticiones runs.
double Mejor(const std::function<void()>& paso) {
    // This first run counts as one of the N, which is why the loop starts at 1: with 3 repetitions
    // the step runs three times.
    double mejor = Medir(paso);
    for (int i = 1; i < gRepeticiones; ++i)
        mejor = std::min(mejor, Medir(paso));
    return mejor;
}

// The values the "CCF" layout prints for every selection row, straight from the
// database in one query: the employee rows the count reads (QryCantEmple's
// conditions) and the sums of base and contribution (QryNmPropa's, the plan and
// sequence on top). Same engine, same connection settings (the server's own
// OpenConnection), same index on NM_PROPA as the per-row statements.
const char* const kConsultaAgrupada =
    "SELECT A.COD_ENTI, B.COD_PROV, COUNT(P.COD_EMPL) AS CANT, "
    " SUM(CASE WHEN P.TIP_LIQU = :T AND P.RMT_PROP = :R THEN P.BAS_LIQU END) AS BASE, "
    " SUM(CASE WHEN P.TIP_LIQU = :T AND P.RMT_PROP = :R THEN P.VAL_LIQU END) AS APORTE "
    "FROM NM_ENTID A JOIN NM_BEPRO B ON A.COD_EMPR = B.COD_EMPR AND A.TIP_ENTI = B.TIP_PAGO "
    "LEFT JOIN NM_PROPA P ON P.COD_EMPR = A.COD_EMPR AND P.COD_PROV = B.COD_PROV "
    " AND P.NIT_BENE = A.NIT_ENTI AND P.IND_PROV = 'A' "
    " AND P.FEC_LIQU >= :I AND P.FEC_LIQU <= :F "
    "WHERE A.TIP_ENTI = 'CCF' AND A.COD_SUCU = 0 AND A.COD_EMPR = :E "
    "GROUP BY A.COD_ENTI, B.COD_PROV ORDER BY A.COD_ENTI, B.COD_PROV";

// Best time in milliseconds, rows of one run and the engine's plan, one entry per step.
struct Agrupada {
    double ms = 0;
    int filas = 0;
    QStringList plan;
};

// The dates as the server binds them (canonical text, as NM_PROPA stores them).
QString FechaCanonica(const QString& texto) {
    // Turns the date text of the form into the stored layout, so 1 January 2000 becomes
    // "2000-01-01 00:00:00". Zero padding matters because SQLite compares these texts character by
    // character, and just then does text order equal date order.
    quint16 anio = 0, mes = 0, dia = 0;
    rtl::DecodeDate(rtl::StrToDateTime(texto), anio, mes, dia);
    return QString::asprintf("%04u-%02u-%02u 00:00:00", anio, mes, dia);
}

Agrupada ConsultaAgrupada(const QString& archivo, int empresa, const Parametros& forma) {
    const QString nombre = QStringLiteral("agrupada");
    Agrupada medida;
    {
        QSqlDatabase db = suitedb::OpenConnection(
            suitedb::ParseDatabaseUrl("sqlite:" + archivo.toStdString()), nombre);
        const auto enlazar = [&](QSqlQuery& q) {
            q.bindValue(QStringLiteral(":T"), QStringLiteral("N"));
            q.bindValue(QStringLiteral(":R"), 1);
            q.bindValue(QStringLiteral(":I"), FechaCanonica(forma.inicial));
            q.bindValue(QStringLiteral(":F"), FechaCanonica(forma.m_final));
            q.bindValue(QStringLiteral(":E"), empresa);
        };
        QSqlQuery plan(db);
        plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(kConsultaAgrupada));
        enlazar(plan);
        plan.exec();
        while (plan.next())
            medida.plan << plan.value(3).toString();
        QSqlQuery q(db);
        q.prepare(QLatin1String(kConsultaAgrupada));
        enlazar(q);
        medida.ms = Mejor([&] {
            q.exec();
            medida.filas = 0;
            while (q.next())
                ++medida.filas;
        });
    }
    QSqlDatabase::removeDatabase(nombre);
    return medida;
}

void InformarAgrupada(const char* momento, const Agrupada& a) {
    std::printf("[consulta] GROUP BY de los mismos valores (%s): %.1f ms, %d filas\n", momento,
                a.ms, a.filas);
}

// One run of both layouts; answers the "CCF" preparation time.
double Correr(const char* modo, TDtmNmZelbo& m, int empresa, Parametros& forma,
              qint64 servidor = 0) {
    vcl::Application().Tag = empresa; // the company every company-keyed parameter reads
    m.QryGnEmpre->Close();
    m.QryGnEmpre->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .SetAsSmallInt(qint16(empresa));
    m.QryGnEmpre->Open();
    gStRangFec = forma.inicial + QStringLiteral(" al ") + forma.m_final;

    m.QryNmEntid->Close();
    m.QryNmEntid->SetConditions(
        {{QStringLiteral("COD_EMPR"), QStringLiteral("="), Variant(empresa)}});
    m.QryNmEntid->SetOrder({QStringLiteral("COD_ENTI"), QStringLiteral("COD_PROV")});
    const int antes = Pedidos(m);
    const double abrir = Medir([&] { m.QryNmEntid->Open(); });
    const int filas = m.QryNmEntid->RecordCount();
    double ccf = Medir([&] { m.frxRNmZelbo->PrepareReport(); });
    const int pedidosCcf = Pedidos(m) - antes; // of one run
    const double cpuAntes = CpuMs(), cpuServidorAntes = CpuMsOf(servidor);
    QElapsedTimer reloj;
    reloj.start();
    ccf = std::min(ccf, Mejor([&] { m.frxRNmZelbo->PrepareReport(); }));
    const double relojMs = reloj.nsecsElapsed() / 1e6;
    const double pedidos = double(pedidosCcf) * gRepeticiones;
    const double cpuPorPedido = (CpuMs() - cpuAntes) * 1e3 / pedidos;
    const double cpuServidorPorPedido = (CpuMsOf(servidor) - cpuServidorAntes) * 1e3 / pedidos;
    QTemporaryDir dir;
    m.frxPDFExport1->SetFileName(dir.filePath(QStringLiteral("ccf.pdf")));
    const double pdfCcf = Medir([&] { m.frxRNmZelbo->Export(*m.frxPDFExport1); });
    const int paginasCcf = int(m.frxRNmZelbo->Engine().PreparedPages().pages.size());

    std::printf("[%s] selección: %d filas, apertura %.1f ms\n", modo, filas, abrir);
    std::printf(
        "[%s] CCF: preparación %.1f ms, %d pedidos (%.2f por fila), PDF %.1f ms, %d páginas\n",
        modo, ccf, pedidosCcf, filas ? double(pedidosCcf) / filas : 0.0, pdfCcf, paginasCcf);
    std::printf("[%s] CCF: por pedido %.0f µs de reloj, procesador %.0f µs aquí", modo,
                relojMs * 1e3 / pedidos, cpuPorPedido);
    if (servidor > 0)
        std::printf(", %.0f µs en el servidor", cpuServidorPorPedido);
    std::printf(" (media de %d corridas)\n", gRepeticiones);
    m.QryNmEntid->Close();
    if (gSoloCcf)
        return ccf;

    db::TParams& p = m.QryRepor1->Params();
    m.QryRepor1->Close();
    p.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(qint16(empresa));
    p.ParamByName(QStringLiteral("P_FEC_INIC")).SetAsDateTime(rtl::StrToDateTime(forma.inicial));
    p.ParamByName(QStringLiteral("P_FEC_FINA")).SetAsDateTime(rtl::StrToDateTime(forma.m_final));
    p.ParamByName(QStringLiteral("P_TIP_LIQU")).SetAsString(QStringLiteral("N"));
    p.ParamByName(QStringLiteral("P_RMT_PROP")).SetAsInteger(1);
    const double abrirUni = Medir([&] { m.QryRepor1->Open(); });
    const double uni = Mejor([&] { m.frxRNmZelbo1->PrepareReport(); });
    m.frxPDFExport1->SetFileName(dir.filePath(QStringLiteral("uni.pdf")));
    const double pdfUni = Medir([&] { m.frxRNmZelbo1->Export(*m.frxPDFExport1); });

    std::printf("[%s] UNI: apertura %.1f ms (%d filas), preparación %.1f ms, PDF %.1f ms\n", modo,
                abrirUni, m.QryRepor1->RecordCount(), uni, pdfUni);
    std::printf("[%s] memoria máxima %ld MB\n", modo, PeakMemoryMb());
    return ccf;
}

std::optional<int> ArrancarServidor(QProcess& servidor, const QString& archivo) {
    servidor.setProgram(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/vnmzelbo-appserver"));
    servidor.setArguments(QStringList{QStringLiteral("--database"),
                                      QStringLiteral("sqlite:") + archivo,
                                      QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} +
                          gArgumentosServidor);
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
    bool soloServidor = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--database") && i + 1 < argc)
            archivo = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--embedded-only"))
            soloEmbebido = true;
        else if (a == QLatin1String("--server-only"))
            soloServidor = true;
        else if (a == QLatin1String("--ccf-only"))
            gSoloCcf = true;
        else if (a == QLatin1String("--server") && i + 1 < argc)
            gArgumentosServidor << QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--repeat") && i + 1 < argc)
            gRepeticiones = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
    }
    try {
        if (!QFile::exists(archivo)) {
            std::printf("Generando datos de prueba en %s ...\n", qPrintable(archivo));
            const int rc = QProcess::execute(
                QCoreApplication::applicationDirPath() + QStringLiteral("/vnmzelbo-dbgen"),
                {QStringLiteral("--database"), QStringLiteral("sqlite:") + archivo,
                 QStringLiteral("--bench-one-company")});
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
        parametros.m_final = rtl::DateToStr(rtl::EncodeDate(2099, 12, 31));
        gParametrosReporte = &parametros;

        // Embedded default: the in-process server on the same database.
        conexion->SetConnectionKind(QStringLiteral("NET"));
        conexion->SetServerGUID(kNetGuid);
        conexion->SetServerName(kNetName);
        conexion->SetPublicKeyToken(kToken);
        conexion->Open();
        Variant kind(QStringLiteral("NET")), computer(QStringLiteral("sqlite:") + archivo);
        conexion->AppServer().Call("Set_Appserver", {&kind, &computer});
        const int empresa = Login(*conexion, QStringLiteral("NET"));
        double embebidoCcf = 0;
        if (!soloServidor) {
            // The query once before the report too: the report must not pay alone
            // for reading the file into the cache.
            const Agrupada antes = ConsultaAgrupada(archivo, empresa, parametros);
            InformarAgrupada("antes del reporte", antes);
            embebidoCcf = Correr("embebido", *DtmNmZelbo, empresa, parametros);

            const Agrupada despues = ConsultaAgrupada(archivo, empresa, parametros);
            InformarAgrupada("después del reporte", despues);
            std::printf("[consulta] plan: %s\n",
                        qPrintable(despues.plan.join(QStringLiteral("; "))));
            std::printf("[embebido] CCF / GROUP BY: %.2f veces\n",
                        embebidoCcf / std::min(antes.ms, despues.ms));
        }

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
            const double servidorCcf =
                Correr("servidor", *DtmNmZelbo, empresa, parametros, servidor.processId());
            if (embebidoCcf > 0)
                std::printf("[servidor] CCF servidor / embebido: %.2f veces\n",
                            servidorCcf / embebidoCcf);
            servidor.terminate();
            servidor.waitForFinished(5000);
        }
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

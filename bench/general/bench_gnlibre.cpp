// The utility data module's file names and next numbers under load:
//  - a file-name sequence through a suite path in a folder of 1,000 and of
//    5,000 numbered files (the folder spelled as the caller spells it, and
//    in other letter case);
//  - GenerarRMT numbers per second with 1 and with 8 writer processes on one
//    company and table, on SQLite and (with --pg or VM_TEST_PG) PostgreSQL.
//
//   bench_gnlibre [--numeros N] [--pg "host=... port=... user=... dbname=..."]

#include "db/SDatabase.h"
#include "general/UGnLibre.h"
#include "rtl/SysUtils.h"
#include "rtl/Variant.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

using namespace rtl;

namespace {

// Times file-name sequences inside this process, then number generation by separate writer
// processes. For the second part the program starts its own executable again with --escritor, so
// the same main serves as parent and as writer. The parent recreates the tables, starts the
// writers, waits for all of them and divides the numbers requested by the wall time. Parent and
// writers share just the database, named by a destination string that both turn into connection
// settings here: a "sqlite:" prefix means a file, and other text is a PostgreSQL connection
// string.
void conectar(db::SDatabase& base, const QString& destino) {
    if (destino.startsWith(QStringLiteral("sqlite:"))) {
        base.Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
        // Drops the seven characters of the prefix: "sqlite:/tmp/bench.db" becomes
        // "/tmp/bench.db".
        base.Params().SetValues(QStringLiteral("DATABASE"), destino.mid(7));
    } else {
        base.SetConnectionString(destino);
        base.Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("PG"));
    }
}

// A child: hands out `cuantos` numbers of company 1, table GN_DLOGF.
int escritor(const QString& destino, int cuantos) {
    TDtmGnLibre* gn = vcl::CreateInstance<TDtmGnLibre>(nullptr);
    conectar(*gn->DBGnLibre, destino);
    // The same request every time and in every writer, so all of them compete for one counter.
    const Variant pedido =
        VarArrayOf({Variant(1), Variant(QStringLiteral("GN_DLOGF")), Variant("RMT_FLAG")});
    for (int i = 0; i < cuantos; ++i)
        gn->GenerarRMT(pedido);
    delete gn;
    // Reached only when every call returned; numeros takes exit code 0 as success.
    return 0;
}

void secuencias() {
    for (const int archivos : {1000, 5000}) {
        QTemporaryDir raiz;
        // Set before the first suite path is used: the files below are written to Tmp/Salidas
        // under this root, where c:\Tmp\Salidas has to lead.
        qputenv("VORDEN_ROOT", QFile::encodeName(raiz.path()));
        ForceDirectories(QStringLiteral("c:\\Tmp\\Salidas"));
        const QString carpeta = raiz.filePath(QStringLiteral("Tmp/Salidas"));
        for (int i = 1; i <= archivos; ++i) {
            // Padded to at least three digits: 7 gives Export_007.txt, 1000 gives Export_1000.txt.
            // Each file is closed at the end of its pass, so thousands of them do not use up file
            // descriptors.
            QFile f(carpeta + QStringLiteral("/Export_%1.txt").arg(i, 3, 10, QChar(u'0')));
            f.open(QIODevice::WriteOnly);
        }
        TDtmGnLibre gn;
        for (const char* ruta : {"c:\\Tmp\\Salidas\\Export.txt", "C:\\TMP\\SALIDAS\\EXPORT.TXT"}) {
            constexpr int kVueltas = 5;
            QString elegido;
            QElapsedTimer reloj;
            reloj.start();
            for (int v = 0; v < kVueltas; ++v)
                elegido = gn.GenerarSecuenciaArchivo(QString::fromLatin1(ruta), false);
            // Mean per call: 50,000,000 ns over 5 calls prints as 10.00 ms. The name shown is the
            // one from the last call.
            std::printf("secuencia  %5d archivos  %-30s %8.2f ms por llamada -> %s\n", archivos,
                        ruta, reloj.nsecsElapsed() / 1e6 / kVueltas,
                        qPrintable(ExtractFileName(elegido)));
        }
    }
}

bool preparar(const QString& destino) {
    db::SDatabase base;
    conectar(base, destino);
    // WAL mode is stored in the database file, so the writers get it too. It keeps readers and a
    // writer from blocking each other; writers still take turns.
    if (base.IsSQLite())
        base.ExecSQL(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Dropping first gives the 1-writer and 8-writer rounds the same empty start. The primary key
    // of GN_CORMT allows one row per company and table.
    for (const char* sql :
         {"DROP TABLE IF EXISTS GN_CORMT", "DROP TABLE IF EXISTS GN_DLOGF",
          "CREATE TABLE GN_CORMT (COD_EMPR SMALLINT NOT NULL, NOM_TABL VARCHAR(30) NOT NULL,"
          " RMT_MAXI INTEGER, PRIMARY KEY (COD_EMPR, NOM_TABL))",
          "CREATE TABLE GN_DLOGF (COD_EMPR SMALLINT NOT NULL, RMT_FLAG INTEGER NOT NULL)"})
        base.ExecSQL(QString::fromLatin1(sql));
    return true;
}

void numeros(const QString& motor, const QString& destino, int porEscritor) {
    for (const int escritores : {1, 8}) {
        preparar(destino);
        std::vector<std::unique_ptr<QProcess>> hijos;
        QElapsedTimer reloj;
        // Started before the processes are, so the rate includes their start-up and connection; a
        // larger --numeros makes that share smaller.
        reloj.start();
        for (int i = 0; i < escritores; ++i) {
            auto hijo = std::make_unique<QProcess>();
            hijo->setProcessChannelMode(QProcess::ForwardedChannels);
            hijo->start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--escritor"), destino, QString::number(porEscritor)});
            // The process objects must outlive the loop: destroying a QProcess kills a child that
            // is still running.
            hijos.push_back(std::move(hijo));
        }
        bool bien = true;
        // Waits without a time limit. bien stands last in the condition so that, after one
        // failure, the remaining writers are still waited for.
        for (auto& hijo : hijos)
            bien = hijo->waitForFinished(-1) && hijo->exitCode() == 0 && bien;
        const double segundos = reloj.nsecsElapsed() / 1e9;
        // For example, 8 writers x 500 numbers in 2 s give 2000 per second.
        std::printf("GenerarRMT %-10s %d escritor(es) x %d: %8.0f números/s (%.2f s)%s\n",
                    qPrintable(motor), escritores, porEscritor, escritores * porEscritor / segundos,
                    segundos, bien ? "" : "  FALLÓ");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform then; a platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Program name, flag, destination and count make four. Testing this before anything else keeps
    // a writer from running the benchmarks and starting writers of its own.
    if (args.size() == 4 && args[1] == QLatin1String("--escritor"))
        return escritor(args[2], args[3].toInt());
    int porEscritor = 500;
    QString pg = qEnvironmentVariable("VM_TEST_PG");
    // Stops one short of the end so that an option always has a value after it. A --pg here
    // replaces the value of VM_TEST_PG.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--numeros"))
            porEscritor = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--pg"))
            pg = args[i + 1];
    }
    secuencias();
    QTemporaryDir dir;
    numeros(QStringLiteral("SQLite"), QStringLiteral("sqlite:") + dir.filePath("bench.db"),
            porEscritor);
    if (!pg.isEmpty())
        numeros(QStringLiteral("PostgreSQL"), pg, porEscritor);
    else
        std::printf("GenerarRMT PostgreSQL: sin --pg ni VM_TEST_PG, no se mide\n");
    return 0;
}

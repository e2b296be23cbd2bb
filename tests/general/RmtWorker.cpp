// A program of the suite that writes flags while others do the same: the
// tests of next numbers start several of these at once, each its own process
// with its own connection, as separate programs would be.
//
//   general_rmt_worker <base> <empresa> <cuantos> <archivo> <usuario>
//
// <base> is "sqlite:<file>" or a libpq conninfo. Exit code 0 when every flag
// was written; a failure is printed on standard error.

#include "db/SDatabase.h"
#include "general/UGnLibre.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "vcl/Loader.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "uso: %s <base> <empresa> <cuantos> <archivo> <usuario>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int empresa = QByteArray(argv[2]).toInt();
    const int cuantos = QByteArray(argv[3]).toInt();
    const QString archivo = QString::fromLocal8Bit(argv[4]);
    const QString usuario = QString::fromLocal8Bit(argv[5]);
    try {
        TDtmGnLibre* gn = vcl::CreateInstance<TDtmGnLibre>(nullptr);
        db::SDatabase& conexion = *gn->DBGnLibre;
        if (base.startsWith(QStringLiteral("sqlite:"))) {
            conexion.Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("SQLite"));
            conexion.Params().SetValues(QStringLiteral("DATABASE"), base.mid(7));
        } else {
            conexion.SetConnectionString(base);
            conexion.Params().SetValues(QStringLiteral("DriverID"), QStringLiteral("PG"));
        }
        gn->gSmCodigoEmpresa = static_cast<qint16>(empresa);
        gn->gInRmtLogP = 1;
        gn->gStCodProg = QStringLiteral("VNMZELBO");
        gn->InicBanderas(archivo, &conexion, usuario, rtl::Date());
        for (int i = 1; i <= cuantos; ++i)
            gn->GenerarBandera(QStringLiteral("%1-%2").arg(usuario).arg(i));
        gn->CerrarBanderas(0, 0);
        delete gn;
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(usuario), qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

// TDtmGnLibre: file-name sequences and files in use.

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/SuitePaths.h"
#include "rtl/SysUtils.h"

#include <chrono>
#include <random>

using namespace rtl;

bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName) const {
    const QString local = LocalFileName(pStFileName);
    return FileExists(local) && FileInUse(local, TFileAccess::ReadWrite);
}

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) const {
    const QString carpeta = ExtractFilePath(pStFileName);
    const QString nombre = ExtractFileName(pStFileName);
    const QString extension = ExtractFileExt(pStFileName);
    const QString raiz = nombre.left(nombre.size() - extension.size());
    auto candidato = [&](int numero) {
        return Format(QStringLiteral("%s%s_%s%s"),
                      {carpeta, raiz, Format(QStringLiteral("%.3d"), {numero}), extension});
    };
    // The folder is resolved once and, when a name is not found with the
    // caller's spelling, listed once for the whole search, not per candidate.
    TSuitePathResolver rutas;
    const bool deLaSuite = IsSuitePath(pStFileName);
    const QString carpetaLocal = deLaSuite ? rutas.Resolve(carpeta) : carpeta;
    auto local = [&](int numero) {
        // The same text as candidato() builds, for numbers from 1 on.
        const QString archivo =
            raiz + u'_' + QString::number(numero).rightJustified(3, u'0') + extension;
        if (!deLaSuite)
            return carpetaLocal + archivo;
        // A suite folder that would leave the root names no file at all.
        return carpetaLocal.isEmpty() ? QString() : rutas.ResolveEntry(carpetaLocal, archivo);
    };
    // The sequence number is 16-bit: past 32767 there is no name left.
    for (int numero = 1; numero <= 32767; ++numero) {
        const QString archivo = local(numero);
        if (!FileExists(archivo))
            return candidato(numero);
        if (pBoUseExist && !FileInUse(archivo, TFileAccess::ReadWrite))
            return candidato(numero);
    }
    throw Exception(
        Format(QStringLiteral("No queda un nombre de archivo libre para %s"), {pStFileName}));
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError) const {
    // Bounded: with every candidate taken and locked the search would never end.
    constexpr int maximoIntentos = 1000;
    std::mt19937 generador(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> azar(0, 99);
    for (int intento = 0; intento < maximoIntentos; ++intento) {
        pStArchivoError =
            pStFileName + FormatFloat(QStringLiteral("00#"), azar(generador)) + u'.' + pStFileExt;
        const QString local = LocalFileName(pStArchivoError);
        if (!FileExists(local) || !FileInUse(local, TFileAccess::Write))
            return;
    }
    throw Exception(Format(QStringLiteral("No se encontró un nombre de archivo libre para %s.%s "
                                          "después de %d intentos"),
                           {pStFileName, pStFileExt, maximoIntentos}));
}

// TDtmGnLibre: clean-up of the log and the process register through
// the application server.

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

using namespace rtl;

void TDtmGnLibre::ejecutarSQLRemoto(remote::TCustomRemoteServer* conexion, const QString& sentencia,
                                    const VariantList& valores, const QString& prefijo) {
    VariantList elementos{Variant(sentencia)};
    elementos << valores;
    Variant peticion = VarArrayOf(elementos);
    Variant respuesta;
    Variant mensaje = Variant(QString());
    const Variant resultado = conexion->AppServer().Call(QStringLiteral("EjecutarSQL"),
                                                         {&peticion, &respuesta, &mensaje});
    if (resultado.ToInteger() == 1)
        throw Exception(prefijo + VarToStr(mensaje));
}

void TDtmGnLibre::LimpiarLogErrores(remote::TCustomRemoteServer* pDcomCnction, qint16 pSmCodEmpr,
                                    int pInSessionID, const QString& pStCodUsua,
                                    const QString& pStCodProg) {
    const VariantList valores{Variant(pSmCodEmpr), Variant(pInSessionID),
                              Variant(UpperCase(Trim(pStCodUsua))),
                              Variant(UpperCase(Trim(pStCodProg)))};
    const QString clave = QStringLiteral(
        "  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
        "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
        "UPPER(RTRIM(:PST_COD_PROG))) ");
    ejecutarSQLRemoto(pDcomCnction, QStringLiteral(" DELETE FROM GN_DLOGE") + clave, valores,
                      QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    ejecutarSQLRemoto(pDcomCnction, QStringLiteral(" DELETE FROM GN_LOGPR") + clave, valores,
                      QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TDtmGnLibre::LimpiarRegistroProc(remote::TCustomRemoteServer* pDcomCnction, qint16 pSmCodEmpr,
                                      int pInSessionID, const QString& pStCodUsua,
                                      const QString& pStCodProg) {
    ejecutarSQLRemoto(
        pDcomCnction,
        QStringLiteral(" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        "
                       "(RMT_IPRO = :PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER "
                       "(:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) "),
        {Variant(pSmCodEmpr), Variant(pInSessionID), Variant(pStCodUsua), Variant(pStCodProg)},
        QStringLiteral("Error al Borrar el Registro del Proceso: "));
}

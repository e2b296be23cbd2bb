// TDtmGnLibre: the in-memory error list and its report.

#include "general/UGnLibre.h"
#include "general/UGnLibre_p.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

using namespace rtl;

void TDtmGnLibre::agregarALista(const QString& texto) {
    CdsRptErrores->Append();
    CdsRptErrores->FieldByName(QStringLiteral("TXT_ERRO"))
        ->SetAsString(texto.left(gnlibre::kLargoTexto));
    CdsRptErrores->Post();
}

void TDtmGnLibre::GrabarLogCli(const Variant& pVaCodigo, const QString& pStMenErro) {
    gBoIndErro = true;
    const QString mensaje = Trim(LimpiarMensajeError(pStMenErro));
    agregarALista(QStringLiteral("<b>") + codigoComoTexto(pVaCodigo) + QStringLiteral("</b>  ") +
                  mensaje);
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString& pStMenErro) {
    const QString mensaje = Trim(LimpiarMensajeError(pStMenErro));
    gBoIndErro = true;
    agregarALista(mensaje);
}

void TDtmGnLibre::CopiarErrores(const QString& pStErrores) {
    CdsRptErrorAux->SetXMLData(pStErrores);
    // Looked up before the first copy, so a packet without the column adds nothing.
    db::TField* texto = CdsRptErrorAux->FieldByName(QStringLiteral("TEX_EROR"));
    for (CdsRptErrorAux->First(); !CdsRptErrorAux->Eof(); CdsRptErrorAux->Next())
        agregarALista(texto->AsString());
}

void TDtmGnLibre::GenerarRptError(qint32 pInSessionID, remote::SClientDataSet* pQryGnEmpre,
                                  bool /*pBoCliente*/) {
    if (!pQryGnEmpre)
        throw Exception(QStringLiteral("GenerarRptError: no se indicó el conjunto de la empresa."));
    frxDtsGnEmpre->SetDataSet(pQryGnEmpre);
    QryGnDloge->SetRemoteServer(pQryGnEmpre->RemoteServer());
    QryGnDloge->Close();
    QryGnDloge->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(pInSessionID);
    QryGnDloge->Open();
    RptErrores->ShowReport();
}

void TDtmGnLibre::RptErroresGetValue(const QString& VarName, Variant& Value) {
    if (VarName == QLatin1String("gStCodUsua"))
        Value = gStCodUsua;
    else if (VarName == QLatin1String("gStNomProg"))
        Value = gStCodProg;
    else if (VarName == QLatin1String("gStTituloReporte"))
        Value =
            gStTituloRpt == QLatin1String(" ") ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (VarName == QLatin1String("gStRptDefinicion"))
        Value = gStRptDefinicion;
}

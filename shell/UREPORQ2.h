#pragma once
// TRptReporteMaestro: the master banded layout the module's layouts derive
// from. A form that is never shown; it carries the report component with the
// common page setup, its five bands, the company and spare queries, the
// printer set-up dialog and the three export filters.
//
// Its two handlers are empty hooks: a derived layout registers handlers of
// the same names, which then replace these in every binding, and calls them
// first as the inherited behaviour.

#include "reportengine/QRComponents.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

namespace remote {
class SClientDataSet;
}

class TRptReporteMaestro : public vcl::TForm {
    VCL_COMPONENT(TRptReporteMaestro, vcl::TForm)
public:
    using TQuickRep = report::qr::TQuickRep;
    using TCustomQuickRep = report::qr::TCustomQuickRep;
    using TQRBand = report::qr::TQRBand;
    using TQRCustomBand = report::qr::TQRCustomBand;
    using TQRLabel = report::qr::TQRLabel;
    using TQRDBText = report::qr::TQRDBText;
    using TQRSysData = report::qr::TQRSysData;
    using TQRShape = report::qr::TQRShape;
    using TQRDBImage = report::qr::TQRDBImage;

    explicit TRptReporteMaestro(vcl::TComponent* owner = nullptr);
    ~TRptReporteMaestro() override;

    TQuickRep* QCKReporte = nullptr;
    TQRBand* PageHeaderBand1 = nullptr;
    TQRDBImage* QRDBImgBMP_REPO = nullptr;
    TQRDBText* QRDBTxtNOM_EMPR = nullptr;
    TQRSysData* QRSysDatReportTitle = nullptr;
    TQRLabel* QRLblDescripcion = nullptr;
    TQRLabel* QRLblNIT = nullptr;
    TQRDBText* QRDBTxtNIT_EMPR = nullptr;
    TQRLabel* QRLblPagina = nullptr;
    TQRSysData* QRSysDatPagina = nullptr;
    TQRLabel* QRLblFecha = nullptr;
    TQRSysData* QRSysDatFecha = nullptr;
    TQRLabel* QRLblHora = nullptr;
    TQRSysData* QRSysDatHora = nullptr;
    TQRBand* ColumnHeaderBand1 = nullptr;
    TQRShape* QRShpLineaSuperior = nullptr;
    TQRShape* QRShpLineaInferior = nullptr;
    TQRLabel* QRLblACT_USUA = nullptr;
    TQRLabel* QRLblACT_HORA = nullptr;
    TQRLabel* QRLblACT_ESTA = nullptr;
    TQRBand* DetailBand1 = nullptr;
    TQRDBText* QRDBTxtACT_USUA = nullptr;
    TQRDBText* QRDBTxtACT_HORA = nullptr;
    TQRDBText* QRDBTxtACT_ESTA = nullptr;
    TQRBand* SmmBndResumen = nullptr;
    TQRLabel* QRLblRegistros = nullptr;
    TQRSysData* QRSysDatRegistros = nullptr;
    TQRBand* PageFooterBand1 = nullptr;
    TQRLabel* QRLblVordeN = nullptr;
    TQRLabel* QRLblNomProg = nullptr;
    TQRLabel* QRLblUsuario = nullptr;
    TQRLabel* QRLblNomUsua = nullptr;
    TQRLabel* QRLblFFecha = nullptr;
    TQRLabel* QRLblForFecha = nullptr;
    remote::SClientDataSet* QryEmpresa = nullptr;
    remote::SClientDataSet* QryTemp = nullptr;
    vcl::TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;
    report::qr::TQRTextFilter* QRTextFilter1 = nullptr;
    report::qr::TQRHTMLFilter* QRHTMLFilter1 = nullptr;
    report::qr::TQRCSVFilter* QRCSVFilter1 = nullptr;

    // Hooks: nothing to do in the master.
    void FormCreate(vcl::TObject* Sender);
    void QCKReporteBeforePrint(TCustomQuickRep* Sender, bool& PrintReport);
};

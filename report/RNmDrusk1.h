#pragma once
// TRptNmDrusk1: the banded layout per contribution concept, over QryRepor1
// of DtmNmZelbo. One line per concept code (its first row, that is the
// lowest beneficiary tax number) with the concept's sums from QryAporteBase;
// the detail rows never print. The summary shows both totals.

#include "RNmZelbo.h"

// Running totals of the printed concepts.
extern double gDoTotBase;
extern double gDoTotAporte;

class TRptNmDrusk1 : public TRptReporteMaestro {
    VCL_COMPONENT(TRptNmDrusk1, TRptReporteMaestro)
public:
    using TQRGroup = report::qr::TQRGroup;

    explicit TRptNmDrusk1(vcl::TComponent* owner = nullptr);
    ~TRptNmDrusk1() override;

    TQRLabel* QRLabel1 = nullptr;
    TQRLabel* QRLabel2 = nullptr;
    TQRLabel* QRLabel3 = nullptr;
    TQRLabel* QRLabel4 = nullptr;
    TQRLabel* QRLabel5 = nullptr;
    TQRLabel* QRLabel6 = nullptr;
    TQRGroup* QRGroup1 = nullptr;
    TQRDBText* QRDBText1 = nullptr;
    TQRDBText* QRDBText2 = nullptr;
    TQRDBText* QRDBText3 = nullptr;
    TQRLabel* QRLblBase = nullptr;
    TQRLabel* QRLblAporte = nullptr;
    TQRLabel* QRLabel7 = nullptr;
    TQRShape* QRShape1 = nullptr;
    TQRLabel* QRBLTotBase = nullptr;
    TQRLabel* QRLBlApor = nullptr;

    // Kept as the per-fund layout has them; only the report start sets them.
    long double gExBase = 0;
    long double gExAporte = 0;
    long double gExTotAporte = 0;
    long double gExGTotAporte = 0;

    void FormCreate(vcl::TObject* Sender);
    void QCKReporteBeforePrint(TCustomQuickRep* Sender, bool& PrintReport);
    void QRGroup1BeforePrint(TQRCustomBand* Sender, bool& PrintBand);
    void DetailBand1BeforePrint(TQRCustomBand* Sender, bool& PrintBand);
    void SmmBndResumenBeforePrint(TQRCustomBand* Sender, bool& PrintBand);
};

extern TRptNmDrusk1* RptNmDrusk1;

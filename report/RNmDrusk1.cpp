/*
 * Prints one line of sums per concept of QryRepor1 and both totals at the end. FormCreate ties the
 * layout to the query, the report start zeroes the totals, each group band runs QryAporteBase for
 * the concept of the current row and adds its sums to gDoTotBase and gDoTotAporte, and the summary
 * band writes those two out. DtmNmZelbo has to exist before the layout is created, and
 * SetRptParametros has to be called before it prints.
 */
#include "RNmDrusk1.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "db/Params.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"

TRptNmDrusk1* RptNmDrusk1 = nullptr;
double gDoTotBase = 0;
double gDoTotAporte = 0;

using namespace rptbanded;

TRptNmDrusk1::TRptNmDrusk1(vcl::TComponent* owner) : TRptReporteMaestro(owner) {}

TRptNmDrusk1::~TRptNmDrusk1() {
    // The global may point at another instance, so it is cleared only when it points at this one.
    if (RptNmDrusk1 == this)
        RptNmDrusk1 = nullptr;
}

void TRptNmDrusk1::FormCreate(vcl::TObject* Sender) {
    TRptReporteMaestro::FormCreate(Sender);
    QCKReporte->SetDataSet(&DataSetDelModulo(QStringLiteral("QryRepor1")));
}

void TRptNmDrusk1::QCKReporteBeforePrint(TCustomQuickRep* Sender, bool& PrintReport) {
    TRptReporteMaestro::QCKReporteBeforePrint(Sender, PrintReport);
    const TRptParametros& p = RptParametros();
    QRLblDescripcion->SetCaption(TextoDescripcion(p.FecInic(), p.FecFina()));
    gExBase = 0;
    gExAporte = 0;
    gExTotAporte = 0;
    gExGTotAporte = 0;
    // These globals outlive a print; without the reset, a second run of a report totalling 300
    // would show 600.
    gDoTotBase = 0;
    gDoTotAporte = 0;
}

void TRptNmDrusk1::QRGroup1BeforePrint(TQRCustomBand* /*Sender*/, bool& /*PrintBand*/) {
    const TRptParametros& p = RptParametros();
    db::TClientDataSet& repor1 = DataSetDelModulo(QStringLiteral("QryRepor1"));
    db::TClientDataSet& suma = DataSetDelModulo(QStringLiteral("QryAporteBase"));
    // Closed first so that Open runs with this concept's parameters instead of keeping the
    // previous concept's row.
    suma.Close();
    db::TParams& params = suma.Params();
    params.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(EmpresaActual());
    // Parsed again at each group from the form's texts, which must stay valid dates while the
    // report prints; StrToDate raises otherwise.
    params.ParamByName(QStringLiteral("P_FEC_INIC")).SetAsDate(rtl::StrToDate(p.TextoFecInic()));
    params.ParamByName(QStringLiteral("P_FEC_FINA")).SetAsDate(rtl::StrToDate(p.TextoFecFina()));
    params.ParamByName(QStringLiteral("P_COD_PROV"))
        .SetAsInteger(repor1.FieldByName(QStringLiteral("COD_PROV"))->AsInteger());
    params.ParamByName(QStringLiteral("P_TIP_LIQU")).SetAsString(p.TipPlan());
    params.ParamByName(QStringLiteral("P_RMT_PROP")).SetAsInteger(p.Secuencial());
    suma.Open();
    // A null sum (no liquidation rows) reads as zero.
    const double base = suma.FieldByName(QStringLiteral("BAS_LIQU"))->AsFloat();
    const double aporte = suma.FieldByName(QStringLiteral("VAL_LIQU"))->AsFloat();
    QRLblBase->SetCaption(FormatoMonto(base));
    QRLblAporte->SetCaption(FormatoMonto(aporte));
    // The raw sums are added, not the captions: two concepts of 10.004 each show 10.00, and their
    // total shows 20.01.
    gDoTotBase += base;
    gDoTotAporte += aporte;
}

void TRptNmDrusk1::DetailBand1BeforePrint(TQRCustomBand* /*Sender*/, bool& PrintBand) {
    // Only the output is suppressed; the rows are still walked, which is how the group meets the
    // next concept.
    PrintBand = false;
}

void TRptNmDrusk1::SmmBndResumenBeforePrint(TQRCustomBand* /*Sender*/, bool& /*PrintBand*/) {
    QRLBlApor->SetCaption(FormatoMonto(gDoTotAporte));
    QRBLTotBase->SetCaption(FormatoMonto(gDoTotBase));
}

namespace {

using T = TRptNmDrusk1;

void RegisterFields() {
    vcl::RegisterField<T>("QRLabel1", &T::QRLabel1);
    vcl::RegisterField<T>("QRLabel2", &T::QRLabel2);
    vcl::RegisterField<T>("QRLabel3", &T::QRLabel3);
    vcl::RegisterField<T>("QRLabel4", &T::QRLabel4);
    vcl::RegisterField<T>("QRLabel5", &T::QRLabel5);
    vcl::RegisterField<T>("QRLabel6", &T::QRLabel6);
    vcl::RegisterField<T>("QRGroup1", &T::QRGroup1);
    vcl::RegisterField<T>("QRDBText1", &T::QRDBText1);
    vcl::RegisterField<T>("QRDBText2", &T::QRDBText2);
    vcl::RegisterField<T>("QRDBText3", &T::QRDBText3);
    vcl::RegisterField<T>("QRLblBase", &T::QRLblBase);
    vcl::RegisterField<T>("QRLblAporte", &T::QRLblAporte);
    vcl::RegisterField<T>("QRLabel7", &T::QRLabel7);
    vcl::RegisterField<T>("QRShape1", &T::QRShape1);
    vcl::RegisterField<T>("QRBLTotBase", &T::QRBLTotBase);
    vcl::RegisterField<T>("QRLBlApor", &T::QRLBlApor);
}

// Runs during static initialisation, before any layout can be loaded by name. The strings must
// match the component and event names of the stored definition.
const bool registered = [] {
    vcl::RegisterClass<T>();
    vcl::RegisterDefinition<T>("RNmDrusk1");
    vcl::RegisterHandler<T>("FormCreate", &T::FormCreate);
    vcl::RegisterHandler<T>("QCKReporteBeforePrint", &T::QCKReporteBeforePrint);
    vcl::RegisterHandler<T>("QRGroup1BeforePrint", &T::QRGroup1BeforePrint);
    vcl::RegisterHandler<T>("DetailBand1BeforePrint", &T::DetailBand1BeforePrint);
    vcl::RegisterHandler<T>("SmmBndResumenBeforePrint", &T::SmmBndResumenBeforePrint);
    RegisterFields();
    return true;
}();

} // namespace

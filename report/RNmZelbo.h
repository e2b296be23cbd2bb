#pragma once
// TRptNmZelbo: the banded layout per family-compensation fund, over the
// entity selection QryNmEntid of DtmNmZelbo. Groups its rows by fund, shows
// each concept's base and contribution, the fund's employee count and total,
// and the grand total.
//
// The layouts read the parameter form's values and the report run's dates
// through TRptParametros, so they stand on their own until the module wires
// in its form (SetRptParametros), and tests can give their own values.

#include "UREPORQ2.h"

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/Variant.h"

namespace db {
class TClientDataSet;
}

// What the banded layouts read from the parameter form (FrmNmZelbo) and the
// report run; the current company is the application object's Tag.
class TRptParametros {
public:
    virtual ~TRptParametros() = default;
    virtual QString TextoFecInic() const = 0;   // EdtFecInic, as it stands
    virtual QString TextoFecFina() const = 0;   // EdtFecFina, as it stands
    virtual bool NroEmplPorCedula() const = 0;  // ChkNroEmpl ticked
    virtual QString TipPlan() const = 0;        // gStTipPlan
    virtual int Secuencial() const = 0;         // gInSecuencial
    virtual rtl::TDateTime FecInic() const = 0; // gDtFecInic, validated by the run
    virtual rtl::TDateTime FecFina() const = 0; // gDtFecFina
    // The positional re-query; by default DtmGnLibre's ReConsultar.
    virtual void ReConsultar(db::TClientDataSet& ds, const rtl::VariantList& valores);
};

// The values as the module's parameter form and its report run hold them.
// The form pointer and the two dates are read at every use, so the adapter
// can be set up before the form exists:
//     static TRptParametrosDeForma<TFrmNmZelbo> p(FrmNmZelbo, gDtFecInic, gDtFecFina);
//     SetRptParametros(&p);
template <class Form> class TRptParametrosDeForma : public TRptParametros {
public:
    TRptParametrosDeForma(Form* const& forma, const rtl::TDateTime& inicio,
                          const rtl::TDateTime& fin)
        : m_forma(forma), m_inicio(inicio), m_fin(fin) {}
    QString TextoFecInic() const override { return Forma().EdtFecInic->Text(); }
    QString TextoFecFina() const override { return Forma().EdtFecFina->Text(); }
    bool NroEmplPorCedula() const override { return Forma().ChkNroEmpl->Checked(); }
    QString TipPlan() const override { return Forma().gStTipPlan; }
    int Secuencial() const override { return Forma().gInSecuencial; }
    rtl::TDateTime FecInic() const override { return m_inicio; }
    rtl::TDateTime FecFina() const override { return m_fin; }

private:
    const Form& Forma() const {
        if (!m_forma)
            throw rtl::Exception(
                QStringLiteral("La forma de parámetros del reporte no está creada"));
        return *m_forma;
    }
    Form* const& m_forma;
    const rtl::TDateTime& m_inicio;
    const rtl::TDateTime& m_fin;
};

// The values in force; nullptr clears them. Not owned.
void SetRptParametros(TRptParametros* parametros);
// Raises rtl::Exception when nothing was set.
TRptParametros& RptParametros();

// Shared by both layouts.
namespace rptbanded {
// "###,###,###.00": grouped digits, two decimals, ".00" for zero.
QString FormatoMonto(long double valor);
// A whole number, a half to the even neighbour (2.5 → 2, 3.5 → 4).
long double RedondearPar(long double valor);
// "Reporte Parafiscales X Caja de Compensación De <inicio> al <fin>".
QString TextoDescripcion(rtl::TDateTime inicio, rtl::TDateTime fin);
// A dataset of the report data module DtmNmZelbo, by name.
db::TClientDataSet& DataSetDelModulo(const QString& name);
int EmpresaActual();
} // namespace rptbanded

class TRptNmZelbo : public TRptReporteMaestro {
    VCL_COMPONENT(TRptNmZelbo, TRptReporteMaestro)
public:
    using TQRGroup = report::qr::TQRGroup;

    explicit TRptNmZelbo(vcl::TComponent* owner = nullptr);
    ~TRptNmZelbo() override;

    TQRLabel* QRLabel1 = nullptr;
    TQRLabel* QRLabel2 = nullptr;
    TQRLabel* QRLabel3 = nullptr;
    TQRLabel* QRLabel4 = nullptr;
    TQRGroup* QRGroup1 = nullptr;
    TQRLabel* QRLabel6 = nullptr;
    TQRDBText* QRDBText3 = nullptr;
    TQRDBText* QRDBText5 = nullptr;
    TQRLabel* QRLabel7 = nullptr;
    TQRDBText* QRDBText6 = nullptr;
    TQRLabel* QRLabel8 = nullptr;
    TQRLabel* QRLCanEmpl = nullptr;
    TQRDBText* QRDBText1 = nullptr;
    TQRDBText* QRDBText7 = nullptr;
    TQRLabel* QRLBase = nullptr;
    TQRDBText* QRDBText8 = nullptr;
    TQRLabel* QRLblAporte = nullptr;
    TQRBand* QRBPieEntidad = nullptr;
    TQRLabel* QRLabel9 = nullptr;
    TQRLabel* QRLTotAporte = nullptr;
    TQRLabel* QRLabel5 = nullptr;
    TQRLabel* QRLGTotAporte = nullptr;

    long double gExBase = 0;
    long double gExAporte = 0;
    long double gExTotAporte = 0;
    long double gExGTotAporte = 0;

    void QCKReporteBeforePrint(TCustomQuickRep* Sender, bool& PrintReport);
    void QRGroup1BeforePrint(TQRCustomBand* Sender, bool& PrintBand);
    void DetailBand1BeforePrint(TQRCustomBand* Sender, bool& PrintBand);
    void QRBPieEntidadBeforePrint(TQRCustomBand* Sender, bool& PrintBand);
    void SmmBndResumenBeforePrint(TQRCustomBand* Sender, bool& PrintBand);
};

extern TRptNmZelbo* RptNmZelbo;

// The report run copies the default printer's orientation into the per-fund
// layout's page; portrait when there is no printer.
void AjustarOrientacionRptNmZelbo(TRptNmZelbo& rpt);

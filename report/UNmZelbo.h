#pragma once
// TFrmNmZelbo: the parameter form of the contributions-by-fund report, the
// window the host embeds. The report data module and the layouts read its
// public controls and values through FrmNmZelbo.

#include "UPARAREP.h"
#include "suite/VnFecha.h"

#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

#include <QString>
#include <memory>

struct IParametrosReporte;

class TFrmNmZelbo : public TfrmFormaReporte {
    VCL_COMPONENT(TFrmNmZelbo, TfrmFormaReporte)
public:
    explicit TFrmNmZelbo(vcl::TComponent* owner = nullptr);
    ~TFrmNmZelbo() override;

    vcl::TPanel* Panel1 = nullptr;
    vcl::TLabel* LblFecInic = nullptr;
    vcl::TEdit* EdtFecInic = nullptr;
    suite::TVnFecha* VnFecInic = nullptr;
    vcl::TLabel* LblFecFina = nullptr;
    vcl::TEdit* EdtFecFina = nullptr;
    suite::TVnFecha* VnFecFina = nullptr;
    vcl::TRadioGroup* RdGReport = nullptr;
    vcl::TLabel* Label2 = nullptr;
    vcl::TCheckBox* ChkNroEmpl = nullptr;
    vcl::TRadioGroup* RgpTipPlan = nullptr;
    vcl::TLabel* Label3 = nullptr;
    vcl::TEdit* EdtSecuencial = nullptr;
    vcl::TLabel* LblCantidadRegistros = nullptr;

    // Plan-type letter ("N", "C", "D", "A") and sequence number of the last run.
    QString gStTipPlan;
    int gInSecuencial = 0;

    // The user code of the session start (gStCodUsuario).
    QString CodiUsua() const;

    void FormCreate(vcl::TObject* Sender);
    void cmbEmpresaChange(vcl::TObject* Sender);
    void BtnReporteClick(vcl::TObject* Sender);
    void VnFecInicClick(vcl::TObject* Sender);
    void VnFecFinaClick(vcl::TObject* Sender);
    void RgpTipPlanClick(vcl::TObject* Sender);

    static void RegisterClassInfo();

private:
    void ValidarFechas();
    void MostrarReporte();
    QString FechaElegida(suite::TVnFecha* selector) const;
    remote::SClientDataSet* Seleccion() const;

    // The data module's view of this form.
    std::unique_ptr<IParametrosReporte> m_parametros;
};

extern TFrmNmZelbo* FrmNmZelbo;

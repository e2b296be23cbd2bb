// The module's instances: the utility and report data modules, the parameter
// form and the two banded layouts, created at load and freed at unload.

#include "CNmZelbo.h"

#include "DNmZelbo.h"
#include "RNmDrusk1.h"
#include "RNmZelbo.h"
#include "UNmZelbo.h"
#include "general/UGnLibre.h"

namespace {

template <class T> void Liberar(T*& instancia) {
    vcl::FreeAndNil(instancia);
}

} // namespace

void CrearFormas() {
    vcl::TApplication& app = vcl::Application();
    app.CreateForm(DtmGnLibre);
    app.CreateForm(DtmNmZelbo);
    app.CreateForm(FrmNmZelbo);
    app.CreateForm(RptNmZelbo);
    app.CreateForm(RptNmDrusk1);
    // The banded layouts read the form's dates, plan type, sequence and count
    // box, and the run's validated dates.
    static TRptParametrosDeForma<TFrmNmZelbo> parametros(FrmNmZelbo, gDtFecInic, gDtFecFina);
    SetRptParametros(&parametros);
    gFrmReporte = FrmNmZelbo;
}

void LiberarFormas() {
    Protegido([] { Liberar(RptNmDrusk1); });
    Protegido([] { Liberar(RptNmZelbo); });
    // The layouts are gone: nothing may read the form's values through them.
    SetRptParametros(nullptr);
    if (FrmNmZelbo) {
        Protegido([] { FrmNmZelbo->Close(); });
        gFrmReporte = nullptr;
        Protegido([] { Liberar(FrmNmZelbo); });
    }
    Protegido([] { Liberar(DtmNmZelbo); });
    Protegido([] { Liberar(DtmGnLibre); });
}

/*
 * Ties the master layout to the component framework, with almost no behaviour of its own. While
 * static objects are initialized, one initializer registers the class, its definition under the
 * name UREPORQ2, the two handlers and then the component fields. After that the framework can work
 * with handlers and components by their text names, and both handlers do nothing until a derived
 * layout supplies its own.
 */
#include "UREPORQ2.h"

#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "vcl/Classes.h"

// Only passes the owner on; the component pointers keep the null set by their member initializers,
// so they must not be used straight after this constructor body.
TRptReporteMaestro::TRptReporteMaestro(vcl::TComponent* owner) : vcl::TForm(owner) {}

// The component members are raw pointers, and nothing is deleted through them here.
TRptReporteMaestro::~TRptReporteMaestro() = default;

void TRptReporteMaestro::FormCreate(vcl::TObject* /*Sender*/) {}

// PrintReport is left untouched, so the value the caller passed in stands.
void TRptReporteMaestro::QCKReporteBeforePrint(TCustomQuickRep* /*Sender*/, bool& /*PrintReport*/) {
}

namespace {

using T = TRptReporteMaestro;

// Each entry pairs a text name with a pointer to member. The compiler checks the member but not
// the string, so renaming a component means changing both by hand.
void RegisterFields() {
    vcl::RegisterField<T>("QCKReporte", &T::QCKReporte);
    vcl::RegisterField<T>("PageHeaderBand1", &T::PageHeaderBand1);
    vcl::RegisterField<T>("QRDBImgBMP_REPO", &T::QRDBImgBMP_REPO);
    vcl::RegisterField<T>("QRDBTxtNOM_EMPR", &T::QRDBTxtNOM_EMPR);
    vcl::RegisterField<T>("QRSysDatReportTitle", &T::QRSysDatReportTitle);
    vcl::RegisterField<T>("QRLblDescripcion", &T::QRLblDescripcion);
    vcl::RegisterField<T>("QRLblNIT", &T::QRLblNIT);
    vcl::RegisterField<T>("QRDBTxtNIT_EMPR", &T::QRDBTxtNIT_EMPR);
    vcl::RegisterField<T>("QRLblPagina", &T::QRLblPagina);
    vcl::RegisterField<T>("QRSysDatPagina", &T::QRSysDatPagina);
    vcl::RegisterField<T>("QRLblFecha", &T::QRLblFecha);
    vcl::RegisterField<T>("QRSysDatFecha", &T::QRSysDatFecha);
    vcl::RegisterField<T>("QRLblHora", &T::QRLblHora);
    vcl::RegisterField<T>("QRSysDatHora", &T::QRSysDatHora);
    vcl::RegisterField<T>("ColumnHeaderBand1", &T::ColumnHeaderBand1);
    vcl::RegisterField<T>("QRShpLineaSuperior", &T::QRShpLineaSuperior);
    vcl::RegisterField<T>("QRShpLineaInferior", &T::QRShpLineaInferior);
    vcl::RegisterField<T>("QRLblACT_USUA", &T::QRLblACT_USUA);
    vcl::RegisterField<T>("QRLblACT_HORA", &T::QRLblACT_HORA);
    vcl::RegisterField<T>("QRLblACT_ESTA", &T::QRLblACT_ESTA);
    vcl::RegisterField<T>("DetailBand1", &T::DetailBand1);
    vcl::RegisterField<T>("QRDBTxtACT_USUA", &T::QRDBTxtACT_USUA);
    vcl::RegisterField<T>("QRDBTxtACT_HORA", &T::QRDBTxtACT_HORA);
    vcl::RegisterField<T>("QRDBTxtACT_ESTA", &T::QRDBTxtACT_ESTA);
    vcl::RegisterField<T>("SmmBndResumen", &T::SmmBndResumen);
    vcl::RegisterField<T>("QRLblRegistros", &T::QRLblRegistros);
    vcl::RegisterField<T>("QRSysDatRegistros", &T::QRSysDatRegistros);
    vcl::RegisterField<T>("PageFooterBand1", &T::PageFooterBand1);
    vcl::RegisterField<T>("QRLblVordeN", &T::QRLblVordeN);
    vcl::RegisterField<T>("QRLblNomProg", &T::QRLblNomProg);
    vcl::RegisterField<T>("QRLblUsuario", &T::QRLblUsuario);
    vcl::RegisterField<T>("QRLblNomUsua", &T::QRLblNomUsua);
    vcl::RegisterField<T>("QRLblFFecha", &T::QRLblFFecha);
    vcl::RegisterField<T>("QRLblForFecha", &T::QRLblForFecha);
    // The header only forward-declares the dataset type of this and the next field; the include
    // above supplies its full definition.
    vcl::RegisterField<T>("QryEmpresa", &T::QryEmpresa);
    vcl::RegisterField<T>("QryTemp", &T::QryTemp);
    vcl::RegisterField<T>("PrinterSetupDialog1", &T::PrinterSetupDialog1);
    vcl::RegisterField<T>("QRTextFilter1", &T::QRTextFilter1);
    vcl::RegisterField<T>("QRHTMLFilter1", &T::QRHTMLFilter1);
    vcl::RegisterField<T>("QRCSVFilter1", &T::QRCSVFilter1);
}

// The constant exists for its initializer: the lambda runs once during static initialization, and
// the value true is not read in this unit. Order relative to initializers in other source files is
// not guaranteed by the language.
const bool registered = [] {
    vcl::RegisterClass<T>();
    vcl::RegisterDefinition<T>("UREPORQ2");
    vcl::RegisterHandler<T>("FormCreate", &T::FormCreate);
    vcl::RegisterHandler<T>("QCKReporteBeforePrint", &T::QCKReporteBeforePrint);
    RegisterFields();
    return true;
}();

} // namespace

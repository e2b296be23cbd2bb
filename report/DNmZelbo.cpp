/*
 * Data module behind two reports. At load it registers its class, handlers and components by name
 * with the vcl layer; from then on the events of QryNmEntid drive it. Opening or closing that
 * query updates the record count on the parameter form, and a move to another row runs the
 * dependent queries again and keeps a record count as text. The GetValue handlers answer report
 * variables from the global texts and the form, so the row has to be current before its values are
 * asked for.
 */
#include "report/DNmZelbo.h"

#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"
#include "vcl/Loader.h"

using namespace rtl;

TDateTime gDtFecInic = 0;
TDateTime gDtFecFina = 0;
// Written at each row move and read by frxRNmZelboGetValue; it holds text already formatted for
// the report.
QString gStCanEmpl;
QString gStRangFec;
TDtmNmZelbo* DtmNmZelbo = nullptr;
// May be null. Captions and the user code do without the form, but the per-row queries cannot and
// raise an exception.
IParametrosReporte* gParametrosReporte = nullptr;

namespace {

const QString kProgramName = QStringLiteral("VNmZelbo");
const QString kCountMask = QStringLiteral("0.####");

// Takes a pointer to member, so registration needs no instance of the module.
template <class C> void Field(const char* name, C* TDtmNmZelbo::*member) {
    vcl::RegisterField<TDtmNmZelbo>(QLatin1String(name), member);
}

// Each string repeats its member's name. The compiler checks the member but not the string, so a
// renamed or added component needs care on both sides.
void RegisterFields() {
    Field("QryNmEntid", &TDtmNmZelbo::QryNmEntid);
    Field("QryNmEntidCOD_EMPR", &TDtmNmZelbo::QryNmEntidCOD_EMPR);
    Field("QryNmEntidCOD_ENTI", &TDtmNmZelbo::QryNmEntidCOD_ENTI);
    Field("QryNmEntidNOM_ENTI", &TDtmNmZelbo::QryNmEntidNOM_ENTI);
    Field("QryNmEntidNIT_ENTI", &TDtmNmZelbo::QryNmEntidNIT_ENTI);
    Field("QryNmEntidCOD_PROV", &TDtmNmZelbo::QryNmEntidCOD_PROV);
    Field("QryNmEntidNOM_PROV", &TDtmNmZelbo::QryNmEntidNOM_PROV);
    Field("QryNmEntidPOR_PROV", &TDtmNmZelbo::QryNmEntidPOR_PROV);
    Field("QryNmEntidACT_USUA", &TDtmNmZelbo::QryNmEntidACT_USUA);
    Field("QryNmEntidACT_HORA", &TDtmNmZelbo::QryNmEntidACT_HORA);
    Field("QryNmEntidACT_ESTA", &TDtmNmZelbo::QryNmEntidACT_ESTA);
    Field("QryNmPropa", &TDtmNmZelbo::QryNmPropa);
    Field("QryNmPropaBASE", &TDtmNmZelbo::QryNmPropaBASE);
    Field("QryNmPropaAPORTE", &TDtmNmZelbo::QryNmPropaAPORTE);
    Field("QryCantEmple", &TDtmNmZelbo::QryCantEmple);
    Field("QryNroEmple", &TDtmNmZelbo::QryNroEmple);
    Field("QryRepor1", &TDtmNmZelbo::QryRepor1);
    Field("QryRepor1COD_PROV", &TDtmNmZelbo::QryRepor1COD_PROV);
    Field("QryRepor1NOM_PROV", &TDtmNmZelbo::QryRepor1NOM_PROV);
    Field("QryRepor1NIT_BENE", &TDtmNmZelbo::QryRepor1NIT_BENE);
    Field("QryRepor1BAS_LIQU", &TDtmNmZelbo::QryRepor1BAS_LIQU);
    Field("QryRepor1VAL_LIQU", &TDtmNmZelbo::QryRepor1VAL_LIQU);
    Field("QryRepor1POR_PROV", &TDtmNmZelbo::QryRepor1POR_PROV);
    Field("QryAporteBase", &TDtmNmZelbo::QryAporteBase);
    Field("QryAporteBaseBAS_LIQU", &TDtmNmZelbo::QryAporteBaseBAS_LIQU);
    Field("QryAporteBaseVAL_LIQU", &TDtmNmZelbo::QryAporteBaseVAL_LIQU);
    Field("QryGnEmpre", &TDtmNmZelbo::QryGnEmpre);
    Field("QryGnEmpreCOD_EMPR", &TDtmNmZelbo::QryGnEmpreCOD_EMPR);
    Field("QryGnEmpreINI_EMPR", &TDtmNmZelbo::QryGnEmpreINI_EMPR);
    Field("QryGnEmpreNOM_EMPR", &TDtmNmZelbo::QryGnEmpreNOM_EMPR);
    Field("QryGnEmpreBMP_REPO", &TDtmNmZelbo::QryGnEmpreBMP_REPO);
    Field("QryGnEmpreNIT_EMPR", &TDtmNmZelbo::QryGnEmpreNIT_EMPR);
    Field("QryGnEmprePAI_EMPR", &TDtmNmZelbo::QryGnEmprePAI_EMPR);
    Field("frxRNmZelbo", &TDtmNmZelbo::frxRNmZelbo);
    Field("frxRNmZelbo1", &TDtmNmZelbo::frxRNmZelbo1);
    Field("frxDBQryGnEmpre", &TDtmNmZelbo::frxDBQryGnEmpre);
    Field("frxDBQryNmEntid", &TDtmNmZelbo::frxDBQryNmEntid);
    Field("frxDBQryNmPropa", &TDtmNmZelbo::frxDBQryNmPropa);
    Field("frxDBQryRepor1", &TDtmNmZelbo::frxDBQryRepor1);
    Field("frxDBQryAporteBase", &TDtmNmZelbo::frxDBQryAporteBase);
    Field("frxPDFExport1", &TDtmNmZelbo::frxPDFExport1);
    Field("frxDesigner1", &TDtmNmZelbo::frxDesigner1);
}

// The constant exists for its initializer, which runs once when static objects are set up, before
// any code asks for this module.
const bool registered = [] {
    vcl::RegisterClass<TDtmNmZelbo>();
    vcl::RegisterHandler<TDtmNmZelbo>("QryNmEntidAfterOpen", &TDtmNmZelbo::QryNmEntidAfterOpen);
    vcl::RegisterHandler<TDtmNmZelbo>("QryNmEntidAfterClose", &TDtmNmZelbo::QryNmEntidAfterClose);
    vcl::RegisterHandler<TDtmNmZelbo>("QryNmEntidAfterScroll", &TDtmNmZelbo::QryNmEntidAfterScroll);
    vcl::RegisterHandler<TDtmNmZelbo>("frxRNmZelboGetValue", &TDtmNmZelbo::frxRNmZelboGetValue);
    vcl::RegisterHandler<TDtmNmZelbo>("frxRNmZelbo1GetValue", &TDtmNmZelbo::frxRNmZelbo1GetValue);
    RegisterFields();
    vcl::RegisterDefinition<TDtmNmZelbo>(QStringLiteral("DNmZelbo"));
    return true;
}();

// The per-row step needs the parameter form and the utility module; without
// them (a move made before the form exists) it says so instead of failing later.
IParametrosReporte& Parametros() {
    if (!gParametrosReporte)
        throw Exception(
            QStringLiteral("El formulario de parámetros del reporte no está disponible."));
    return *gParametrosReporte;
}

TDtmGnLibre& Libre() {
    if (!DtmGnLibre)
        throw Exception(QStringLiteral("El módulo de utilidades generales no está disponible."));
    return *DtmGnLibre;
}

// The mask asks for at least one digit before the point and for decimals only where there are
// some, so no records are shown as 0 and not as a blank.
QString Cantidad(int registros) {
    return FormatFloat(kCountMask, static_cast<double>(registros));
}

} // namespace

TDtmNmZelbo::TDtmNmZelbo(vcl::TComponent* owner) : vcl::TDataModule(owner) {}

// Freed at unload (FreeAndNil clears the instance pointer first): the run's
// texts go with the one instance.
TDtmNmZelbo::~TDtmNmZelbo() {
    // Another instance is the current one, so its pointer and texts must survive this destructor.
    // A null pointer means FreeAndNil has already cleared it, and the cleanup goes ahead.
    if (DtmNmZelbo && DtmNmZelbo != this)
        return;
    DtmNmZelbo = nullptr;
    gStCanEmpl.clear();
    gStRangFec.clear();
}

// ---- selection caption -------------------------------------------------------

void TDtmNmZelbo::MostrarCantidadRegistros(int registros) {
    // Nothing to update without a form; unlike Parametros(), this raises nothing, so the query can
    // be opened and closed before the form exists.
    if (!gParametrosReporte)
        return;
    gParametrosReporte->MostrarCantidadRegistros(
        QStringLiteral("Selección de Registros (%1 Reg.)").arg(registros));
}

void TDtmNmZelbo::QryNmEntidAfterOpen(db::TDataSet* DataSet) {
    MostrarCantidadRegistros(DataSet ? DataSet->RecordCount() : 0);
}

void TDtmNmZelbo::QryNmEntidAfterClose(db::TDataSet*) {
    // The count is given as 0 outright, since a closed query has no records to ask about.
    MostrarCantidadRegistros(0);
}

// ---- per-row values ----------------------------------------------------------

void TDtmNmZelbo::QryNmEntidAfterScroll(db::TDataSet*) {
    // Reset before anything that can raise, so a failed move, or a query without rows, never
    // leaves the previous row's count for the report.
    gStCanEmpl = Cantidad(0);
    IParametrosReporte& form = Parametros();
    TDtmGnLibre& libre = Libre();
    // The company code travels in the application's Tag and is the first parameter of all three
    // queries below.
    const Variant empresa(static_cast<int>(vcl::Application().Tag));
    const Variant nit(QryNmEntidNIT_ENTI->AsFloat());
    const Variant aporte(QryNmEntidCOD_PROV->AsInteger());
    // The dates are read from the edits at every move: the grid moves the
    // cursor between runs, after the user may have changed them.
    const auto fecha = [](const QString& texto) { return Variant::FromDate(StrToDateTime(texto)); };

    // The form's check mark chooses the query that counts: QryNroEmple ignores the row's COD_PROV,
    // while QryCantEmple is limited to it. The values go in by position, so their order must match
    // the parameters of each query.
    if (form.NroEmplMarcado()) {
        libre.ReConsultar(*QryNroEmple,
                          {empresa, nit, fecha(form.TextoFecInic()), fecha(form.TextoFecFina())});
        // The count is the number of rows returned, not a value read from them: 12 rows give the
        // text for 12.
        if (!QryNroEmple->IsEmpty())
            gStCanEmpl = Cantidad(QryNroEmple->RecordCount());
    } else {
        libre.ReConsultar(*QryCantEmple, {empresa, aporte, nit, fecha(form.TextoFecInic()),
                                          fecha(form.TextoFecFina())});
        if (!QryCantEmple->IsEmpty())
            gStCanEmpl = Cantidad(QryCantEmple->RecordCount());
    }
    // Runs whichever way the count was made, with the plan type and sequence number from the form
    // added after the five common values.
    libre.ReConsultar(*QryNmPropa,
                      {empresa, aporte, nit, fecha(form.TextoFecInic()), fecha(form.TextoFecFina()),
                       Variant(form.TipPlan()), Variant(form.Secuencial())});
}

// ---- report variables --------------------------------------------------------

bool TDtmNmZelbo::ValorComun(const QString& VarName, Variant& Value) const {
    // Variables known to both reports. The result tells the caller whether the name was handled,
    // so a report's own names are tried only after a false.
    if (VarName == u"gStCodUsua") {
        // Without a form the user code becomes an empty text and still counts as handled.
        Value = Variant(gParametrosReporte ? gParametrosReporte->CodiUsua() : QString());
        return true;
    }
    if (VarName == u"gStNomProg") {
        Value = Variant(kProgramName);
        return true;
    }
    return false;
}

void TDtmNmZelbo::frxRNmZelboGetValue(const QString& VarName, Variant& Value) {
    if (ValorComun(VarName, Value))
        return;
    // An unknown name leaves Value as the report passed it in.
    if (VarName == u"gStCanEmpl")
        Value = Variant(gStCanEmpl);
    else if (VarName == u"gStRangFec")
        Value = Variant(gStRangFec);
}

void TDtmNmZelbo::frxRNmZelbo1GetValue(const QString& VarName, Variant& Value) {
    if (ValorComun(VarName, Value))
        return;
    // This report has no gStCanEmpl; a request for it leaves Value unchanged.
    if (VarName == u"gStRangFec")
        Value = Variant(gStRangFec);
}

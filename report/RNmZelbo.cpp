/*
 * Prints the per-fund layout and supplies the helpers that the per-concept layout shares: access
 * to the run's parameters, amount formatting, rounding and dataset lookup. The group band
 * re-queries the employee count, each detail band re-queries one concept's base and contribution,
 * and the amounts then move upwards: gExAporte into gExTotAporte, and at the fund's footer into
 * gExGTotAporte for the summary. Each level is zeroed once it has been passed on, so the bands
 * depend on firing in that order. SetRptParametros must be called before anything prints.
 */
#include "RNmZelbo.h"

#include "general/UGnLibre.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

TRptNmZelbo* RptNmZelbo = nullptr;

namespace {
TRptParametros* gParametros = nullptr;
} // namespace

// Re-runs a query with values matched by position, so the callers' lists must follow the parameter
// order of each query. Raises when DtmGnLibre has not been created.
void TRptParametros::ReConsultar(db::TClientDataSet& ds, const rtl::VariantList& valores) {
    if (!DtmGnLibre)
        throw rtl::Exception(QStringLiteral("El módulo general DtmGnLibre no está creado"));
    // Overloads are chosen by static type, and ds is declared as the base class; without the cast
    // a remote dataset would go to the plain overload.
    if (auto* remoto = dynamic_cast<remote::SClientDataSet*>(&ds))
        DtmGnLibre->ReConsultar(*remoto, valores);
    else
        DtmGnLibre->ReConsultar(ds, valores);
}

void SetRptParametros(TRptParametros* parametros) {
    gParametros = parametros;
}

TRptParametros& RptParametros() {
    if (!gParametros)
        throw rtl::Exception(
            QStringLiteral("No se han asignado los parámetros del reporte a los informes"));
    return *gParametros;
}

namespace rptbanded {

// Amounts are accumulated in long double and narrowed to double only here, for display.
QString FormatoMonto(long double valor) {
    return rtl::FormatFloat(QStringLiteral("###,###,###.00"), static_cast<double>(valor));
}

long double RedondearPar(long double valor) {
    const long double entero = std::floor(valor);
    const long double fraccion = valor - entero;
    if (fraccion > 0.5L)
        return entero + 1;
    if (fraccion < 0.5L)
        return entero;
    // Compared with zero because fmod keeps the sign: an odd negative number gives -1, not 1.
    return std::fmod(entero, 2.0L) == 0 ? entero : entero + 1;
}

QString TextoDescripcion(rtl::TDateTime inicio, rtl::TDateTime fin) {
    return QStringLiteral("Reporte Parafiscales X Caja de Compensación De ") +
           rtl::DateTimeToStr(inicio) + QStringLiteral(" al ") + rtl::DateTimeToStr(fin);
}

// Finds the module by its global name, so this unit needs no header of it. A component that is
// absent and one that is not a client dataset both end as null in the cast and raise the same
// exception; the returned reference is therefore usable without a check.
db::TClientDataSet& DataSetDelModulo(const QString& name) {
    vcl::TComponent* modulo = vcl::FindGlobalInstance(QStringLiteral("DtmNmZelbo"));
    if (!modulo)
        throw rtl::Exception(QStringLiteral("El módulo de datos DtmNmZelbo no está creado"));
    auto* ds = dynamic_cast<db::TClientDataSet*>(modulo->FindComponent(name));
    if (!ds)
        throw rtl::Exception(
            QStringLiteral("El módulo de datos DtmNmZelbo no tiene la consulta %1").arg(name));
    return *ds;
}

int EmpresaActual() {
    return static_cast<int>(vcl::Application().Tag);
}

} // namespace rptbanded

using namespace rptbanded;

TRptNmZelbo::TRptNmZelbo(vcl::TComponent* owner) : TRptReporteMaestro(owner) {}

TRptNmZelbo::~TRptNmZelbo() {
    if (RptNmZelbo == this)
        RptNmZelbo = nullptr;
}

void TRptNmZelbo::QCKReporteBeforePrint(TCustomQuickRep* Sender, bool& PrintReport) {
    TRptReporteMaestro::QCKReporteBeforePrint(Sender, PrintReport);
    const TRptParametros& p = RptParametros();
    QRLblDescripcion->SetCaption(TextoDescripcion(p.FecInic(), p.FecFina()));
    // Clears whatever an interrupted earlier print left behind, since the footers zero the totals
    // only when they are reached.
    gExBase = 0;
    gExAporte = 0;
    gExTotAporte = 0;
    gExGTotAporte = 0;
}

// Shows the fund's employee count, which is the number of rows the count query returns and not a
// value read from a field.
void TRptNmZelbo::QRGroup1BeforePrint(TQRCustomBand* /*Sender*/, bool& /*PrintBand*/) {
    QRLCanEmpl->SetCaption(QString());
    TRptParametros& p = RptParametros();
    db::TClientDataSet& entid = DataSetDelModulo(QStringLiteral("QryNmEntid"));
    const rtl::Variant empresa(EmpresaActual());
    const rtl::Variant nit(entid.FieldByName(QStringLiteral("NIT_ENTI"))->AsFloat());
    const rtl::Variant inicio = rtl::Variant::FromDate(rtl::StrToDateTime(p.TextoFecInic()));
    const rtl::Variant fin = rtl::Variant::FromDate(rtl::StrToDateTime(p.TextoFecFina()));
    db::TClientDataSet* cuenta = nullptr;
    // The two queries take different lists: by employee there are four values, while the other
    // query has the concept as its second of five.
    if (p.NroEmplPorCedula()) {
        cuenta = &DataSetDelModulo(QStringLiteral("QryNroEmple"));
        p.ReConsultar(*cuenta, {empresa, nit, inicio, fin});
    } else {
        // The count of the fund's first concept only, as the report always showed.
        cuenta = &DataSetDelModulo(QStringLiteral("QryCantEmple"));
        const rtl::Variant concepto(entid.FieldByName(QStringLiteral("COD_PROV"))->AsInteger());
        p.ReConsultar(*cuenta, {empresa, concepto, nit, inicio, fin});
    }
    // With no rows the caption stays blank, as cleared above, rather than showing 0 or the
    // previous fund's count.
    if (!cuenta->IsEmpty())
        QRLCanEmpl->SetCaption(QString::number(cuenta->RecordCount()));
}

// Fetches the base and contribution of the concept and fund on QryNmEntid's current row, so that
// dataset must stay on the row being printed.
void TRptNmZelbo::DetailBand1BeforePrint(TQRCustomBand* /*Sender*/, bool& /*PrintBand*/) {
    QRLBase->SetCaption(QString());
    QRLblAporte->SetCaption(QString());
    TRptParametros& p = RptParametros();
    db::TClientDataSet& entid = DataSetDelModulo(QStringLiteral("QryNmEntid"));
    db::TClientDataSet& propa = DataSetDelModulo(QStringLiteral("QryNmPropa"));
    p.ReConsultar(propa, {rtl::Variant(EmpresaActual()),
                          rtl::Variant(entid.FieldByName(QStringLiteral("COD_PROV"))->AsInteger()),
                          rtl::Variant(entid.FieldByName(QStringLiteral("NIT_ENTI"))->AsFloat()),
                          rtl::Variant::FromDate(rtl::StrToDateTime(p.TextoFecInic())),
                          rtl::Variant::FromDate(rtl::StrToDateTime(p.TextoFecFina())),
                          rtl::Variant(p.TipPlan()), rtl::Variant(p.Secuencial())});
    const db::TField* base = propa.FieldByName(QStringLiteral("BASE"));
    const db::TField* aporte = propa.FieldByName(QStringLiteral("APORTE"));
    // A null sum leaves the field at the zero set after the previous row, so the line shows .00
    // and adds nothing to the fund.
    if (!base->IsNull())
        gExBase = base->AsFloat();
    if (!aporte->IsNull())
        gExAporte = aporte->AsFloat();
    QRLBase->SetCaption(FormatoMonto(gExBase));
    QRLblAporte->SetCaption(FormatoMonto(gExAporte));
    gExTotAporte += gExAporte;
    // Needed for the null case: after a row of 500, a null row would otherwise print 500 again and
    // bring the fund total to 1000.
    gExAporte = 0;
    gExBase = 0;
}

// Rounds for display only. Funds of 100.5 and 200.5 print 100.00 and 200.00, yet the grand total
// receives 301 and prints 301.00.
void TRptNmZelbo::QRBPieEntidadBeforePrint(TQRCustomBand* /*Sender*/, bool& /*PrintBand*/) {
    QRLTotAporte->SetCaption(QString());
    QRLTotAporte->SetCaption(FormatoMonto(RedondearPar(gExTotAporte)));
    // The grand total adds the unrounded fund totals.
    gExGTotAporte += gExTotAporte;
    // The next fund starts from zero; without this its footer would include the funds before it.
    gExTotAporte = 0;
}

void TRptNmZelbo::SmmBndResumenBeforePrint(TQRCustomBand* /*Sender*/, bool& /*PrintBand*/) {
    QRLGTotAporte->SetCaption(QString());
    QRLGTotAporte->SetCaption(FormatoMonto(RedondearPar(gExGTotAporte)));
    gExGTotAporte = 0;
}

void AjustarOrientacionRptNmZelbo(TRptNmZelbo& rpt) {
    const QPrinterInfo predeterminada = QPrinterInfo::defaultPrinter();
    report::TPrinterOrientation orientacion = report::poPortrait;
    // A QPrinter is built only when a default printer exists; otherwise the portrait value set
    // above stands.
    if (!predeterminada.isNull()) {
        QPrinter impresora(predeterminada);
        if (impresora.pageLayout().orientation() == QPageLayout::Landscape)
            orientacion = report::poLandscape;
    }
    // Takes effect through the page settings, so it has to be called before the layout is printed.
    rpt.QCKReporte->Page.Orientation = orientacion;
}

namespace {

using T = TRptNmZelbo;

void RegisterFields() {
    vcl::RegisterField<T>("QRLabel1", &T::QRLabel1);
    vcl::RegisterField<T>("QRLabel2", &T::QRLabel2);
    vcl::RegisterField<T>("QRLabel3", &T::QRLabel3);
    vcl::RegisterField<T>("QRLabel4", &T::QRLabel4);
    vcl::RegisterField<T>("QRGroup1", &T::QRGroup1);
    vcl::RegisterField<T>("QRLabel6", &T::QRLabel6);
    vcl::RegisterField<T>("QRDBText3", &T::QRDBText3);
    vcl::RegisterField<T>("QRDBText5", &T::QRDBText5);
    vcl::RegisterField<T>("QRLabel7", &T::QRLabel7);
    vcl::RegisterField<T>("QRDBText6", &T::QRDBText6);
    vcl::RegisterField<T>("QRLabel8", &T::QRLabel8);
    vcl::RegisterField<T>("QRLCanEmpl", &T::QRLCanEmpl);
    vcl::RegisterField<T>("QRDBText1", &T::QRDBText1);
    vcl::RegisterField<T>("QRDBText7", &T::QRDBText7);
    vcl::RegisterField<T>("QRLBase", &T::QRLBase);
    vcl::RegisterField<T>("QRDBText8", &T::QRDBText8);
    vcl::RegisterField<T>("QRLblAporte", &T::QRLblAporte);
    vcl::RegisterField<T>("QRBPieEntidad", &T::QRBPieEntidad);
    vcl::RegisterField<T>("QRLabel9", &T::QRLabel9);
    vcl::RegisterField<T>("QRLTotAporte", &T::QRLTotAporte);
    vcl::RegisterField<T>("QRLabel5", &T::QRLabel5);
    vcl::RegisterField<T>("QRLGTotAporte", &T::QRLGTotAporte);
}

// Registers the class, its stored definition, handlers and fields at load. A handler or component
// renamed in the definition must be renamed here too, because they are paired by text.
const bool registered = [] {
    vcl::RegisterClass<T>();
    vcl::RegisterDefinition<T>("RNmZelbo");
    vcl::RegisterHandler<T>("QCKReporteBeforePrint", &T::QCKReporteBeforePrint);
    vcl::RegisterHandler<T>("QRGroup1BeforePrint", &T::QRGroup1BeforePrint);
    vcl::RegisterHandler<T>("DetailBand1BeforePrint", &T::DetailBand1BeforePrint);
    vcl::RegisterHandler<T>("QRBPieEntidadBeforePrint", &T::QRBPieEntidadBeforePrint);
    vcl::RegisterHandler<T>("SmmBndResumenBeforePrint", &T::SmmBndResumenBeforePrint);
    RegisterFields();
    return true;
}();

} // namespace

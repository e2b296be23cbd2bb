/*
 * Collects the parameters of the contributions report, checks them and runs the layout the user
 * picked. BtnReporteClick validates the two dates, reopens the entity selection ordered by entity
 * code and hands over to MostrarReporte, which fills the parameters of QryRepor1 and shows one of
 * two report-engine layouts. The run's dates and range text travel in module-level values of the
 * data module, so ValidarFechas has to run before MostrarReporte. In the other direction, the data
 * module reads this form through an adapter that is registered in gParametrosReporte while the
 * form exists. The class, its handlers and its controls are registered by name at load, so that
 * the stored definition can bind them.
 */
#include "UNmZelbo.h"

#include "general/UGnLibre.h"
#include "rtl/Colors.h"
#include "rtl/DateTime.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"

#include "DNmZelbo.h"
#include "RNmZelbo.h"

using namespace rtl;

// Points to the first form built while it was null; only that same form's destructor clears it.
TFrmNmZelbo* FrmNmZelbo = nullptr;

namespace {

// Both picker handlers compare against this exact spelling; with another one, the picker's
// "nothing chosen" text would be copied into the date edits.
const QString kSinFecha = QStringLiteral("Unknow");

// What the data module reads of this form, through the form's public members.
class ParametrosDeForma final : public IParametrosReporte {
public:
    // Only the reference is stored, because the form builds the adapter in its constructor, when
    // its control pointers are still null. Each getter reads the control at the moment of the
    // call, so the values are current and never cached.
    explicit ParametrosDeForma(TFrmNmZelbo& forma) : m_forma(forma) {}
    bool NroEmplMarcado() const override { return m_forma.ChkNroEmpl->Checked(); }
    QString TextoFecInic() const override { return m_forma.EdtFecInic->Text(); }
    QString TextoFecFina() const override { return m_forma.EdtFecFina->Text(); }
    QString TipPlan() const override { return m_forma.gStTipPlan; }
    int Secuencial() const override { return m_forma.gInSecuencial; }
    QString CodiUsua() const override { return m_forma.CodiUsua(); }
    void MostrarCantidadRegistros(const QString& caption) override {
        m_forma.LblCantidadRegistros->SetCaption(caption);
    }

private:
    TFrmNmZelbo& m_forma;
};

// The appended ordering belongs to one run only: the SQL lines are put back
// when the run ends, so the next press sees the selection as it was.
class LineasRestauradas {
public:
    // Copies the whole text up front. A null list is accepted and makes both the copy and the
    // later restore do nothing.
    explicit LineasRestauradas(TStringList* lineas)
        : m_lineas(lineas), m_copia(lineas ? lineas->Text() : QString()) {}
    ~LineasRestauradas() {
        if (m_lineas)
            m_lineas->SetText(m_copia);
    }
    // Not copyable: a second object would write the saved text back again at a moment of its own.
    LineasRestauradas(const LineasRestauradas&) = delete;
    LineasRestauradas& operator=(const LineasRestauradas&) = delete;

private:
    TStringList* m_lineas;
    QString m_copia;
};

} // namespace

// The inherited constructor has already run here, but no session work has: that waits for
// FormCreate. A form built while another exists leaves FrmNmZelbo on the earlier one and takes
// over gParametrosReporte.
TFrmNmZelbo::TFrmNmZelbo(vcl::TComponent* owner) : TfrmFormaReporte(owner) {
    if (!FrmNmZelbo)
        FrmNmZelbo = this;
    m_parametros = std::make_unique<ParametrosDeForma>(*this);
    gParametrosReporte = m_parametros.get();
}

// Each global is cleared only if it still refers to this form, so destroying one form does not
// unregister another. The body runs before m_parametros is destroyed, which means the data
// module's pointer is null before its target goes away.
TFrmNmZelbo::~TFrmNmZelbo() {
    if (gParametrosReporte == m_parametros.get())
        gParametrosReporte = nullptr;
    if (FrmNmZelbo == this)
        FrmNmZelbo = nullptr;
}

QString TFrmNmZelbo::CodiUsua() const {
    return gStCodUsuario;
}

// Null when the data source has no dataset or one of another class; BtnReporteClick then stops
// after checking the dates.
remote::SClientDataSet* TFrmNmZelbo::Seleccion() const {
    return dynamic_cast<remote::SClientDataSet*>(DtsFrm->DataSet());
}

// The inherited FormCreate runs the whole session start: it sends gStCodPrograma with the login,
// re-queries through DBQbe1 and opens the dataset behind DtsFrm. The program code and both dataset
// links must therefore be in place before that call.
void TFrmNmZelbo::FormCreate(vcl::TObject* Sender) {
    gStCodPrograma = QStringLiteral("VNmZelbo");
    if (DtmNmZelbo) {
        DtsFrm->SetDataSet(DtmNmZelbo->QryNmEntid);
        DBQbe1->SetDataset(DtmNmZelbo->QryNmEntid);
    }
    TfrmFormaReporte::FormCreate(Sender);
    // The date texts are made only after the inherited start, because a completed start installs
    // the server's short date format, and ValidarFechas later reads these same texts back under
    // that format.
    const TDateTime hoy = Date();
    if (DtmGnLibre) {
        EdtFecInic->SetText(DateToStr(DtmGnLibre->PrimerDiaDelMes(hoy)));
        EdtFecFina->SetText(DateToStr(DtmGnLibre->UltimoDiaDelMes(hoy)));
    }
    // Starting value for P_TIP_LIQU until the user clicks the plan group; RgpTipPlanClick replaces
    // it.
    gStTipPlan = QStringLiteral("N");
}

// The inherited handler must run first: it stores the chosen company in the application's Tag,
// which the query below reads. Without that order the report heading's company data would be those
// of the previous choice.
void TFrmNmZelbo::cmbEmpresaChange(vcl::TObject* Sender) {
    TfrmFormaReporte::cmbEmpresaChange(Sender);
    if (!DtmNmZelbo)
        return;
    remote::SClientDataSet* empresa = DtmNmZelbo->QryGnEmpre;
    empresa->Close();
    // The code is narrowed to 16 bits, as in the inherited handler, so company codes are expected
    // to stay at or below 32767.
    empresa->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .SetValue(Variant(static_cast<int>(static_cast<int16_t>(vcl::Application().Tag))));
    empresa->Open();
}

// Stops at the first text that is not a date. The module-level dates are assigned only after both
// texts have passed, so a refused entry leaves the dates of the previous run untouched.
void TFrmNmZelbo::ValidarFechas() {
    if (!DtmGnLibre || !DtmGnLibre->EsFecha(Variant(EdtFecInic->Text())))
        throw Exception(QStringLiteral("Fecha Inicial no tiene un formato válido de Fecha"));
    // DtmGnLibre needs no second null test: the check above has already thrown if it was null.
    if (!DtmGnLibre->EsFecha(Variant(EdtFecFina->Text())))
        throw Exception(QStringLiteral("Fecha Final no tiene un formato válido de Fecha"));
    gDtFecInic = StrToDateTime(EdtFecInic->Text());
    gDtFecFina = StrToDateTime(EdtFecFina->Text());
}

// The statement text is read first, before this run appends its own ordering, so the check below
// sees only what the selection brought with it.
void TFrmNmZelbo::BtnReporteClick(vcl::TObject* /*Sender*/) {
    remote::SClientDataSet* seleccion = Seleccion();
    const QString textoComando = seleccion ? seleccion->StatementText() : QString();
    ValidarFechas();
    if (RptNmZelbo)
        AjustarOrientacionRptNmZelbo(*RptNmZelbo);
    if (!seleccion)
        return;
    seleccion->Close();
    // The selection button's order travels beside the statement, not in its
    // text; it would undo the grouping by entity, so it is refused alike.
    if (UpperCase(textoComando).contains(QStringLiteral("ORDER BY ")) ||
        !seleccion->Order().isEmpty())
        throw Exception(QStringLiteral("No es  Necesario Ordenar la Selección."));
    // Declared after the ordering check, so a refused run has changed no line. From here on the
    // lines are put back on every way out, including the exceptions below; otherwise a second
    // press would find "order by" in the text and be refused.
    LineasRestauradas restaurar(&seleccion->SQL());
    seleccion->SQL().Add(QStringLiteral("order by cod_enti"));
    seleccion->Open();
    // An empty text is refused with its own message; any other text that is not a whole number
    // makes StrToInt raise. Both happen before the layout is shown.
    if (EdtSecuencial->Text().isEmpty())
        throw Exception(QStringLiteral("Por favor asigne el porcentaje de interes a aplicar..."));
    gInSecuencial = StrToInt(EdtSecuencial->Text());
    MostrarReporte();
    // The SQL lines are restored when the function returns, so in a completed run that happens
    // after this Close, on a closed dataset.
    seleccion->Close();
}

void TFrmNmZelbo::MostrarReporte() {
    if (!DtmNmZelbo)
        return;
    // Closed before its parameters change, so that Open runs the query again with the new values.
    remote::SClientDataSet* reporte = DtmNmZelbo->QryRepor1;
    reporte->Close();
    db::TParams& parametros = reporte->Params();
    parametros.ParamByName(QStringLiteral("P_COD_EMPR"))
        .SetValue(Variant(static_cast<int>(vcl::Application().Tag)));
    parametros.ParamByName(QStringLiteral("P_FEC_INIC"))
        .SetValue(Variant::FromDate(StrToDateTime(EdtFecInic->Text())));
    parametros.ParamByName(QStringLiteral("P_FEC_FINA"))
        .SetValue(Variant::FromDate(StrToDateTime(EdtFecFina->Text())));
    parametros.ParamByName(QStringLiteral("P_TIP_LIQU")).SetValue(Variant(gStTipPlan));
    parametros.ParamByName(QStringLiteral("P_RMT_PROP")).SetValue(Variant(gInSecuencial));
    reporte->Open();
    // The layouts can ask for this text while they are being built, so it is set before
    // ShowReport. With a dd/mm/yyyy format and dates without a time it reads like "01/02/2024 al
    // 29/02/2024".
    gStRangFec = DateTimeToStr(gDtFecInic) + QStringLiteral(" al ") + DateTimeToStr(gDtFecFina);
    // Item 0 shows layout "CCF" and item 1 layout "UNI". With any other index, such as -1 for no
    // choice, the query has been opened but no report is shown.
    frx::TfrxReport* elegido = nullptr;
    if (RdGReport->ItemIndex() == 0)
        elegido = DtmNmZelbo->frxRNmZelbo;
    else if (RdGReport->ItemIndex() == 1)
        elegido = DtmNmZelbo->frxRNmZelbo1;
    if (elegido)
        elegido->ShowReport();
}

void TFrmNmZelbo::VnFecInicClick(vcl::TObject* /*Sender*/) {
    const QString elegida = FechaElegida(VnFecInic);
    if (elegida != kSinFecha)
        EdtFecInic->SetText(elegida);
}

void TFrmNmZelbo::VnFecFinaClick(vcl::TObject* /*Sender*/) {
    const QString elegida = FechaElegida(VnFecFina);
    if (elegida != kSinFecha)
        EdtFecFina->SetText(elegida);
}

// A missing picker counts as nothing picked, so the click handlers leave the edit as it was.
QString TFrmNmZelbo::FechaElegida(suite::TVnFecha* selector) const {
    // The picker's chosen-date text: "Unknow" when nothing was picked.
    return selector ? selector->Fecha() : kSinFecha;
}

// The plan letter is the first character of the chosen item's text, so the captions in the stored
// definition must begin with their letter. An item beginning with "C" sets gStTipPlan to "C" and
// enables EdtSecuencial; one beginning with "N" disables it and greys it. An index outside the
// list changes nothing.
void TFrmNmZelbo::RgpTipPlanClick(vcl::TObject* /*Sender*/) {
    const QStringList opciones = RgpTipPlan->Items();
    const int indice = RgpTipPlan->ItemIndex();
    if (indice < 0 || indice >= opciones.size())
        return;
    gStTipPlan = opciones[indice].left(1);
    const bool normal = gStTipPlan == QStringLiteral("N");
    EdtSecuencial->SetEnabled(!normal);
    EdtSecuencial->SetColor(normal ? clScrollBar : clWindow);
}

// The names given here are the keys by which the stored definition finds handlers and controls, so
// a rename must be made in both places. FormCreate and cmbEmpresaChange are registered for this
// class because its versions extend the inherited ones.
void TFrmNmZelbo::RegisterClassInfo() {
    using F = TFrmNmZelbo;
    vcl::RegisterClass<F>();
    vcl::RegisterHandler<F>("FormCreate", &F::FormCreate);
    vcl::RegisterHandler<F>("cmbEmpresaChange", &F::cmbEmpresaChange);
    vcl::RegisterHandler<F>("BtnReporteClick", &F::BtnReporteClick);
    vcl::RegisterHandler<F>("VnFecInicClick", &F::VnFecInicClick);
    vcl::RegisterHandler<F>("VnFecFinaClick", &F::VnFecFinaClick);
    vcl::RegisterHandler<F>("RgpTipPlanClick", &F::RgpTipPlanClick);
// The key is made from the member's own identifier, so renaming a member also changes the name
// under which the definition looks for it.
#define VM_FIELD(name) vcl::RegisterField<F>(QStringLiteral(#name), &F::name)
    VM_FIELD(Panel1);
    VM_FIELD(LblFecInic);
    VM_FIELD(EdtFecInic);
    VM_FIELD(VnFecInic);
    VM_FIELD(LblFecFina);
    VM_FIELD(EdtFecFina);
    VM_FIELD(VnFecFina);
    VM_FIELD(RdGReport);
    VM_FIELD(Label2);
    VM_FIELD(ChkNroEmpl);
    VM_FIELD(RgpTipPlan);
    VM_FIELD(Label3);
    VM_FIELD(EdtSecuencial);
    VM_FIELD(LblCantidadRegistros);
#undef VM_FIELD
    vcl::RegisterDefinition<F>(QStringLiteral("UNmZelbo"));
}

namespace {
// The constant exists for its initialiser, which registers the class while the program loads,
// before a form can be created from its definition.
const bool registrado = [] {
    TFrmNmZelbo::RegisterClassInfo();
    return true;
}();
} // namespace

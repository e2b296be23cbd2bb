// The base form's services for the forms derived from it, through the real
// module: the suite's accessories of a derived form decorated and connected,
// the form kept disabled while the preview and its print dialog are up, the
// menu shortcuts after a second show, and the stored definition as written.

#include "ModalWatch.h"
#include "ModuleFixture.h"
#include "db/ClientDataSet.h"
#include "db/DBGrid.h"
#include "reportengine/ReportPreview.h"
#include "suite/VNDBQbe.h"
#include "suite/VNavegador.h"
#include "suite/VNotas.h"
#include "suite/VPField.h"
#include "suite/VPQuery.h"
#include "suite/VnBotones.h"
#include "suite/VnFecha.h"
#include "vcl/Classes.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"
#include "vcl/Menus.h"
#include "vcl/Resources.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QEvent>
#include <QPrintDialog>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The bitmaps compiled into the platform library (qt_add_resources "vvcl_bitmaps").
int qInitResources_vvcl_bitmaps();
// Both functions are generated by Qt's resource compiler at global scope, so they are declared
// here, outside the anonymous namespace; inside it they would name other functions and fail to
// link.
int qCleanupResources_vvcl_bitmaps();

namespace {

using namespace shelltest;

bool Named(QWidget* widget, const char* name) {
    return widget->objectName() == QLatin1String(name);
}

// QPixmap has no equality operator, so the pixels are compared as images. A null first pixmap
// counts as a mismatch; otherwise a button without a glyph would equal a resource that failed to
// load.
bool SameImage(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && a.toImage() == b.toImage();
}

// ---- a derived form with every accessory of the suite ---------------------------

// A report form of another module: the base definition, then its own, with
// one component of each accessory class (none named like this module's).
const char* const kFormaDerivada = R"(inherited FrmPruebaAccesorios: TfrmFormaReporte
  inherited GridPanel1: TGridPanel
    inherited PnlMenu: TPanel
      inherited NotasVorden: TVNotas
        TituloForma = 'Formulario de Prueba'
        Forma = 'FrmPruebaAccesorios'
      end
    end
  end
  inherited PnlFrmPrncpal: TPanel
    inherited Panel2: TPanel
      inherited ScBFrm: TScrollBox
        object AyudaCampos: TVPField
          Left = 10
          Top = 2
          Width = 24
          Height = 24
          Hint = 'Campos disponibles'
        end
        object AyudaConsulta: TVPQuery
          Left = 40
          Top = 2
          Width = 24
          Height = 24
          Hint = 'Consultas'
        end
        object NotasDetalle: TVNotas
          Left = 70
          Top = 2
          Width = 24
          Height = 24
        end
        object Calendario: TVnFecha
          Left = 100
          Top = 2
          Width = 24
          Height = 24
          Hint = 'Fecha'
        end
        object Division: TVnDivPol
          Left = 130
          Top = 2
          Width = 24
          Height = 24
        end
        object Reloj: TVnHora
          Left = 160
          Top = 2
          Width = 24
          Height = 24
        end
        object OtraSeleccion: TVNDBQbe
          Left = 190
          Top = 2
          Width = 24
          Height = 24
          Hint = 'Otra selecci'#243'n'
        end
        object Niveles: TVNivel
          Left = 220
          Top = 2
          Width = 24
          Height = 24
        end
        object Navegador: TVNavegador
          Left = 260
          Top = 2
          Width = 240
          Height = 25
        end
      end
    end
  end
  inherited DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
  end
end
)";

// Only a date picker: the first glyph the decoration needs is "Fecha".
const char* const kFormaSoloFecha = R"(inherited FrmPruebaFecha: TfrmFormaReporte
  inherited GridPanel1: TGridPanel
    inherited PnlMenu: TPanel
      inherited NotasVorden: TVNotas
        TituloForma = 'Formulario de Prueba'
      end
    end
  end
  inherited PnlFrmPrncpal: TPanel
    inherited Panel2: TPanel
      inherited ScBFrm: TScrollBox
        object Calendario: TVnFecha
          Left = 100
          Top = 2
          Width = 24
          Height = 24
        end
      end
    end
  end
  inherited DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
  end
end
)";

// Two forms live side by side here: the module's own, shown by SetUp, and the derived one, reached
// through Of. A test calls Build first and ShowDerived second, because the decoration and the
// session start run when the form is shown, not when it is loaded.
class DerivedFormTest : public ModuleTest {
protected:
    // The module's own form is shown first (the program code and the session
    // values are the module's); then the derived form is built by the class
    // the module registered.
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_NE(Load("DIGITA", "1D"), nullptr); // no audit columns for a grid without data
        Show();
        // The tests count error records after showing the derived form, so the module's own form
        // must leave none behind.
        ASSERT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    }
    void TearDown() override {
        // Without this reset the member would live until the fixture object is destroyed, which is
        // after ModuleTest::TearDown has run.
        derived.reset();
        ModuleTest::TearDown();
    }
    // A fatal assertion returns only from this function, not from the test. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null or half-loaded form.
    void Build(const char* definition) {
        ASSERT_TRUE(vcl::IsClassRegistered(QStringLiteral("TfrmFormaReporte")));
        derived.reset(vcl::CreateComponent(QStringLiteral("TfrmFormaReporte"), nullptr));
        // The texts are given from base to derived. The second one marks its outer components as
        // inherited, such as PnlMenu or ScBFrm, and these must already exist from the first before
        // it can change them or add objects inside them.
        vcl::LoadInstanceFrom(
            *derived, {{QStringLiteral("UPARAREP.dfm"), vcl::LoadDefinitionText("UPARAREP")},
                       {QStringLiteral("Prueba.dfm"), QString::fromUtf8(definition)}});
    }
    void ShowDerived() {
        auto* form = dynamic_cast<vcl::TCustomForm*>(derived.get());
        ASSERT_NE(form, nullptr);
        form->Widget()->show();
        // Runs the work that showing the form left in the event queue, so that the checks after
        // this call see the finished state.
        QCoreApplication::processEvents();
    }
    // Searches the derived form, not the module's own one, which matters for names found in both,
    // such as NotasVorden. The result is null if the component is of another class, so a wrong T
    // looks the same as a missing part.
    template <class T> T* Of(const char* name) const {
        return dynamic_cast<T*>(derived->FindComponent(QLatin1String(name)));
    }
    // Sends the enter event straight to the widget, so the real mouse pointer plays no part.
    // sendEvent returns after the handlers have run, and the status text can be read on the next
    // line.
    static void Hover(vcl::TControl* control) {
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(control->Widget(), &enter);
    }
    QString Status() const { return Of<vcl::TPanel>("PnlHint")->Caption(); }

    // Sole owner of the derived form; the pointers handed out by Of must not be used after it is
    // reset.
    std::unique_ptr<vcl::TComponent> derived;
};

// One expected row per button. The glyph is a resource name and need not resemble the component
// name: Reloj takes VnHora. The hover flag tells whether enter and leave handlers must be bound.
struct Accesorio {
    const char* name;
    const char* glyph;
    bool hover;
};

// The accessories are stored with 24 by 24 buttons and no glyph, server or user, so the values
// checked here that differ from the text come from the base form's work during the show.
TEST_F(DerivedFormTest, EveryAccessoryGetsTheGlyphSizeHintsAndServerOfTheBaseForm) {
    ASSERT_NO_FATAL_FAILURE(Build(kFormaDerivada));
    ShowDerived();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();

    const Accesorio accesorios[] = {
        {"AyudaCampos", "VPFIELD", true}, {"AyudaConsulta", "VPQUERY", true},
        {"NotasDetalle", "NOTAS", true},  {"Calendario", "Fecha", false},
        {"Division", "VnDivPol", false},  {"Reloj", "VnHora", false},
        {"OtraSeleccion", "QBE", true},   {"Niveles", "VNivel", false},
    };
    for (const Accesorio& a : accesorios) {
        SCOPED_TRACE(a.name);
        auto* boton = Of<vcl::TSpeedButton>(a.name);
        ASSERT_NE(boton, nullptr);
        EXPECT_TRUE(SameImage(boton->Glyph(), vcl::LoadBitmapResource(QLatin1String(a.glyph))));
        EXPECT_EQ(boton->NumGlyphs(), 2);
        EXPECT_EQ(boton->Width(), 28);
        EXPECT_EQ(boton->Height(), 28);
        // A stored hint does not decide whether handlers are bound: Calendario stores 'Fecha' and
        // gets none, while NotasDetalle stores no hint and gets both. The two handlers are
        // expected together, since a hint shown on entering has to be taken back on leaving.
        EXPECT_EQ(bool(boton->OnMouseEnter), a.hover);
        EXPECT_EQ(bool(boton->OnMouseLeave), a.hover);
    }
    // Bound hover handlers show the hint and restore the resting text.
    const QString resting = Status();
    // The resting text is read before this hover, because it is the value the leave event must
    // bring back. 'Consultas' is the hint stored for AyudaConsulta in the definition.
    Hover(Of<vcl::TControl>("AyudaConsulta"));
    EXPECT_EQ(Status(), "Consultas");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Of<vcl::TControl>("AyudaConsulta")->Widget(), &leave);
    EXPECT_EQ(Status(), resting);

    auto* navegador = Of<suite::TVNavegador>("Navegador");
    ASSERT_NE(navegador, nullptr);
    // The navigator is stored 25 high and must grow to 28, the height of the buttons. Its hints
    // are compared as a whole list, so a missing, extra or reordered text fails too.
    EXPECT_EQ(navegador->Height(), 28);
    EXPECT_EQ(navegador->Hints(),
              QStringList(suite::BtnHintOpcion.begin(), suite::BtnHintOpcion.end()));
    // Two buttons far apart sample the link between a button and its text: nbFirst must show entry
    // 0 of the table and nbPrint entry 11. A shifted index would show up in at least one of them.
    Hover(navegador->Button(suite::nbFirst));
    EXPECT_EQ(Status(), suite::BtnHintOpcion[0]);
    Hover(navegador->Button(suite::nbPrint));
    EXPECT_EQ(Status(), suite::BtnHintOpcion[11]);

    // The form's own notes and selection buttons keep theirs.
    EXPECT_FALSE(SameImage(Of<suite::TVNDBQbe>("DBQbe1")->Glyph(), vcl::LoadBitmapResource("QBE")));
    // NotasVorden comes from the base definition, and the derived text changes only its title and
    // form name, not its size.
    EXPECT_EQ(Of<vcl::TSpeedButton>("NotasVorden")->Width(), 28);

    auto* conexion = Of<remote::TCustomRemoteServer>("DCOMCnction");
    // Must hold before the comparisons below: with a null connection, an accessory that never
    // received a server would compare equal and pass.
    ASSERT_NE(conexion, nullptr);
    EXPECT_EQ(Of<suite::TVPField>("AyudaCampos")->Servidor(), conexion);
    auto* consulta = Of<suite::TVPQuery>("AyudaConsulta");
    EXPECT_EQ(consulta->Servidor(), conexion);
    EXPECT_EQ(consulta->CodPrograma(), "VNmZelbo");
    // DIGITA is the user given to Load in SetUp, so this follows the session value from the
    // module's load into an accessory of the derived form.
    EXPECT_EQ(consulta->CodUsuario(), "DIGITA");
    // NotasDetalle stores neither a title nor a form name, yet must end with the same values as
    // NotasVorden. The title 'Formulario de Prueba' stored there becomes the hint 'Notas
    // Formulario de Prueba' on both buttons.
    for (const char* nombre : {"NotasDetalle", "NotasVorden"}) {
        SCOPED_TRACE(nombre);
        auto* notas = Of<suite::TVNotas>(nombre);
        EXPECT_EQ(notas->Servidor(), conexion);
        EXPECT_EQ(notas->Usuario(), "DIGITA");
        EXPECT_EQ(notas->Forma(), "FrmPruebaAccesorios");
        EXPECT_EQ(notas->Hint(), "Notas Formulario de Prueba");
        EXPECT_TRUE(notas->ShowHint());
    }
}

// Every resource the module carries unloaded while the form is shown: the
// decoration stops the session start with the platform's resource failure.
class WithoutBitmaps {
public:
    // Unregisters the bitmaps for the whole process. The destructor registers them again even when
    // a fatal assertion leaves the block early, so later tests still find their glyphs.
    WithoutBitmaps() { qCleanupResources_vvcl_bitmaps(); }
    ~WithoutBitmaps() { qInitResources_vvcl_bitmaps(); }
};

// The form is built while the bitmaps are present and only shown without them, which places the
// failure in the decoration and not in the loading. With a date picker as the sole accessory, the
// resource named in the message is known beforehand.
TEST_F(DerivedFormTest, AMissingDateGlyphFailsWithTheResourceErrorAndEndsTheSessionStart) {
    ASSERT_NO_FATAL_FAILURE(Build(kFormaSoloFecha));
    {
        WithoutBitmaps sinRecursos;
        // Proves that the bitmap is really gone; if it could still be found, the show would
        // succeed and the checks below would say nothing about the failure.
        ASSERT_FALSE(vcl::HasBitmapResource(QStringLiteral("Fecha")));
        ShowDerived();
    }
    const QList<QJsonObject> records = ErrorRecords();
    ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
    EXPECT_EQ(records[0]["class"].toString(), "EResNotFound");
    EXPECT_EQ(records[0]["message"].toString(), "Recurso Fecha no encontrado");
    EXPECT_EQ(records[0]["kind"].toString(), "X");
    auto* fecha = Of<suite::TVnFecha>("Calendario");
    // The size stays at the stored 24 and not the decorated 28, so the glyph has to be fetched
    // before the button is resized.
    EXPECT_EQ(fecha->Width(), 24) << "the button is left as stored";
    EXPECT_EQ(Of<suite::TVNotas>("NotasVorden")->Servidor(), nullptr)
        << "nothing after the decoration ran";
    // The panel still carries its own component name as caption, the state before the session
    // start writes any text there.
    EXPECT_EQ(Of<vcl::TPanel>("pnlPrograma")->Caption(), "pnlPrograma");
}

// ---- the form while modal windows are up ------------------------------------------

class ModalTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_NE(Load("ADMIN", "1A"), nullptr);
        Show();
        // Both handlers are set after the first show, so the log holds just the modal windows
        // opened by the test itself.
        events.OnModalBegin = [this](vcl::TObject*) { log << QStringLiteral("inicio"); };
        events.OnModalEnd = [this](vcl::TObject*) { log << QStringLiteral("fin"); };
    }
    // The form and its grid, as the user sees them.
    bool FormEnabled() const {
        return window->isEnabled() && Part<db::TDBGrid>("DBGFrm")->Widget()->isEnabled();
    }
    // Not the negation of FormEnabled: if the window is disabled but the grid is not, both
    // functions return false. A half-disabled form therefore fails whichever state a test expects.
    bool FormDisabled() const {
        return !window->isEnabled() && !Part<db::TDBGrid>("DBGFrm")->Widget()->isEnabled();
    }

    vcl::TApplicationEvents events;
    QStringList log;
};

// The windows nest: the click on BitBtnPrelimin brings up the preview, whose callback clicks
// btnPrint, which brings up the print dialog, whose callback rejects it. The callbacks only record
// what they see in flags, and the test body judges these afterwards.
TEST_F(ModalTest, TheFormIsDisabledExactlyWhileThePreviewAndItsPrintDialogAreUp) {
    ASSERT_TRUE(FormEnabled());
    bool previewShown = false, printShown = false;
    bool disabledInPreview = false, disabledInPrint = false, disabledAfterPrint = false;
    auto preview =
        OnModal([](QWidget* w) { return Named(w, "frmReportPreview"); },
                [&](QWidget* ventana) {
                    previewShown = true;
                    disabledInPreview = FormDisabled();
                    // The watch for the print dialog is set up before the click that opens it, so
                    // the dialog is met by a callback and does not wait for a user.
                    auto print = OnModal([](QWidget* w) { return qobject_cast<QPrintDialog*>(w); },
                                         [&](QWidget* dialog) {
                                             printShown = true;
                                             disabledInPrint = FormDisabled();
                                             // Rejecting closes the dialog without printing. The
                                             // cast holds because the predicate above lets through
                                             // only a QPrintDialog, which is a QDialog.
                                             static_cast<QDialog*>(dialog)->reject();
                                         });
                    auto* imprimir = ventana->findChild<QToolButton*>(QStringLiteral("btnPrint"));
                    // Inside the lambda this returns only from the callback. The test still stops,
                    // because printShown then stays false and is asserted below.
                    ASSERT_NE(imprimir, nullptr);
                    QTest::mouseClick(imprimir, Qt::LeftButton);
                    // Taken after the print dialog has closed but inside the preview's callback:
                    // the end of the inner window must not enable the form while the outer one
                    // remains.
                    disabledAfterPrint = FormDisabled();
                });
    QTest::mouseClick(Part<vcl::TBitBtn>("BitBtnPrelimin")->Widget(), Qt::LeftButton);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    ASSERT_TRUE(previewShown);
    ASSERT_TRUE(printShown);
    EXPECT_TRUE(disabledInPreview);
    EXPECT_TRUE(disabledInPrint);
    EXPECT_TRUE(disabledAfterPrint) << "the preview is still up";
    EXPECT_TRUE(FormEnabled());
    // An empty log would make both counts zero and equal, and last() must not be called on an
    // empty list.
    ASSERT_FALSE(log.isEmpty());
    // The number of pairs is left open; what counts is that each begin has its end. The sequence
    // inicio, inicio, fin, fin passes, while inicio, inicio, fin fails with 2 against 1.
    EXPECT_EQ(log.count(QStringLiteral("inicio")), log.count(QStringLiteral("fin")));
    EXPECT_EQ(log.last(), "fin");
}

// ---- menu shortcuts after a second show -------------------------------------------

TEST_F(ModuleTest, AfterASecondShowCtrlQOpensTheSelectionOnceAndAltQDoesNothingVisible) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    // Hiding the window first makes the next Show a real second show, which runs the form's show
    // work again.
    window->hide();
    Show();
    auto* exportar = Part<vcl::TMenuItem>("Exportar1");
    ASSERT_NE(exportar, nullptr);
    int qbe = 0, admon = 0;
    for (int i = 0; i < exportar->Count(); ++i) {
        // Each comparison adds 0 or 1. The QBE items must match in caption and shortcut, so after
        // two shows two items carry the same Ctrl+Q, which is the situation the key press below is
        // meant to try.
        qbe += exportar->Items(i)->Caption() == "QBE" &&
               exportar->Items(i)->ShortCut() == vcl::ShortCut(Qt::Key_Q, vcl::scCtrl);
        admon += exportar->Items(i)->Caption() == "Administrador de Tareas";
    }
    ASSERT_EQ(qbe, 2) << "each show adds its pair";
    ASSERT_EQ(admon, 2);

    // Shortcuts are delivered to the active window, and keyClick needs a focused widget as its
    // target, so both are settled before any key is sent.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Part<vcl::TWinControl>("EdtFecInic")->SetFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    int opened = 0;
    {
        auto seleccion =
            OnModal([](QWidget* w) { return Named(w, "QbeDialog"); }, [&](QWidget*) { ++opened; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        // Leaves time for a second selection window to appear. Without the wait, a late second
        // opening caused by the duplicated item would go uncounted.
        QTest::qWait(100);
    }
    EXPECT_EQ(opened, 1);

    // The task manager's window is not known here: nothing opens, nothing fails.
    QApplication::setActiveWindow(window);
    // The selection window took activation and focus away, so both are restored before the next
    // key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Part<vcl::TWinControl>("EdtFecInic")->SetFocus();
    // Remembered before the key press, so that a new window that is not modal is noticed as well
    // as a modal one.
    QWidget* active = QApplication::activeWindow();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::activeWindow(), active);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
}

// ---- the stored definition -------------------------------------------------------

TEST_F(ModuleTest, TheStoredDefinitionReadsBackAsWritten) {
    // The form is loaded but not shown until the end of the test, so the values read in between
    // are the stored ones, before the session start can alter them.
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    // Zero appears twice because tab order is counted within each parent: cmbEmpresa and
    // BitBtnPrelimin sit in different containers.
    const std::pair<const char*, int> tabOrders[] = {{"cmbEmpresa", 0},     {"DBGFrm", 2},
                                                     {"BitBtnPrelimin", 0}, {"BitBtnImprimir", 1},
                                                     {"BitBtnAyuda", 2},    {"BitBtnCancelar", 3}};
    for (const auto& [name, order] : tabOrders)
        EXPECT_EQ(Part<vcl::TWinControl>(name)->TabOrder(), order) << name;

    for (const char* name : {"PnlHint", "pnlEmpresa", "pnlUsuario", "pnlPrograma", "pnlMotor"}) {
        SCOPED_TRACE(name);
        auto* panel = Part<vcl::TPanel>(name);
        EXPECT_EQ(panel->Height(), 17);
        EXPECT_EQ(panel->BevelInner(), vcl::bvLowered);
        EXPECT_EQ(panel->BevelOuter(), vcl::bvSpace);
    }
    auto* area = Part<vcl::TScrollBox>("ScBFrm");
    EXPECT_EQ(area->HorzScrollBarMargin(), 6);
    EXPECT_EQ(area->VertScrollBarMargin(), 6);

    auto* empresa = Part<db::TClientDataSet>("CdsGnEmpre");
    // Fatal, because the next lines index the first parameter.
    ASSERT_EQ(empresa->Params().Count(), 1);
    EXPECT_EQ(empresa->Params()[0].Name(), "PSM_COD_EMPR");
    EXPECT_EQ(empresa->Params()[0].DataType(), db::ftSmallint);
    EXPECT_EQ(empresa->Params()[0].ParamType(), db::ptInput);
    // A size of 0 means that the size is not compared, as for BMP_REPO; NOM_EMPR is checked
    // against 80.
    struct Campo {
        const char* name;
        const char* kind;
        db::TFieldType type;
        int size;
        bool required;
    };
    const Campo campos[] = {
        {"COD_EMPR", "TSmallintField", db::ftSmallint, 0, true},
        {"INI_EMPR", "TStringField", db::ftFixedChar, 10, true},
        {"NOM_EMPR", "TStringField", db::ftFixedChar, 80, true},
        {"BMP_REPO", "TBlobField", db::ftBlob, 0, false},
        {"NIT_EMPR", "TFloatField", db::ftFloat, 0, true},
        {"PAI_EMPR", "TSmallintField", db::ftSmallint, 0, false},
    };
    // The fields are matched by position, so the order of the table is part of the check. Equal
    // lengths are required first, or the loop could read past the end of the field list.
    ASSERT_EQ(empresa->FieldList().size(), std::size(campos));
    for (std::size_t i = 0; i < std::size(campos); ++i) {
        const Campo& c = campos[i];
        const db::TField* field = empresa->FieldList().at(qsizetype(i));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(field->FieldName(), c.name);
        // Class and data type are checked separately because one does not settle the other:
        // INI_EMPR is a TStringField whose type is ftFixedChar, not ftString.
        EXPECT_EQ(field->ClassName(), c.kind);
        EXPECT_EQ(field->DataType(), c.type);
        if (c.size) {
            EXPECT_EQ(field->Size(), c.size);
        }
        EXPECT_EQ(field->Required(), c.required);
    }

    auto* usuarios = Part<db::TClientDataSet>("QryGnUempr");
    ASSERT_EQ(usuarios->Params().Count(), 1);
    EXPECT_EQ(usuarios->Params()[0].Name(), "P_COD_USUA");
    EXPECT_EQ(usuarios->Params()[0].DataType(), db::ftString);
    EXPECT_EQ(usuarios->Params()[0].ParamType(), db::ptInput);

    // The company header opens with its stored fields at the session start.
    Show();
    // Checked before the dataset, so that a failure while opening it is reported with its recorded
    // text.
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_TRUE(empresa->Active());
    EXPECT_FALSE(empresa->FieldByName("INI_EMPR")->AsString().isEmpty());
}

} // namespace

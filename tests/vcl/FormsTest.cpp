// Forms and controls built from definitions, driven with real widgets:
// keyboard navigation, modal events, hints, the exception event, menus.
#include "vcl/Forms.h"
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Menus.h"
#include "vcl/Resources.h"
#include "vcl/StdCtrls.h"

#include "FocusKeys.h"
#include "QtPrinters.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vcl;
using focus_keys::FocusedName;
using focus_keys::PressTab;

// A form with two panels side by side; the tab order runs across both.
class TFrmTab : public TForm {
    VCL_COMPONENT(TFrmTab, TForm)
public:
    explicit TFrmTab(TComponent* owner = nullptr) : TForm(owner) {}
    // Log shared by the handlers below. Tests compare it to prove which events ran and in what
    // order, and clear it first when the entries from creation would get in the way.
    QStringList calls;
    bool swallowTab = false;

    // The key comes by reference, so a handler can change what the control receives. The log holds
    // the character code: Tab gives "key 9", the letter a gives "key 97".
    void FormKeyPress(TObject*, QChar& key) {
        calls << QStringLiteral("key %1").arg(key.unicode());
        // Shift+Tab arrives as the same character 9 as Tab, so the direction can only be read from
        // the keyboard state.
        if (key == QChar(9) && (KeyboardShift() & Qt::ShiftModifier))
            calls << QStringLiteral("shift");
        // Character 0 tells the form that the key has been dealt with, so the focus must not move.
        if (swallowTab && key == QChar(9))
            key = QChar(0);
    }
    void ModalBegin(TObject*) { calls << QStringLiteral("begin"); }
    void ModalEnd(TObject*) { calls << QStringLiteral("end"); }
    void FormCreate(TObject*) { calls << QStringLiteral("create"); }
    void FormShow(TObject*) { calls << QStringLiteral("show"); }
    // The action is an in-out argument: left alone it lets the form close, caNone keeps it open.
    void FormClose(TObject*, TCloseAction& action) {
        calls << QStringLiteral("close");
        if (keepOpen)
            action = caNone;
    }
    // Serves both buttons and the menu item Imprimir1. The unchecked cast needs a sender that
    // really is a TComponent.
    void ButtonClick(TObject* sender) {
        calls << QStringLiteral("click ") + static_cast<TComponent*>(sender)->Name();
    }
    void GroupClick(TObject*) { calls << QStringLiteral("group"); }
    bool keepOpen = false;
};

// EdtA stands before EdtB but has the higher TabOrder, so navigation by creation order would show
// up as a failure. BtnHidden sets Kind before Caption, so its own caption must win over the one
// that belongs to the kind. ShortCut 16457 is 16384 + 73, that is Ctrl plus the letter I. The
// handler names must match the strings registered below.
const char* const kTabForm = R"(object FrmTab: TFrmTab
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Prueba'
  ClientHeight = 200
  ClientWidth = 400
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  KeyPreview = True
  Menu = MnPrincipal
  Visible = True
  OnClose = FormClose
  OnCreate = FormCreate
  OnKeyPress = FormKeyPress
  OnShow = FormShow
  object PnlLeft: TPanel
    Left = 0
    Top = 0
    Width = 200
    Height = 200
    Align = alLeft
    BevelInner = bvLowered
    Caption = ''
    TabOrder = 0
    object EdtA: TEdit
      Left = 8
      Top = 8
      Width = 100
      Height = 21
      TabOrder = 1
    end
    object EdtB: TEdit
      Left = 8
      Top = 40
      Width = 100
      Height = 21
      TabOrder = 0
    end
    object LblA: TLabel
      Left = 8
      Top = 70
      Caption = 'Subt'#237'tulo &Reporte'
      Hint = 'corto|Ayuda de la etiqueta'
    end
  end
  object PnlRight: TPanel
    Left = 200
    Top = 0
    Width = 200
    Height = 200
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 1
    object BtnOk: TBitBtn
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Preliminar'
      Default = True
      TabOrder = 0
      OnClick = ButtonClick
    end
    object BtnHidden: TBitBtn
      Left = 8
      Top = 40
      Width = 75
      Height = 25
      Kind = bkCancel
      Caption = '&Cancelar'
      Visible = False
      TabOrder = 1
      OnClick = ButtonClick
    end
    object ChkA: TCheckBox
      Left = 8
      Top = 70
      Width = 97
      Height = 17
      Caption = 'Marca'
      TabOrder = 2
    end
    object RgpA: TRadioGroup
      Left = 8
      Top = 100
      Width = 180
      Height = 60
      Columns = 2
      Items.Strings = (
        'Uno'
        'Dos'
        'Tres')
      ItemIndex = 1
      TabOrder = 3
      OnClick = GroupClick
    end
  end
  object MnPrincipal: TMainMenu
    Left = 8
    Top = 8
    object Archivo1: TMenuItem
      Caption = '&Archivo'
      object Imprimir1: TMenuItem
        Caption = 'Imprimir ...'
        ShortCut = 16457
        OnClick = ButtonClick
      end
    end
  end
  object ApplicationEvents: TApplicationEvents
    OnModalBegin = ModalBegin
    OnModalEnd = ModalEnd
  end
end
)";

// The variable exists only so that the lambda runs during static initialisation, before a test
// creates the form. The strings tie the handler names in kTabForm to member functions, and
// "UTESTTAB" ties the class to the text that SetUp supplies.
const bool registered = [] {
    RegisterHandler<TFrmTab>("FormKeyPress", &TFrmTab::FormKeyPress);
    RegisterHandler<TFrmTab>("ModalBegin", &TFrmTab::ModalBegin);
    RegisterHandler<TFrmTab>("ModalEnd", &TFrmTab::ModalEnd);
    RegisterHandler<TFrmTab>("FormCreate", &TFrmTab::FormCreate);
    RegisterHandler<TFrmTab>("FormShow", &TFrmTab::FormShow);
    RegisterHandler<TFrmTab>("FormClose", &TFrmTab::FormClose);
    RegisterHandler<TFrmTab>("ButtonClick", &TFrmTab::ButtonClick);
    RegisterHandler<TFrmTab>("GroupClick", &TFrmTab::GroupClick);
    RegisterDefinition<TFrmTab>("UTESTTAB");
    return true;
}();

// Gives each test a fresh, visible form built from kTabForm and clears afterwards what would
// otherwise stay behind in the global Application().
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before CreateInstance, which builds the form from the text stored under this
        // name.
        SetDefinitionText("UTESTTAB", QString::fromUtf8(kTabForm));
        form.reset(CreateInstance<TFrmTab>(nullptr));
        // Keyboard focus belongs to the active window; without this and the wait below, the tests
        // that press keys could run before the form can take focus.
        QApplication::setActiveWindow(form->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    }
    void TearDown() override {
        // The form goes first, while its definition and the application handlers are still in
        // place.
        form.reset();
        SetDefinitionText("UTESTTAB", {});
        // Tests install lambdas that capture their local variables by reference. Application()
        // outlives the test, so a handler left here would later write to variables that are gone.
        Application().OnHint = nullptr;
        Application().OnException = nullptr;
    }
    // Gives null when the component is of another type than T, so a wrong type in a test shows up
    // at the first use of the pointer.
    template <class T> T* Get(const char* name) {
        return dynamic_cast<T*>(form->FindComponent(QString::fromUtf8(name)));
    }
    std::unique_ptr<TFrmTab> form;
};

TEST_F(FormTest, DefinitionBuildsWidgetsWithTheirSettings) {
    // Creation comes before showing. Only the first two entries are compared, as later ones do not
    // matter here.
    EXPECT_EQ(form->calls.mid(0, 2), QStringList({"create", "show"}));
    EXPECT_TRUE(form->Widget()->isVisible());
    EXPECT_EQ(form->Widget()->windowTitle(), "Prueba");
    EXPECT_TRUE(form->Widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->ClientHeight(), 200);
    EXPECT_EQ(form->ClientWidth(), 400);
    // Font.Height = -11 means 11 pixels, and 11 * 72 / 96 = 8.25, which gives 8 points.
    EXPECT_EQ(form->Font().Size(), 8);
    // The widget uses a substitute family, while the component's own font still answers with the
    // name Arial from the definition, as the label's check below shows.
    EXPECT_EQ(form->Widget()->font().family(), "Liberation Sans");

    auto* right = Get<TPanel>("PnlRight");
    EXPECT_EQ(right->BoundsRect(), QRect(200, 0, 200, 200)); // alClient: what alLeft leaves
    auto* label = Get<TLabel>("LblA");
    // A label drops the & of its caption, whereas the button below keeps it for Qt to turn into a
    // shortcut.
    EXPECT_EQ(label->Label()->text(), "Subtítulo Reporte");
    EXPECT_EQ(label->Font().Name(), "Arial"); // taken from the parent
    auto* ok = Get<TBitBtn>("BtnOk");
    EXPECT_EQ(ok->Button()->text(), "&Preliminar");
    auto* hidden = Get<TBitBtn>("BtnHidden");
    // Neither ModalResult nor Cancel is set in the definition; both follow from Kind = bkCancel.
    EXPECT_EQ(hidden->ModalResult(), mrCancel);
    EXPECT_TRUE(hidden->Cancel());
    EXPECT_EQ(hidden->Button()->text(), "&Cancelar");
    EXPECT_FALSE(hidden->Widget()->isVisible());
    auto* group = Get<TRadioGroup>("RgpA");
    // ItemIndex = 1 is applied while the form loads, and that must select the button without
    // firing OnClick.
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->ButtonAt(1)->isChecked());
    EXPECT_FALSE(form->calls.contains("group")); // not while loading
}

TEST_F(FormTest, TabAndShiftTabMoveAcrossBothPanelsInTabOrder) {
    // EdtB has TabOrder 0 in the left panel, so the walk starts at the first stop, and five steps
    // lead through both panels and round to it again.
    Get<TEdit>("EdtB")->SetFocus();
    QStringList forward;
    for (int i = 0; i < 5; ++i) {
        PressTab(false);
        forward << FocusedName();
    }
    // BtnHidden is invisible, the label and panels are no tab stops.
    EXPECT_EQ(forward, QStringList({"EdtA", "BtnOk", "ChkA", "RgpA", "EdtB"}));
    // Continues from EdtB, where the forward walk ended, so the first step back has to wrap to the
    // last stop. The radio group counts as one stop, not three.
    QStringList backward;
    for (int i = 0; i < 3; ++i) {
        PressTab(true);
        backward << FocusedName();
    }
    EXPECT_EQ(backward, QStringList({"RgpA", "ChkA", "BtnOk"}));
    EXPECT_TRUE(form->calls.contains("shift")); // the handler can tell Shift+Tab
    EXPECT_TRUE(form->calls.contains("key 9")); // the form saw Tab first
}

TEST_F(FormTest, KeyPreviewHandlerCanSwallowAKey) {
    auto* edit = Get<TEdit>("EdtA");
    edit->SetFocus();
    // The handler sees both letters before the edit does and leaves them unchanged, so they still
    // arrive as text.
    QTest::keyClicks(edit->Widget(), "ab");
    EXPECT_EQ(edit->Text(), "ab");
    EXPECT_TRUE(form->calls.contains(QStringLiteral("key %1").arg(int('a'))));
    // From here the handler replaces Tab with character 0, and the focus must stay where it is.
    form->swallowTab = true;
    PressTab(false);
    EXPECT_EQ(FocusedName(), "EdtA");
}

TEST_F(FormTest, SelectNextSkipsWhatCannotTakeTheFocus) {
    auto* a = Get<TEdit>("EdtA");
    auto* ok = Get<TBitBtn>("BtnOk");
    // EdtA is the last stop in the left panel, so its successor lies in the other panel.
    EXPECT_EQ(form->FindNextControl(a, true, true), ok);
    // Disabling BtnOk must move the answer on to ChkA, two places after EdtA, without any other
    // change to the tab order.
    ok->SetEnabled(false);
    EXPECT_EQ(form->FindNextControl(a, true, true), Get<TCheckBox>("ChkA"));
    EXPECT_EQ(form->FindNextControl(a, false, true), Get<TEdit>("EdtB"));
}

TEST_F(FormTest, EnterPressesTheDefaultButton) {
    Get<TEdit>("EdtA")->SetFocus();
    // The key goes to the widget that really holds the focus, the edit, and must still reach
    // BtnOk, which has Default = True.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(form->calls.contains("click BtnOk"));
}

TEST_F(FormTest, ModalEventsSurroundEveryMessageBox) {
    RecordingDialogService recorder;
    // Declared after the recorder, so it is destroyed first and does not outlive the service it
    // refers to.
    ScopedDialogService scoped(recorder);
    // One answer for two boxes: the first returns mrNo, and the second, with none left, is
    // expected to return IDOK.
    recorder.answers = {mrNo};
    // Logs from inside the box, which proves that "begin" comes before it is shown and "end" after
    // it.
    recorder.whileShown = [&] { form->calls << QStringLiteral("shown"); };
    form->calls.clear();
    const int answer = MessageDlg(QStringLiteral("¿Guardar?"), mtConfirmation, mbYes | mbNo, 0);
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(MessageBox("Hecho", "Titulo", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(form->calls, QStringList({"begin", "shown", "end", "begin", "shown", "end"}));
    ASSERT_EQ(recorder.records.size(), 2);
    // MessageDlg is given no caption, so this one comes from the type mtConfirmation. MessageBox
    // passes its own, and its icon flag decides the recorded type.
    EXPECT_EQ(recorder.records[0].caption, "Confirmación");
    EXPECT_EQ(recorder.records[0].text, "¿Guardar?");
    EXPECT_EQ(recorder.records[0].type, mtConfirmation);
    EXPECT_EQ(recorder.records[0].buttons, mbYes | mbNo);
    EXPECT_EQ(recorder.records[1].caption, "Titulo");
    EXPECT_EQ(recorder.records[1].type, mtInformation);
}

TEST_F(FormTest, ShowModalEndsWithTheButtonsResultAndFiresModalEvents) {
    // Owned by the form, so the test does not delete it. It is built in code, without a
    // definition.
    auto* dialog = new TForm(form.get());
    auto* button = new TBitBtn(dialog);
    button->SetParent(dialog);
    button->SetKind(bkOK);
    form->calls.clear();
    // Has to be queued before ShowModal, which does not return until the dialog ends. The timer
    // fires inside the modal loop, and the captured button is still in scope then.
    QTimer::singleShot(0, [&] { QTest::mouseClick(button->Widget(), Qt::LeftButton); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_FALSE(dialog->Widget()->isVisible());
    // The events belong to the ApplicationEvents component of the main form, yet they fire for a
    // different form's modal run, once for each side.
    EXPECT_EQ(form->calls, QStringList({"begin", "end"}));
}

TEST_F(FormTest, CloseRunsTheCloseEventWhoseActionDecides) {
    // FormClose now answers caNone, so the first Close must leave the window visible.
    form->keepOpen = true;
    form->Close();
    EXPECT_TRUE(form->Widget()->isVisible());
    form->keepOpen = false;
    form->Close();
    EXPECT_FALSE(form->Widget()->isVisible());
    // The refused attempt counts as well: the event runs in both cases and only its action
    // differs. The form object survives closing, so it can still be asked.
    EXPECT_EQ(form->calls.count("close"), 2);
}

TEST_F(FormTest, HoveringAControlSetsTheApplicationHintAndFiresItsEvent) {
    QStringList hints;
    // Reads Application().Hint() inside the event, so the new hint must already be set when the
    // event fires.
    Application().OnHint = [&](TObject*) { hints << Application().Hint(); };
    auto* label = Get<TLabel>("LblA");
    // The events are sent directly to the widget, so the test does not depend on where the mouse
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(label->Widget(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label->Widget(), &leave);
    // The hint is 'corto|Ayuda de la etiqueta', and the application gets the part after the bar.
    // Leaving the control sets it back to empty, which fires the event a second time.
    EXPECT_EQ(hints, QStringList({"Ayuda de la etiqueta", ""}));
}

TEST_F(FormTest, FailureInAUserEventReachesTheExceptionEvent) {
    QStringList seen;
    // The sender is the control whose event failed, not the form, so the log can name BtnOk.
    Application().OnException = [&](TObject* sender, rtl::Exception* e) {
        seen << static_cast<TComponent*>(sender)->Name() + u':' + e->Message();
    };
    auto* ok = Get<TBitBtn>("BtnOk");
    // Replaces the ButtonClick handler that came from the definition.
    ok->OnClick = [](TObject*) { throw rtl::EConvertError(QStringLiteral("número malo")); };
    // This click travels through Qt's event delivery, which does not support exceptions passing
    // through it, so the failure has to be caught on the way and handed to OnException.
    QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    EXPECT_EQ(seen, QStringList({"BtnOk:número malo"}));
    // Called from code, the failure goes to the caller instead.
    EXPECT_THROW(ok->Click(), rtl::EConvertError);
}

TEST_F(FormTest, WithoutAHandlerFailuresAreShownAsAnErrorBox) {
    RecordingDialogService recorder;
    ScopedDialogService scoped(recorder);
    Application().SetTitle(QStringLiteral("Resumen"));
    rtl::Exception failure(QStringLiteral("Falló la consulta"));
    // No OnException is set and the sender is null, so the failure ends up in a message box titled
    // with the application's title. A full stop is added to the message.
    Application().HandleException(nullptr, &failure);
    rtl::EAbort silent(QStringLiteral("callado"));
    // EAbort ends an operation without a word to the user, so the record count below stays at one.
    Application().HandleException(nullptr, &silent);
    ASSERT_EQ(recorder.records.size(), 1);
    EXPECT_EQ(recorder.records[0].caption, "Resumen");
    EXPECT_EQ(recorder.records[0].text, "Falló la consulta.");
    EXPECT_EQ(recorder.records[0].type, mtError);
}

TEST_F(FormTest, MenuItemsFromTheDefinitionAndAddedAtRunTime) {
    auto* archivo = Get<TMenuItem>("Archivo1");
    auto* imprimir = Get<TMenuItem>("Imprimir1");
    ASSERT_EQ(archivo->Count(), 1);
    EXPECT_EQ(imprimir->Action()->shortcut(), QKeySequence("Ctrl+I"));
    QMenuBar* bar = form->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Only Archivo1 is at the top level; Imprimir1 belongs to its submenu and must not appear in
    // the bar.
    EXPECT_EQ(bar->actions().size(), 1);

    auto* added = new TMenuItem(form.get());
    added->SetCaption(QStringLiteral("Administrador de Tareas"));
    added->SetShortCut(TextToShortCut(QStringLiteral("Alt+Q")));
    int clicks = 0;
    // Captures a local by reference, which holds because the item is deleted before the test ends.
    added->OnClick = [&](TObject*) { ++clicks; };
    archivo->Add(added);
    EXPECT_EQ(added->ShortCut(), scAlt | 'Q');
    EXPECT_EQ(archivo->SubMenu()->actions().size(), 2);
    added->Action()->trigger();
    imprimir->Action()->trigger();
    // Both actions were triggered, but only the added item counts here; Imprimir1 goes to the
    // form's ButtonClick instead.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form->calls.contains("click Imprimir1"));
    // Deleting an item must take it out of its parent's list and its action out of the submenu, or
    // Archivo1 would keep a pointer to a dead item.
    delete added;
    EXPECT_EQ(archivo->Count(), 1);
    EXPECT_EQ(archivo->SubMenu()->actions().size(), 1);
}

TEST_F(FormTest, RadioGroupClickFollowsTheUserAndTheCode) {
    auto* group = Get<TRadioGroup>("RgpA");
    form->calls.clear();
    // A click by the user and a change from code must each fire OnClick once, unlike the value set
    // while loading.
    QTest::mouseClick(group->ButtonAt(2), Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 2);
    group->SetItemIndex(0);
    EXPECT_EQ(form->calls, QStringList({"group", "group"}));
    // Adding a button must not lose the selection made just before, so index 0 stays checked.
    group->AddItem(QStringLiteral("Cuatro"));
    EXPECT_EQ(group->Items().size(), 4);
    EXPECT_TRUE(group->ButtonAt(0)->isChecked());
}

TEST(Resources, NamedBitmapsExistAndMissingOnesFail) {
    // "NOTAS" and "notas" are both in the list, so the lookup has to ignore case.
    for (const char* name : {"NOTAS", "NOTASB", "Fecha", "QBE", "VPFIELD", "VPQUERY", "VnDivPol",
                             "VnHora", "VNivel", "notas"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LoadBitmapResource(QString::fromLatin1(name)).isNull());
    }
    EXPECT_THROW(LoadBitmapResource(QStringLiteral("NOEXISTE")), rtl::EResNotFound);
    // A missing cursor is reported as an empty optional, whereas a missing bitmap throws.
    EXPECT_FALSE(LoadCursorResource(QStringLiteral("AYUDA")).has_value());
}

TEST(Screen, CursorOverridesTheApplicationUntilSetBackToDefault) {
    Screen().SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // crDefault must remove Qt's override cursor altogether, not put an arrow over the
    // application, so a single call has to undo the one above.
    Screen().SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST(Application, CreateFormOwnsTheInstanceAndTerminateTellsTheHost) {
    // This test does not use the fixture, so it supplies the definition itself and clears it at
    // the end.
    SetDefinitionText("UTESTTAB", QString::fromUtf8(kTabForm));
    TFrmTab* created = nullptr;
    Application().CreateForm(created);
    ASSERT_NE(created, nullptr);
    // Application() is the owner, so the test must not delete the form; DestroyComponents below
    // does it, and the pointer is not to be used after that.
    EXPECT_EQ(created->Owner(), &Application());
    EXPECT_EQ(Application().FindComponent("frmtab"), created);
    bool told = false;
    Application().OnTerminate = [&] { told = true; };
    // Terminate sets a flag and tells the host, then returns, which is why the test can carry on.
    Application().Terminate();
    EXPECT_TRUE(told);
    EXPECT_TRUE(Application().Terminated());
    // The handler refers to the local variable told and would outlive it in the global object.
    Application().OnTerminate = nullptr;
    Application().DestroyComponents();
    EXPECT_EQ(Application().ComponentCount(), 0);
    SetDefinitionText("UTESTTAB", {});
}

TEST(SaveDialog, AddsTheDefaultExtensionAndPassesTheFilter) {
    RecordingDialogService recorder;
    ScopedDialogService scoped(recorder);
    recorder.saveAnswer = QStringLiteral("/tmp/salida");
    TSaveDialog dialog;
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.Title = QStringLiteral("VordeN - Exportar ");
    dialog.Filter = QStringLiteral("Todos (*.*)|*.*|Texto (*.txt)|*.txt|dBase (*.dbf)|*.dbf");
    EXPECT_TRUE(dialog.Execute());
    // The name the user chose has no extension, so DefaultExt is added together with the dot that
    // it lacks.
    EXPECT_EQ(dialog.FileName, "/tmp/salida.txt");
    EXPECT_EQ(recorder.records.value(0).caption, "VordeN - Exportar ");
    // The platform form is a list of description and pattern pairs separated by bars; Qt wants
    // groups separated by two semicolons. Qt reads patterns from brackets, so those in the
    // description are removed and the pattern is put in new ones: "Texto (*.txt)|*.txt" becomes
    // "Texto *.txt (*.txt)".
    EXPECT_EQ(QtFilterFromPlatform(dialog.Filter),
              "Todos *.* (*.*);;Texto *.txt (*.txt);;dBase *.dbf (*.dbf)");
}

} // namespace

namespace {

using namespace vcl;

class TFrmGrid : public TForm {
    VCL_COMPONENT(TFrmGrid, TForm)
public:
    explicit TFrmGrid(TComponent* owner = nullptr) : TForm(owner) {}
};

TEST(GridPanel, CellsInPerCentAndPixelsHoldTheirControls) {
    // ControlCollection names PnlMenu and PnlVordeN before their blocks appear, so the names can
    // only be resolved once the children have been read. A column without SizeStyle is a
    // percentage. The panels' own size of 10 by 10 must give way to the cell, because they are
    // alClient.
    const QString text = QStringLiteral(R"(object FrmGrid: TFrmGrid
  ClientHeight = 300
  ClientWidth = 600
  object GridPanel1: TGridPanel
    Left = 0
    Top = 0
    Width = 600
    Height = 63
    Align = alTop
    ColumnCollection = <
      item
        Value = 100.000000000000000000
      end
      item
        SizeStyle = ssAbsolute
        Value = 185.000000000000000000
      end>
    ControlCollection = <
      item
        Column = 0
        Control = PnlMenu
        Row = 0
      end
      item
        Column = 1
        Control = PnlVordeN
        Row = 0
      end>
    RowCollection = <
      item
        Value = 100.000000000000000000
      end>
    ShowCaption = False
    object PnlMenu: TPanel
      Left = 1
      Top = 1
      Width = 10
      Height = 10
      Align = alClient
    end
    object PnlVordeN: TPanel
      Left = 1
      Top = 1
      Width = 10
      Height = 10
      Align = alClient
      BevelInner = bvLowered
    end
  end
end
)");
    TFrmGrid form;
    // Takes the text directly, so the class needs no registered definition.
    LoadInstanceFrom(form, {{QStringLiteral("grid.dfm"), text}});
    auto* menu = dynamic_cast<TPanel*>(form.FindComponent("PnlMenu"));
    auto* logo = dynamic_cast<TPanel*>(form.FindComponent("PnlVordeN"));
    ASSERT_TRUE(menu && logo);
    // The grid panel's own raised bevel takes one pixel on each side.
    EXPECT_EQ(menu->BoundsRect(), QRect(1, 1, 598 - 185, 61));
    // The inner width is 600 - 2 = 598. The fixed column takes 185, the 100 per cent column the
    // remaining 413, so the second cell starts at 1 + 413 = 414. The height is 63 - 2 = 61.
    EXPECT_EQ(logo->BoundsRect(), QRect(1 + 598 - 185, 1, 185, 61));
    // The grid panel is alTop and follows the form: 800 - 2 - 185 = 613 goes to the percentage
    // column, and the fixed one keeps its 185.
    form.SetClientWidth(800);
    EXPECT_EQ(menu->Width(), 798 - 185);
    EXPECT_EQ(logo->Width(), 185);
}

} // namespace

namespace {

using namespace vcl;

class TFrmBase : public TForm {
    VCL_COMPONENT(TFrmBase, TForm)
public:
    explicit TFrmBase(TComponent* owner = nullptr) : TForm(owner) {}
    // Null until the definition is loaded; the loader fills the field by the name registered
    // below.
    TScrollBox* ScBFrm = nullptr;
    TEdit* EdtTitulo = nullptr;
};

class TFrmChild : public TFrmBase {
    VCL_COMPONENT(TFrmChild, TFrmBase)
public:
    explicit TFrmChild(TComponent* owner = nullptr) : TFrmBase(owner) {}
    TPanel* Panel1 = nullptr;
};

// Label1 has no registered field, so the text also covers a control without one.
const char* const kBaseForm = R"(object frmBase: TFrmBase
  Caption = 'GESTION FINANCIERA - Modulo - programa'
  ClientHeight = 450
  ClientWidth = 789
  object ScBFrm: TScrollBox
    Left = 0
    Top = 0
    Width = 789
    Height = 351
    Align = alTop
    BorderStyle = bsNone
    AutoScroll = False
    VertScrollBar.Visible = False
    object Label1: TLabel
      Left = 26
      Top = 10
      Caption = 'Subt'#237'tulo Reporte'
    end
    object EdtTitulo: TEdit
      Left = 26
      Top = 25
      Width = 617
      Height = 22
      TabOrder = 0
    end
  end
end
)";

// An inherited block changes a control that the base text has already created, and an object block
// adds a new one. Panel1 therefore has to land inside the existing ScBFrm.
const char* const kChildForm = R"(inherited FrmChild: TFrmChild
  Caption = 'GESTION ADMON. DE REC. HUMANOS - N'#243'mina'
  ClientHeight = 444
  ClientWidth = 751
  inherited ScBFrm: TScrollBox
    inherited Label1: TLabel
      Visible = False
    end
    inherited EdtTitulo: TEdit
      Visible = False
    end
    object Panel1: TPanel
      Left = 26
      Top = 4
      Width = 556
      Height = 53
      Anchors = [akLeft, akTop, akRight]
      BevelInner = bvRaised
      BevelOuter = bvLowered
      TabOrder = 1
      object EdtFecInic: TEdit
        Left = 8
        Top = 20
        Width = 80
        Height = 21
        TabOrder = 0
      end
      object RdGReport: TRadioGroup
        Left = 300
        Top = 2
        Width = 72
        Height = 45
        ItemIndex = 0
        Items.Strings = (
          'CCF'
          'UNI')
        TabOrder = 2
      end
    end
  end
end
)";

// Fields are registered with the class that declares them. The child registers only Panel1, and
// the base fields must still be filled in a TFrmChild.
const bool derivedRegistered = [] {
    RegisterField<TFrmBase>("ScBFrm", &TFrmBase::ScBFrm);
    RegisterField<TFrmBase>("EdtTitulo", &TFrmBase::EdtTitulo);
    RegisterField<TFrmChild>("Panel1", &TFrmChild::Panel1);
    RegisterDefinition<TFrmBase>("UTESTBASEFORM");
    RegisterDefinition<TFrmChild>("UTESTCHILDFORM");
    return true;
}();

TEST(DerivedForm, DerivedControlsGoIntoTheInheritedContainer) {
    // Both texts must be in place before the instance is created, since the child's text builds on
    // the controls of the base.
    SetDefinitionText("UTESTBASEFORM", QString::fromUtf8(kBaseForm));
    SetDefinitionText("UTESTCHILDFORM", QString::fromUtf8(kChildForm));
    std::unique_ptr<TFrmChild> form(CreateInstance<TFrmChild>(nullptr));
    EXPECT_EQ(form->Name(), "FrmChild");
    EXPECT_EQ(form->Caption(), "GESTION ADMON. DE REC. HUMANOS - Nómina");
    EXPECT_EQ(form->ClientWidth(), 751);
    ASSERT_NE(form->Panel1, nullptr);
    EXPECT_EQ(form->Panel1->Parent(), form->ScBFrm);
    // The widget's parent is the scroll box's client widget, not its outer one.
    EXPECT_EQ(form->Panel1->Widget()->parentWidget(), form->ScBFrm->ClientWidget());
    EXPECT_FALSE(form->EdtTitulo->Visible());
    EXPECT_EQ(form->EdtTitulo->Width(), 617); // base setting kept
    EXPECT_EQ(form->ScBFrm->Width(), 751);    // aligned to the derived client width
    auto* edit = dynamic_cast<TEdit*>(form->FindComponent("EdtFecInic"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Parent(), form->Panel1);
    // The anchored panel follows the width of its container.
    const int before = form->Panel1->Width();
    // The client width goes from 751 to 851, so a panel anchored left and right inside the alTop
    // scroll box gains the same 100 pixels.
    form->SetClientWidth(851);
    EXPECT_EQ(form->Panel1->Width(), before + 100);
    form.reset();
    SetDefinitionText("UTESTBASEFORM", {});
    SetDefinitionText("UTESTCHILDFORM", {});
}

} // namespace

namespace {

using namespace vcl;

// A panel stands in for a frame here: what makes it one is its own registered definition, used
// through an inline block.
class TFraFechas : public TPanel {
    VCL_COMPONENT(TFraFechas, TPanel)
public:
    explicit TFraFechas(TComponent* owner = nullptr) : TPanel(owner) {}
};

class TFrmWithFrame : public TForm {
    VCL_COMPONENT(TFrmWithFrame, TForm)
public:
    explicit TFrmWithFrame(TComponent* owner = nullptr) : TForm(owner) {}
    void EdtChange(TObject*) { ++changes; }
    // Counts the change events that reach the form, including any fired by mistake during loading.
    int changes = 0;
};

TEST(InlineFrame, IsBuiltFromItsOwnDefinitionWithTheBlockOverIt) {
    RegisterClass<TFraFechas>();
    // Registered for the form class, not the frame, because the form's text is where OnChange =
    // EdtChange is written.
    RegisterHandler<TFrmWithFrame>("EdtChange", &TFrmWithFrame::EdtChange);
    RegisterDefinition<TFraFechas>("UTESTFRAME");
    // The root is called FraFechas here, but the instance takes the name Frame1 from the inline
    // block of the form.
    SetDefinitionText("UTESTFRAME", QStringLiteral("object FraFechas: TFraFechas\n"
                                                   "  Width = 200\n"
                                                   "  Height = 40\n"
                                                   "  object EdtDesde: TEdit\n"
                                                   "    Left = 4\n"
                                                   "    Text = 'base'\n"
                                                   "  end\n"
                                                   "end\n"));
    const QString form = QStringLiteral("object FrmWithFrame: TFrmWithFrame\n"
                                        "  inline Frame1: TFraFechas\n"
                                        "    Left = 10\n"
                                        "    inherited EdtDesde: TEdit\n"
                                        "      Text = 'propio'\n"
                                        "      OnChange = EdtChange\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n");
    TFrmWithFrame root;
    LoadInstanceFrom(root, {{QStringLiteral("f.dfm"), form}});
    auto* frame = dynamic_cast<TFraFechas*>(root.FindComponent("Frame1"));
    ASSERT_NE(frame, nullptr);
    // Merged from both texts: Left 10 comes from the form's block, the size 200 by 40 from the
    // frame's own definition, and Top stays 0 because neither sets it.
    EXPECT_EQ(frame->BoundsRect(), QRect(10, 0, 200, 40));
    // Looked up through the frame, which has to own the controls from its own definition.
    auto* edit = dynamic_cast<TEdit*>(frame->FindComponent("EdtDesde"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Parent(), frame);
    // The frame's text sets 'base' first, and the form's block must be applied after it to win.
    EXPECT_EQ(edit->Text(), "propio");
    // The first change after loading. A count of exactly one also shows that setting the text
    // during loading did not reach the handler.
    edit->SetText(QStringLiteral("otro"));
    EXPECT_EQ(root.changes, 1); // the handler is the form's
    SetDefinitionText("UTESTFRAME", {});
}

} // namespace

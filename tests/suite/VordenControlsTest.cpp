// The accessory controls of MVordenMER: combo with codes, grid colours,
// date picker, navigator hints, notes button, registry names.

#include "FakeServer.h"

#include "suite/VNavegador.h"
#include "suite/VNotas.h"
#include "suite/VPField.h"
#include "suite/VPQuery.h"
#include "suite/VnBotones.h"
#include "suite/VnCmbCodigo.h"
#include "suite/VnFecha.h"
#include "suite/VordenDBgrid.h"
#include "vcl/Dialogs.h"

#include "db/DataSource.h"
#include "remote/SClientDataSet.h"
#include "rtl/DateTime.h"
#include "rtl/SysUtils.h"
#include "suite/VNDBQbe.h"
#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QImage>
#include <QPixmap>
#include <QTableView>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace suite;

namespace {

// Each code belongs to the item at the same index. Setting the index or searching by code from the
// program doesn't fire OnChange, so code that fills the form can't set off the user's handler.
TEST(VnCmbCodigo, CodesFollowTheItemsAndOnlyTheUserFiresOnChange) {
    vcl::TForm form;
    auto* combo = new TVnCmbCodigo(&form);
    combo->SetParent(&form);
    form.Show();
    combo->AddItemCodigo("EMPRESA UNO", "1");
    combo->AddItemCodigo("EMPRESA DOS", "2");
    combo->AddItemCodigo("EMPRESA TRES", "7");
    int changes = 0;
    combo->OnChange = [&](vcl::TObject*) { ++changes; };

    EXPECT_EQ(combo->Style(), vcl::csDropDownList);
    // Nothing is selected after adding items, so there is no code yet.
    EXPECT_EQ(combo->Codigo(), QString());
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->Codigo(), "7");
    EXPECT_TRUE(combo->SelectCodigo("2"));
    EXPECT_EQ(combo->Text(), "EMPRESA DOS");
    // An unknown code is answered with false and leaves the selection where it was, on the second
    // item.
    EXPECT_FALSE(combo->SelectCodigo("99"));
    EXPECT_EQ(changes, 0);

    // A real key press goes through the inner Qt combo and counts as the user's change. From index
    // 1, Up leads to index 0, whose code is "1".
    QTest::keyClick(combo->Combo(), Qt::Key_Up);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(combo->Codigo(), "1");

    combo->ClearItemsCodigos();
    EXPECT_TRUE(combo->Codigos().isEmpty());
    EXPECT_EQ(combo->Codigo(), QString());
}

// Items and codes can be set as separate lists of different length. Here index 1 has an item but
// no code, and the answer is an empty text instead of a read past the end.
TEST(VnCmbCodigo, ItemsWithoutCodeAnswerNoCode) {
    TVnCmbCodigo combo;
    combo.SetItems({"A", "B"});
    combo.SetCodigos({"10"});
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.Codigo(), QString());
    combo.SetItemIndex(0);
    EXPECT_EQ(combo.Codigo(), "10");
}

// The starting colours are set by hand, so a test can tell a changed colour from an untouched one
// without depending on the defaults.
class GridColours : public ::testing::Test {
protected:
    TVordenDBgrid grid;
    void SetUp() override {
        grid.SetColorFilaA(rtl::clWhite);
        grid.SetColorFilaB(rtl::clWhite);
        grid.SetColorFoco(rtl::clBlue);
    }
};

TEST_F(GridColours, LettersSetFocusAndRowColours) {
    const struct {
        const char* letter;
        vcl::TColor color;
    } cases[] = {{"F", rtl::clRed}, {"A", rtl::clYellow}, {"B", rtl::clLime}};
    // The colour travels as an integer in a Variant, and the letter says which of the three it
    // replaces.
    for (const auto& c : cases)
        grid.EstablecerColores(false, c.letter, rtl::Variant(int(c.color)));
    EXPECT_EQ(grid.ColorFoco(), rtl::clRed);
    EXPECT_EQ(grid.ColorFilaA(), rtl::clYellow);
    EXPECT_EQ(grid.ColorFilaB(), rtl::clLime);
    // Row 0 takes colour A and row 1 colour B. The second argument marks the focus cell, whose
    // colour wins over that of its row.
    EXPECT_EQ(grid.CellBackground(0, false), rtl::clYellow);
    EXPECT_EQ(grid.CellBackground(1, false), rtl::clLime);
    EXPECT_EQ(grid.CellBackground(1, true), rtl::clRed);
}

TEST_F(GridColours, GWithNullRestoresDefaultsOrSwitchesColouringOff) {
    grid.EstablecerColores(false, "A", rtl::Variant(int(rtl::clYellow)));
    // With the letter G no colour is needed, hence the null. The first argument decides: true
    // switches the colouring off, false turns it on again with the default colours.
    grid.EstablecerColores(true, "G", rtl::Variant::Null());
    EXPECT_TRUE(grid.ColoresApagados());
    // Switched off, a cell has no colour at all, not even the focus cell, so the caller must be
    // ready for an empty optional.
    EXPECT_FALSE(grid.CellBackground(0, false).has_value());
    EXPECT_FALSE(grid.CellBackground(0, true).has_value());
    EXPECT_EQ(grid.ColorFilaA(), rtl::clYellow); // switched off, not forgotten

    // Unlike switching off, this does discard the yellow set before: all three colours go back to
    // their defaults.
    grid.EstablecerColores(false, "G", rtl::Variant::Null());
    EXPECT_FALSE(grid.ColoresApagados());
    EXPECT_EQ(grid.ColorFilaA(), TVordenDBgrid::kDefaultColorFilaA);
    EXPECT_EQ(grid.ColorFilaB(), TVordenDBgrid::kDefaultColorFilaB);
    EXPECT_EQ(grid.ColorFoco(), TVordenDBgrid::kDefaultColorFoco);
}

// An unknown letter, a null colour and a text that isn't a number are ignored without an
// exception, and the colours from SetUp stay.
TEST_F(GridColours, UnknownLettersAndNonNumericColoursChangeNothing) {
    grid.EstablecerColores(false, "X", rtl::Variant(int(rtl::clRed)));
    grid.EstablecerColores(false, "F", rtl::Variant::Null());
    grid.EstablecerColores(false, "F", rtl::Variant(QStringLiteral("rojo")));
    EXPECT_EQ(grid.ColorFoco(), rtl::clBlue);
    EXPECT_EQ(grid.ColorFilaA(), rtl::clWhite);
}

// The settings the base report form's definition gives the suite's controls.
const char* const kDefinicion = R"(object FrmPrueba: TForm
  Left = 0
  Top = 0
  Width = 700
  Height = 500
  object cmbEmpresa: TVnCmbCodigo
    Left = 10
    Top = 19
    Width = 444
    Height = 22
    Style = csDropDownList
    Color = clInfoBk
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    TabOrder = 0
  end
  object NotasVorden: TVNotas
    Left = 456
    Top = 16
    Width = 28
    Height = 28
    TituloForma = 'Resumen Parafiscales por Caja'
    Forma = 'FrmNmZelbo'
  end
  object DBGFrm: TVordenDBgrid
    Left = 26
    Top = 64
    Width = 617
    Height = 217
    Options = [dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgTitleClick, dgTitleHotTrack]
    DefaultDrawing = False
    TitleFont.Name = 'Arial'
    ColorFilaA = clWhite
    ColorFilaB = clWhite
    ColorFoco = clBlue
    TabOrder = 2
  end
  object DBQbe1: TVNDBQbe
    Left = 215
    Top = 300
    Width = 86
    Height = 28
    Caption = '&Selecci'#243'n'
    Hint = 'Selecci'#243'n y ordenamientos'
    Flat = True
    NumGlyphs = 2
    PermiteFiltro = False
  end
  object VnFecInic: TVnFecha
    Left = 300
    Top = 360
    Width = 24
    Height = 24
    Flat = True
    Hint = 'Fecha'
    ShowHint = True
    NumGlyphs = 2
  end
  object NavPrueba: TVNavegador
    Left = 10
    Top = 420
    Width = 240
    Height = 25
  end
end
)";

// Loads the definition text above into an empty form and reads the settings back through the
// controls. Each cast gives null both when the component is missing and when it was created as
// another class, so the ASSERT after it covers both.
TEST(SuiteDefinitions, StoredSettingsOfTheBaseFormAreApplied) {
    vcl::TForm form;
    vcl::LoadInstanceFrom(form,
                          {{QStringLiteral("FrmPrueba.dfm"), QString::fromUtf8(kDefinicion)}});
    auto* combo = dynamic_cast<TVnCmbCodigo*>(form.FindComponent("cmbEmpresa"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Style(), vcl::csDropDownList);
    EXPECT_EQ(combo->Color(), rtl::clInfoBk);

    auto* notes = dynamic_cast<TVNotas*>(form.FindComponent("NotasVorden"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->TituloForma(), "Resumen Parafiscales por Caja");
    EXPECT_EQ(notes->Forma(), "FrmNmZelbo");

    auto* grid = dynamic_cast<TVordenDBgrid*>(form.FindComponent("DBGFrm"));
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->DefaultDrawing());
    EXPECT_EQ(grid->ColorFilaB(), rtl::clWhite);
    EXPECT_EQ(grid->ColorFoco(), rtl::clBlue);
    // Options is a set of bits, so a single option is tested with a mask. The dgTabs entry in the
    // same set is what makes WantsTabs true.
    EXPECT_TRUE(grid->Options() & db::dgTitleHotTrack);
    EXPECT_TRUE(grid->WantsTabs());

    auto* qbe = dynamic_cast<TVNDBQbe*>(form.FindComponent("DBQbe1"));
    ASSERT_NE(qbe, nullptr);
    // In the definition the accented letter is written as #243, outside the quotes; the loader
    // must join the pieces into one text.
    EXPECT_EQ(qbe->Caption(), QString::fromUtf8("&Selección"));
    EXPECT_TRUE(qbe->Flat());
    EXPECT_EQ(qbe->NumGlyphs(), 2);
    EXPECT_FALSE(qbe->PermiteFiltro());

    auto* picker = dynamic_cast<TVnFecha*>(form.FindComponent("VnFecInic"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Width(), 24);
    // A picker that has not been clicked yet already answers "Unknow", the same text as after a
    // cancel. The spelling is part of what callers compare with.
    EXPECT_EQ(picker->Fecha(), "Unknow");

    auto* nav = dynamic_cast<TVNavegador*>(form.FindComponent("NavPrueba"));
    ASSERT_NE(nav, nullptr);
    // The twelve buttons exist as soon as the control is loaded, without a data source.
    EXPECT_EQ(nav->ControlCount(), 12);
}

TEST(VordenDBgridPainting, RowBandsAndFocusCellArePaintedInTheGridColours) {
    vcl::TForm form;
    form.SetBounds(0, 0, 500, 300);
    auto* server = new suitetest::FakeServer(&form);
    auto* dataset = new remote::SClientDataSet(&form);
    dataset->SetProviderName("DtsPNmEntid");
    dataset->SetRemoteServer(server);
    auto* source = new db::TDataSource(&form);
    source->SetDataSet(dataset);
    auto* grid = new TVordenDBgrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 480, 280);
    grid->SetDataSource(source);
    grid->EstablecerColores(false, "A", rtl::Variant(int(rtl::clYellow)));
    grid->EstablecerColores(false, "B", rtl::Variant(int(rtl::clLime)));
    grid->EstablecerColores(false, "F", rtl::Variant(int(rtl::clRed)));
    dataset->Open();
    form.Show();
    QTableView* view = grid->View();
    // Row 2 would have colour A by its position. Making its second cell the current one shows that
    // the focus colour is painted over the band.
    view->setCurrentIndex(view->model()->index(2, 1));

    // Takes a new picture of the viewport at each call, so a colour changed between two calls is
    // seen. The point read lies two pixels in from the right edge, at half the height of the cell.
    auto colourAt = [&](int row, int column) {
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(view->model()->index(row, column));
        return QColor(image.pixel(cell.right() - 2, cell.center().y()));
    };
    // The cells' right edges hold no text: only the background shows there.
    EXPECT_EQ(colourAt(0, 0), vcl::ToQColor(rtl::clYellow));
    EXPECT_EQ(colourAt(1, 0), vcl::ToQColor(rtl::clLime));
    EXPECT_EQ(colourAt(2, 1), vcl::ToQColor(rtl::clRed));

    // Once the colouring is off, the background is whatever the view paints by itself, so the test
    // only asks that the yellow is gone.
    grid->EstablecerColores(true, "G", rtl::Variant::Null());
    EXPECT_NE(colourAt(0, 0), vcl::ToQColor(rtl::clYellow));
}

// Form definitions name their classes as text, so a class that isn't registered under its exact
// name can't be created from them. ClassName must give that same name back.
TEST(SuiteRegistry, EveryClassIsCreatableByName) {
    vcl::TForm form;
    for (const char* name :
         {"TVnCmbCodigo", "TVNotas", "TVNDBQbe", "TVordenDBgrid", "TVPField", "TVPQuery",
          "TVnFecha", "TVNavegador", "TVnDivPol", "TVnHora", "TVNivel"}) {
        SCOPED_TRACE(name);
        vcl::TComponent* c = vcl::CreateComponent(name, &form);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ClassName(), QString(name));
    }
}

class DatePicker : public ::testing::Test {
protected:
    // The selector is set by a free function and outlives the picker. Clearing it after each test
    // keeps a canned answer from reaching the next one.
    void TearDown() override { SetSelectorFecha({}); }
    TVnFecha picker;
    QString copied;
    void SetUp() override {
        // The handler copies the date text at the moment it runs, which shows whether Fecha was
        // already up to date when OnClick was called.
        picker.OnClick = [this](vcl::TObject*) { copied = picker.Fecha(); };
    }
};

TEST_F(DatePicker, OkGivesTheShortDateTextBeforeOnClick) {
    SetSelectorFecha([](const QDate&) { return std::optional<QDate>(QDate(2026, 3, 5)); });
    picker.Click();
    // The expected text is built with the same date routine, so the test holds under whatever
    // short date format is in force.
    const QString expected = rtl::DateToStr(rtl::EncodeDate(2026, 3, 5));
    EXPECT_EQ(picker.Fecha(), expected);
    EXPECT_EQ(copied, expected);
    EXPECT_EQ(picker.FechaElegida(), QDate(2026, 3, 5));
}

TEST_F(DatePicker, CancelGivesUnknowEvenAfterAnEarlierDate) {
    SetSelectorFecha([](const QDate&) { return std::optional<QDate>(QDate(2026, 3, 5)); });
    picker.Click();
    // An empty optional means cancel. It must replace the 5 March chosen before, or the handler
    // would copy an old date as if it had just been picked. OnClick runs after a cancel too, so
    // handlers have to check for "Unknow".
    SetSelectorFecha([](const QDate&) { return std::optional<QDate>(); });
    picker.Click();
    EXPECT_EQ(picker.Fecha(), "Unknow");
    EXPECT_EQ(copied, "Unknow");
}

TEST_F(DatePicker, TheRealCalendarDialogAnswersOkAndCancel) {
    // Queues the button press before the dialog is opened, since PedirFechaCalendario blocks until
    // it is answered. The button is captured by value because the timer fires after this lambda
    // has returned.
    const auto pressIn = [](QDialogButtonBox::StandardButton which) {
        QTimer::singleShot(0, [which] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "VnFechaDialog" && w->isVisible()) {
                    auto* box = w->findChild<QDialogButtonBox*>();
                    QTest::mouseClick(box->button(which), Qt::LeftButton);
                }
        });
    };
    pressIn(QDialogButtonBox::Ok);
    // Nothing is changed in the calendar, so OK gives back the date it was opened with, 9 July
    // 2025.
    EXPECT_EQ(PedirFechaCalendario(QDate(2025, 7, 9)), std::optional<QDate>(QDate(2025, 7, 9)));
    pressIn(QDialogButtonBox::Cancel);
    EXPECT_EQ(PedirFechaCalendario(QDate(2025, 7, 9)), std::nullopt);
}

TEST(VNavegador, TwelveNavButtonsTakeTheHintsInOrder) {
    vcl::TForm form;
    auto* nav = new TVNavegador(&form);
    nav->SetParent(&form);
    // The size is asserted first because index 11 is read below. The order of the hints is the
    // order of the buttons, so moving an entry would put a hint on the wrong button.
    ASSERT_EQ(BtnHintOpcion.size(), 12u);
    EXPECT_EQ(BtnHintOpcion[0], "Primero");
    EXPECT_EQ(BtnHintOpcion[3], "Último");
    EXPECT_EQ(BtnHintOpcion[11], "Imprimir");
    EXPECT_TRUE(nav->Hints().isEmpty());
    for (const QString& hint : BtnHintOpcion)
        nav->Hints().append(hint);
    // Hands the list to the buttons by position, once it is complete.
    nav->ApplyHints();

    QStringList hints;
    // Only the children of class TNavButton are collected, so another kind of control inside the
    // navigator would not shift the comparison.
    for (int i = 0; i < nav->ControlCount(); ++i)
        if (nav->Controls(i)->ClassName() == "TNavButton")
            hints << nav->Controls(i)->Hint();
    EXPECT_EQ(hints, QStringList(BtnHintOpcion.begin(), BtnHintOpcion.end()));
}

TEST(VNavegador, ButtonsMoveTheDataset) {
    vcl::TForm form;
    suitetest::FakeServer* server = new suitetest::FakeServer(&form);
    remote::SClientDataSet* dataset = new remote::SClientDataSet(&form);
    dataset->SetProviderName("DtsPNmEntid");
    dataset->SetRemoteServer(server);
    auto* source = new db::TDataSource(&form);
    source->SetDataSet(dataset);
    auto* nav = new TVNavegador(&form);
    nav->SetDataSource(source);
    dataset->Open();
    QList<TNavigateBtn> pressed;
    // The handler receives which button was pressed, so one handler can serve them all. The list
    // at the end checks both the values and their order.
    nav->OnClickBoton = [&](vcl::TObject*, TNavigateBtn b) { pressed << b; };
    // The unrestricted dataset has four rows: last goes to record 4, prior from there to 3, and
    // first to 1. Record numbers start at one.
    QTest::mouseClick(nav->Button(nbLast)->Button(), Qt::LeftButton);
    EXPECT_EQ(dataset->RecNo(), 4);
    QTest::mouseClick(nav->Button(nbPrior)->Button(), Qt::LeftButton);
    EXPECT_EQ(dataset->RecNo(), 3);
    QTest::mouseClick(nav->Button(nbFirst)->Button(), Qt::LeftButton);
    EXPECT_EQ(dataset->RecNo(), 1);
    EXPECT_EQ(pressed, QList<TNavigateBtn>({nbLast, nbPrior, nbFirst}));
}

// The form, program and user are set here, but no server: each test decides when, or whether, the
// button gets one.
class NotesButton : public ::testing::Test {
protected:
    vcl::TForm form;
    suitetest::FakeServer* server = new suitetest::FakeServer(&form);
    TVNotas* notes = new TVNotas(&form);
    void SetUp() override {
        notes->SetForma("FrmNmZelbo");
        notes->SetPrograma("VNmZelbo");
        notes->SetUsuario("ADMIN");
    }
};

TEST_F(NotesButton, ExistenNotasAsksTheServerForThisForm) {
    // With no server the answer is simply false, so a form may ask before it is connected.
    EXPECT_FALSE(notes->ExistenNotas()); // no server yet
    notes->SetServidor(server);
    EXPECT_FALSE(notes->ExistenNotas());
    // Notes are kept by form name. One under another name must not count for this form, so the
    // answer stays false until AgregarNota adds one of its own.
    server->State().notes["OtraForma"].push_back({"2026-01-01", "ajena"});
    EXPECT_FALSE(notes->ExistenNotas());
    notes->AgregarNota("Revisar la caja 10");
    EXPECT_TRUE(notes->ExistenNotas());
    ASSERT_EQ(notes->LeerNotas().size(), 1);
    EXPECT_EQ(notes->LeerNotas().first().texto, "Revisar la caja 10");

    const remote::Json& call = server->State().calls.back();
    EXPECT_EQ(call["method"], "Notas");
}

// Reading and writing treat a server without the method differently: a question is answered with
// no notes, while adding one throws, so the user's text isn't lost in silence.
TEST_F(NotesButton, AServerWithoutNotesMeansNoNotes) {
    notes->SetServidor(server);
    server->State().notesMethod = false;
    EXPECT_FALSE(notes->ExistenNotas());
    EXPECT_THROW(notes->AgregarNota("x"), rtl::Exception);
}

TEST_F(NotesButton, TheNotesWindowAddsANoteThenOnClickRuns) {
    notes->SetServidor(server);
    bool clicked = false;
    bool hadNoteWhenClicked = false;
    notes->OnClick = [&](vcl::TObject*) {
        clicked = true;
        hadNoteWhenClicked = notes->ExistenNotas();
    };
    // Click blocks while the notes window is open, so the typing and clicking are queued
    // beforehand. The timer looks once and finds the window by its object name.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "VNotasDialog" && w->isVisible()) {
                QTest::keyClicks(w->findChild<QLineEdit*>("EdtNota"), "Nota nueva");
                // Adding comes before closing: the window has to stay open after the note is
                // added, and closing it is what lets Click go on.
                QTest::mouseClick(w->findChild<QPushButton*>("BtnAgregar"), Qt::LeftButton);
                QTest::mouseClick(w->findChild<QPushButton*>("BtnCerrar"), Qt::LeftButton);
            }
    });
    notes->Click();
    EXPECT_TRUE(clicked);
    // The handler already finds the new note, so it can refresh whatever depends on ExistenNotas.
    EXPECT_TRUE(hadNoteWhenClicked);
}

} // namespace

namespace {

TEST(HelpButtons, ClicksShowTheirHelpThenRunOnClick) {
    vcl::RecordingDialogService dialogs;
    // While scoped lives, messages are recorded instead of shown, so no click waits for a user. It
    // is declared after dialogs and therefore destroyed first, while the recorder still exists.
    vcl::ScopedDialogService scoped(dialogs);
    vcl::TForm form;
    auto* server = new suitetest::FakeServer(&form);
    auto* dataset = new remote::SClientDataSet(&form);
    dataset->SetProviderName("DtsPNmEntid");
    dataset->SetRemoteServer(server);
    // The dataset must be open before the field help is asked for, as its field names come from
    // the server's answer.
    dataset->Open();

    TVPField field;
    field.SetServidor(server);
    field.SetDataset(dataset);
    int clicks = 0;
    field.OnClick = [&](vcl::TObject*) { ++clicks; };
    field.Click();
    // One click gives one message, and the names of the dataset's fields are in its text.
    ASSERT_EQ(dialogs.records.size(), 1);
    EXPECT_TRUE(dialogs.records[0].text.contains("COD_ENTI"));

    TVPQuery query;
    query.SetServidor(server);
    query.SetCodPrograma("VNmZelbo");
    query.SetCodUsuario("ADMIN");
    query.OnClick = [&](vcl::TObject*) { ++clicks; };
    query.Click();
    // The recorder keeps the earlier message, so the second help is at index 1. Its text carries
    // the program code set above.
    ASSERT_EQ(dialogs.records.size(), 2);
    EXPECT_TRUE(dialogs.records[1].text.contains("VNmZelbo"));
    // Both controls share the counter: one click each, and OnClick ran once for each after its
    // help.
    EXPECT_EQ(clicks, 2);
}

} // namespace

// The base form's accessories through the real module: the notes button and
// its window, Tab across the whole form, the logo, the engine caption in the
// menu bar, the server's date format on every selection button and the
// preview hook of report-engine reports.

#include "FocusKeys.h"
#include "ModuleFixture.h"
#include "db/DBGrid.h"
#include "reportengine/FrxComponents.h"
#include "reportengine/ReportPreview.h"
#include "rtl/FormatSettings.h"
#include "suite/VNDBQbe.h"
#include "suite/VNotas.h"
#include "vcl/Classes.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/Resources.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

using namespace shelltest;
using focus_keys::FocusedName;
using focus_keys::PressTab;

bool SameImage(const QPixmap& a, const QPixmap& b) {
    // Two null pictures would compare equal, so the check for null keeps a missing resource from
    // passing as a match.
    return !a.isNull() && a.toImage() == b.toImage();
}

// Runs `work` on the modal window of that object name once it is up (the
// caller then opens it); the window is closed if `work` left it open.
void WhenModalOpens(const QString& objectName, std::function<void(QWidget*)> work) {
    auto* poll = new QTimer;
    // Shared with the timer's callback, which runs after this function has returned.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, objectName, work] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == objectName) {
            // Stopped before `work` runs, because `work` may process events and the timer would
            // then start it a second time on the same window.
            poll->stop();
            poll->deleteLater();
            work(modal);
            // An open window would keep the caller inside its modal loop, and the test would hang.
            if (modal->isVisible())
                modal->close();
        } else if (started->elapsed() > 10000) {
            // Gives up after 10 seconds without running `work`; the caller notices because its
            // results still hold their start values.
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// ---- notes ---------------------------------------------------------------------

struct NotesWindow {
    QString title;
    // The -1 tells a window that never opened from one that opened with an empty list.
    int before = -1;
    int after = -1;
};

// Drives the notes button by mouse and judges its state by the picture it shows: NOTAS without
// notes, NOTASB with them.
class NotesTest : public ModuleTest {
protected:
    suite::TVNotas* Notas() const { return Part<suite::TVNotas>("NotasVorden"); }
    bool ShowsGlyph(const char* resource) const {
        return SameImage(Notas()->Glyph(), vcl::LoadBitmapResource(QLatin1String(resource)));
    }
    // Opens the window from the button and adds a note in it.
    NotesWindow AddNote(const QString& text) {
        NotesWindow seen;
        // `seen` is captured by reference, which holds because the click below returns only after
        // the window has closed. The poll has to be armed before that click, since nothing after
        // it runs while the window is open.
        WhenModalOpens("VNotasDialog", [&seen, text](QWidget* dialog) {
            seen.title = dialog->windowTitle();
            auto* list = dialog->findChild<QListWidget*>("LstNotas");
            seen.before = list->count();
            dialog->findChild<QLineEdit*>("EdtNota")->setText(text);
            QTest::mouseClick(dialog->findChild<QPushButton*>("BtnAgregar"), Qt::LeftButton);
            // Counted between the two clicks, so it shows the list as the add button left it.
            seen.after = list->count();
            QTest::mouseClick(dialog->findChild<QPushButton*>("BtnCerrar"), Qt::LeftButton);
        });
        QTest::mouseClick(Notas()->Widget(), Qt::LeftButton);
        return seen;
    }
};

TEST_F(NotesTest, GlyphFollowsTheNotesTheServerKeepsAndTheWindowOpensFromTheButton) {
    ASSERT_NE(Load("DIGITA", "1D"), nullptr);
    Show();
    ASSERT_NE(Notas(), nullptr);
    EXPECT_TRUE(ShowsGlyph("NOTAS")) << "no notes yet for this form and user";

    const NotesWindow seen = AddNote(QStringLiteral("Revisar la caja 12"));
    EXPECT_EQ(seen.title, QStringLiteral("Notas - ") + kTitulo);
    EXPECT_EQ(seen.before, 0);
    EXPECT_EQ(seen.after, 1);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_TRUE(ShowsGlyph("NOTASB")) << "the click handler refreshes the glyph";

    // A new session finds the note on the server.
    Module().unload();
    loaded = false;
    // The form is built anew, so its picture cannot be left over from the click handler above and
    // has to come from the stored notes.
    ASSERT_NE(Load("DIGITA", "1D"), nullptr);
    Show();
    EXPECT_TRUE(ShowsGlyph("NOTASB"));
}

// ---- Tab across the whole form -------------------------------------------------

class TabTest : public ModuleTest {
protected:
    // Keyboard focus is only given out within the active window, so the tests below wait for
    // activation before they set or read it.
    void ShowActive() {
        Show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    vcl::TWinControl* Control(const char* name) const { return Part<vcl::TWinControl>(name); }
};

// Counts the Tab key presses that reach a widget itself.
class TabCounter : public QObject {
public:
    // Raised by the filter below and read once the key press is over; 0 means the form took the
    // key first.
    int seen = 0;

protected:
    // Only counts: answering false lets every event go on to the widget. Qt reports Shift+Tab as a
    // key of its own, Backtab, so both keys are checked.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            seen += key == Qt::Key_Tab || key == Qt::Key_Backtab;
        }
        return false;
    }
};

// One step of the Tab order, from the control `from` to the control `to`. `name` becomes the
// suffix of the test's name, so it must be unique and made of letters, digits or underscores.
struct TabCase {
    const char* name;
    const char* from;
    bool backward;
    const char* to;
};

class TabAcrossTest : public TabTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabAcrossTest, TabMovesToTheNextTabStopOfTheWholeFormAndIsSwallowed) {
    const TabCase& c = GetParam();
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    ShowActive();
    vcl::TWinControl* from = Control(c.from);
    ASSERT_NE(from, nullptr);
    ASSERT_TRUE(from->CanFocus());
    from->SetFocus();
    // Makes sure the start is right; otherwise a wrong end could come from a focus that never
    // moved there.
    ASSERT_EQ(FocusedName(), c.from);
    TabCounter counter;
    // Installed on the widget that really holds the focus, which may be a part inside the control.
    // A filter sees events before the widget does, so a Tab that got this far would be counted.
    QApplication::focusWidget()->installEventFilter(&counter);
    PressTab(c.backward);
    EXPECT_EQ(FocusedName(), c.to);
    EXPECT_EQ(counter.seen, 0) << "the key must not reach the control";
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
}

// Covers a step inside one panel, the border between two panels in both directions, and the wrap
// between the last stop, EdtSecuencial, and the first, cmbEmpresa, also in both directions.
INSTANTIATE_TEST_SUITE_P(
    Controls, TabAcrossTest,
    ::testing::Values(
        TabCase{"withinTheParameters", "EdtFecInic", false, "EdtFecFina"},
        TabCase{"backIntoTheButtonPanel", "EdtFecInic", true, "BitBtnImprimir"},
        TabCase{"fromTheButtonsIntoTheParameters", "BitBtnImprimir", false, "EdtFecInic"},
        TabCase{"lastWrapsToTheCompanySelector", "EdtSecuencial", false, "cmbEmpresa"},
        TabCase{"selectorBackToTheLast", "cmbEmpresa", true, "EdtSecuencial"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabTest, InsideTheGridTabMovesBetweenItsCells) {
    ASSERT_NE(Load("DIGITA", "1D"), nullptr);
    ShowActive();
    // Runs an empty selection so the grid has rows; without a cell to move to, Tab could not be
    // told apart from a key that did nothing.
    Part<suite::TVNDBQbe>("DBQbe1")->Ejecutar(suite::SeleccionQbe{});
    auto* grid = Part<db::TDBGrid>("DBGFrm");
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->View()->model()->rowCount(), 0);
    grid->SetFocus();
    // Starts at row 0, column 0: Tab has to lead to column 1 and Shift+Tab back to column 0, with
    // the focus staying in the grid.
    grid->View()->setCurrentIndex(grid->View()->model()->index(0, 0));
    PressTab(false);
    EXPECT_EQ(FocusedName(), "DBGFrm");
    EXPECT_EQ(grid->View()->currentIndex().column(), 1);
    PressTab(true);
    EXPECT_EQ(FocusedName(), "DBGFrm");
    EXPECT_EQ(grid->View()->currentIndex().column(), 0);
}

TEST_F(TabTest, TheKeyPressHandlerTakesTabOnlyOutsideTheGrid) {
    ASSERT_NE(Load("DIGITA", "1D"), nullptr);
    ShowActive();
    // The handler is fetched by name and called directly. It takes the character by reference and
    // swallows a key by setting it to 0.
    auto keyPress =
        vcl::HandlerByName<void(vcl::TObject*, QChar&)>(*Form(), QStringLiteral("FormKeyPress"));
    ASSERT_TRUE(keyPress);
    Control("EdtFecInic")->SetFocus();
    QChar other = u'a';
    keyPress(Form(), other);
    // Any other character passes unchanged and does not move the focus.
    EXPECT_EQ(other, u'a');
    EXPECT_EQ(FocusedName(), "EdtFecInic");
    // Called outside a key event the direction follows the keyboard's Shift.
    QChar tab = QChar(9);
    keyPress(Form(), tab);
    EXPECT_EQ(tab, QChar(0)) << "no control sees the Tab";
    // Both neighbours of EdtFecInic are accepted, the next and the previous one, because the state
    // of Shift is not set by the test.
    EXPECT_TRUE(FocusedName() == "EdtFecFina" || FocusedName() == "BitBtnImprimir")
        << FocusedName().toStdString();

    Control("DBGFrm")->SetFocus();
    QChar inGrid = QChar(9);
    keyPress(Form(), inGrid);
    // Left at 9 and with the focus unmoved, so the grid can handle its own Tab.
    EXPECT_EQ(inGrid, QChar(9));
    EXPECT_EQ(FocusedName(), "DBGFrm");
}

// ---- logo and engine caption -------------------------------------------------------

TEST_F(ModuleTest, TheLogoShowsTheProductPictureStretched) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    auto* logo = Part<vcl::TImage>("ImgVorden");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(SameImage(logo->Picture(), vcl::LoadBitmapResource("VORDEN")));
    EXPECT_TRUE(logo->Stretch());
    // Checks the Qt label as well as the component's property, because the label does the scaling.
    EXPECT_TRUE(logo->Label()->hasScaledContents());
}

// Entries Qt's bar cannot show go behind its extension button.
bool ShownOnTheBar(QMenuBar* bar, QAction* action) {
    const QRect place = bar->actionGeometry(action);
    // An action can count as visible and still have no place, or one beyond the edge of the bar,
    // so its rectangle is tested too.
    return action->isVisible() && !place.isEmpty() && bar->rect().contains(place);
}

bool ExtensionShown(QMenuBar* bar) {
    // Any visible tool button among the bar's children counts as the extension button.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->isVisible())
            return true;
    return false;
}

TEST_F(ModuleTest, TheEngineCaptionIsShownRightOfTheSpacerOnTheMenuBar) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto* infoBde = Part<vcl::TMenuItem>("InfoBde");
    auto* spacer = Part<vcl::TMenuItem>("Vacio01");
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(infoBde, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(infoBde->Caption().startsWith("    Motor :")) << infoBde->Caption().toStdString();
    EXPECT_TRUE(ShownOnTheBar(bar, infoBde->Action()))
        << "bar " << bar->width() << ", entry at " << bar->actionGeometry(infoBde->Action()).x()
        << " " << bar->actionGeometry(infoBde->Action()).width();
    EXPECT_FALSE(ExtensionShown(bar));
    // The gap between Exportar1 and the caption must be wider than one blank, so the spacer may
    // shrink to fit the bar but not vanish.
    EXPECT_GT(bar->actionGeometry(infoBde->Action()).left(),
              bar->actionGeometry(Part<vcl::TMenuItem>("Exportar1")->Action()).right() +
                  bar->fontMetrics().horizontalAdvance(u' '))
        << "the spacer still pushes the caption to the right";
    // The item's caption and the text of its Qt action are separate: fitting the bar may shorten
    // the action's text, but the caption keeps its 64 blanks.
    EXPECT_EQ(spacer->Caption(), QString(64, u' ')) << "the item keeps its caption";

    // With room enough the spacer takes its whole width again.
    window->resize(2400, window->height());
    // Lets the bar handle the resize before its texts and places are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(spacer->Action()->text(), QString(64, u' '));
    EXPECT_TRUE(ShownOnTheBar(bar, infoBde->Action()));
}

// ---- the server's date format ----------------------------------------------------

class DateFormatTest : public ModuleTest {
protected:
    // Remembers the process-wide date format and sets the server's format before a test loads the
    // module, so the session start already finds it.
    void SetUp() override {
        ModuleTest::SetUp();
        previous = rtl::FormatSettings().ShortDateFormat;
        qputenv("VM_SERVER_DATE_FORMAT", kFormat);
    }
    void TearDown() override {
        qunsetenv("VM_SERVER_DATE_FORMAT");
        ModuleTest::TearDown();
        // Put back last, after the base class has cleaned up, so nothing done during that cleanup
        // can leave another format behind for later tests.
        rtl::FormatSettings().ShortDateFormat = previous;
    }
    static constexpr const char* kFormat = "yyyy-MM-dd";
    QString previous;
};

TEST_F(DateFormatTest, EverySelectionButtonOfTheApplicationAndItsModulesGetsTheFormat) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    vcl::TComponent* dataModule = vcl::FindGlobalInstance(QStringLiteral("DtmNmZelbo"));
    ASSERT_NE(dataModule, nullptr);
    // Both extra buttons are made before Show(), because the session start hands out the format.
    // This one belongs to the module's data module and is freed with it.
    auto* ofTheModule = new suite::TVNDBQbe(dataModule);
    auto* ofTheApplication = new suite::TVNDBQbe(&vcl::Application());
    // The application outlives the test, so its button is freed here instead of staying among its
    // components.
    std::unique_ptr<suite::TVNDBQbe> freed(ofTheApplication);
    Show();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_EQ(Part<suite::TVNDBQbe>("DBQbe1")->FormatoFecha(), kFormat);
    EXPECT_EQ(ofTheModule->FormatoFecha(), kFormat);
    EXPECT_EQ(ofTheApplication->FormatoFecha(), kFormat);
}

// ---- the preview hook -------------------------------------------------------------

class PreviewHookTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        ASSERT_NE(Load("ADMIN", "1A"), nullptr);
        Show();
        // Fetched by its published name after the form is shown; the tests call it with the
        // components whose reports should get the preview handler.
        asignar = vcl::HandlerByName<void(const QList<vcl::TComponent*>&)>(
            *Form(), QStringLiteral("TbAsignarRptPreview"));
        ASSERT_TRUE(asignar);
    }
    // A report of one empty page owned by `owner`.
    static frx::TfrxReport* NewReport(vcl::TComponent* owner, const QString& name) {
        // The owner frees the report. With a null owner the caller has to do so.
        auto* report = new frx::TfrxReport(owner);
        report->SetName(name);
        report->Engine().ReportTitle = QStringLiteral("Prueba de vista previa");
        report->Engine().AddPage();
        return report;
    }
    struct PreviewSeen {
        QString title;
        Qt::WindowFlags flags;
        // Stays -1 if the window never opened or is not a ReportPreview.
        int icons = -1;
    };
    static PreviewSeen ShowAndLook(frx::TfrxReport& report) {
        PreviewSeen seen;
        // Armed first, because ShowReport() returns only after the preview has closed. The poll
        // notes what the open window looks like and then closes it, so the caller gets a filled
        // result.
        WhenModalOpens("frmReportPreview", [&seen](QWidget* window) {
            seen.title = window->windowTitle();
            seen.flags = window->windowFlags();
            if (auto* preview = qobject_cast<report::ReportPreview*>(window))
                seen.icons = preview->borderIcons();
        });
        report.ShowReport();
        return seen;
    }

    std::function<void(const QList<vcl::TComponent*>&)> asignar;
};

TEST_F(PreviewHookTest, EveryReportOwnedByTheGivenComponentsGetsTheHandler) {
    vcl::TComponent* dataModule = vcl::FindGlobalInstance(QStringLiteral("DtmNmZelbo"));
    ASSERT_NE(dataModule, nullptr);
    QList<frx::TfrxReport*> reports;
    for (vcl::TComponent* c : dataModule->Components())
        if (auto* r = dynamic_cast<frx::TfrxReport*>(c))
            reports << r;
    // The data module brings exactly two reports of its own; fewer would weaken the loops below,
    // and none would let them pass without checking anything.
    ASSERT_EQ(reports.size(), 2);
    for (frx::TfrxReport* r : reports)
        EXPECT_FALSE(r->OnPreview) << "nothing in this module binds it";

    asignar({});
    for (frx::TfrxReport* r : reports)
        EXPECT_FALSE(r->OnPreview) << "an empty list does nothing";

    vcl::TComponent withoutReports;
    // A child that is no report, so the search has to tell the kinds apart. Its owner frees it at
    // the end of the test.
    new vcl::TComponent(&withoutReports);
    frx::TfrxReport* given = NewReport(nullptr, QStringLiteral("frxSuelto"));
    std::unique_ptr<frx::TfrxReport> freeGiven(given);
    // The data module comes last on purpose: a component without reports, a lone report and a null
    // entry must each be passed over without ending the walk.
    asignar({&withoutReports, given, nullptr, dataModule});
    for (frx::TfrxReport* r : reports)
        EXPECT_TRUE(r->OnPreview) << r->Name().toStdString();
    EXPECT_FALSE(given->OnPreview) << "the given components themselves are not looked at";
}

TEST_F(PreviewHookTest, ThePreviewWindowKeepsOnlyTheSystemMenuAndTakesTheApplicationTitle) {
    vcl::TDataModule owner;
    frx::TfrxReport* hooked = NewReport(&owner, QStringLiteral("frxConGancho"));
    // A second owner, left out of the call below, so one report has the handler and the other
    // serves for comparison.
    vcl::TDataModule other;
    frx::TfrxReport* plain = NewReport(&other, QStringLiteral("frxSinGancho"));
    asignar({&owner});

    const PreviewSeen withHook = ShowAndLook(*hooked);
    // The handler replaces the report's own title, which the report without it still shows further
    // down.
    EXPECT_EQ(withHook.title, kTitulo);
    EXPECT_EQ(withHook.icons, report::ReportPreview::SystemMenu);
    // The window flags are checked beside the icon setting, since they decide which buttons the
    // window really gets.
    EXPECT_TRUE(withHook.flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(withHook.flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(withHook.flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(hooked->PreviewForm(), nullptr) << "no window once the preview is closed";

    const PreviewSeen withoutHook = ShowAndLook(*plain);
    EXPECT_EQ(withoutHook.title, QStringLiteral("Prueba de vista previa"));
    EXPECT_TRUE(withoutHook.flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(withoutHook.flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
}

TEST_F(PreviewHookTest, AReportThatOutlivesTheFormKeepsItsOwnPreview) {
    // The owner lives in the test and not in the module, so the report is still there after the
    // unload.
    vcl::TDataModule owner;
    frx::TfrxReport* report = NewReport(&owner, QStringLiteral("frxSobrevive"));
    asignar({&owner});
    ASSERT_TRUE(report->OnPreview);
    Module().unload(); // frees the form whose handler the report holds
    loaded = false;
    // The handler's form is gone by now, so showing the report must not call into it. The report's
    // own title and the maximize button show that the preview ran without the handler.
    const PreviewSeen seen = ShowAndLook(*report);
    EXPECT_EQ(seen.title, QStringLiteral("Prueba de vista previa"));
    EXPECT_TRUE(seen.flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(PreviewHookTest, AReportWithoutAPreviewWindowIsLeftAlone) {
    auto handler = vcl::HandlerByName<void(vcl::TObject*)>(*Form(), QStringLiteral("TbRptPreview"));
    ASSERT_TRUE(handler);
    vcl::TDataModule owner;
    frx::TfrxReport* report = NewReport(&owner, QStringLiteral("frxSinVentana"));
    // Called directly with a report that has no preview open, then with null, then with a
    // component of another class. Each call has to return without creating a window, changing the
    // application's title or recording an error.
    handler(report);
    handler(nullptr);
    handler(&owner);
    EXPECT_EQ(report->PreviewForm(), nullptr);
    EXPECT_EQ(vcl::Application().Title(), kTitulo);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
}

} // namespace

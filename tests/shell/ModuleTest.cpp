// The real module as the host sees it: opened with dlopen, loaded with the
// host's texts, its form shown (the session start against the in-process
// application server on the embedded database) and driven with Qt Test.

#include "ModuleFixture.h"
#include "ServerProcess.h"
#include "db/DBGrid.h"
#include "host/VMeParams.h"
#include "rtl/Exceptions.h"
#include "rtl/IniFiles.h"
#include "rtl/Libraries.h"
#include "rtl/OleStr.h"
#include "rtl/Registry.h"
#include "suite/VNDBQbe.h"
#include "suite/VordenDBgrid.h"
#include "vcl/Buttons.h"
#include "vcl/Classes.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace shelltest;

// The limits are the given sizes less a fixed margin, 18 for the height and 2 for the width: 600
// by 800 gives 582 by 798, and 700 by 900 gives 682 by 898.
TEST_F(ModuleTest, ResizeExportsSetTheFormLimitsAndBadTextsChangeNothing) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Module().cambiarTamano(600, 800);
    EXPECT_EQ(window->maximumHeight(), 582);
    EXPECT_EQ(window->maximumWidth(), 798);
    // Sets the height alone: 500 gives 482, and the width limit of 798 from the call before stays.
    Module().cambiarAltura(500);
    EXPECT_EQ(window->maximumHeight(), 482);
    EXPECT_EQ(window->maximumWidth(), 798);
    // One bad text rejects the whole call. The height "700" is valid, yet the limit stays at 482
    // instead of going to 682, because "80x" is no number.
    Module().cambiarTamanoW(u"700", u"80x");
    EXPECT_EQ(window->maximumHeight(), 482);
    EXPECT_EQ(window->maximumWidth(), 798);
    Module().cambiarTamanoW(u"700", u"900");
    EXPECT_EQ(window->maximumHeight(), 682);
    EXPECT_EQ(window->maximumWidth(), 898);
}

TEST_F(ModuleTest, SessionStartShowsCompaniesEngineAndAddedMenus) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    auto* empresas = Part<vcl::TComboBox>("cmbEmpresa");
    ASSERT_NE(empresas, nullptr);
    EXPECT_GE(empresas->Items().size(), 1);
    // The first company is already selected after the session start, without any action on the
    // combo box.
    EXPECT_EQ(empresas->ItemIndex(), 0);
    const QString motor = Part<vcl::TMenuItem>("InfoBde")->Caption();
    EXPECT_TRUE(motor.startsWith("    Motor :")) << motor.toStdString();
    EXPECT_TRUE(motor.contains("  Base : ")) << motor.toStdString();
    EXPECT_TRUE(motor.endsWith("     Protocolo: NET")) << motor.toStdString();
    EXPECT_TRUE(Part<vcl::TPanel>("pnlUsuario")->Caption().startsWith("ADMIN:"));
    EXPECT_EQ(vcl::Application().Title(), kTitulo);
    // The user's own company: the status bar keeps the button face.
    EXPECT_EQ(Part<vcl::TPanel>("pnlUsuario")->Color(), rtl::clBtnFace);
    // The session start adds its two items at the end, at positions 3 and 4, behind the three that
    // come before them. The count is asserted first because Items(3) and Items(4) need those
    // positions to exist.
    auto* exportar = Part<vcl::TMenuItem>("Exportar1");
    ASSERT_EQ(exportar->Count(), 5);
    EXPECT_EQ(exportar->Items(3)->Caption(), "Administrador de Tareas");
    EXPECT_EQ(exportar->Items(4)->Caption(), "QBE");
    // Every show is a new session start: a second pair of items.
    window->hide();
    Show();
    EXPECT_EQ(exportar->Count(), 7);

    // The picture of the form is saved only when VM_TEST_ARTIFACTS names a folder; a plain run
    // writes nothing here.
    const QString artifacts = qEnvironmentVariable("VM_TEST_ARTIFACTS");
    if (!artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        EXPECT_TRUE(window->grab().save(artifacts + "/cnmzelbo_form.png"));
    }
}

// One login and what it must lead to. The name becomes the last part of the test's name, so it has
// to be unique in the list and made of letters and digits only.
struct ProfileCase {
    const char* name;
    QString user;
    QString profile;
    QString message;     // expected message box text, empty for none
    QString errorRecord; // expected kind at the host's error display, empty for none
};

class ProfileTest : public ModuleTest, public ::testing::WithParamInterface<ProfileCase> {};

// The two outcomes are checked apart: a message box shows up in Messages(), a failure at the
// host's display in ErrorRecords(). A case with both texts empty therefore demands a session start
// with no box and no record.
TEST_P(ProfileTest, AccessFollowsTheTypeLetterAndItsFlag) {
    const ProfileCase& c = GetParam();
    ASSERT_NE(Load(c.user, c.profile), nullptr);
    Show();
    // The expected text is compared as the beginning of the first box, so a case may give just the
    // start of a longer message. With no text expected, a single box of any kind fails the case.
    if (c.message.isEmpty())
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    else
        EXPECT_TRUE(!Messages().isEmpty() && Messages().first().startsWith(c.message))
            << Messages().join("|").toStdString();
    const QList<QJsonObject> records = ErrorRecords();
    if (c.errorRecord.isEmpty()) {
        EXPECT_TRUE(records.isEmpty()) << RecordText().toStdString();
    } else {
        // Exactly one record is asserted before records[0] is read; with an empty list that access
        // would be invalid.
        ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
        EXPECT_EQ(records[0]["kind"].toString(), c.errorRecord);
        EXPECT_EQ(records[0]["title"].toString(), kTitulo);
    }
}

// The two consulta profiles differ only in their last letter: "1CNNNNS" starts the session
// quietly, while "1CNNNNN" brings the refusal message. The cases with "A" and "D" carry no such
// flags. A new case needs its user in the demo data if it is to get past the login.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileTest,
    ::testing::Values(
        ProfileCase{"consultaConAcceso", "CONSUL", "1CNNNNS", "", ""},
        ProfileCase{"consultaSinAcceso", "CONSULN", "1CNNNNN",
                    "El usuario No Tiene Permisos Para Acceder Al programa", ""},
        ProfileCase{"auditor", "ADMIN", "1A", "", ""},
        ProfileCase{"digitador", "DIGITA", "1D", "", ""},
        // "C" is searched first: the company text "15DX" is no integer.
        ProfileCase{"cBeforeD", "ADMIN", "15DXC", "", "C"},
        // Before the error display is installed: the application's own box.
        ProfileCase{"sinTipo", "ADMIN", "X9", "Tipo de Usuario Invalido", ""},
        ProfileCase{"sinEmpresas", "SINEMPR", "1D",
                    "El Usuario \"SINEMPR\" no tiene permisos para la(s) empresa(s) del sistema.",
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The grid's last three columns, by field name.
QStringList LastColumns(db::TDBGrid* grid) {
    QStringList names;
    // With 10 columns the loop reads 7, 8 and 9. With fewer than three the start would be
    // negative, so it is held at 0 and the list comes out shorter. Names are lowered so that the
    // comparison does not depend on their case.
    for (int i = std::max(0, grid->Columns().Count() - 3); i < grid->Columns().Count(); ++i)
        names << grid->Columns().Items(i).FieldName.toLower();
    return names;
}

// Lists are compared element by element, so the order here is the order from left to right that
// the grid must show.
const QStringList kAuditColumns{"act_usua", "act_hora", "act_esta"};

TEST_F(ModuleTest, AuditorsSeeTheThreeAuditColumnsAtTheRight) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto* grid = Part<db::TDBGrid>("DBGFrm");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(LastColumns(grid), kAuditColumns);
}

TEST_F(ModuleTest, OtherUsersSeeNoAuditColumns) {
    ASSERT_NE(Load("DIGITA", "1D"), nullptr);
    Show();
    auto* grid = Part<db::TDBGrid>("DBGFrm");
    ASSERT_NE(grid, nullptr);
    // A list that differs in one name or in order would already pass this check, so the next one
    // also makes sure that the user column is not among the last three.
    EXPECT_NE(LastColumns(grid), kAuditColumns);
    EXPECT_FALSE(LastColumns(grid).contains("act_usua"));
}

// Load still returns a window with a wrong password, since the login is part of the session start
// that Show sets off. The failure is then expected as one record at the error display.
TEST_F(ModuleTest, WrongPasswordIsALoginFailureAtTheErrorDisplay) {
    ASSERT_NE(Load("ADMIN", "1A", "NET", "malaclave"), nullptr);
    Show();
    const QList<QJsonObject> records = ErrorRecords();
    ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
    EXPECT_TRUE(records[0]["message"].toString().startsWith("Error al iniciar sesión: "));
}

// Runs the session start with the launch marker demanded. The marker can come from a registry
// value or from the text kept in the host's parameter library, and the cases below try neither,
// the first and the second.
class LaunchMarkerTest : public ModuleTest {
protected:
    void SetUp() override {
        // The base SetUp goes first because its first call to Env() in a process runs UseFolders,
        // which unsets this variable. Set earlier, the demand would be lost for the first test.
        ModuleTest::SetUp();
        qputenv("VM_LAUNCH_MARKER_REQUIRED", "1");
    }
    void TearDown() override {
        // The module is unloaded while the variable is still set; clearing it afterwards keeps the
        // demand out of the tests that follow in the same process.
        ModuleTest::TearDown();
        qunsetenv("VM_LAUNCH_MARKER_REQUIRED");
    }
    static void SetRegistryMarker(const QString& value) {
        rtl::TRegistry registry;
        // The second argument asks for the key to be created when it is missing, so the write also
        // works in a fresh suite root. RegistryMarker passes false instead and reads a missing key
        // as an empty marker.
        ASSERT_TRUE(registry.OpenKey(QStringLiteral("DoZizOruzOdu"), true));
        registry.WriteString(QStringLiteral("CusVerV"), value);
    }
    static QString RegistryMarker() {
        rtl::TRegistry registry;
        if (!registry.OpenKey(QStringLiteral("DoZizOruzOdu"), false))
            return {};
        return registry.ReadString(QStringLiteral("CusVerV"));
    }
};

// Only the registry marker is cleared here. The parameter text has to be empty already, so a case
// that sets it must also see it consumed.
TEST_F(LaunchMarkerTest, BothMarkersEmptyRefusesTheLaunch) {
    SetRegistryMarker(QString());
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    const QList<QJsonObject> records = ErrorRecords();
    ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
    EXPECT_EQ(records[0]["message"].toString(),
              "No ha ejecutado el programa a través del Menú VORDEN ZOV o el tiempo de sesión "
              "ha sido superado.");
}

TEST_F(LaunchMarkerTest, ARegistryMarkerLetsTheSessionGoOnAndIsConsumed) {
    SetRegistryMarker(QStringLiteral("lanzado"));
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    // The marker is good for one launch: after the session start its value reads back empty. The
    // engine caption below shows that the start went on past the marker check.
    EXPECT_TRUE(RegistryMarker().isEmpty());
    EXPECT_TRUE(Part<vcl::TMenuItem>("InfoBde")->Caption().startsWith("    Motor :"));
}

TEST_F(LaunchMarkerTest, TheHostParameterTextLetsTheSessionGoOnAndIsConsumed) {
    // With the registry marker emptied, only the parameter text can let the session start go on.
    SetRegistryMarker(QString());
    rtl::HMODULE params = rtl::LoadLibrary(QStringLiteral("VMeParams.dll"));
    ASSERT_NE(params, nullptr);
    auto setParams = reinterpret_cast<host::SetParamsFn>(rtl::GetProcAddress(params, "SetParams"));
    auto getParams = reinterpret_cast<host::GetParamsFn>(rtl::GetProcAddress(params, "GetParams"));
    // The wide string owns the text handed over by Get(), so it is a named variable that outlives
    // the call to setParams.
    rtl::WideString pendiente(QStringLiteral("lanzado desde el menu"));
    setParams(pendiente.Get());
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    // getParams hands back a string through the pointer, and the caller frees it with
    // SysFreeString once it has been read.
    rtl::BSTR quedo = nullptr;
    getParams(&quedo);
    EXPECT_TRUE(rtl::QStringFromBSTR(quedo).isEmpty());
    rtl::SysFreeString(quedo);
}

TEST_F(ModuleTest, ErrorDisplayGetsOneKindPerFailureClassAndResetsTheCursor) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    // The hourglass is set first so that the later check for the default cursor proves that
    // handling a failure resets it.
    vcl::Screen().SetCursor(vcl::crHourGlass);
    rtl::EDatabaseError database(QStringLiteral("tabla"));
    rtl::EConvertError conversion(QStringLiteral("numero"));
    rtl::Exception other(QStringLiteral("otro"));
    rtl::EOutOfResources resources(QStringLiteral("recursos"));
    for (rtl::Exception* e :
         std::initializer_list<rtl::Exception*>{&database, &conversion, &other, &resources})
        vcl::Application().HandleException(nullptr, e);
    // A null exception is accepted as well and is recorded as the fifth kind, "G".
    vcl::Application().HandleException(nullptr, nullptr);
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
    QStringList kinds;
    for (const QJsonObject& r : ErrorRecords())
        kinds << r["kind"].toString();
    // The kinds follow the order of the calls: database "D", conversion "C", a plain exception
    // "X", resources "R" and no exception object "G".
    EXPECT_EQ(kinds, (QStringList{"D", "C", "X", "R", "G"}));

    // Out of memory is raised again instead of shown: the platform's own box.
    rtl::EOutOfMemory memory(QStringLiteral("sin memoria"));
    vcl::Application().HandleException(nullptr, &memory);
    // The count stays at the five records from before, and the box shows the exception's text with
    // a full stop added.
    EXPECT_EQ(ErrorRecords().size(), 5);
    EXPECT_EQ(Messages(), QStringList{"sin memoria."});
}

// The application's Tag follows the selected company: 1 at index 0 and 2 at index 1. Index 0 is
// the user's own company with the button face colour; the other one turns the four status panels
// to the info colour and leaves 0 records selected. Going back restores both.
TEST_F(ModuleTest, CompanyChangeEmptiesTheSelectionAndColoursTheStatusBar) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto* empresas = Part<vcl::TComboBox>("cmbEmpresa");
    ASSERT_GE(empresas->Items().size(), 2);
    EXPECT_EQ(vcl::Application().Tag, 1);
    empresas->SetItemIndex(1);
    // The handler is called directly after the index is set, so the test does not depend on
    // whether setting it raises the event.
    empresas->OnChange(empresas);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_EQ(vcl::Application().Tag, 2);
    for (const char* panel : {"PnlHint", "pnlUsuario", "pnlPrograma", "pnlEmpresa"})
        EXPECT_EQ(Part<vcl::TPanel>(panel)->Color(), rtl::clInfoBk) << panel;
    EXPECT_TRUE(Part<vcl::TLabel>("LblCantidadRegistros")->Caption().contains("(0 Reg.)"));
    empresas->SetItemIndex(0);
    empresas->OnChange(empresas);
    EXPECT_EQ(vcl::Application().Tag, 1);
    EXPECT_EQ(Part<vcl::TPanel>("pnlEmpresa")->Color(), rtl::clBtnFace);
}

TEST_F(ModuleTest, HintsPlanTypeAndDateValidationThroughTheControls) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto* preliminar = Part<vcl::TBitBtn>("BitBtnPrelimin");
    // The enter event is sent straight to the button's widget, so the hint appears without moving
    // a real pointer.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(preliminar->Widget(), &enter);
    EXPECT_EQ(Part<vcl::TPanel>("PnlHint")->Caption(), "Presentación Preliminar");

    auto* plan = Part<vcl::TRadioGroup>("RgpTipPlan");
    auto* secuencial = Part<vcl::TEdit>("EdtSecuencial");
    EXPECT_TRUE(secuencial->Enabled());
    // Choosing index 1 leaves the edit box enabled with the window colour, and index 0 disables it
    // with the scroll bar colour. Going through 1 first makes the step to 0 a real change of
    // selection.
    plan->SetItemIndex(1);
    EXPECT_TRUE(secuencial->Enabled());
    EXPECT_EQ(secuencial->Color(), rtl::clWindow);
    plan->SetItemIndex(0);
    EXPECT_FALSE(secuencial->Enabled());
    EXPECT_EQ(secuencial->Color(), rtl::clScrollBar);

    // The bad date is noticed when the preview button is clicked, and the message names the field
    // it came from.
    Part<vcl::TEdit>("EdtFecInic")->SetText("no es fecha");
    QTest::mouseClick(preliminar->Widget(), Qt::LeftButton);
    const QList<QJsonObject> records = ErrorRecords();
    ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
    EXPECT_EQ(records[0]["message"].toString(),
              "Fecha Inicial no tiene un formato válido de Fecha");
}

TEST_F(ModuleTest, TheLogoOpensTheAboutBoxWithTheSessionTexts) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    QStringList textos;
    // The click further down does not return while the about box is open, so the timer is set
    // before it. It fires inside the box's own event loop, copies the label texts while the labels
    // exist and closes the box, which lets the click return.
    QTimer::singleShot(100, [&textos] {
        QWidget* acerca = QApplication::activeModalWidget();
        // Without an open box nothing is collected, and the text checks below then fail.
        if (!acerca)
            return;
        for (QLabel* etiqueta : acerca->findChildren<QLabel*>())
            textos << etiqueta->text();
        acerca->close();
    });
    QTest::mouseClick(Part<vcl::TImage>("ImgVorden")->Widget(), Qt::LeftButton);
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    const QString todo = textos.join("|");
    EXPECT_TRUE(todo.contains("VNmZelbo")) << todo.toStdString();
    // Load passes "2.1;15/03/2024 08:30:00" as one text; the box must show the version and the
    // date from it.
    EXPECT_TRUE(todo.contains("15/03/2024 08:30:00")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("2.1")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Resumen Parafiscales por Caja")) << todo.toStdString();
    // Once closed, the box's form is no longer registered under its name.
    EXPECT_EQ(vcl::FindGlobalInstance(QStringLiteral("FrmGnAcerc")), nullptr);
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}

TEST_F(ModuleTest, UnloadClosesQuietlyAlsoWithoutTheServerSession) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    Module().unload();
    // Cleared by hand after each unload; otherwise TearDown would unload the module once more.
    loaded = false;
    EXPECT_EQ(Form(), nullptr);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    // Never shown: no session, and the server call of the close fails quietly.
    ASSERT_NE(Load("ADMIN", "1A", "DCOM"), nullptr);
    Module().unload();
    loaded = false;
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
}

// The same session start over the network ("DCOM") to the standalone
// application server, and its close when that server is gone.
class StandaloneServerTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The server process belongs to the fixture object, which is destroyed after TearDown.
        // Unless a test kills it, the server is therefore still running when the module unloads
        // and closes its session.
        server = std::make_unique<appsrv::testing::ServerProcess>(QStringList{
            "--database", "sqlite:" + Env().dir.filePath("standalone.db"), "--demo-data"});
        ASSERT_TRUE(server->Started()) << server->Output().toStdString();
    }
    QWidget* LoadOverNetwork(const QString& user, const QString& profile) {
        // The only differences from a normal load are the protocol text and the server's address;
        // the password is the same demo one.
        return Load(user, profile, "DCOM", demo_login::DemoPassword(), server->Address());
    }
    std::unique_ptr<appsrv::testing::ServerProcess> server;
};

TEST_F(StandaloneServerTest, SessionOverTheNetworkAndQuietCloseWhenTheServerIsGone) {
    ASSERT_NE(LoadOverNetwork("ADMIN", "1A"), nullptr);
    Show();
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_TRUE(Part<vcl::TMenuItem>("InfoBde")->Caption().endsWith("     Protocolo: DCOM"));
    // The server is killed while the session is open, so the unload has nobody to close it with.
    // It must still end without a record or a box.
    server->Kill();
    Module().unload();
    loaded = false;
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

TEST_F(StandaloneServerTest, UserWithoutCompaniesGetsTheMessageOverTheNetwork) {
    ASSERT_NE(LoadOverNetwork("SINEMPR", "1D"), nullptr);
    Show();
    // The whole list is compared, so this must be the only box. The company list then stays empty.
    EXPECT_EQ(Messages(), QStringList{"El Usuario \"SINEMPR\" no tiene permisos para la(s) "
                                      "empresa(s) del sistema."});
    EXPECT_EQ(Part<vcl::TComboBox>("cmbEmpresa")->Items().size(), 0);
}

} // namespace

using namespace shelltest;

// Help is asked for twice: first without the settings file, then with a file whose AYUDAS section
// has an entry for RH but none for NM. Each gives its own message, and both messages name the
// Windows path although the file lies at the place SuitePath returns.
TEST_F(ModuleTest, HelpTellsWhenItsSettingsFileOrTheModulesKeyIsMissing) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto ayuda = vcl::HandlerByName<void(vcl::TObject*)>(*Form(), "BitBtnAyudaClick");
    ASSERT_TRUE(ayuda);
    const QString ruta = rtl::SuitePath(QStringLiteral("c:\\Vorden\\Version\\help.ini"));
    QFile::remove(ruta);
    ayuda(nullptr);
    // Asserted before last() is called, because last() needs a list that is not empty.
    ASSERT_FALSE(Messages().isEmpty());
    EXPECT_EQ(
        Messages().last(),
        QStringLiteral("Archivo c:\\Vorden\\Version\\help.ini\rNo Existe en el Disco Duro!!"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).path()));
    // The temporary object is destroyed at the end of this statement, before the handler reads the
    // file.
    rtl::TIniFile(ruta).WriteString("AYUDAS", "RH", "rh.chm");
    ayuda(nullptr);
    EXPECT_EQ(Messages().last(), QStringLiteral("No Existe Seccion en Archivo "
                                                "c:\\Vorden\\Version\\help.ini\rPara Modulo NM"));
    // Removed again so that other tests do not find a settings file left by this one.
    QFile::remove(ruta);
}

TEST_F(ModuleTest, TextExportWritesOneTabSeparatedLinePerRowAndKeepsTheRow) {
    ASSERT_NE(Load("DIGITA", "1D"), nullptr);
    Show();
    auto exportar = vcl::HandlerByName<void(vcl::TObject*)>(*Form(), "Texto1Click");
    ASSERT_TRUE(exportar);
    QTemporaryDir dir;
    dialogs.saveAnswer = dir.filePath("vacio.txt");
    exportar(nullptr); // the company change left the selection empty
    ASSERT_TRUE(QFile::exists(dialogs.saveAnswer));
    EXPECT_EQ(QFileInfo(dialogs.saveAnswer).size(), 0);

    // Running the query with a default selection fills the grid, which was empty for the first
    // export.
    Part<suite::TVNDBQbe>("DBQbe1")->Ejecutar(suite::SeleccionQbe{});
    auto* grid = Part<db::TDBGrid>("DBGFrm");
    db::TDataSet* datos = grid->DataSource()->DataSet();
    // More than two rows are needed so that the second one, chosen below, is neither the first nor
    // the last. An export that left the dataset at either end would then be noticed.
    ASSERT_GT(datos->RecordCount(), 2);
    datos->First();
    datos->Next();
    const int fila = datos->RecNo();
    dialogs.saveAnswer = dir.filePath("seleccion.txt");
    exportar(nullptr);
    QFile archivo(dialogs.saveAnswer);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray texto = archivo.readAll();
    EXPECT_TRUE(texto.endsWith("\r\n"));
    const QList<QByteArray> lineas = texto.split('\n');
    // The text ends in a line feed, so split leaves one empty piece at the end: 3 rows give 4
    // pieces, hence the minus one.
    EXPECT_EQ(lineas.size() - 1, datos->RecordCount()) << "one line per row, each ending CR LF";
    // Tabs stand between the fields, not after them: 5 fields give 4 tabs.
    EXPECT_EQ(lineas[0].count('\t'), datos->FieldCount() - 1);
    EXPECT_EQ(datos->RecNo(), fila) << "the dataset is back on its row";
}

// The changed-colours flag lasts as long as the library stays loaded, so this
// case runs in a process of its own (CTest shell_module_colours).
class ColoursTest : public ModuleTest {
protected:
    void SetUp() override {
        // Skipping comes before the base SetUp, so the module is not opened in the shared process.
        // TearDown still runs after a skip and unloads nothing, because loaded is false.
        if (qEnvironmentVariable("VM_COLOURS_TEST") != QLatin1String("1"))
            GTEST_SKIP() << "runs as shell_module_colours";
        ModuleTest::SetUp();
    }
};

TEST_F(ColoursTest, CancelledColourChangesNothingAChosenOneIsOfferedForSaving) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto click = vcl::HandlerByName<void(vcl::TObject*)>(*Form(), "ColorFilaA1Click");
    ASSERT_TRUE(click);
    auto* grid = Part<suite::TVordenDBgrid>("DBGFrm");
    ASSERT_NE(grid, nullptr);

    // A cancelled colour dialog leaves the row colour white, as it was.
    dialogs.colorAccepted = false;
    click(Part<vcl::TMenuItem>("ColorFilaA1"));
    EXPECT_EQ(grid->ColorFilaA(), rtl::clWhite);

    dialogs.colorAccepted = true;
    dialogs.colorAnswer = rtl::clRed;
    click(Part<vcl::TMenuItem>("ColorFilaA1"));
    EXPECT_EQ(grid->ColorFilaA(), rtl::clRed);
    EXPECT_EQ(grid->ColorFoco(), rtl::clBlue) << "only the named part changes";

    // The answer is put in place before the unload, because the question about saving is asked
    // while the module closes.
    dialogs.answers = {vcl::mrYes};
    ASSERT_TRUE(
        QDir().mkpath(rtl::SuitePath(QStringLiteral("c:\\Vorden\\Version")))); // the suite's folder
    Module().unload();
    loaded = false;
    EXPECT_TRUE(Messages().contains(
        QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla")))
        << Messages().join("|").toStdString();
    rtl::TIniFile textos(QStringLiteral("c:\\Vorden\\Version\\textos.ini"));
    // Colours are written by name. Saving covers the unchanged parts too: ColorFilaB and ColorFoco
    // are stored although only ColorFilaA was chosen.
    EXPECT_EQ(textos.ReadString("GRILLA", "ColorFilaA", ""), "clRed");
    EXPECT_EQ(textos.ReadString("GRILLA", "ColorFilaB", ""), "clWhite");
    EXPECT_EQ(textos.ReadString("GRILLA", "ColorFoco", ""), "clBlue");
}

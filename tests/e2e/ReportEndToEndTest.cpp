// End to end: the host's load of the real module, the session start, the
// user's choices made on the form's own controls, a press on Preliminar or
// Imprimir, and the report read back from the PDF it gives, compared with
// figures computed by the test's own SQL over the same database. Every case
// runs on the embedded default (in-process server, kind "NET"), on the
// standalone application server reached over the network (kind "DCOM") over
// SQLite and, given VM_TEST_PG, over PostgreSQL, and on the in-process
// server told to forward to the standalone one.

#include "DemoLogin.h"
#include "ModuleUnderTest.h"
#include "PrintedText.h"
#include "ReportChecks.h"
#include "ReportFigures.h"
#include "ScratchPg.h"
#include "ServerProcess.h"
#include "reportengine/ReportPreview.h"
#include "suite/VNDBQbe.h"
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

using demo_login::DemoPassword;
using e2e::RunFilter;

const QString kUser = QStringLiteral("ADMIN");
const QString kFechas = QStringLiteral("dd/MM/yyyy"); // the login answer's short date format

enum class Layout { Ccf = 0, Uni = 1 };

// Where the host texts send the report's requests.
enum class Route { Embedded, Network, Forwarded };
enum class Engine { SQLite, PostgreSQL };

struct Connection {
    const char* name;
    Route route;
    Engine engine; // of the standalone server's database
    QDate from;    // the range every case reports on
    QDate to;
};

void PrintTo(const Connection& connection, std::ostream* out) {
    *out << connection.name;
}

// The embedded demo data span the first half of 2024; the standalone
// server's database is generated with four months, and its range leaves the
// first and the last out.
const QDate kFebruary(2024, 2, 1), kMarchEnd(2024, 3, 31);
const Connection kEmbedded{"Embebida", Route::Embedded, Engine::SQLite, QDate(2024, 1, 1),
                           QDate(2024, 6, 30)};
const Connection kStandalone{"Servidor", Route::Network, Engine::SQLite, kFebruary, kMarchEnd};
const Connection kForwarded{"Reenviada", Route::Forwarded, Engine::SQLite, kFebruary, kMarchEnd};
const Connection kStandalonePg{"ServidorPG", Route::Network, Engine::PostgreSQL, kFebruary,
                               kMarchEnd};

// The standalone server over a small generated database (two pages of "CCF").
struct Standalone {
    std::unique_ptr<appsrv::testing::ServerProcess> server;
    QString database; // as the server and the data generator are given it
    QString failure;
    std::unique_ptr<appsrv::testing::ScratchPg> scratch; // the PostgreSQL database of the run
};

// One folder, one error record and the standalone servers for the whole run.
struct Shared {
    QTemporaryDir dir;
    std::map<Engine, Standalone> servers;

    QString Errors() const { return dir.filePath(QStringLiteral("errores.jsonl")); }
    QString EmbeddedDatabase() const { return dir.filePath(QStringLiteral("root/data/vorden.db")); }
    QString File(const QString& name) const { return dir.filePath(name); }

    // Started on first use; PostgreSQL needs VM_TEST_PG (empty database: skipped).
    Standalone& Server(Engine engine) {
        Standalone& s = servers[engine];
        if (s.server || !s.failure.isEmpty() || !s.database.isEmpty())
            return s;
        if (engine == Engine::SQLite) {
            s.database = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("servidor.db"));
        } else {
            const QString base = qEnvironmentVariable("VM_TEST_PG");
            if (base.isEmpty())
                return s;
            s.scratch = std::make_unique<appsrv::testing::ScratchPg>(base, QStringLiteral("_e2e"));
            if (!s.scratch->Ok()) {
                s.failure = s.scratch->Failure();
                return s;
            }
            s.database = s.scratch->Conninfo();
        }
        QProcess dbgen;
        dbgen.start(appsrv::testing::BinFolder() + QStringLiteral("/vnmzelbo-dbgen"),
                    {"--database", s.database, "--entities", "10", "--employees", "30", "--months",
                     "4", "--seed", "77"});
        if (!dbgen.waitForFinished(120000) || dbgen.exitCode() != 0) {
            s.failure = QStringLiteral("vnmzelbo-dbgen: ") +
                        QString::fromUtf8(dbgen.readAllStandardError());
            return s;
        }
        // On PostgreSQL the server connects with its own login role, not the
        // administrator's that made the data.
        const QString serverDatabase =
            s.scratch ? s.database + QStringLiteral(" user=vorden_server") : s.database;
        s.server = std::make_unique<appsrv::testing::ServerProcess>(
            QStringList{"--database", serverDatabase});
        if (!s.server->Started())
            s.failure = s.server->Output();
        return s;
    }

    void StopServers() {
        for (auto& [engine, s] : servers) {
            s.server.reset();
            s.scratch.reset();
        }
        servers.clear();
    }
};

Shared& Env() {
    static Shared* shared = [] {
        auto* s = new Shared;
        ModuleUnderTest::UseFolders(s->dir.filePath(QStringLiteral("root")), s->Errors());
        return s;
    }();
    return *shared;
}

// The servers and the run's files go with the run, before the application object.
class StopServers : public ::testing::Environment {
public:
    void TearDown() override {
        Env().StopServers();
        Env().dir.remove();
    }
};
const auto* const kStopServers = ::testing::AddGlobalTestEnvironment(new StopServers);

QStringList ErrorMessages() {
    QFile file(Env().Errors());
    QStringList messages;
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            messages << QJsonDocument::fromJson(line).object()["message"].toString();
    return messages;
}

QString ArtifactsFolder() {
    const QString folder = qEnvironmentVariable("VM_TEST_ARTIFACTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// Calls `act` on the first modal widget of type W shown within ten seconds.
template <class W> std::unique_ptr<QTimer> WhenShown(std::function<void(W*)> act) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, [raw, act, deadline] {
        if (auto* widget = qobject_cast<W*>(QApplication::activeModalWidget())) {
            raw->stop();
            act(widget);
        } else if (deadline->hasExpired()) {
            raw->stop();
        }
    });
    timer->start();
    return timer;
}

// Prints to a PDF file through Qt's own print dialog: the last entry of its
// printer list prints to a file (the only one without a print server); the
// widgets carry the object names Qt gives them.
void PrintToFile(QPrintDialog* dialog, const QString& pdf) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !fileName) {
        dialog->reject();
        return;
    }
    printers->setCurrentIndex(printers->count() - 1);
    fileName->setText(pdf);
    dialog->accept();
}

// What one press gave: whether the preview came up and the report's PDF.
struct PressResult {
    bool shown = false;
    QString pdf;
    QString text;
    QString flat;
    int pages = 0;
    QStringList errors;
};

// One load of the module, its form shown (the session start), driven like a user.
class ReportE2E : public ::testing::Test {
protected:
    void Start(const Connection& connection) {
        m_connection = connection;
        QFile::remove(Env().Errors());
        ModuleUnderTest& module = ModuleUnderTest::Instance();
        ASSERT_NE(module.loadW, nullptr) << module.error.toStdString();
        QString kind = QStringLiteral("NET"), address, database = Env().EmbeddedDatabase();
        if (connection.route != Route::Embedded) {
            Standalone& standalone = Env().Server(connection.engine);
            if (standalone.database.isEmpty())
                GTEST_SKIP() << "VM_TEST_PG no está definido";
            ASSERT_TRUE(standalone.server) << standalone.failure.toStdString();
            // "DCOM" is the network client; any other kind with a host:port
            // is the in-process server forwarding there.
            if (connection.route == Route::Network)
                kind = QStringLiteral("DCOM");
            address = standalone.server->Address();
            database = standalone.database;
        }
        const QString password = DemoPassword(), profile = QStringLiteral("1A"),
                      version = QStringLiteral("2.1;15/03/2024 08:30:00");
        m_window = QWidget::find(WId(module.loadW(0, U(kind), u"h1", U(address), U(kUser),
                                                  U(password), U(profile), u"", U(version))));
        m_loaded = true;
        ASSERT_NE(m_window, nullptr);
        m_window->show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(ErrorMessages().isEmpty()) << ErrorMessages().join(" | ").toStdString();
        ASSERT_NE(Form(), nullptr);
        m_figures = std::make_unique<e2e::ReportFigures>(database);
        ASSERT_TRUE(m_figures->IsOpen()) << m_figures->LastError().toStdString();
        m_filter.company = int(vcl::Application().Tag);
        m_filter.from = connection.from;
        m_filter.to = connection.to;
        TypeDate("EdtFecInic", connection.from);
        TypeDate("EdtFecFina", connection.to);
    }
    void TearDown() override {
        m_figures.reset();
        if (m_loaded)
            ModuleUnderTest::Instance().unload();
        QCoreApplication::processEvents();
    }

    static const char16_t* U(const QString& t) {
        return reinterpret_cast<const char16_t*>(t.utf16());
    }

    vcl::TComponent* Form() const { return vcl::FindGlobalInstance(QStringLiteral("FrmNmZelbo")); }
    template <class T> T* Part(const char* name) const {
        vcl::TComponent* form = Form();
        return form ? dynamic_cast<T*>(form->FindComponent(QLatin1String(name))) : nullptr;
    }

    // ---- the user's hands on the form

    void Type(const char* edit, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(Part<vcl::TEdit>(edit)->Widget());
        ASSERT_NE(line, nullptr) << edit;
        line->setFocus();
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
    void TypeDate(const char* edit, const QDate& day) { Type(edit, day.toString(kFechas)); }
    void Choose(const char* group, int item) {
        QAbstractButton* button = Part<vcl::TRadioGroup>(group)->ButtonAt(item);
        ASSERT_NE(button, nullptr) << group << " " << item;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void ChooseLayout(Layout layout) { Choose("RdGReport", int(layout)); }
    // Plan-type item (0 "Normal" … 3 "Adicional") and sequence; a sequence is
    // typed while the edit is enabled, as a user must for "Normal".
    void ChoosePlan(int item, const QString& sequence) {
        Choose("RgpTipPlan", 1);
        Type("EdtSecuencial", sequence);
        Choose("RgpTipPlan", item);
        static const char* const letters[] = {"N", "C", "D", "A"};
        m_filter.plan = QLatin1String(letters[item]);
        m_filter.sequence = sequence.toInt();
    }
    void TickCount(bool ticked) {
        auto* box = Part<vcl::TCheckBox>("ChkNroEmpl");
        if (box->Checked() != ticked)
            QTest::mouseClick(box->Widget(), Qt::LeftButton);
        ASSERT_EQ(box->Checked(), ticked);
        m_texts.distinctEmployees = ticked;
    }
    // The selection dialog's OK with these criteria (the company is added by the button).
    void Select(const suite::SeleccionQbe& selection = {}) {
        Part<suite::TVNDBQbe>("DBQbe1")->Ejecutar(selection);
    }
    QString CountCaption() const { return Part<vcl::TLabel>("LblCantidadRegistros")->Caption(); }

    // Presses a button; when the preview comes up, `inPreview` acts in it,
    // then it is exported to PDF and closed.
    PressResult Press(const char* button, const QString& name,
                      std::function<void(report::ReportPreview*)> inPreview = {}) {
        QWidget* widget = Part<vcl::TBitBtn>(button)->Widget();
        return Act([widget] { QTest::mouseClick(widget, Qt::LeftButton); }, name,
                   std::move(inPreview));
    }
    PressResult Act(const std::function<void()>& press, const QString& name,
                    std::function<void(report::ReportPreview*)> inPreview = {}) {
        PressResult run;
        run.pdf = Env().File(name + QStringLiteral(".pdf"));
        QFile::remove(run.pdf);
        QFile::remove(Env().Errors());
        auto watcher =
            WhenShown<report::ReportPreview>([&run, inPreview](report::ReportPreview* preview) {
                run.shown = true;
                if (inPreview)
                    inPreview(preview);
                preview->exportToPdf(run.pdf);
                preview->reject();
            });
        press();
        QCoreApplication::processEvents();
        run.errors = ErrorMessages();
        if (run.shown)
            Read(run);
        return run;
    }
    PressResult Preliminar(const QString& name) { return Press("BitBtnPrelimin", name); }
    static void Read(PressResult& run) {
        run.text = e2e::PdfText(run.pdf);
        run.flat = e2e::Flattened(run.text);
        run.pages = e2e::PdfPages(run.text);
    }

    // ---- what the report must say

    e2e::RunTexts Texts() {
        m_texts.range = m_filter.from.toString(kFechas) + QStringLiteral(" al ") +
                        m_filter.to.toString(kFechas);
        m_texts.user = kUser;
        return m_texts;
    }
    std::vector<e2e::SelectionRow> Selection() { return m_figures->Selection(m_filter.company); }
    e2e::CcfReport ExpectedCcf(const std::vector<e2e::SelectionRow>& selection) {
        return e2e::ExpectedCcf(*m_figures, m_filter, Texts(), selection);
    }
    e2e::CcfReport ExpectedCcf() { return ExpectedCcf(Selection()); }
    e2e::UniReport ExpectedUni() { return e2e::ExpectedUni(*m_figures, m_filter, Texts()); }
    // The company's contributions in the range for the chosen plan and sequence.
    double AllContributions() {
        double total = 0;
        for (const e2e::ConceptLine& line : m_figures->ConceptLines(m_filter))
            total += line.sums.contribution;
        return total;
    }

    void ExpectShownWithoutErrors(const PressResult& run) {
        EXPECT_TRUE(run.shown) << "no se mostró la vista previa";
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(" | ").toStdString();
        ASSERT_FALSE(run.flat.isEmpty()) << "pdftotext " << run.pdf.toStdString();
        // Every page has its number, the date at which preparation began and the footer.
        EXPECT_EQ(run.flat.count(QStringLiteral("Página: ")), run.pages);
        EXPECT_EQ(run.flat.count(QStringLiteral("VordeN: VNmZelbo Usuario: ") + kUser), run.pages);
        // (a run across midnight may print the day before)
        const QDate today = QDate::currentDate();
        const auto pagesDated = [&run](const QDate& day) {
            return run.flat.count(QStringLiteral("Fecha: ") + day.toString(kFechas));
        };
        EXPECT_TRUE(pagesDated(today) == run.pages || pagesDated(today.addDays(-1)) == run.pages)
            << run.text.toStdString();
    }
    static void ExpectNoFaults(const QStringList& faults, const PressResult& run) {
        EXPECT_TRUE(faults.isEmpty())
            << faults.join("\n").toStdString() << "\n--- texto del PDF ---\n"
            << run.text.toStdString();
    }

    QString Suffix() const { return QLatin1String(m_connection.name); }

    Connection m_connection = kEmbedded;
    vcl::RecordingDialogService m_dialogs;
    vcl::ScopedDialogService m_scoped{m_dialogs};
    QWidget* m_window = nullptr;
    bool m_loaded = false;
    std::unique_ptr<e2e::ReportFigures> m_figures;
    RunFilter m_filter;
    e2e::RunTexts m_texts;
};

class OnEveryConnection : public ReportE2E, public ::testing::WithParamInterface<Connection> {
protected:
    void SetUp() override { Start(GetParam()); }
};

// Keeps the PDF, its first page as a picture and a picture of the preview window.
void KeepArtifacts(const PressResult& run, const QString& name, const QImage& preview) {
    const QString folder = ArtifactsFolder();
    if (folder.isEmpty() || !run.shown)
        return;
    const QString copy = folder + u'/' + name + QStringLiteral(".pdf");
    QFile::remove(copy);
    QFile::copy(run.pdf, copy);
    EXPECT_TRUE(
        e2e::RenderFirstPage(run.pdf, folder + u'/' + name + QStringLiteral("_pagina1.png")));
    if (!preview.isNull()) {
        EXPECT_TRUE(preview.save(folder + QStringLiteral("/vista_previa_") + name +
                                 QStringLiteral(".png")));
    }
}

TEST_P(OnEveryConnection, CcfPrintsEveryEntityConceptAndTotalAsTheDatabaseHolds) {
    Select();
    const std::vector<e2e::SelectionRow> selection = Selection();
    ASSERT_FALSE(selection.empty());
    EXPECT_EQ(CountCaption(),
              QStringLiteral("Selección de Registros (%1 Reg.)").arg(qsizetype(selection.size())));
    ChooseLayout(Layout::Ccf);

    QImage preview;
    const PressResult clear =
        Press("BitBtnPrelimin", "ccf_" + Suffix(), [&preview](report::ReportPreview* window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            preview = window->grab().toImage();
        });
    ExpectShownWithoutErrors(clear);
    const e2e::CcfReport byRows = ExpectedCcf(selection);
    ExpectNoFaults(e2e::CompareCcf(clear.flat, byRows), clear);
    EXPECT_FALSE(preview.isNull());
    KeepArtifacts(clear, "reporte_CCF_" + Suffix(), preview);
    EXPECT_EQ(CountCaption(), QStringLiteral("Selección de Registros (0 Reg.)"))
        << "the run closes the selection";

    // Ticked, the header counts the entity's distinct employees instead of the
    // rows of its first concept; the figures stay the same.
    TickCount(true);
    const PressResult ticked = Preliminar("ccf_marcado_" + Suffix());
    ExpectShownWithoutErrors(ticked);
    const e2e::CcfReport byEmployees = ExpectedCcf(selection);
    ExpectNoFaults(e2e::CompareCcf(ticked.flat, byEmployees), ticked);
    bool someCountDiffers = false;
    for (std::size_t i = 0; i < byRows.entities.size(); ++i)
        someCountDiffers |=
            byRows.entities[i].countWhenFirst != byEmployees.entities[i].countWhenFirst;
    EXPECT_TRUE(someCountDiffers) << "the data should tell the two counts apart";
}

TEST_P(OnEveryConnection, UniPrintsEveryConceptWithItsSumsAndTheTotals) {
    Select();
    ChooseLayout(Layout::Uni);
    // Twice in a row: the ordering a run appends belongs to that run only.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        const PressResult run = Preliminar(QStringLiteral("uni_%1_%2").arg(Suffix()).arg(time));
        ExpectShownWithoutErrors(run);
        const e2e::UniReport expected = ExpectedUni();
        ASSERT_GE(expected.lines.size(), 2) << "the data should pay several concepts";
        ExpectNoFaults(e2e::CompareUni(run.flat, expected), run);
        if (time == 0)
            KeepArtifacts(run, "reporte_UNI_" + Suffix(), {});
    }
}

struct PlanCase {
    int item; // of RgpTipPlan
    const char* sequence;
};

TEST_P(OnEveryConnection, PlanTypeAndSequenceChooseTheSumsButNotTheCounts) {
    const double normal = AllContributions();
    for (const PlanCase& c : {PlanCase{1, "1"}, PlanCase{0, "2"}, PlanCase{2, "1"}}) {
        SCOPED_TRACE(
            QStringLiteral("plan %1, secuencial %2").arg(c.item).arg(c.sequence).toStdString());
        ChoosePlan(c.item, QLatin1String(c.sequence));
        const e2e::UniReport uni = ExpectedUni();
        ASSERT_FALSE(uni.lines.isEmpty()) << "the data should hold rows of this plan";
        EXPECT_NE(AllContributions(), normal)
            << "a plan whose sums equal the normal plan's proves nothing";

        Select();
        ChooseLayout(Layout::Ccf);
        const PressResult ccf =
            Preliminar(QStringLiteral("ccf_plan_%1_%2").arg(c.item).arg(Suffix()));
        ExpectShownWithoutErrors(ccf);
        ExpectNoFaults(e2e::CompareCcf(ccf.flat, ExpectedCcf()), ccf);

        Select();
        ChooseLayout(Layout::Uni);
        const PressResult run =
            Preliminar(QStringLiteral("uni_plan_%1_%2").arg(c.item).arg(Suffix()));
        ExpectShownWithoutErrors(run);
        ExpectNoFaults(e2e::CompareUni(run.flat, uni), run);
    }
}

TEST_P(OnEveryConnection, AnEmptySelectionPrintsNoEntityWhileUniStillCoversTheCompany) {
    Select({{{"COD_ENTI", "=", "999"}}, {}});
    EXPECT_EQ(CountCaption(), QStringLiteral("Selección de Registros (0 Reg.)"));
    ChooseLayout(Layout::Ccf);
    const PressResult ccf = Preliminar("ccf_vacio_" + Suffix());
    ExpectShownWithoutErrors(ccf);
    const e2e::CcfReport none = ExpectedCcf({});
    ExpectNoFaults(e2e::CompareCcf(ccf.flat, none), ccf);
    EXPECT_TRUE(ccf.flat.contains(none.grandTotal));
    EXPECT_TRUE(none.grandTotal.endsWith(QStringLiteral(" ") + e2e::Amount(0)));
    EXPECT_TRUE(none.details.endsWith(QStringLiteral(": 0")));

    Select({{{"COD_ENTI", "=", "999"}}, {}});
    ChooseLayout(Layout::Uni);
    const PressResult uni = Preliminar("uni_vacio_" + Suffix());
    ExpectShownWithoutErrors(uni);
    ExpectNoFaults(e2e::CompareUni(uni.flat, ExpectedUni()), uni);
}

TEST_P(OnEveryConnection, ImprimirEndsInThePreviewWhosePrintButtonPrintsTheReport) {
    Select();
    ChooseLayout(Layout::Ccf);
    const QString printed = Env().File("impreso_" + Suffix() + ".pdf");
    QFile::remove(printed);
    bool dialogShown = false;
    const PressResult run =
        Press("BitBtnImprimir", "ccf_imprimir_" + Suffix(), [&](report::ReportPreview* preview) {
            auto dialog = WhenShown<QPrintDialog>([&](QPrintDialog* d) {
                dialogShown = true;
                PrintToFile(d, printed);
            });
            auto* print = preview->findChild<QToolButton*>(QStringLiteral("btnPrint"));
            ASSERT_NE(print, nullptr);
            QTest::mouseClick(print, Qt::LeftButton);
        });
    ExpectShownWithoutErrors(run);
    EXPECT_TRUE(dialogShown);
    PressResult paper;
    paper.pdf = printed;
    Read(paper);
    ASSERT_FALSE(paper.flat.isEmpty()) << "nothing printed to " << printed.toStdString();
    EXPECT_EQ(paper.pages, run.pages);
    ExpectNoFaults(e2e::CompareCcf(paper.flat, ExpectedCcf()), paper);
}

// The refusals of the run do not depend on the connection: the embedded default.
class OnTheEmbeddedDefault : public ReportE2E {
protected:
    void SetUp() override { Start(kEmbedded); }
};

struct Refusal {
    const char* edit;
    const char* text;
    const char* message;
};

TEST_F(OnTheEmbeddedDefault, RefusalsReachTheErrorDisplayShowNoReportAndLeaveTheSelectionOpen) {
    const std::vector<e2e::SelectionRow> selection = Selection();
    const QString open =
        QStringLiteral("Selección de Registros (%1 Reg.)").arg(qsizetype(selection.size()));
    ChoosePlan(1, QStringLiteral("1")); // the sequence edit is enabled for "Corrección"
    for (const Refusal& r :
         {Refusal{"EdtFecFina", "31/13/2024", "Fecha Final no tiene un formato válido de Fecha"},
          Refusal{"EdtSecuencial", "", "Por favor asigne el porcentaje de interes a aplicar..."},
          Refusal{"EdtSecuencial", "uno", "'uno' no es un valor entero válido"}}) {
        SCOPED_TRACE(r.message);
        Select();
        const QString before = Part<vcl::TEdit>(r.edit)->Text();
        Type(r.edit, QString::fromUtf8(r.text));
        const PressResult refused = Preliminar("rechazo");
        EXPECT_FALSE(refused.shown);
        EXPECT_EQ(refused.errors, QStringList{QString::fromUtf8(r.message)});
        // A date refusal touches nothing; the sequence ones come after the reopening.
        EXPECT_EQ(CountCaption(), open);
        Type(r.edit, before);
        const PressResult accepted = Preliminar("aceptado");
        ExpectShownWithoutErrors(accepted);
        ExpectNoFaults(e2e::CompareCcf(accepted.flat, ExpectedCcf(selection)), accepted);
    }
}

// The two buttons and the two menu items all end in the same preview.
TEST_F(OnTheEmbeddedDefault, BothButtonsAndBothMenuItemsShowTheSameReport) {
    Select();
    ChooseLayout(Layout::Ccf);
    static const QRegularExpression time(QStringLiteral("Hora: \\S+"));
    const auto menu = [this](const char* item) -> std::function<void()> {
        auto* entry = Part<vcl::TMenuItem>(item);
        if (!entry)
            return [] {}; // no menu item, no preview: the case fails
        return [action = entry->Action()] { action->trigger(); };
    };
    const PressResult first = Preliminar("ccf_boton");
    ExpectShownWithoutErrors(first);
    ExpectNoFaults(e2e::CompareCcf(first.flat, ExpectedCcf()), first);
    const QString report = QString(first.flat).remove(time);
    for (const auto& [name, press] : std::vector<std::pair<const char*, std::function<void()>>>{
             {"BitBtnImprimir",
              [this] {
                  QTest::mouseClick(Part<vcl::TBitBtn>("BitBtnImprimir")->Widget(), Qt::LeftButton);
              }},
             {"PresentacinPreliminar1", menu("PresentacinPreliminar1")},
             {"Imprimir1", menu("Imprimir1")}}) {
        SCOPED_TRACE(name);
        const PressResult run = Act(press, QStringLiteral("ccf_") + QLatin1String(name));
        ExpectShownWithoutErrors(run);
        EXPECT_EQ(QString(run.flat).remove(time), report);
    }
}

// The run orders the selection by entity itself; a selection the user
// ordered would break the grouping by entity, and is refused.
TEST_F(OnTheEmbeddedDefault, ASelectionOrderedByTheUserIsRefusedAndLeftClosed) {
    suite::SeleccionQbe ordered;
    ordered.orden = QStringList{QStringLiteral("COD_PROV")};
    Select(ordered);
    ChooseLayout(Layout::Ccf);
    const PressResult refused = Preliminar("ccf_ordenado");
    EXPECT_FALSE(refused.shown);
    EXPECT_EQ(refused.errors,
              QStringList{QStringLiteral("No es  Necesario Ordenar la Selección.")});
    EXPECT_EQ(CountCaption(), QStringLiteral("Selección de Registros (0 Reg.)"));

    Select();
    const PressResult run = Preliminar("ccf_sin_orden");
    ExpectShownWithoutErrors(run);
    ExpectNoFaults(e2e::CompareCcf(run.flat, ExpectedCcf()), run);
}

INSTANTIATE_TEST_SUITE_P(Connections, OnEveryConnection,
                         ::testing::Values(kEmbedded, kStandalone, kForwarded, kStandalonePg),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

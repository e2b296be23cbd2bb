// A whole host session in this process, against the fake module: the load
// protocol, the texts, resizing, the end of the session and its failures.

#include "FakeModuleRecord.h"

#include "host/ExitCodes.h"
#include "host/HostSession.h"

#include "rtl/Libraries.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs an action once, queued, after the watched widget was first shown.
class AfterFirstShow : public QObject {
public:
    // The watcher has to stay alive until the widget is shown, since its destruction would also
    // drop the queued action.
    AfterFirstShow(QWidget* widget, std::function<void()> action) : m_action(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_action) {
            // The exchange empties the action, so a second show cannot run it again. Queuing it
            // lets the show event finish before the action closes the window.
            QTimer::singleShot(0, this, std::exchange(m_action, nullptr));
            watched->removeEventFilter(this);
        }
        // The event is passed on, so the widget still handles its own show.
        return false;
    }

private:
    std::function<void()> m_action;
};

// These variables belong to the whole process, so they are cleared before and after each test to
// keep one test's settings out of the next.
const char* const kFakeVariables[] = {"FAKE_MODULE_QUIT_MS", "FAKE_MODULE_CLOSE_MS",
                                      "FAKE_MODULE_THROW", "FAKE_MODULE_NO_WINDOW",
                                      "FAKE_MODULE_KEEP_WINDOW"};

class HostSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : kFakeVariables)
            qunsetenv(name);
        qputenv("FAKE_MODULE_RECORD", QFile::encodeName(RecordPath()));
        options.modulePath = qEnvironmentVariable("VM_FAKE_MODULE");
        ASSERT_FALSE(options.modulePath.isEmpty());
        options.userCode = QStringLiteral("ana");
        options.profile = QStringLiteral("1A");
        options.filter = QStringLiteral("AND A.COD_EMPR = 1");
        options.hostValue1 = QStringLiteral("h1");
        // A message box would block the run, so dialogs stay off except where a test answers them.
        options.dialogs = false;
    }
    void TearDown() override {
        for (const char* name : kFakeVariables)
            qunsetenv(name);
        qunsetenv("FAKE_MODULE_RECORD");
    }

    QString RecordPath() const { return folder.filePath(QStringLiteral("calls.jsonl")); }
    QVector<RecordedCall> Calls() const { return ReadRecordedCalls(RecordPath()); }

    // Runs a session that the user closes right after the frame is shown,
    // after doing whatever beforeClose does.
    int RunClosedByUser(const std::function<void(host::HostFrame*)>& beforeClose = {}) {
        // The frame exists before Run starts, so the watcher can be installed in time to see its
        // first show. The watcher is declared after the session and is therefore destroyed before
        // it.
        host::HostSession session(options, {options.userCode, QStringLiteral("Clave#1")});
        host::HostFrame* frame = session.Frame();
        AfterFirstShow closer(frame, [frame, beforeClose] {
            if (beforeClose)
                beforeClose(frame);
            frame->close();
        });
        return session.Run();
    }

    QTemporaryDir folder;
    host::HostOptions options;
};

TEST_F(HostSessionTest, BothLoadFormsReceiveTheEightTextsAndTheProtocolRunsInOrder) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide" : "ole");
        // Each pass must read its own calls, because the positions below count from the start of
        // the file.
        QFile::remove(RecordPath());
        options.wide = wide;
        EXPECT_EQ(RunClosedByUser(), host::kExitClosedByUser);

        const QVector<RecordedCall> calls = Calls();
        const QStringList names = CallNames(calls);
        const QString loadName =
            wide ? QStringLiteral("VMeLoadDllW") : QStringLiteral("VMeLoadDll");
        // Six server queries, the load, the show and the unload make nine; size changes may add
        // more.
        ASSERT_GE(names.size(), 9) << qPrintable(names.join(' '));
        EXPECT_EQ(
            names.mid(0, 7),
            QStringList({"getServerGuidNet", "getServerNameNet", "getServerPublicT",
                         "getServerGuidNetW", "getServerNameNetW", "getServerPublicTW", loadName}));
        // Shown from the event loop, after the load; the size limits may come first.
        EXPECT_GT(names.indexOf(QStringLiteral("FormShow")), 6) << qPrintable(names.join(' '));
        EXPECT_EQ(names.last(), QStringLiteral("VMeUnLoadDll"));
        EXPECT_EQ(CountCalls(calls, "VMeUnLoadDll"), 1);
        // The sum proves that one form was used and the other was not tried as a fallback.
        EXPECT_EQ(CountCalls(calls, "VMeLoadDll") + CountCalls(calls, "VMeLoadDllW"), 1);

        // Index 6 is the load call, as just checked. It holds the leading number and then the
        // eight texts.
        const QStringList texts = calls[6].Texts();
        ASSERT_EQ(texts.size(), 9);
        EXPECT_EQ(texts.mid(0, 8), QStringList({"0", "NET", "h1", "", "ana", "Clave#1", "1A",
                                                "AND A.COD_EMPR = 1"}));
        EXPECT_TRUE(QRegularExpression(R"(^9\.8;\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)")
                        .match(texts[8])
                        .hasMatch())
            << qPrintable(texts[8]);
    }
}

TEST_F(HostSessionTest, EveryResizeOfTheFrameReachesTheModule) {
    QSize contentSize;
    QSize moduleMaximum;
    EXPECT_EQ(RunClosedByUser([&](host::HostFrame* frame) {
                  frame->resize(900, 700);
                  // Delivers the pending resize events before the sizes are read.
                  QApplication::processEvents();
                  contentSize = frame->ContentArea()->size();
                  moduleMaximum = frame->EmbeddedWindow()->maximumSize();
              }),
              host::kExitClosedByUser);
    const QVector<RecordedCall> calls = Calls();
    EXPECT_GE(CountCalls(calls, "CambiarTamano"), 2) << "the first show and the resize";
    EXPECT_EQ(contentSize.width(), 900);
    // The module is told the height first and the width second.
    EXPECT_EQ(
        LastCall(calls, "CambiarTamano").Texts(),
        QStringList({QString::number(contentSize.height()), QString::number(contentSize.width())}));
    // The module's window may grow to 2 less than the content width and 18 less than its height: a
    // width of 900 gives 898.
    EXPECT_EQ(moduleMaximum, QSize(contentSize.width() - 2, contentSize.height() - 18));
}

TEST_F(HostSessionTest, ModuleQuittingEndsTheSessionUnloadsOnceAndTellsTheUser) {
    qputenv("FAKE_MODULE_QUIT_MS", "0");
    options.dialogs = true;
    QString shownText;
    bool unloadedBeforeMessage = false;
    QTimer watcher;
    // Run blocks while the message box is open, but the box's event loop still serves this timer,
    // which reads the text and then accepts the box.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownText = box->text();
            // Read while the box is still open, to show that the module was unloaded before the
            // user was told.
            unloadedBeforeMessage = CountCalls(Calls(), "VMeUnLoadDll") == 1;
            box->accept();
        }
    });
    watcher.start(10);
    host::HostSession session(options, {options.userCode, QStringLiteral("Clave#1")});
    EXPECT_EQ(session.Run(), host::kExitModuleTerminated);
    EXPECT_EQ(shownText, QStringLiteral("El módulo terminó la sesión."));
    EXPECT_TRUE(unloadedBeforeMessage);
    // Counted again after the session, so that a second unload during its end would show.
    EXPECT_EQ(CountCalls(Calls(), "VMeUnLoadDll"), 1);
}

TEST_F(HostSessionTest, LaunchMarkerIsLeftForTheModuleUnlessTurnedOff) {
    EXPECT_EQ(RunClosedByUser(), host::kExitClosedByUser);
    // value(0) gives an empty text when no argument was recorded, so a missing call fails the
    // pattern instead of crashing the test.
    const QString marker = LastCall(Calls(), "FormShow").Texts().value(0);
    EXPECT_TRUE(QRegularExpression(R"(^VNmZelbo\d{14}$)").match(marker).hasMatch())
        << qPrintable(marker);

    QFile::remove(RecordPath());
    // No new marker is left this time, and one still visible from the first run would appear here.
    options.launchMarker = false;
    EXPECT_EQ(RunClosedByUser(), host::kExitClosedByUser);
    EXPECT_EQ(LastCall(Calls(), "FormShow").Texts().value(0), QString())
        << "the module consumed the first marker";
}

TEST_F(HostSessionTest, LoadFailuresEndWithTheirExitCodeAndStillUnload) {
    const struct {
        const char* variable;
        int exitCode;
    } cases[] = {{"FAKE_MODULE_THROW", host::kExitNoWindow},
                 {"FAKE_MODULE_NO_WINDOW", host::kExitNoWindow}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        QFile::remove(RecordPath());
        qputenv(c.variable, "1");
        host::HostSession session(options, {options.userCode, QStringLiteral("x")});
        EXPECT_EQ(session.Run(), c.exitCode);
        // The unload must run even though the load gave no window, and FormShow must be absent
        // because nothing was there to show.
        EXPECT_EQ(CountCalls(Calls(), "VMeUnLoadDll"), 1);
        EXPECT_EQ(CountCalls(Calls(), "FormShow"), 0);
        // Cleared inside the loop, so the second failure is tested on its own and not together
        // with the first.
        qunsetenv(c.variable);
    }
}

TEST_F(HostSessionTest, WindowLeftByTheUnloadIsLetGoAndKeepsTheModuleMapped) {
    qputenv("FAKE_MODULE_KEEP_WINDOW", "1");
    {
        host::HostSession session(options, {options.userCode, QStringLiteral("x")});
        // The watcher closes the frame on its first show, so the unload happens inside Run and the
        // frame is destroyed at the end of this block.
        host::HostFrame* frame = session.Frame();
        AfterFirstShow closer(frame, [frame] { frame->close(); });
        EXPECT_EQ(session.Run(), host::kExitClosedByUser);
    } // the frame goes here; the module's window must not go with it
    QWidget* leftOver = nullptr;
    // allWidgets also lists hidden widgets without a parent, which is the state this window should
    // be in.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == QStringLiteral("FakeForm"))
            leftOver = widget;
    }
    ASSERT_NE(leftOver, nullptr);
    // Having no parent is what saved it: a QWidget deletes its children, so a window still
    // attached would have gone with the frame.
    EXPECT_EQ(leftOver->parentWidget(), nullptr);
    EXPECT_FALSE(leftOver->isVisible());
    delete leftOver; // its code is still mapped, so this is safe
}

TEST_F(HostSessionTest, MissingOrIncompleteModuleIsNotLoaded) {
    // The first path does not exist. The second names a library beside the test program that is
    // not a host module, so opening a file is not enough to be accepted.
    const QString paths[] = {folder.filePath(QStringLiteral("nada.mzvl")),
                             rtl::ExecutableFolder() + QStringLiteral("libVMeParams.so")};
    for (const QString& path : paths) {
        SCOPED_TRACE(qPrintable(path));
        options.modulePath = path;
        host::HostSession session(options, {options.userCode, QStringLiteral("x")});
        EXPECT_EQ(session.Run(), host::kExitModuleNotLoaded);
    }
    // Neither attempt may reach the fake module, so its record stays empty.
    EXPECT_TRUE(Calls().isEmpty());
}

} // namespace

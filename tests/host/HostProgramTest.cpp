// The host program itself, run as a process against the fake module:
// its exit codes, the password from standard input, both load forms.

#include "FakeModuleRecord.h"

#include "host/ExitCodes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    // Stays -1 when the program did not start, hung or crashed.
    int exitCode = -1;
    QString errors;
};

class HostProgramTest : public ::testing::Test {
protected:
    // The paths of the host and of the fake module come from the environment, and a missing one
    // fails the test before anything is started.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        program = qEnvironmentVariable("VM_HOST_PROGRAM");
        module = qEnvironmentVariable("VM_FAKE_MODULE");
        ASSERT_FALSE(program.isEmpty());
        ASSERT_FALSE(module.isEmpty());
    }

    QString RecordPath() const { return folder.filePath(QStringLiteral("calls.jsonl")); }

    // Runs the host once with the given standard input and returns its exit code and error output.
    // The fake module learns its behaviour and its record file through environment variables,
    // because it lives in the other process.
    ProgramRun Run(const QStringList& args, const QByteArray& input,
                   const QStringList& fakeSettings = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the host show its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VORDEN_ROOT"), folder.path());
        env.insert(QStringLiteral("FAKE_MODULE_RECORD"), RecordPath());
        // Splits at the first equals sign, so "FAKE_MODULE_QUIT_MS=0" sets that name to "0" and a
        // value may itself contain equals signs.
        for (const QString& setting : fakeSettings)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        process.setProcessEnvironment(env);
        process.start(program, args);
        if (!process.waitForStarted())
            return {};
        process.write(input);
        // Signals the end of input. With empty input the host then sees a closed stream instead of
        // waiting for a password.
        process.closeWriteChannel();
        // A guard against a hung host, not a measure of speed.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return {};
        }
        // exitCode() means nothing after a crash, so a crash is reported as -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // A complete command line that needs no one at the screen. Extra options go at the end.
    QStringList Session(const QStringList& extra) const {
        return QStringList{"--module",  module, "--user",           "ana",
                           "--profile", "1A",   "--password-stdin", "--no-dialogs"} +
               extra;
    }

    QTemporaryDir folder;
    QString program;
    QString module;
};

TEST_F(HostProgramTest, ModuleEndingTheSessionGivesItsExitCodeAndThePasswordComesFromStdin) {
    const ProgramRun run = Run(Session({}), "Clave#1\n", {"FAKE_MODULE_QUIT_MS=0"});
    EXPECT_EQ(run.exitCode, host::kExitModuleTerminated) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("El módulo terminó la sesión.")));
    // The password must not leak into the error output.
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Clave#1")));

    const QVector<RecordedCall> calls = ReadRecordedCalls(RecordPath());
    const QStringList texts = LastCall(calls, "VMeLoadDllW").Texts();
    ASSERT_EQ(texts.size(), 9) << qPrintable(CallNames(calls).join(' '));
    // The password arrives without the line end that was sent. The first recorded value is skipped
    // here, and the last is checked by its start alone because it contains the current time.
    EXPECT_EQ(texts.mid(1, 7), QStringList({"NET", "", "", "ana", "Clave#1", "1A", ""}));
    EXPECT_TRUE(texts[8].startsWith(QStringLiteral("1.0;")));
    EXPECT_EQ(CountCalls(calls, "VMeUnLoadDll"), 1);
}

TEST_F(HostProgramTest, UserClosingTheWindowEndsCleanlyWithTheOleLoad) {
    const ProgramRun run = Run(Session({"--ole", "--kind", "DCOM", "--server", "srv:8211"}), "x\n",
                               {"FAKE_MODULE_CLOSE_MS=0"});
    EXPECT_EQ(run.exitCode, host::kExitClosedByUser) << qPrintable(run.errors);
    const QVector<RecordedCall> calls = ReadRecordedCalls(RecordPath());
    // Names are compared whole, so the wide load is not mistaken for the other one although it
    // begins with the same letters.
    EXPECT_EQ(CountCalls(calls, "VMeLoadDllW"), 0);
    EXPECT_EQ(LastCall(calls, "VMeLoadDll").Texts().mid(1, 5),
              QStringList({"DCOM", "", "srv:8211", "ana", "x"}));
    EXPECT_EQ(CallNames(calls).last(), QStringLiteral("VMeUnLoadDll"));
}

TEST_F(HostProgramTest, CommandLineAndStartFailuresHaveTheirExitCodes) {
    const struct {
        QStringList args;
        QByteArray input;
        int exitCode;
    } cases[] = {
        {{"--nope"}, "", host::kExitUsage},
        {{"--password-stdin", "--no-dialogs"}, "x\n", host::kExitUsage}, // no --user
        {Session({}), "", host::kExitLoginCancelled},                    // stdin closed at once
        {{"--module", folder.filePath("falta.mzvl"), "--user", "ana", "--password-stdin",
          "--no-dialogs"},
         "x\n",
         host::kExitModuleNotLoaded},
        {{"--help"}, "", host::kExitClosedByUser},
    };
    // The runs share one record file, which does no harm because exit codes are all that is
    // compared.
    for (const auto& c : cases) {
        const ProgramRun run = Run(c.args, c.input);
        EXPECT_EQ(run.exitCode, c.exitCode) << qPrintable(c.args.join(' ') + "\n" + run.errors);
    }
}

} // namespace

/*
 * Runs the server as a child process and learns its port from the child's standard output. The
 * constructor blocks until the port line arrives, the child exits or a deadline passes; a port
 * above zero is what marks the start as successful. Standard error goes to a log file that can be
 * read again at any later moment, while the output text is a snapshot taken once. Signals sent by
 * process id pause and resume the child, and destruction kills it.
 */
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

namespace appsrv::testing {

QString BinFolder() {
    return QCoreApplication::applicationDirPath();
}

ServerProcess::ServerProcess(const QStringList& extraArgs, int port)
    : m_process(std::make_unique<QProcess>()) {
    m_process->setProgram(BinFolder() + "/vnmzelbo-appserver");
    m_process->setArguments(QStringList{"--listen", QStringLiteral("127.0.0.1:%1").arg(port)} +
                            extraArgs);
    // The log goes to a file: a pipe nobody drains would block the server.
    m_logFile = QStringLiteral("%1/vnmzelbo-appserver-%2-%3.log")
                    .arg(QDir::tempPath())
                    .arg(QCoreApplication::applicationPid())
                    .arg(reinterpret_cast<quintptr>(this));
    // The name holds the test's process id and this object's address, so servers alive together
    // write to different logs.
    m_process->setStandardErrorFile(m_logFile);
    // A test killed midway must not leave its server behind.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->start();
    // Returning here leaves m_port at 0, which Started() reports as false.
    if (!m_process->waitForStarted(10000)) {
        return;
    }
    // The server prints "PORT n" once it listens (after creating any demo data).
    QDeadlineTimer deadline(60000);
    QByteArray seen;
    // Short waits let the loop notice an exited server early instead of sitting out the full
    // minute.
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(200);
        seen += m_process->readAllStandardOutput();
        const int at = seen.indexOf("PORT ");
        // The line may arrive in pieces, so the newline is required too: "PORT 41234\n" has at 0
        // and end 10, and the five characters from index 5 are the port.
        const int end = seen.indexOf('\n', at);
        if (at >= 0 && end > at) {
            m_port = seen.mid(at + 5, end - at - 5).trimmed().toInt();
            break;
        }
    }
    QFile log(m_logFile);
    log.open(QIODevice::ReadOnly);
    m_output = QString::fromUtf8(seen + log.readAll());
}

QString ServerProcess::Log() const {
    QFile log(m_logFile);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll());
}

long ServerProcess::PeakMemoryKb() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(ProcessId()));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // "VmHWM:    5120 kB" loses its label, is trimmed to "5120 kB" and gives 5120.
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

ServerProcess::~ServerProcess() {
    Kill();
}

void ServerProcess::Kill() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        Thaw();
        m_process->kill();
        m_process->waitForFinished(10000);
    }
}

void ServerProcess::Freeze() {
    // The id is 0 when nothing runs, and kill() with 0 would stop the test's own process group.
    if (m_process && m_process->processId() > 0) {
        ::kill(static_cast<pid_t>(m_process->processId()), SIGSTOP);
    }
}

void ServerProcess::Thaw() {
    if (m_process && m_process->processId() > 0) {
        ::kill(static_cast<pid_t>(m_process->processId()), SIGCONT);
    }
}

} // namespace appsrv::testing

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
    : process_(std::make_unique<QProcess>()) {
    process_->setProgram(BinFolder() + "/vnmzelbo-appserver");
    process_->setArguments(QStringList{"--listen", QStringLiteral("127.0.0.1:%1").arg(port)} +
                           extraArgs);
    // The log goes to a file: a pipe nobody drains would block the server.
    logFile_ = QStringLiteral("%1/vnmzelbo-appserver-%2-%3.log")
                   .arg(QDir::tempPath())
                   .arg(QCoreApplication::applicationPid())
                   .arg(reinterpret_cast<quintptr>(this));
    process_->setStandardErrorFile(logFile_);
    // A test killed midway must not leave its server behind.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start();
    if (!process_->waitForStarted(10000)) {
        return;
    }
    // The server prints "PORT n" once it listens (after creating any demo data).
    QDeadlineTimer deadline(60000);
    QByteArray seen;
    while (!deadline.hasExpired() && process_->state() == QProcess::Running) {
        process_->waitForReadyRead(200);
        seen += process_->readAllStandardOutput();
        const int at = seen.indexOf("PORT ");
        const int end = seen.indexOf('\n', at);
        if (at >= 0 && end > at) {
            port_ = seen.mid(at + 5, end - at - 5).trimmed().toInt();
            break;
        }
    }
    QFile log(logFile_);
    log.open(QIODevice::ReadOnly);
    output_ = QString::fromUtf8(seen + log.readAll());
}

QString ServerProcess::Log() const {
    QFile log(logFile_);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll());
}

ServerProcess::~ServerProcess() {
    Kill();
}

void ServerProcess::Kill() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        Thaw();
        process_->kill();
        process_->waitForFinished(10000);
    }
}

void ServerProcess::Freeze() {
    if (process_ && process_->processId() > 0) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGSTOP);
    }
}

void ServerProcess::Thaw() {
    if (process_ && process_->processId() > 0) {
        ::kill(static_cast<pid_t>(process_->processId()), SIGCONT);
    }
}

} // namespace appsrv::testing

#pragma once
// Starts the standalone vnmzelbo-appserver on a free loopback port for a
// test and stops it at the end.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace appsrv::testing {

class ServerProcess {
public:
    /// extraArgs after --listen; port 0 lets the server choose.
    ServerProcess(const QStringList& extraArgs, int port = 0);
    ~ServerProcess();

    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString Output() const { return m_output; }
    /// The server's log so far (one line per request).
    QString Log() const;
    qint64 ProcessId() const { return m_process ? m_process->processId() : 0; }
    /// The server's peak resident memory (VmHWM) in KiB; -1 when it cannot be read.
    long PeakMemoryKb() const;
    void Kill();
    void Freeze();
    void Thaw();

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_output;
    QString m_logFile;
};

/// bin folder of the build (beside the test executable).
QString BinFolder();

} // namespace appsrv::testing

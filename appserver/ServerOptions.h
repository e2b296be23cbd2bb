#pragma once
// Settings of the standalone application server: a settings file
// (key = value lines, '#' comments) and command-line options over it.

#include <string>
#include <vector>

namespace appsrv {

struct ServerOptions {
    std::string listen = "127.0.0.1:8211";
    std::string database;  // empty: the embedded SQLite database
    bool demoData = false; // fill an empty database with the demo data
    std::string tlsCert;
    std::string tlsKey;
    bool launchMarkerRequired = false;
    std::string dateFormat = "dd/MM/yyyy";
    int idleMinutes = 30;
    int statementTimeoutSeconds = 30; // one provider statement at most
    // One provider answer at most; the report's largest ("UNI" over the
    // one-company benchmark data, 754,378 rows) is about 110 MB.
    int maxAnswerBytes = 256 * 1024 * 1024;
    int loginLockMs = 60000; // first closed window after 5 failed logins
    int threadCount = 1;
    bool trace = false;
    std::string databasePassword; // from the settings file or VM_DB_PASSWORD only
    bool showHelp = false;

    // Connections and requests (defaults as in ListenOptions and RequestLimits).
    int workers = 0;   // 0: twice the processors, at least 32
    int ioThreads = 0; // 0: one per processor, 4 to 32
    int nextRequestWaitMicroseconds = 1000;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 1024; // 0: no limit
    int maxQueuedRequests = 4096;
    int maxHeaderBytes = 32 * 1024;
    int maxBodyBytes = 16 * 1024 * 1024;
    int requestTimeoutSeconds = 30;
    int keepAliveSeconds = 5;
    int maxJsonElements = 100000;
    int maxParameters = 1000;
    int maxValueBytes = 1024 * 1024;
    int maxStatementBytes = 256 * 1024;
};

/// Reads the settings file named by --settings (if any), then the options.
/// false with a Spanish reason for an unknown option or a bad value.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options,
                        std::string& error);

std::string ServerUsage();

} // namespace appsrv

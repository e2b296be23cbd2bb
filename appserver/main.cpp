// vnmzelbo-appserver: the suite's application server as a standalone process.

#include "AppServer.h"
#include "HttpTransport.h"
#include "RemoteForwarder.h"
#include "ServerError.h"
#include "ServerOptions.h"
#include "SuiteDataAccess.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <time.h>

namespace {

// Starts the application server as a process and keeps it running until SIGINT, SIGTERM or the end
// of Serve. Control in main runs from options through the database and the bound socket to the
// watcher thread and the blocking Serve call. Log lines go to stderr, so once the server is up
// stdout carries just the PORT line. The exit code is 2 for a bad command line or address, 1 for a
// database or bind failure, and 0 for help or a normal stop.
std::mutex gLogMutex;

// The local time as "2026-12-29T21:51:43.068". localtime_r reads the time zone
// once per process; QDateTime::currentDateTime looks at /etc/localtime again
// on every call, which cost more than the rest of a small request's line.
std::string LocalStamp() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[32];
    const int size =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ld",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, now.tv_nsec / 1000000);
    return std::string(text, static_cast<std::size_t>(std::max(0, size)));
}

// Every request logs a line or two: the whole line goes out in one write
// (std::cerr writes each piece on its own), composed outside the lock.
void LogLine(const std::string& line) {
    std::string text = LocalStamp();
    text.reserve(text.size() + line.size() + 2);
    text += ' ';
    text += line;
    text += '\n';
    std::lock_guard lock(gLogMutex);
    std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
}

appsrv::ServerSettings SettingsOf(const appsrv::ServerOptions& o) {
    appsrv::ServerSettings s;
    s.launchMarkerRequired = o.launchMarkerRequired;
    s.shortDateFormat = o.dateFormat;
    s.idleExpiry = std::chrono::minutes(o.idleMinutes);
    s.threadCount = o.threadCount;
    s.trace = o.trace;
    s.loginThrottle.firstLock = std::chrono::milliseconds(o.loginLockMs);
    s.setAppserverChoosesData = false;
    s.durableSessions = true;
    s.log = LogLine;
    s.limits.maxBodyBytes = static_cast<std::size_t>(o.maxBodyBytes);
    s.limits.maxJsonElements = static_cast<std::size_t>(o.maxJsonElements);
    s.limits.maxParameters = static_cast<std::size_t>(o.maxParameters);
    s.limits.maxValueBytes = static_cast<std::size_t>(o.maxValueBytes);
    s.limits.maxStatementBytes = static_cast<std::size_t>(o.maxStatementBytes);
    return s;
}

void ApplyConnectionLimits(const appsrv::ServerOptions& o, appsrv::ListenOptions& listen) {
    listen.workerThreads = o.workers;
    listen.ioThreads = o.ioThreads;
    listen.nextRequestWaitMicroseconds = o.nextRequestWaitMicroseconds;
    listen.maxConnections = o.maxConnections;
    listen.maxConnectionsPerAddress = o.maxConnectionsPerAddress;
    listen.maxQueuedRequests = o.maxQueuedRequests;
    listen.maxHeaderBytes = o.maxHeaderBytes;
    listen.maxBodyBytes = o.maxBodyBytes;
    listen.requestTimeoutSeconds = o.requestTimeoutSeconds;
    listen.keepAliveSeconds = o.keepAliveSeconds;
}

/// Blocks SIGINT/SIGTERM in every thread; a watcher thread receives them.
/// A client that goes away mid-answer must not end the process either.
sigset_t BlockStopSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // Qt SQL drivers need the application object
    std::vector<std::string> args(argv + 1, argv + argc);
    appsrv::ServerOptions options;
    std::string error;
    if (!appsrv::ParseServerOptions(args, options, error)) {
        std::cerr << error << "\n" << appsrv::ServerUsage();
        return 2;
    }
    if (options.showHelp) {
        std::cout << appsrv::ServerUsage();
        return 0;
    }
    appsrv::ListenOptions listen;
    if (!appsrv::SplitHostPort(options.listen, listen.host, listen.port, 8211)) {
        std::cerr << "Dirección de escucha no válida: " << options.listen << "\n";
        return 2;
    }
    if (!options.databasePassword.empty()) {
        // libpq reads it from here, so the password never sits in a URL or a log.
        setenv("PGPASSWORD", options.databasePassword.c_str(), 1);
    }
    const sigset_t stopSignals = BlockStopSignals();

    const bool demo = options.demoData;
    const int timeout = options.statementTimeoutSeconds;
    const long long maxAnswer = options.maxAnswerBytes;
    appsrv::AppServer server(SettingsOf(options),
                             [demo, timeout, maxAnswer](const std::string& url) {
                                 return appsrv::OpenSuiteData(url, demo, timeout, maxAnswer);
                             });
    try {
        server.UseDatabase(options.database);
    } catch (const appsrv::ServerError& e) {
        std::cerr << "No se pudo abrir la base de datos: " << e.what() << "\n";
        return 1;
    }

    listen.tlsCert = options.tlsCert;
    listen.tlsKey = options.tlsKey;
    listen.log = LogLine;
    ApplyConnectionLimits(options, listen);
    appsrv::HttpTransport http(server, listen);
    if (!http.Bind(error)) {
        std::cerr << "No se pudo iniciar el servidor: " << error << "\n";
        return 1;
    }
    std::atomic<bool> finished{false};
    std::thread watcher([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (finished) {
            return;
        }
        // The requests being run finish first (each within its time limit);
        // a second signal does not wait for them.
        LogLine("señal " + std::to_string(signal) + ": deteniendo el servidor");
        http.Stop();
        sigwait(&stopSignals, &signal);
        if (!finished) {
            LogLine("señal " + std::to_string(signal) +
                    " otra vez: el servidor termina sin esperar");
            std::_Exit(1);
        }
    });
    const bool tls = !options.tlsCert.empty() && !options.tlsKey.empty();
    LogLine(std::string("escuchando en ") + (tls ? "https://" : "http://") + listen.host + ":" +
            std::to_string(http.Port()));
    std::cout << "PORT " << http.Port() << std::endl; // lets a launcher learn a port given as 0
    http.Serve();
    finished = true;
    pthread_kill(watcher.native_handle(), SIGTERM); // wake the watcher, wherever it waits
    watcher.join();
    LogLine("servidor detenido");
    return 0;
}

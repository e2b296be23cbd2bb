#pragma once
// The suite's application server, independent of its transport: one JSON
// request text in, one JSON answer text out (docs/protocol.md). Thread-safe;
// the HTTP server calls Handle from many threads at once.

#include "DataAccess.h"
#include "LoginThrottle.h"
#include "RequestCheck.h"
#include "SessionTable.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace appsrv {

class RemoteForwarder;

struct ServerSettings {
    bool launchMarkerRequired = false; // ProgramLogin answers 2
    std::string shortDateFormat = "dd/MM/yyyy";
    std::chrono::seconds idleExpiry{30 * 60};
    int threadCount = 1;
    bool trace = false;
    std::string version = "1.0.0";
    int forwardTimeoutMs = 15000;
    /// In-process server: Set_Appserver chooses where the data is. The
    /// standalone server keeps the database its administrator gave it.
    bool setAppserverChoosesData = true;
    /// Standalone server: sessions live in the database (restarts and other
    /// servers over it serve them). In-process: in memory.
    bool durableSessions = false;
    /// Failed logins: after five for a user or an address, a closed window.
    LoginThrottle::Settings loginThrottle;
    /// Receives one line per request, never with credentials or values.
    std::function<void(const std::string&)> log;
    RequestLimits limits;
};

class AppServer {
public:
    AppServer(ServerSettings settings, DataOpener opener);
    ~AppServer();

    /// path "/call" or "/provider"; peer is the client's network address
    /// ("" in-process). Never throws; the answer carries only the server's own
    /// messages, a library's text goes to the log.
    std::string Handle(const std::string& path, const std::string& body,
                       const std::string& peer = {});

    /// Opens the data at url now ("" = embedded default database).
    void UseDatabase(const std::string& url);
    SessionTable& Sessions() { return m_sessions; }

private:
    struct Target {
        std::shared_ptr<DataAccess> data;
        std::shared_ptr<RemoteForwarder> forward;
    };

    Json Dispatch(const std::string& path, const Json& request, const std::string& peer);
    Json HandleCall(const Json& request, const std::string& peer);
    ProviderQuery ProviderQueryOf(Json& request, Session& session);

    Json SetAppserver(Json& args);
    Json ProgramLogin(Json& args, Json& answer, const std::string& peer);
    Json AsignaEmpresa(const Session& session, const std::string& token, Json& args);
    Json ActualizarSalidas(const Session& session, Json& args);
    Json EjecutarSQL(const Session& session, Json& args);
    Json DiviPol(Json& args);
    Json Notas(const Session& session, Json& args);

    Json LoginAnswer(DataAccess& data, const UserAccount& account,
                     const std::vector<std::pair<int, std::string>>& companies) const;
    Session RequireSession(const std::string& token, const std::string& what);
    std::shared_ptr<DataAccess> Data();
    std::shared_ptr<const Target> CurrentTarget() const;
    void Log(const std::string& line) const;

    ServerSettings m_settings;
    DataOpener m_opener;
    SessionTable m_sessions;
    LoginThrottle m_throttle;
    std::atomic<std::shared_ptr<const Target>> m_target;
};

/// Comma text as the client's string lists read it: items with blanks,
/// commas or quotes are quoted, inner quotes doubled.
std::string CommaText(const std::vector<std::string>& items);

/// Type letter of a profile text: first "C", else first "D", else first "A".
char ProfileTypeLetter(const std::string& profile);

/// Whether the profile's type gives access to the program: "A" and "D" do,
/// "C" only with "S" five characters after the letter.
bool ProfileGivesAccess(const std::string& profile);

} // namespace appsrv

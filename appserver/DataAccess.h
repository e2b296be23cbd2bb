#pragma once
// What the session and method layer needs from the suite's database. The real
// implementation sits over appsrv::SuiteData (SuiteDataAccess); tests give a fake.
// Implementations are thread-safe and report refusals as ServerError.

#include "SessionTable.h"
#include "WireValues.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace appsrv {

struct UserAccount {
    std::string code;
    std::string profile;
    bool blocked = false;
    std::string blockedMessage;
};

struct CallerContext {
    std::string user;
    std::vector<int> companies; // companies the user may see
    bool audit = false;
};

struct NoteEntry {
    std::string written; // "YYYY-MM-DD HH:MM:SS"
    std::string text;
};

struct ProviderQuery {
    std::string provider;
    std::string commandText;
    Json params = Json::array();
    Json conditions = Json::array();
    Json order = Json::array();
    bool messagePack = false; // asked for with "answerEncoding": "msgpack"
};

class DataAccess {
public:
    virtual ~DataAccess() = default;

    virtual std::string EngineName() const = 0;
    virtual std::string DatabaseName() const = 0;
    virtual std::string ServerName() const = 0;

    virtual std::optional<UserAccount> FindUser(const std::string& code) = 0;
    virtual bool CheckPassword(const std::string& code, const std::string& password) = 0;
    virtual std::vector<std::pair<int, std::string>> UserCompanies(const std::string& code) = 0;

    /// {"fields":[...],"rows":[[...]]}
    virtual Json RunProvider(const ProviderQuery& query, const CallerContext& caller) = 0;
    /// The same answer as its JSON text; a data side that can write it
    /// without building the tree first overrides this.
    virtual std::string RunProviderText(ProviderQuery query, const CallerContext& caller) {
        return RunProvider(query, caller).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    /// 1 = refused or not run (error says why); anything else = run.
    virtual int ExecuteKnown(const Json& request, const CallerContext& caller,
                             std::string& error) = 0;
    /// The answer array; result 0 = answered, else error says why.
    virtual Json DiviPol(const Json& inputs, std::string& error, int& result) = 0;

    /// The notes one user keeps on one form of one program, oldest first.
    virtual std::vector<NoteEntry> Notes(const std::string& program, const std::string& form,
                                         const std::string& user) = 0;
    virtual void AddNote(const std::string& program, const std::string& form,
                         const std::string& user, const std::string& text) = 0;

    /// The database's table of sessions; nullptr when this data keeps none.
    virtual std::shared_ptr<SessionStore> SessionStorage() { return nullptr; }
};

/// Opens the database at url (empty url: the embedded default database).
using DataOpener = std::function<std::shared_ptr<DataAccess>(const std::string& url)>;

} // namespace appsrv

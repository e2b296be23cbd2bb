/*
 * Adapts the suite's data library to the server's DataAccess and SessionStore interfaces.
 * OpenSuiteData chooses the database, opens it as a SuiteData and wraps it in a SuiteDataAccess;
 * session stores obtained from that object share the same SuiteData. Calls that read or write data
 * translate between the server's structures and the library's and go through Guarded, so callers
 * meet ServerError where the library throws Refusal.
 */
#include "SuiteDataAccess.h"

#include "ServerError.h"
#include "data/SuiteData.h"

#include "DemoData.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace appsrv {

namespace {

/// Runs a call into the data library, turning its refusals into ours.
template <typename F> auto Guarded(F&& call) {
    // Runs the call at once, so lambdas may capture locals by reference. Only Refusal is
    // translated, with its class and detail kept; other exceptions pass through unchanged.
    try {
        return call();
    } catch (const Refusal& e) {
        throw ServerError(e.errorClass, e.what(), e.detail);
    }
}

/// The sessions of a standalone server, in the suite's database.
class SuiteSessionStore final : public SessionStore {
public:
    explicit SuiteSessionStore(std::shared_ptr<SuiteData> data) : m_data(std::move(data)) {}

    void Save(const std::string& hash, const Session& session, std::int64_t now) override {
        // Filled by position, so the values must stay in the order of StoredSession's members.
        StoredSession row{hash,
                          session.user,
                          session.profile,
                          session.companies,
                          session.currentCompany,
                          session.audit,
                          session.programCode,
                          session.address};
        Guarded([&] {
            m_data->SaveSession(row, now);
            return 0;
        });
    }

    std::optional<Session> Claim(const std::string& hash, std::int64_t now,
                                 std::int64_t oldest) override {
        const auto row = Guarded([&] { return m_data->ClaimSession(hash, now, oldest); });
        if (!row) {
            return std::nullopt;
        }
        // The reverse of Save, by name: the row's program goes back to programCode, and the hash
        // is left behind because the caller already has it.
        Session session;
        session.user = row->user;
        session.profile = row->profile;
        session.companies = row->companies;
        session.currentCompany = row->currentCompany;
        session.audit = row->audit;
        session.programCode = row->program;
        session.address = row->address;
        return session;
    }

    void SetCurrentCompany(const std::string& hash, int company) override {
        Guarded([&] {
            m_data->SetSessionCompany(hash, company);
            return 0;
        });
    }

    void RemoveExpired(std::int64_t oldest) override {
        Guarded([&] {
            m_data->RemoveExpiredSessions(oldest);
            return 0;
        });
    }

private:
    // Shared with the SuiteDataAccess that made this store, so the SuiteData lives for as long as
    // either of them does.
    std::shared_ptr<SuiteData> m_data;
};

class SuiteDataAccess final : public DataAccess {
public:
    explicit SuiteDataAccess(std::shared_ptr<SuiteData> data) : m_data(std::move(data)) {}

    std::string EngineName() const override { return m_data->EngineName(); }
    std::string DatabaseName() const override { return m_data->DatabaseName(); }
    std::string ServerName() const override { return m_data->ServerName(); }

    std::optional<UserAccount> FindUser(const std::string& code) override {
        auto record = Guarded([&] { return m_data->FindUser(code); });
        if (!record) {
            return std::nullopt;
        }
        // Only these four fields leave the record; the code is the one on record, not the text
        // that was asked for.
        return UserAccount{record->code, record->profile, record->blocked, record->blockMessage};
    }

    bool CheckPassword(const std::string& code, const std::string& password) override {
        return Guarded([&] {
            // An unknown code is not answered at once: the password still goes to VerifyNobody,
            // and its result is returned. Whether the account is blocked plays no part here;
            // FindUser reports that.
            auto record = m_data->FindUser(code);
            return record ? m_data->VerifyPassword(*record, password)
                          : m_data->VerifyNobody(password);
        });
    }

    std::vector<std::pair<int, std::string>> UserCompanies(const std::string& code) override {
        return Guarded([&] { return m_data->UserCompanies(code); });
    }

    Json RunProvider(const ProviderQuery& query, const CallerContext& caller) override {
        ProviderRequest request{query.provider,   query.commandText, query.params,
                                query.conditions, query.order,       query.messagePack};
        return Guarded([&] { return m_data->RunProvider(request, Context(caller)); });
    }

    std::string RunProviderText(ProviderQuery query, const CallerContext& caller) override {
        // query is this method's own object, so its parts can be moved out; nothing may read them
        // from it afterwards.
        ProviderRequest request{std::move(query.provider), std::move(query.commandText),
                                std::move(query.params),   std::move(query.conditions),
                                std::move(query.order),    query.messagePack};
        return Guarded([&] { return m_data->RunProviderText(request, Context(caller)); });
    }

    int ExecuteKnown(const Json& request, const CallerContext& caller,
                     std::string& error) override {
        return Guarded([&] { return m_data->ExecuteKnown(request, Context(caller), error); });
    }

    Json DiviPol(const Json& inputs, std::string& error, int& result) override {
        return Guarded([&] { return m_data->DiviPol(inputs, error, result); });
    }

    std::vector<NoteEntry> Notes(const std::string& program, const std::string& form,
                                 const std::string& user) override {
        return Guarded([&] {
            std::vector<NoteEntry> entries;
            for (const Note& note : m_data->Notes(program, form, user))
                entries.push_back(NoteEntry{note.written, note.text});
            return entries;
        });
    }

    void AddNote(const std::string& program, const std::string& form, const std::string& user,
                 const std::string& text) override {
        Guarded([&] {
            m_data->AddNote(program, form, user, text);
            return 0;
        });
    }

    std::shared_ptr<SessionStore> SessionStorage() override {
        // Each call makes a new object, but all of them work on the same m_data and so see the
        // same sessions.
        return std::make_shared<SuiteSessionStore>(m_data);
    }

private:
    // The library learns only these three things about the caller, given in the order of
    // UserContext's members.
    static UserContext Context(const CallerContext& caller) {
        return UserContext{caller.user, caller.companies, caller.audit};
    }

    std::shared_ptr<SuiteData> m_data;
};

QString VordenRoot() {
    // A variable set to nothing counts as unset. Without it the embedded database is
    // .local/share/vorden/data/vorden.db under the home directory.
    const QString fromEnv = qEnvironmentVariable("VORDEN_ROOT");
    if (!fromEnv.isEmpty()) {
        return fromEnv;
    }
    return QDir::homePath() + "/.local/share/vorden";
}

} // namespace

std::string EmbeddedDatabasePath() {
    return (VordenRoot() + "/data/vorden.db").toStdString();
}

std::shared_ptr<DataAccess> OpenSuiteData(const std::string& url, bool demoData,
                                          int statementTimeoutSeconds, long long maxAnswerBytes) {
    std::string target = url;
    bool withDemo = demoData;
    // No url means the embedded database, which is opened with demo data whatever demoData says.
    if (target.empty()) {
        target = EmbeddedDatabasePath();
        withDemo = true;
        // The folder has to exist before a database file can be created in it; mkpath makes
        // missing parents as well.
        QDir().mkpath(QFileInfo(QString::fromStdString(target)).absolutePath());
        // Built aside and linked into place: several programs may start at once.
        try {
            // This call is not made through Guarded, so its DatabaseError is translated by hand.
            suitedb::CreateDemoDatabaseFile(target);
        } catch (const suitedb::DatabaseError& e) {
            throw ServerError("EDatabaseError", e.what());
        }
    }
    DataLimits limits;
    // Zero or a negative number becomes one second; 30 gives 30000 ms. The largest value the
    // options accept, 86400, gives 86400000 and still fits an int.
    limits.statementTimeoutMs = std::max(1, statementTimeoutSeconds) * 1000;
    limits.maxAnswerBytes = maxAnswerBytes;
    auto data = Guarded([&] { return SuiteData::Open(target, withDemo, limits); });
    // A null result is a failure without an exception, so Guarded alone would let it through.
    if (!data) {
        throw ServerError("EDatabaseError", "No se pudo abrir la base de datos del servidor.");
    }
    return std::make_shared<SuiteDataAccess>(std::move(data));
}

} // namespace appsrv

// The application server's access to the suite's database: providers, the
// statement policy, users, known statements, political divisions and notes.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace appsrv {

// Values travel as the tagged variants of the wire protocol ({"t":"i2","v":5} ...).
using Json = nlohmann::json;

// A failure answered to the client as {"error":{"class":..,"message":..}}; never a crash.
// The message is the server's own Spanish text for the client; detail holds
// what an engine or library said, for the server's log only.
struct Refusal : std::runtime_error {
    std::string errorClass; // "EDatabaseError", "EAccessDenied", "EConvertError", "Exception"
    std::string detail;
    Refusal(std::string cls, const std::string& message, std::string detail = {});
};

// Who asks: filled by the session layer after a checked login.
struct UserContext {
    std::string user;
    std::vector<int> companies; // the companies the user may see (GN_UEMPR)
    bool audit = false;
};

struct ProviderRequest {
    std::string provider;
    std::string commandText;         // empty: the provider's own statement
    Json params = Json::array();     // [{"name","type","direction","value":<variant>}]
    Json conditions = Json::array(); // [{"field","op","value":<variant>}]
    Json order = Json::array();      // ["COD_ENTI", "NOM_ENTI DESC"]
    bool messagePack = false;        // the answer in MessagePack instead of JSON text
};

// One row of GN_USUAR.
struct UserRecord {
    std::string code;
    std::string name;
    std::string profile; // e.g. "1A", "1CNNNNS"
    std::string salt;    // hex
    std::string hash;    // hex PBKDF2-HMAC-SHA256
    int iterations = 0;
    bool blocked = false;
    std::string blockMessage;
};

// One row of GN_NOTAS (the notes window of the suite's notes button).
struct Note {
    std::string program;
    std::string form;
    std::string user;
    std::string written; // "YYYY-MM-DD HH:MM:SS"
    std::string text;
};

// One row of GN_SESIO: a session of the standalone server, under the SHA-256
// of its token (the token itself is never stored).
struct StoredSession {
    std::string hash;
    std::string user;
    std::string profile;
    std::vector<int> companies;
    std::optional<int> currentCompany;
    bool audit = false;
    std::string program;
    std::string address;
};

// Limits the server's administrator sets.
struct DataLimits {
    int statementTimeoutMs = 30000; // one provider statement at most
    // One provider answer at most (its values' bytes); the report's largest,
    // the "UNI" selection of the one-company benchmark data, is about 110 MB.
    long long maxAnswerBytes = 256LL * 1024 * 1024;
};

// Thread-safe: every calling thread gets its own database connection.
struct Answer;

class SuiteData {
public:
    struct Impl;
    explicit SuiteData(std::unique_ptr<Impl> impl);
    ~SuiteData();
    SuiteData(const SuiteData&) = delete;
    SuiteData& operator=(const SuiteData&) = delete;

    // url: "sqlite:/path/file.db", "/path/file.db", "postgresql://user@host:port/db" or
    // "host=... port=... user=... dbname=...". The schema is created when missing; with
    // createWithDemoData an empty database also gets the demo data. On PostgreSQL the
    // role must be the server's login role: a superuser, a role that bypasses row
    // security or owns tables, or a database without the reader role is refused.
    // Throws Refusal.
    static std::shared_ptr<SuiteData> Open(const std::string& url, bool createWithDemoData,
                                           DataLimits limits = {});

    std::string EngineName() const; // "SQLite" or "PG"
    std::string DatabaseName() const;
    std::string ServerName() const;

    // {"fields":[{"name","type","size","required"}],"rows":[[<variant>...]]}; throws Refusal.
    Json RunProvider(const ProviderRequest& request, const UserContext& user);
    // The same answer as JSON text; on SQLite written straight from the rows.
    std::string RunProviderText(const ProviderRequest& request, const UserContext& user);

    std::optional<UserRecord> FindUser(const std::string& code);
    // The user's companies (code, name), ordered by code.
    std::vector<std::pair<int, std::string>> UserCompanies(const std::string& code);
    // PBKDF2-HMAC-SHA256 with the stored salt and iterations, constant-time compare.
    bool VerifyPassword(const UserRecord& user, const std::string& password);
    // The same key derivation against a fixed dummy hash, for a user code that
    // does not exist: a login costs the same either way. Always false.
    bool VerifyNobody(const std::string& password);

    // EjecutarSQL: request is an array variant (or plain array) of the statement text and
    // its values in marker order. Only the suite's known statements run, for the user's
    // companies and the user's own rows (the user value must be the session's). Returns 1
    // with error set when refused or failed, 0 when run.
    int ExecuteKnown(const Json& request, const UserContext& user, std::string& error);

    // DiviPol: inputs (country, department, municipality, locality) → array variant of the
    // four names ("NO EXISTE" when not found). result 0: answered; other: error says why.
    Json DiviPol(const Json& inputs, std::string& error, int& result);

    std::vector<Note> Notes(const std::string& program, const std::string& form,
                            const std::string& user);
    void AddNote(const std::string& program, const std::string& form, const std::string& user,
                 const std::string& text);

    // Sessions (GN_SESIO); times are seconds since 1970, UTC. Claim returns the
    // session when it was last used at or after `oldest`, and records `now`.
    void SaveSession(const StoredSession& session, long long now);
    std::optional<StoredSession> ClaimSession(const std::string& hash, long long now,
                                              long long oldest);
    void SetSessionCompany(const std::string& hash, int company);
    void RemoveExpiredSessions(long long oldest);

private:
    Json RunProviderChecked(const ProviderRequest& request, const UserContext& user);
    Json AnswerJson(const ProviderRequest& request, Answer answer) const;

    std::unique_ptr<Impl> m_impl;
};

} // namespace appsrv

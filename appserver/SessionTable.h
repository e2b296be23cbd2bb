#pragma once
// Open sessions of the application server, keyed by a random token. The
// table is the only state shared between request threads, so it alone is
// locked.
//
// With a store (the standalone server: a table of the suite's database) every
// session also lives there under the SHA-256 of its token, never the token,
// so a restarted server, or a second one over the same database, serves the
// same sessions. The table keeps what it has seen in memory and asks the
// store again only now and then: the last use it writes is at most
// kRecheckSeconds behind, far inside the idle expiry.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace appsrv {

struct Session {
    std::string user;
    std::string profile;
    std::vector<int> companies;
    std::optional<int> currentCompany;
    bool audit = false;
    std::string programCode;
    std::string address;
};

/// Where sessions outlive the process. Times are seconds since the epoch, so
/// that several servers agree on them. Failures throw ServerError.
class SessionStore {
public:
    virtual ~SessionStore() = default;
    virtual void Save(const std::string& hash, const Session& session, std::int64_t now) = 0;
    /// The session when it was used at or after `oldest`; its last use
    /// becomes `now`. nullopt when unknown or expired.
    virtual std::optional<Session> Claim(const std::string& hash, std::int64_t now,
                                         std::int64_t oldest) = 0;
    virtual void SetCurrentCompany(const std::string& hash, int company) = 0;
    /// Removes every session last used before `oldest`.
    virtual void RemoveExpired(std::int64_t oldest) = 0;
};

class SessionTable {
public:
    static constexpr std::int64_t kRecheckSeconds = 30;

    explicit SessionTable(std::chrono::seconds idleExpiry) : m_idleExpiry(idleExpiry) {}

    /// Sessions from now on also go to (and come from) the store; nullptr:
    /// memory only. Sessions in memory are kept.
    void UseStore(std::shared_ptr<SessionStore> store);

    /// Stores the session under a new 128-bit random token (32 hex digits).
    std::string Open(Session session);
    /// The session of a live token (its idle time restarts); nullopt when
    /// unknown or expired.
    std::optional<Session> Find(const std::string& token);
    void SetCurrentCompany(const std::string& token, int company);
    std::size_t Count();

    /// Test hook: pretend that time went by.
    void AgeAllForTest(std::chrono::seconds by);

private:
    struct Entry {
        Session session;
        std::int64_t lastUse = 0;
        std::int64_t checked = 0; // when the store last confirmed it
    };
    std::int64_t Now() const;
    void DropExpiredLocked(std::int64_t now);
    void RemoveExpiredFromStore(SessionStore& store, std::int64_t now);
    std::shared_ptr<SessionStore> Store();

    std::chrono::seconds m_idleExpiry;
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries; // by token hash
    std::shared_ptr<SessionStore> m_store;
    std::int64_t m_lastSweep = 0;
    std::int64_t m_ageForTest = 0;
};

/// 16 bytes from the system's cryptographic generator as lowercase hex.
std::string NewSessionToken();

/// SHA-256 of a token as 64 lowercase hex digits: what the store keeps.
std::string SessionTokenHash(const std::string& token);

} // namespace appsrv

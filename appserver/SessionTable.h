#pragma once
// Open sessions of the application server, keyed by a random token. The table
// is the only state shared between request threads, so it alone is locked.

#include <chrono>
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

class SessionTable {
public:
    using Clock = std::chrono::steady_clock;

    explicit SessionTable(std::chrono::seconds idleExpiry) : idleExpiry_(idleExpiry) {}

    /// Stores the session under a new 128-bit random token (32 hex digits).
    std::string Open(Session session);
    /// The session of a live token (its idle time restarts); nullopt when
    /// unknown or expired.
    std::optional<Session> Find(const std::string& token);
    void SetCurrentCompany(const std::string& token, int company);
    void Close(const std::string& token);
    std::size_t Count();

    /// Test hook: pretend that time went by.
    void AgeAllForTest(std::chrono::seconds by);

private:
    struct Entry {
        Session session;
        Clock::time_point lastUse;
    };
    void DropExpiredLocked(Clock::time_point now);

    std::chrono::seconds idleExpiry_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

/// 16 bytes from the system's cryptographic generator as lowercase hex.
std::string NewSessionToken();

} // namespace appsrv

/*
 * Counts failed logins per key and closes a key for a growing time. A caller builds the keys of a
 * try with Keys, asks Closed, and reports the outcome to Failed or Succeeded with the same keys.
 * Those three share one table of records under one mutex.
 */
#include "LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace appsrv {

namespace {

// Past this many records, those whose last failure is older than the longest
// lock are dropped: a flood of invented user codes cannot grow the table for ever.
constexpr std::size_t kRecordsBeforeCleanUp = 10000;

} // namespace

LoginThrottle::LoginThrottle(Settings settings) : m_settings(settings) {}

std::vector<std::string> LoginThrottle::Keys(const std::string& user, const std::string& address) {
    std::string code = user;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The prefixes keep a user code that reads like an address from sharing that address's record.
    std::vector<std::string> keys = {"usuario:" + code};
    if (!address.empty())
        keys.push_back("direccion:" + address);
    return keys;
}

std::optional<std::chrono::milliseconds> LoginThrottle::Closed(const std::vector<std::string>& keys,
                                                               Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    // The latest lock among the keys wins. Lookup uses find, so asking creates no record.
    Clock::time_point until = now;
    for (const std::string& key : keys)
        if (const auto found = m_records.find(key); found != m_records.end())
            until = std::max(until, found->second.lockedUntil);
    if (until <= now)
        return std::nullopt;
    // Rounded up, so a key closed for another 0.3 ms reports 1 ms and not zero.
    return std::chrono::ceil<std::chrono::milliseconds>(until - now);
}

void LoginThrottle::Failed(const std::vector<std::string>& keys, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    if (m_records.size() > kRecordsBeforeCleanUp)
        Forget(now);
    for (const std::string& key : keys) {
        Record& record = m_records[key];
        ++record.failures;
        record.lastFailure = now;
        // With the header's defaults the fifth failure gives 0 and locks for 60 s, the sixth for
        // 120 s, and the eleventh would reach 3840 s but is cut to 3600 s.
        const int beyond = record.failures - m_settings.failuresBeforeLock;
        if (beyond < 0)
            continue;
        auto window = m_settings.firstLock;
        // Doubling stops at the longest lock, so a large count cannot overflow the window.
        for (int i = 0; i < beyond && window < m_settings.longestLock; ++i)
            window *= 2;
        record.lockedUntil = now + std::min(window, m_settings.longestLock);
    }
}

void LoginThrottle::Succeeded(const std::vector<std::string>& keys) {
    std::lock_guard lock(m_mutex);
    for (const std::string& key : keys)
        m_records.erase(key);
}

// Call it with m_mutex held, as Failed does: it takes no lock itself. Records still locked or
// recently failed stay, however large the table.
void LoginThrottle::Forget(Clock::time_point now) {
    for (auto it = m_records.begin(); it != m_records.end();) {
        const bool stale =
            it->second.lockedUntil <= now && now - it->second.lastFailure > m_settings.longestLock;
        it = stale ? m_records.erase(it) : std::next(it);
    }
}

} // namespace appsrv

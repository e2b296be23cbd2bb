#pragma once
// Throttling of password guesses. Failed logins are counted per user code
// and per client address; after `failuresBeforeLock` consecutive failures of
// either, further tries are refused for a window that doubles with every
// failure after it (up to `longestLock`), without looking at the password.
// A right password after the window opens the login and clears both counts.
// Refused tries do not lengthen the window, so a guesser cannot keep the real
// user out for ever. Thread-safe.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace appsrv {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;
    struct Settings {
        int failuresBeforeLock = 5;
        std::chrono::milliseconds firstLock{std::chrono::seconds(60)};
        std::chrono::milliseconds longestLock{std::chrono::hours(1)};
    };

    explicit LoginThrottle(Settings settings);

    /// How long the login for these keys stays closed; nullopt when open.
    std::optional<std::chrono::milliseconds> Closed(const std::vector<std::string>& keys,
                                                    Clock::time_point now = Clock::now());
    void Failed(const std::vector<std::string>& keys, Clock::time_point now = Clock::now());
    void Succeeded(const std::vector<std::string>& keys);

    /// The keys of one try: the user code (upper case) and, when known, the address.
    static std::vector<std::string> Keys(const std::string& user, const std::string& address);

private:
    struct Record {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    void Forget(Clock::time_point now);

    Settings m_settings;
    std::mutex m_mutex;
    std::map<std::string, Record> m_records;
};

} // namespace appsrv

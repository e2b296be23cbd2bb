/*
 * Keeps sessions in memory under random tokens and forgets those idle for longer than idleExpiry_.
 * Open hands out the token that the other calls take, and only Find restarts the idle time. No
 * timer runs: an expired entry goes when it is looked up or when another session is opened.
 */
#include "SessionTable.h"

#include "ServerError.h"

#include <openssl/rand.h>

namespace appsrv {

std::string NewSessionToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw ServerError("Exception", "No se pudo generar un identificador de sesión seguro.");
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: byte 0xa3 becomes "a3".
        token += kHex[b >> 4];
        token += kHex[b & 0x0f];
    }
    return token;
}

std::string SessionTable::Open(Session session) {
    std::string token = NewSessionToken();
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // Sweeping here keeps abandoned sessions, whose tokens nobody looks up again, from piling up.
    DropExpiredLocked(now);
    entries_[token] = Entry{std::move(session), now};
    return token;
}

std::optional<Session> SessionTable::Find(const std::string& token) {
    if (token.empty()) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    auto it = entries_.find(token);
    if (it == entries_.end()) {
        return std::nullopt;
    }
    const auto now = Clock::now();
    if (now - it->second.lastUse > idleExpiry_) {
        entries_.erase(it);
        return std::nullopt;
    }
    it->second.lastUse = now;
    // The caller gets a copy it can use without the lock; changing it does not alter the table,
    // hence SetCurrentCompany.
    return it->second.session;
}

void SessionTable::SetCurrentCompany(const std::string& token, int company) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(token);
    if (it != entries_.end()) {
        it->second.session.currentCompany = company;
    }
}

void SessionTable::Close(const std::string& token) {
    std::lock_guard lock(mutex_);
    entries_.erase(token);
}

// Expired sessions that have not been removed yet are counted too.
std::size_t SessionTable::Count() {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void SessionTable::AgeAllForTest(std::chrono::seconds by) {
    std::lock_guard lock(mutex_);
    for (auto& [token, entry] : entries_) {
        entry.lastUse -= by;
    }
}

// The caller must already hold mutex_; locking it again here would not work, as std::mutex is not
// recursive.
void SessionTable::DropExpiredLocked(Clock::time_point now) {
    std::erase_if(entries_,
                  [&](const auto& item) { return now - item.second.lastUse > idleExpiry_; });
}

} // namespace appsrv

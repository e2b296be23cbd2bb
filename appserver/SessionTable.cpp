/*
 * Keeps sessions in a mutex-guarded map and, when a store is set, in that store too, both keyed by
 * the hash of the token. Open hands out the token; Find answers from memory for kRecheckSeconds
 * after the last confirmation and then goes through the store's Claim. The lock is released before
 * every store call, so a slow database does not hold up threads that are served from memory.
 */
#include "SessionTable.h"

#include "ServerError.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace appsrv {

namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string Hex(const unsigned char* bytes, std::size_t size) {
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0f];
    }
    return text;
}

// Expired rows are swept from the store at most this often.
constexpr std::int64_t kSweepSeconds = 60;

} // namespace

std::string NewSessionToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        throw ServerError("Exception", "No se pudo generar un identificador de sesión seguro.");
    }
    return Hex(bytes, sizeof bytes);
}

std::string SessionTokenHash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw ServerError("Exception", "No se pudo calcular el resumen de la sesión.");
    }
    return Hex(digest, size);
}

std::int64_t SessionTable::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count() +
           m_ageForTest;
}

void SessionTable::UseStore(std::shared_ptr<SessionStore> store) {
    std::lock_guard lock(m_mutex);
    m_store = std::move(store);
}

// Returns its own reference, so the store outlives a call made on it without the lock even if
// UseStore replaces it meanwhile.
std::shared_ptr<SessionStore> SessionTable::Store() {
    std::lock_guard lock(m_mutex);
    return m_store;
}

std::string SessionTable::Open(Session session) {
    const std::string token = NewSessionToken();
    const std::string hash = SessionTokenHash(token);
    const std::int64_t now = Now();
    if (auto store = Store()) {
        // Saved first: if the store throws, nothing is kept in memory and no token goes out.
        store->Save(hash, session, now);
        RemoveExpiredFromStore(*store, now);
    }
    std::lock_guard lock(m_mutex);
    DropExpiredLocked(now);
    m_entries[hash] = Entry{std::move(session), now, now};
    return token;
}

std::optional<Session> SessionTable::Find(const std::string& token) {
    if (token.empty()) {
        return std::nullopt;
    }
    const std::string hash = SessionTokenHash(token);
    const std::int64_t now = Now();
    std::shared_ptr<SessionStore> store;
    {
        std::lock_guard lock(m_mutex);
        store = m_store;
        auto it = m_entries.find(hash);
        if (it != m_entries.end()) {
            // With an expiry of 1800 seconds, an idle time of 1800 still passes and 1801 does not;
            // the cutoff given to Claim draws the same line.
            if (now - it->second.lastUse > m_idleExpiry.count()) {
                m_entries.erase(it);
                return std::nullopt;
            }
            // Only lastUse moves here, not checked, so a busy session still reaches the store:
            // confirmed at 1000, it is served from memory until 1029 and claimed at 1030.
            if (!store || now - it->second.checked < kRecheckSeconds) {
                it->second.lastUse = now;
                return it->second.session;
            }
        }
    }
    if (!store) {
        return std::nullopt;
    }
    // Not seen here lately: the store says whether it still lives (another
    // server may have served it since) and records this use.
    auto stored = store->Claim(hash, now, now - m_idleExpiry.count());
    std::lock_guard lock(m_mutex);
    if (!stored) {
        m_entries.erase(hash);
        return std::nullopt;
    }
    // The stored copy replaces the whole entry, which brings in a company chosen through another
    // server.
    m_entries[hash] = Entry{*stored, now, now};
    return stored;
}

void SessionTable::SetCurrentCompany(const std::string& token, int company) {
    const std::string hash = SessionTokenHash(token);
    if (auto store = Store()) {
        store->SetCurrentCompany(hash, company);
    }
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(hash);
    if (it != m_entries.end()) {
        it->second.session.currentCompany = company;
    }
}

std::size_t SessionTable::Count() {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void SessionTable::AgeAllForTest(std::chrono::seconds by) {
    std::lock_guard lock(m_mutex);
    m_ageForTest += by.count();
}

// The caller must hold m_mutex, which is not recursive and so cannot be taken again here.
void SessionTable::DropExpiredLocked(std::int64_t now) {
    std::erase_if(m_entries, [&](const auto& item) {
        return now - item.second.lastUse > m_idleExpiry.count();
    });
}

void SessionTable::RemoveExpiredFromStore(SessionStore& store, std::int64_t now) {
    {
        std::lock_guard lock(m_mutex);
        if (now - m_lastSweep < kSweepSeconds) {
            return;
        }
        // Set under the lock before the deletion starts, so threads opening sessions at the same
        // moment do not all sweep.
        m_lastSweep = now;
    }
    store.RemoveExpired(now - m_idleExpiry.count());
}

} // namespace appsrv

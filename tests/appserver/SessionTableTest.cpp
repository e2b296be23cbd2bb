// Sessions kept in a store: a new table over the same store (a restarted or
// second server) serves them, the store never sees a token, expired sessions
// are refused and swept, and a session gone from the store is noticed.

#include "SessionTable.h"

#include <gtest/gtest.h>

#include <map>

namespace appsrv {
namespace {

// A stored session with the time of its last save or claim, which is what expiry is measured
// against.
struct Row {
    Session session;
    std::int64_t lastUse;
};

// Keeps the rows in a map and leaves them public, so a test can inspect them, delete them behind a
// table's back and count the claims.
class MemoryStore final : public SessionStore {
public:
    void Save(const std::string& hash, const Session& session, std::int64_t now) override {
        // Saving a known hash again replaces its session and restarts its time.
        rows[hash] = Row{session, now};
    }
    std::optional<Session> Claim(const std::string& hash, std::int64_t now,
                                 std::int64_t oldest) override {
        // Counted before the lookup, so refused claims count as well.
        ++claims;
        auto it = rows.find(hash);
        // A row last used exactly at oldest is still good. An expired one is refused but stays
        // until RemoveExpired erases it.
        if (it == rows.end() || it->second.lastUse < oldest) {
            return std::nullopt;
        }
        // A successful claim renews the row, which keeps a session in use from expiring.
        it->second.lastUse = now;
        return it->second.session;
    }
    void SetCurrentCompany(const std::string& hash, int company) override {
        // An unknown hash is ignored and creates no row.
        if (auto it = rows.find(hash); it != rows.end()) {
            it->second.session.currentCompany = company;
        }
    }
    void RemoveExpired(std::int64_t oldest) override {
        std::erase_if(rows, [&](const auto& row) { return row.second.lastUse < oldest; });
    }
    std::map<std::string, Row> rows;
    int claims = 0;
};

Session Someone() {
    Session session;
    session.user = "ADMIN";
    session.companies = {1, 2};
    session.audit = true;
    return session;
}

TEST(SessionTable, ASecondTableOverTheSameStoreServesTheSession) {
    auto store = std::make_shared<MemoryStore>();
    SessionTable first(std::chrono::minutes(30));
    first.UseStore(store);
    const std::string token = first.Open(Someone());
    // Changed after Open, so the second table can see company 2 only if the change was written
    // through to the store.
    first.SetCurrentCompany(token, 2);

    ASSERT_EQ(store->rows.size(), 1u);
    // The store's key is the 64-character hash, and the token must not appear inside it.
    EXPECT_EQ(store->rows.begin()->first, SessionTokenHash(token));
    EXPECT_EQ(store->rows.begin()->first.size(), 64u);
    EXPECT_EQ(store->rows.begin()->first.find(token), std::string::npos);

    SessionTable restarted(std::chrono::minutes(30));
    restarted.UseStore(store);
    // This table opened nothing itself, so the session has to come from the store.
    const auto found = restarted.Find(token);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->user, "ADMIN");
    EXPECT_EQ(found->companies, (std::vector<int>{1, 2}));
    EXPECT_EQ(found->currentCompany, 2);
    EXPECT_TRUE(found->audit);
    EXPECT_FALSE(restarted.Find("0123456789abcdef0123456789abcdef"));
}

TEST(SessionTable, TheStoreIsAskedOnlyNowAndThen) {
    auto store = std::make_shared<MemoryStore>();
    SessionTable table(std::chrono::minutes(30));
    table.UseStore(store);
    const std::string token = table.Open(Someone());
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(table.Find(token));
    }
    // A hundred lookups in a row were answered from the table's own memory.
    EXPECT_EQ(store->claims, 0);
    // Another server dropped it (expired there): noticed at the next check.
    store->rows.clear();
    // One second past the recheck interval forces the next Find to make a claim, which fails on
    // the emptied store.
    table.AgeAllForTest(std::chrono::seconds(SessionTable::kRecheckSeconds + 1));
    EXPECT_FALSE(table.Find(token));
    EXPECT_EQ(store->claims, 1);
}

TEST(SessionTable, ExpiredSessionsAreRefusedAndSwept) {
    auto store = std::make_shared<MemoryStore>();
    SessionTable table(std::chrono::minutes(30));
    table.UseStore(store);
    const std::string old = table.Open(Someone());
    // One minute beyond the table's 30-minute limit.
    table.AgeAllForTest(std::chrono::minutes(31));
    EXPECT_FALSE(table.Find(old));

    SessionTable other(std::chrono::minutes(30));
    other.UseStore(store);
    other.AgeAllForTest(std::chrono::minutes(31));
    EXPECT_FALSE(other.Find(old)); // expired in the store too

    table.Open(Someone()); // a login sweeps the expired rows
    // Two sessions were saved in all, so a single row means the old one was erased.
    EXPECT_EQ(store->rows.size(), 1u);
}

} // namespace
} // namespace appsrv

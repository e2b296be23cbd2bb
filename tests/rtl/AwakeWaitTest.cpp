// Waiting awake for a peer: what ends the wait, and when it stops being tried.

#include "rtl/AwakeWait.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using rtl::AwakeWait;
using Outcome = rtl::AwakeWait::Outcome;
using namespace std::chrono_literals;

/// Two connected sockets: what one end writes, the other can read.
struct SocketPair {
    int ends[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0); }
    ~SocketPair() {
        close(ends[0]);
        close(ends[1]);
    }
    void Write(int end) { ASSERT_EQ(write(ends[end], "x", 1), 1); }
};

Outcome WaitOn(AwakeWait& wait, SocketPair& peer, SocketPair* other = nullptr) {
    pollfd watched[2] = {{peer.ends[0], POLLIN, 0}, {other ? other->ends[0] : -1, POLLIN, 0}};
    return wait.Wait(watched, other ? 2 : 1, AwakeWait::Clock::now());
}

TEST(AwakeWait, EndsAtTheAnswerOrAtOtherWork) {
    AwakeWait wait(1s);
    SocketPair peer, other;
    peer.Write(1);
    EXPECT_EQ(WaitOn(wait, peer, &other), Outcome::Ready);
    SocketPair quiet;
    other.Write(1);
    EXPECT_EQ(WaitOn(wait, quiet, &other), Outcome::GaveWay);
    // The peer's end closing is an answer too: the caller's read sees it.
    SocketPair closing;
    close(closing.ends[1]);
    closing.ends[1] = -1;
    EXPECT_EQ(WaitOn(wait, closing), Outcome::Ready);
}

TEST(AwakeWait, ASlowPeerIsNoLongerWaitedForUntilItComesBackInTime) {
    AwakeWait wait(1ms);
    SocketPair silent;
    for (unsigned i = 0; i < AwakeWait::kMaxMissed; ++i) {
        EXPECT_EQ(WaitOn(wait, silent), Outcome::RanOut) << i;
    }
    EXPECT_FALSE(wait.Worthwhile());
    EXPECT_EQ(WaitOn(wait, silent), Outcome::Skipped);
    wait.CameBack(5ms); // still slow
    EXPECT_EQ(WaitOn(wait, silent), Outcome::Skipped);
    wait.CameBack(500us);
    EXPECT_TRUE(wait.Worthwhile());
    silent.Write(1);
    EXPECT_EQ(WaitOn(wait, silent), Outcome::Ready);
}

TEST(AwakeWait, NoLimitNeverWaits) {
    AwakeWait wait;
    SocketPair peer;
    peer.Write(1);
    EXPECT_FALSE(wait.Worthwhile());
    EXPECT_EQ(WaitOn(wait, peer), Outcome::Skipped);
}

} // namespace

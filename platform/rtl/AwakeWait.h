#pragma once
// Waiting awake, for a moment, for the other end of a connection before
// sleeping on it. Where idle processors halt (a virtual machine above all),
// a thread that sleeps between a request and its answer, or between an answer
// and the next request, pays a wake-up of its processor and runs on cold
// caches: more than the work of a short request. A peer that answers (or asks
// again) within a fraction of a millisecond is therefore waited for awake, up
// to a limit; one that lets the limit run out kMaxMissed times in a row is not
// waited for again until it comes back within the limit, so a slow peer costs
// a few wasted waits, never a busy processor.

#include <poll.h>

#include <chrono>

namespace rtl {

class AwakeWait {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr unsigned kMaxMissed = 3;

    enum class Outcome {
        Skipped, // not worth it now (or no limit): sleep as usual
        Ready,   // the first descriptor became readable
        GaveWay, // another one did: something else needs the thread
        RanOut,  // the limit passed
    };

    explicit AwakeWait(std::chrono::microseconds limit = {}) : m_limit(limit) {}

    std::chrono::microseconds Limit() const { return m_limit; }
    bool Worthwhile() const { return m_limit.count() > 0 && m_missed < kMaxMissed; }

    /// Polls `watched` without sleeping until one of them is readable or the
    /// limit has passed since `since`. The first is the peer's socket; the
    /// others end the wait early. Nothing is read.
    Outcome Wait(pollfd* watched, nfds_t count, Clock::time_point since);

    /// The peer came back `after` the point its wait counts from, waited for
    /// or not: within the limit, waiting for it is worth it again.
    void CameBack(Clock::duration after) {
        if (after <= m_limit) {
            m_missed = 0;
        }
    }

private:
    std::chrono::microseconds m_limit;
    unsigned m_missed = 0; // waits in a row that ran out
};

} // namespace rtl

#include "AwakeWait.h"

namespace rtl {

AwakeWait::Outcome AwakeWait::Wait(pollfd* watched, nfds_t count, Clock::time_point since) {
    if (!Worthwhile()) {
        return Outcome::Skipped;
    }
    const Clock::time_point until = since + m_limit;
    // A poll that does not block costs a system call and takes nothing: the
    // caller reads (or serves what else came) as soon as this returns.
    for (;;) {
        const int ready = poll(watched, count, 0);
        if (ready != 0) {
            // An error ends the wait too: the caller's own read reports it.
            return ready < 0 || watched[0].revents != 0 ? Outcome::Ready : Outcome::GaveWay;
        }
        if (Clock::now() >= until) {
            ++m_missed;
            return Outcome::RanOut;
        }
    }
}

} // namespace rtl

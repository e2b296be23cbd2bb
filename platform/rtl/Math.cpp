/*
 * Supplies random draws from one locked, shared engine and conversions from double to 64-bit
 * integers that raise an error when the result does not fit.
 */
#include "rtl/Math.h"

#include "rtl/Exceptions.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace rtl {

namespace {

// One generator for the whole process; the application server's threads may
// draw too, hence the lock.
struct Generator {
    std::mutex lock;
    // With this fixed seed, a process that never seeds the generator draws the same sequence on
    // each run.
    std::mt19937 engine{1u};
};

Generator& generator() {
    static Generator g;
    return g;
}

qint64 checkedWhole(double value) {
    // 2^63 is exact as a double but one too large for qint64, hence >= above, while -2^63 still
    // fits. The cast below would be undefined for values outside this range or for NaN.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0)
        throw EInvalidOp(QStringLiteral("Operación de punto flotante no válida"));
    return qint64(value);
}

} // namespace

void Randomize() {
    // SetRandSeed takes the lock itself; the mutex is not recursive, so it must not be held here.
    SetRandSeed(quint32(GetTickCount64() ^
                        quint64(std::chrono::system_clock::now().time_since_epoch().count())));
}

void SetRandSeed(quint32 seed) {
    Generator& g = generator();
    std::lock_guard guard(g.lock);
    g.engine.seed(seed);
}

int Random(int range) {
    if (range <= 0)
        return 0;
    Generator& g = generator();
    std::lock_guard guard(g.lock);
    // Both bounds are inclusive: Random(6) gives 0 to 5.
    return std::uniform_int_distribution<int>(0, range - 1)(g.engine);
}

double RandomFloat() {
    Generator& g = generator();
    std::lock_guard guard(g.lock);
    return std::uniform_real_distribution<double>(0.0, 1.0)(g.engine);
}

quint64 GetTickCount64() {
    return quint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count());
}

qint64 Round(double value) {
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    return checkedWhole(std::nearbyint(value));
}

qint64 Trunc(double value) {
    return checkedWhole(std::trunc(value));
}

double Frac(double value) {
    return value - std::trunc(value);
}

} // namespace rtl

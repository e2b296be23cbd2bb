#pragma once
// Numeric helpers the module expects of the platform: the process-wide
// pseudo-random generator and the platform's rounding forms.

#include <QtGlobal>

namespace rtl {

// Seeds the process-wide generator from the system's time counter.
void Randomize();
// Seeds it with a fixed value (repeatable draws, e.g. in tests).
void SetRandSeed(quint32 seed);
// A whole number from 0 to range - 1 (0 when range <= 0).
int Random(int range);
// A number in [0, 1).
double RandomFloat();

// Milliseconds of a monotonic counter since an arbitrary start (the time counter).
quint64 GetTickCount64();

// To the nearest whole number, a half to the even one (the platform's Round).
qint64 Round(double value);
// Toward zero.
qint64 Trunc(double value);
// Fractional part with the sign of the value.
double Frac(double value);

} // namespace rtl

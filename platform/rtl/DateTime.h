#pragma once
// Date-time values as the platform keeps them: a day count from 30 Dec 1899
// with the time of day as the fraction (6 h = 0.25). Negative values are days
// before the epoch; their fraction still counts forward from midnight.

#include <QtGlobal>

namespace rtl {

using TDateTime = double;

// Proleptic Gregorian calendar, years 1..9999. Impossible parts raise
// EConvertError with a Spanish message; the Try forms only answer false.
TDateTime EncodeDate(quint16 year, quint16 month, quint16 day);
bool TryEncodeDate(quint16 year, quint16 month, quint16 day, TDateTime& result);
void DecodeDate(TDateTime dt, quint16& year, quint16& month, quint16& day);

TDateTime EncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec);
bool TryEncodeTime(quint16 hour, quint16 min, quint16 sec, quint16 msec, TDateTime& result);
void DecodeTime(TDateTime dt, quint16& hour, quint16& min, quint16& sec, quint16& msec);

void DecodeDateTime(TDateTime dt, quint16& year, quint16& month, quint16& day, quint16& hour,
                    quint16& min, quint16& sec, quint16& msec);
TDateTime EncodeDateTime(quint16 year, quint16 month, quint16 day, quint16 hour, quint16 min,
                         quint16 sec, quint16 msec);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// 1 = Sunday … 7 = Saturday.
int DayOfWeek(TDateTime dt);
bool IsLeapYear(quint16 year);
quint16 DaysInAMonth(quint16 year, quint16 month);

// Whole-day part and time part, correct for negative values too.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);

TDateTime IncMonth(TDateTime dt, int months = 1);

} // namespace rtl

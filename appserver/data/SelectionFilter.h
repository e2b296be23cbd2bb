// The selection button's conditions and order, applied to a provider's answer
// by the server after the statement has run as the client sent it: the
// statement is never wrapped, so its own ORDER BY stays its outermost one, and
// the order asked beside it sorts stably, ties keeping the statement's order.
// Values compare the same on every engine: numbers and dates by value, texts
// without their trailing blanks, LIKE ('%', '_') without regard to case.
#pragma once

#include "QueryTypes.h"

namespace appsrv {

// Refuses (Refusal) a condition or order on a column the answer lacks, an
// unknown operator or direction, or a value that does not convert.
void ApplySelection(Answer& answer, const Json& conditions, const Json& order);

} // namespace appsrv

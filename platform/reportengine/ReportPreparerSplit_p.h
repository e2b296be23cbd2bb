#pragma once
// A laid-out band cut where the page body ends, for a band that may split or
// one taller than a whole page body. Objects above the cut stay, objects
// below it move to the rest; a text across the cut splits between its lines
// (its fill and frame with it, the frame open at the cut).

#include "reportengine/ReportPreparer_p.h"

namespace report::preparer {

class LateTotals;

// Keeps in `output` what fits above `cut` and returns the rest, moved up to
// start at 0. Pieces of a text waiting for the total page count become
// entries of `late` of their own.
BandOutput splitOff(BandOutput& output, double cut, LateTotals& late);

} // namespace report::preparer

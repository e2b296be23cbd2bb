#pragma once
// Internals shared by the passes of preparation: what laying out a band
// yields (each object's items, band-relative, with its final extent) and how
// those items move as the band is shifted, split and placed on a page. Only
// the preparer's own files include this; users go through ReportPreparer.h.
//
// The passes, each in its own file pair:
//   ReportPreparer.cpp            the run: start script, whether to print,
//                                 a counting run first when the layout needs it
//   ReportPreparerBandWalk        the bands of a layout page over the data
//                                 (masters, groups, title, summary, counts)
//   ReportPreparerPageFrame       the page being filled (header, columns,
//                                 footer, new page) and where a band goes
//   ReportPreparerLayout          a band's objects laid out (texts measured,
//                                 stretched, shifted; pictures, lines, shapes)
//   ReportPreparerText            a measured text placed in its box
//   ReportPreparerSplit           a band cut where a page ends
//   ReportPreparerTotalPages      the total page count filled in at the end
//   ReportPreparerData            the datasets a layout names
//   ReportPreparerValues          what expressions and the script see

#include "reportengine/PreparedReport.h"

#include <QPointF>

#include <vector>

namespace report::preparer {

// Lengths are millimetres from layouts and font metrics; they compare with
// this tolerance so that rounding never moves a band to the next page.
constexpr double kEpsilon = 0.01;

// Items of one object, band-relative, with its final vertical extent.
struct ObjectOutput {
    ObjectOutput() = default;
    ObjectOutput(double top, double bottom, bool isText);

    double top = 0, bottom = 0;
    std::vector<PreparedItem> items;
    bool isText = false;
    // A text waiting for the total page count: its entry among the late
    // totals, the index of its text among `items`, and every move made to it
    // since it was laid out, replayed on the text laid out again.
    int pendingTotal = -1;
    size_t textItem = 0;
    std::vector<QPointF> moves;
};

struct BandOutput {
    double height = 0;
    std::vector<ObjectOutput> objects;
};

void translateItem(PreparedItem& item, double dx, double dy);
// Moves every item of the object and, for a text waiting for the page
// count, remembers the move for the text laid out again.
void translateObject(ObjectOutput& object, double dx, double dy);

// Raised when the progress hook asks to stop; the pages done so far stay.
struct Cancelled {};

} // namespace report::preparer

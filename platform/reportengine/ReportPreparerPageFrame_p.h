#pragma once
// The page being filled. A page starts with its page header (unless the
// layout keeps it off the first page) and column header; the page footer's
// room is reserved at the bottom of every page, so no band ever overlaps it.
// A band that does not fit what is left of the body moves to a new page, or
// splits there when it may; a band taller than a whole body goes on in
// pieces. Finished pages go to the report's page list.

#include "reportengine/LayoutScript.h"
#include "reportengine/ReportPreparer.h"
#include "reportengine/ReportPreparer_p.h"

namespace report::preparer {

class BandLayout;
class LateTotals;

class PageFrame {
public:
    PageFrame(const PrepareSetup& setup, PreparedReport& out, IScriptHost& host, BandLayout& layout,
              LateTotals& late);

    // Starts the first page of a layout page; `close` finishes its last one
    // (whose footer prints only when the layout wants it on the last page).
    void open(const ReportPage& page);
    void close();

    // Runs the band's events, lays it out and places it (`paginate`: in the
    // body, moving on to new pages as needed; headers and footers are placed
    // where the page frame puts them). Space for `keepWithNext` is asked
    // together with the band. False when the band was suppressed.
    bool printBand(Band& band, bool paginate = true, double keepWithNext = 0);

    // The layout page being prepared (null before the first).
    const ReportPage* layoutPage() const { return m_layoutPage; }
    Band* bandOfKind(BandKind kind) const;
    // Number of the page being filled, counted over the whole report.
    int pageNumber() const { return m_pageNumber; }

private:
    void startPage();
    void finishPage();
    void newPage();
    double bodyBottom() const;
    bool fits(double height) const;
    void place(BandOutput& output, bool paginate, double keepWithNext, bool allowSplit);
    void placeInPieces(BandOutput& output);
    void emitBand(BandOutput& output);

    const PrepareSetup& m_setup;
    PreparedReport& m_out;
    IScriptHost& m_host;
    BandLayout& m_layout;
    LateTotals& m_late;
    PreparedPage m_page; // the page being filled; its item storage is reused
    const ReportPage* m_layoutPage = nullptr;
    Band* m_pageFooter = nullptr;
    int m_pageNumber = 0;
    double m_y = 0;       // where the next band goes, from the printable top
    double m_bodyTop = 0; // below the page and column headers
    bool m_lastPage = false;
};

} // namespace report::preparer

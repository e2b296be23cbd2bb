#include "reportengine/ReportPreparerPageFrame_p.h"

#include "reportengine/ReportPreparerLayout_p.h"
#include "reportengine/ReportPreparerSplit_p.h"
#include "reportengine/ReportPreparerTotalPages_p.h"

namespace report::preparer {

PageFrame::PageFrame(const PrepareSetup& setup, PreparedReport& out, IScriptHost& host,
                     BandLayout& layout, LateTotals& late)
    : m_setup(setup), m_out(out), m_host(host), m_layout(layout), m_late(late) {}

void PageFrame::open(const ReportPage& page) {
    m_layoutPage = &page;
    m_pageFooter = bandOfKind(BandKind::PageFooter);
    startPage();
}

void PageFrame::close() {
    m_lastPage = true;
    finishPage();
    m_lastPage = false;
}

Band* PageFrame::bandOfKind(BandKind kind) const {
    for (const auto& band : m_layoutPage->bands) {
        if (band->kind == kind)
            return band.get();
    }
    return nullptr;
}

bool PageFrame::printBand(Band& band, bool paginate, double keepWithNext) {
    bool print = band.visible;
    if (print && band.beforePrint)
        band.beforePrint(band, print);
    if (print && m_setup.script && !band.onBeforePrint.isEmpty())
        m_setup.script->runProcedure(band.onBeforePrint, m_host);
    // The events may have hidden the band.
    if (!print || !band.visible)
        return false;
    BandOutput output = m_layout.layOut(band);
    place(output, paginate, keepWithNext, band.allowSplit);
    if (m_setup.script && !band.onAfterPrint.isEmpty())
        m_setup.script->runProcedure(band.onAfterPrint, m_host);
    if (band.afterPrint)
        band.afterPrint(band);
    if (band.child)
        printBand(*band.child, paginate);
    return true;
}

void PageFrame::startPage() {
    m_page.widthMm = m_layoutPage->pageWidthMm();
    m_page.heightMm = m_layoutPage->pageHeightMm();
    m_page.items.clear();
    m_late.startPage();
    ++m_pageNumber;
    m_y = 0;
    if (Band* header = bandOfKind(BandKind::PageHeader)) {
        if (m_pageNumber > 1 || header->printOnFirstPage)
            printBand(*header, /*paginate=*/false);
    }
    if (Band* columns = bandOfKind(BandKind::ColumnHeader))
        printBand(*columns, false);
    m_bodyTop = m_y;
}

void PageFrame::finishPage() {
    if (m_pageFooter && (!m_lastPage || m_pageFooter->printOnLastPage)) {
        m_y = bodyBottom();
        printBand(*m_pageFooter, false);
    }
    m_late.pageStored(m_out.pages.pushWithLateItems(m_page, m_late.pageItems()));
    m_page.items.clear();
    if (m_setup.progress && !m_setup.progress(static_cast<int>(m_out.pages.size())))
        throw Cancelled{};
}

void PageFrame::newPage() {
    finishPage();
    startPage();
}

double PageFrame::bodyBottom() const {
    double bottom = m_layoutPage->printableHeightMm();
    if (m_pageFooter && m_pageFooter->visible)
        bottom -= m_pageFooter->height;
    return bottom;
}

bool PageFrame::fits(double height) const {
    return m_y + height <= bodyBottom() + kEpsilon;
}

void PageFrame::place(BandOutput& output, bool paginate, double keepWithNext, bool allowSplit) {
    if (!paginate) {
        emitBand(output);
        return;
    }
    // A band that may split starts on this page when any room is left; a
    // page that holds no band yet is never left empty.
    const bool pageHasBands = m_y > m_bodyTop + kEpsilon;
    if (!fits(output.height + keepWithNext) && pageHasBands && !(allowSplit && fits(0)))
        newPage();
    placeInPieces(output);
    emitBand(output);
}

// What still does not fit goes on in pieces: a splittable band from where it
// stands, any band taller than a whole page body from a new page. Leaves in
// `output` the last piece, which fits (or cannot be cut any further).
void PageFrame::placeInPieces(BandOutput& output) {
    while (!fits(output.height)) {
        const double cut = bodyBottom() - m_y;
        if (cut <= kEpsilon) {
            if (m_y <= m_bodyTop + kEpsilon)
                break; // headers and footer leave no room at all: print as it is
            newPage();
            continue;
        }
        const double before = output.height;
        BandOutput rest = splitOff(output, cut, m_late);
        if (rest.objects.empty())
            break;
        const bool progressed = !output.objects.empty() || rest.height < before - kEpsilon;
        emitBand(output);
        newPage();
        output = std::move(rest);
        if (!progressed)
            break; // an object taller than a page body: print it as it is
    }
}

// Moves the band's items from band-relative to page coordinates, below what
// the page holds so far.
void PageFrame::emitBand(BandOutput& output) {
    const double dx = m_layoutPage->leftMargin;
    const double dy = m_layoutPage->topMargin + m_y;
    for (ObjectOutput& object : output.objects) {
        translateObject(object, dx, dy);
        if (object.pendingTotal >= 0)
            m_late.placeOnPage(object.pendingTotal, m_page.items.size() + object.textItem,
                               std::move(object.moves));
        for (PreparedItem& item : object.items)
            m_page.items.push_back(std::move(item));
    }
    m_y += output.height;
}

} // namespace report::preparer

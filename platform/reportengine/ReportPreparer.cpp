#include "reportengine/ReportPreparer.h"

#include "reportengine/ReportPreparerBandWalk_p.h"
#include "reportengine/ReportPreparerData_p.h"
#include "reportengine/ReportPreparerLayout_p.h"
#include "reportengine/ReportPreparerPageFrame_p.h"
#include "reportengine/ReportPreparerTotalPages_p.h"
#include "reportengine/ReportPreparerValues_p.h"
#include "reportengine/ReportPreparer_p.h"

namespace report {

namespace preparer {

ObjectOutput::ObjectOutput(double top, double bottom, bool isText)
    : top(top), bottom(bottom), isText(isText) {}

// Moves an item in place. An item type other than PreparedLine must have a rect, or this does not
// compile.
void translateItem(PreparedItem& item, double dx, double dy) {
    std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, PreparedLine>) {
                v.from += QPointF(dx, dy);
                v.to += QPointF(dx, dy);
            } else {
                v.rect.translate(dx, dy);
                if constexpr (std::is_same_v<T, PreparedText>) {
                    // Runs carry their own coordinates, not offsets from the rect, so they must
                    // move with it or the text would stay behind its box.
                    for (TextRun& r : v.runs) {
                        r.x += dx;
                        r.baseline += dy;
                    }
                }
            }
        },
        item);
}

void translateObject(ObjectOutput& object, double dx, double dy) {
    for (PreparedItem& item : object.items)
        translateItem(item, dx, dy);
    if (object.pendingTotal >= 0)
        object.moves.emplace_back(dx, dy);
}

namespace {

// One run of a layout into prepared pages: the passes, each holding its own
// state, wired to one another.
class Preparer {
public:
    // `knownTotalPages` answers the total page count while preparing (from a
    // counting run); `totalsAtEnd` lets texts leave it to be filled in once
    // this run has counted its pages.
    Preparer(const PrepareSetup& setup, PreparedReport& out, int knownTotalPages, bool totalsAtEnd);

    PrepareResult run();

private:
    void startScript();
    bool wantsReport();

    const PrepareSetup& m_setup;
    PreparedReport& m_out;
    DataSets m_data;
    LateTotals m_late;
    ValueHost m_values;
    BandLayout m_layout;
    PageFrame m_frame;
    BandWalk m_walk;
};

// Each pass's constructor only stores its references, so a pass may be
// handed one that is built after it.
Preparer::Preparer(const PrepareSetup& setup, PreparedReport& out, int knownTotalPages,
                   bool totalsAtEnd)
    : m_setup(setup), m_out(out), m_data(setup), m_late(totalsAtEnd),
      m_values(setup, m_data, m_frame, m_walk, m_layout, knownTotalPages),
      m_layout(setup, m_values, m_data, m_late), m_frame(setup, out, m_values, m_layout, m_late),
      m_walk(setup, m_values, m_data, m_frame) {}

PrepareResult Preparer::run() {
    m_out.clear();
    m_out.title = m_setup.title;
    startScript();
    PrepareResult result;
    if (!wantsReport())
        return result;
    try {
        for (const ReportPage* page : m_setup.pages)
            m_walk.runPage(*page);
    } catch (const Cancelled&) {
        result.cancelled = true;
    }
    m_late.fillIn(m_out.pages, m_setup.format);
    result.detailCount = m_walk.detailCount();
    return result;
}

// Every report starts with the script's variables at zero, its main block
// run and then the layout's start procedure.
void Preparer::startScript() {
    if (!m_setup.script)
        return;
    m_setup.script->reset();
    m_setup.script->runMain(m_values);
    if (!m_setup.startProcedure.isEmpty())
        m_setup.script->runProcedure(m_setup.startProcedure, m_values);
}

// The program may cancel the report; a layout that does not print when
// empty skips a report without rows.
bool Preparer::wantsReport() {
    bool printReport = true;
    if (m_setup.beforeReport)
        m_setup.beforeReport(printReport);
    return printReport && (m_setup.printIfEmpty || !m_walk.allMastersEmpty());
}

} // namespace

} // namespace preparer

PrepareResult prepareReport(const PrepareSetup& setup, PreparedReport& out) {
    using namespace preparer;
    const TotalPagesUse use = totalPagesUse(setup);
    int totalPages = 0;
    if (use == TotalPagesUse::WhilePreparing) {
        // A first run counts the pages that the second one prints.
        PreparedReport counting;
        PrepareSetup quiet = setup;
        quiet.progress = nullptr;
        Preparer(quiet, counting, 0, false).run();
        totalPages = counting.pageCount();
    }
    return Preparer(setup, out, totalPages, use == TotalPagesUse::InTexts).run();
}

} // namespace report

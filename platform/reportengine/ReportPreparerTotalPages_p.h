#pragma once
// The total page count of a report. A text that shows it as a plain insert
// is laid out with a placeholder and recorded; when the run has counted its
// pages, each such text is laid out again in its box with the count and the
// same moves replayed, so the page reads as if the count had been known all
// along. A count that an expression, a condition or the script computes
// with must be known while preparing, which only a counting run before gives.

#include "reportengine/ReportPreparer.h"
#include "reportengine/ReportPreparer_p.h"

#include <memory>

namespace report::preparer {

// Stands in a text for the total page count until the pages are counted: a
// noncharacter, which no data or layout text holds.
constexpr QChar kTotalPagesMark(0xFDD0);

enum class TotalPagesUse { None, InTexts, WhilePreparing };

TotalPagesUse totalPagesUse(const PrepareSetup& setup);
bool isTotalPagesName(const QString& name);

// The texts of this run waiting for the count, and where they went.
class LateTotals {
public:
    // Disabled, no text waits: the count is known (or unused) while preparing.
    explicit LateTotals(bool enabled);

    bool enabled() const { return m_enabled; }

    // A whole text laid out with the placeholder, with what it was laid out
    // with; returns its entry.
    int addText(const TextObject& text, const FontSpec& font, const QString& content,
                double innerWidth, bool wrap, const QRectF& box);
    // A piece of a split text: it keeps its lines and gets the count written
    // into them.
    int addPiece();

    // Entry `entry` went onto the page being filled as its item `pageItem`.
    void placeOnPage(int entry, size_t pageItem, std::vector<QPointF> moves);
    void startPage();
    // Items of the page being filled that are settled only at the end.
    const std::vector<size_t>& pageItems() const { return m_pageItems; }
    // The page was stored with its late items from `firstSlot` on.
    void pageStored(size_t firstSlot);

    // Writes the count (the number of pages stored) into every placed text.
    void fillIn(PreparedPageList& pages, const ValueFormat& format);

private:
    // A whole text keeps what it was laid out with; a piece of a split text
    // has no `object`.
    struct Pending {
        std::shared_ptr<const TextObject> object; // as it stood when printed
        FontSpec font;
        QString content;
        double innerWidth = 0;
        bool wrap = false;
        QRectF box;
        size_t slot = 0; // among the page list's late items
        std::vector<QPointF> moves;
        bool placed = false;
    };

    int add(Pending pending);
    static PreparedItem layOutAgain(const Pending& pending, const Value& total,
                                    const ValueFormat& format);
    static void writeTotalInto(PreparedText& text, const QString& count);

    bool m_enabled;
    std::vector<Pending> m_pending;
    // Where the page being filled holds its waiting texts, and which entries.
    std::vector<size_t> m_pageItems, m_pageEntries;
};

} // namespace report::preparer

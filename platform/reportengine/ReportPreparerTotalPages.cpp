/*
 * Decides how a report uses its total page count, and fills the count into texts laid out before
 * it was known. An entry made by addText or addPiece is tied to an item of the current page by
 * placeOnPage, and to a slot in the page list by pageStored. fillIn then visits the entries once
 * the last page is stored. Entries are passed around as indices into m_pending, so none may be
 * removed before that.
 */
#include "reportengine/ReportPreparerTotalPages_p.h"

#include "reportengine/ReportPreparerText_p.h"
#include "reportengine/TextLayout.h"

#include <QRegularExpression>

namespace report::preparer {

namespace {

// A plain substring test, so a longer name or a script comment containing the word counts as well.
// Such a hit can only lead to the stricter answer, WhilePreparing.
bool mentionsTotalPages(const QString& text) {
    return text.contains(u"TOTALPAGES"_qs, Qt::CaseInsensitive);
}

} // namespace

// WhilePreparing outranks the other answers and returns at once, while InTexts is only noted,
// since a later band or text may still need the count during preparation.
TotalPagesUse totalPagesUse(const PrepareSetup& setup) {
    static const QRegularExpression plainInsert(QStringLiteral("\\[\\s*TOTALPAGES#?\\s*\\]"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (setup.script && mentionsTotalPages(setup.script->source()))
        return TotalPagesUse::WhilePreparing;
    TotalPagesUse use = TotalPagesUse::None;
    for (const ReportPage* page : setup.pages) {
        for (const auto& band : page->bands) {
            if (mentionsTotalPages(band->condition))
                return TotalPagesUse::WhilePreparing;
            for (const auto& object : band->objects) {
                const auto* text = dynamic_cast<const TextObject*>(object.get());
                if (!text)
                    continue;
                if (mentionsTotalPages(text->highlightCondition))
                    return TotalPagesUse::WhilePreparing;
                if (!mentionsTotalPages(text->text))
                    continue;
                // Plain inserts are taken out of a copy, and whatever mention is left must be part
                // of an expression. "of [TOTALPAGES#]" leaves "of " and can wait; "[TOTALPAGES# -
                // 1]" stays whole and cannot.
                if (mentionsTotalPages(QString(text->text).remove(plainInsert)))
                    return TotalPagesUse::WhilePreparing;
                use = TotalPagesUse::InTexts;
            }
        }
    }
    return use;
}

bool isTotalPagesName(const QString& name) {
    return name.compare(u"TOTALPAGES#"_qs, Qt::CaseInsensitive) == 0 ||
           name.compare(u"TOTALPAGES"_qs, Qt::CaseInsensitive) == 0;
}

LateTotals::LateTotals(bool enabled) : m_enabled(enabled) {}

int LateTotals::addText(const TextObject& text, const FontSpec& font, const QString& content,
                        double innerWidth, bool wrap, const QRectF& box) {
    Pending pending;
    // A copy: the script may change the object before the count is known.
    pending.object = std::make_shared<TextObject>(text);
    pending.font = font;
    pending.content = content;
    pending.innerWidth = innerWidth;
    pending.wrap = wrap;
    pending.box = box;
    return add(std::move(pending));
}

// An empty entry: without an `object`, fillIn writes the count into the stored lines instead of
// laying the text out again.
int LateTotals::addPiece() {
    return add(Pending{});
}

int LateTotals::add(Pending pending) {
    m_pending.push_back(std::move(pending));
    return static_cast<int>(m_pending.size() - 1);
}

// Appends to both page lists together, so that position k in one matches position k in the other;
// pageStored relies on this.
void LateTotals::placeOnPage(int entry, size_t pageItem, std::vector<QPointF> moves) {
    Pending& pending = m_pending[static_cast<size_t>(entry)];
    pending.moves = std::move(moves);
    pending.placed = true;
    m_pageItems.push_back(pageItem);
    m_pageEntries.push_back(static_cast<size_t>(entry));
}

// Has to run after pageStored has used the lists and before the new page's header is printed,
// since a header may itself hold a waiting text.
void LateTotals::startPage() {
    m_pageItems.clear();
    m_pageEntries.clear();
}

void LateTotals::pageStored(size_t firstSlot) {
    // Late items take consecutive slots in the order of pageItems(). If the page holds entries 4
    // and 6 and `firstSlot` is 3, entry 4 gets slot 3 and entry 6 gets slot 4.
    for (size_t k = 0; k < m_pageEntries.size(); ++k)
        m_pending[m_pageEntries[k]].slot = firstSlot + k;
}

void LateTotals::fillIn(PreparedPageList& pages, const ValueFormat& format) {
    // The count is whatever the list holds now, so the last page must have been stored before this
    // is called.
    const Value total(static_cast<qint64>(pages.size()));
    for (Pending& pending : m_pending) {
        // An entry never placed belongs to a text that was split (its
        // pieces have entries of their own) or to a page never stored.
        if (!pending.placed)
            continue;
        // Works on a local item, which setLateItem has to write back for the change to reach the
        // page.
        PreparedItem item = pages.lateItem(pending.slot);
        auto* text = std::get_if<PreparedText>(&item);
        if (!text)
            continue;
        if (!pending.object) {
            writeTotalInto(*text, total.toText(format));
            pages.setLateItem(pending.slot, std::move(item));
            continue;
        }
        pages.setLateItem(pending.slot, layOutAgain(pending, total, format));
    }
    // Indices handed out earlier mean nothing from here on.
    m_pending.clear();
}

// Laid out again rather than patched: the count may change the lines'
// widths, their breaks and so their alignment.
PreparedItem LateTotals::layOutAgain(const Pending& pending, const Value& total,
                                     const ValueFormat& format) {
    const TextObject& object = *pending.object;
    const QString countText = object.displayFormat.isEmpty()
                                  ? total.toText(format)
                                  : formatValue(total, object.displayFormat, format);
    // The recorded content keeps its placeholder; only this copy gets the count.
    const QString content = QString(pending.content).replace(kTotalPagesMark, countText);
    TextBlock block =
        layoutText(content, pending.font, object.allowHtmlTags, pending.innerWidth, pending.wrap);
    // The same two steps in the same order as for any measured text: a count that adds a line must
    // not push lines out of a fixed box.
    keepFittingLines(object, block, pending.box);
    PreparedItem laidOut = positionText(object, block, pending.box, content);
    // The box was recorded before these moves. One with its top at 5, moved down by 4 and then by
    // 35 onto the page, ends up at 44.
    for (const QPointF& move : pending.moves)
        translateItem(laidOut, move.x(), move.y());
    return laidOut;
}

void LateTotals::writeTotalInto(PreparedText& text, const QString& count) {
    text.plainText.replace(kTotalPagesMark, count);
    for (TextRun& run : text.runs) {
        if (run.text.contains(kTotalPagesMark)) {
            run.text.replace(kTotalPagesMark, count);
            // Only the width is measured anew; the run's start and the line breaks stay as they
            // were when the text was split.
            run.width = textWidthMm(run.text, run.font);
        }
    }
}

} // namespace report::preparer

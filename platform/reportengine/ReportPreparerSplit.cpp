/*
 * Cuts a laid-out band in two at a given height, working in band-relative coordinates throughout.
 * splitOff sorts the objects by where they lie against the cut; a text that crosses it goes to
 * splitText, which shares out its runs by line and cuts its fill and frame at the same height.
 * PageFrame::placeInPieces emits the upper part, opens a new page and cuts the rest again as long
 * as it does not fit.
 */
#include "reportengine/ReportPreparerSplit_p.h"

#include "reportengine/ReportPreparerTotalPages_p.h"
#include "reportengine/TextLayout.h"

#include <algorithm>

namespace report::preparer {

namespace {

// Room below the baseline, read from a one-letter layout without wrapping. A run carries its
// baseline but no line height, so splitRuns needs this to find where the line ends.
double metricsDescent(const FontSpec& font) {
    const TextBlock probe = layoutText(u"X"_qs, font, false, 1000, false);
    return probe.lineHeightMm - probe.ascentMm;
}

double metricsAscent(const FontSpec& font) {
    return layoutText(u"X"_qs, font, false, 1000, false).ascentMm;
}

// The lines ending above the cut go to `top`, the others to `bottom`;
// returns where the first line below the cut begins (or `cut`).
double splitRuns(const PreparedText& text, double cut, PreparedText& top, PreparedText& bottom) {
    top.runs.clear();
    bottom.runs.clear();
    // With a cut at 40 and a font of ascent 4 and descent 1, a run with baseline 34.5 ends at 35.5
    // and stays on top. One with baseline 39.5 ends at 40.5 and goes below instead of being
    // sliced.
    for (const TextRun& run : text.runs) {
        const double lineBottom = run.baseline + metricsDescent(run.font);
        (lineBottom <= cut + kEpsilon ? top.runs : bottom.runs).push_back(run);
    }
    top.rect.setBottom(cut);
    bottom.rect.setTop(cut);
    if (bottom.runs.empty())
        return cut;
    // positionText writes runs line by line, so the front run belongs to the first line below the
    // cut. In the example that line begins at 39.5 - 4 = 35.5, which is above the cut.
    return bottom.runs.front().baseline - metricsAscent(bottom.runs.front().font);
}

// Items of the lower piece start no higher than its top once moved up.
void clampToTop(std::vector<PreparedItem>& items) {
    for (PreparedItem& item : items) {
        if (auto* text = std::get_if<PreparedText>(&item))
            text->rect.setTop(std::max(0.0, text->rect.top()));
        else if (auto* fill = std::get_if<PreparedFill>(&item))
            fill->rect.setTop(std::max(0.0, fill->rect.top()));
        else if (auto* frame = std::get_if<PreparedFrame>(&item))
            frame->rect.setTop(std::max(0.0, frame->rect.top()));
    }
}

void splitText(ObjectOutput& object, double cut, LateTotals& late, std::vector<ObjectOutput>& kept,
               BandOutput& rest) {
    ObjectOutput upper(object.top, cut, true), lower(0, 0, true);
    double lineCut = cut;
    for (PreparedItem& item : object.items) {
        if (auto* text = std::get_if<PreparedText>(&item)) {
            if (object.pendingTotal >= 0) {
                // Pieces of a split text keep their lines: the count is
                // written into them without laying them out again.
                upper.pendingTotal = late.addPiece();
                // The index has to be taken before the text is appended below; emitBand adds it to
                // the page's item count to find the text on the page.
                upper.textItem = upper.items.size();
                lower.pendingTotal = late.addPiece();
                lower.textItem = lower.items.size();
            }
            PreparedText top = *text, bottom = *text;
            lineCut = std::min(lineCut, splitRuns(*text, cut, top, bottom));
            upper.items.emplace_back(std::move(top));
            lower.items.emplace_back(std::move(bottom));
        } else if (auto* fill = std::get_if<PreparedFill>(&item)) {
            PreparedFill a = *fill, b = *fill;
            a.rect.setBottom(cut);
            b.rect.setTop(cut);
            upper.items.emplace_back(a);
            lower.items.emplace_back(b);
        } else if (auto* frame = std::get_if<PreparedFrame>(&item)) {
            PreparedFrame a = *frame, b = *frame;
            a.rect.setBottom(cut);
            a.sides &= ~FrameBottom;
            b.rect.setTop(cut);
            b.sides &= ~FrameTop;
            upper.items.emplace_back(a);
            lower.items.emplace_back(b);
        }
    }
    // The lower part starts at the top of its first line.
    const double shift = std::max(0.0, std::min(lineCut, cut));
    translateObject(lower, 0, -shift);
    clampToTop(lower.items);
    // The lower piece may be taller than what lay below the cut, because its first line is kept
    // whole. A text ending at 60, shifted by 35.5, now ends at 24.5 rather than 20.
    lower.bottom = object.bottom - shift;
    kept.push_back(std::move(upper));
    rest.objects.push_back(std::move(lower));
}

} // namespace

BandOutput splitOff(BandOutput& output, double cut, LateTotals& late) {
    BandOutput rest;
    std::vector<ObjectOutput> kept;
    for (ObjectOutput& object : output.objects) {
        if (object.bottom <= cut + kEpsilon) {
            kept.push_back(std::move(object));
        } else if (object.top >= cut - kEpsilon || !object.isText) {
            // An object below the cut moves up by the cut: one at 50 with a cut at 40 lands at 10.
            // A picture crossing it, say from 30 to 55, is not divided and moves by its own top,
            // to 0 through 25.
            const double shift = std::min(cut, object.top);
            translateObject(object, 0, -shift);
            object.top -= shift;
            object.bottom -= shift;
            rest.objects.push_back(std::move(object));
        } else {
            splitText(object, cut, late, kept, rest);
        }
    }
    output.objects = std::move(kept);
    // Emitting the upper part now fills the page down to the cut. When only blank height lay
    // beyond it, the rest has no objects, the blank is dropped and placeInPieces stops.
    output.height = cut;
    for (const ObjectOutput& object : rest.objects)
        rest.height = std::max(rest.height, object.bottom);
    return rest;
}

} // namespace report::preparer

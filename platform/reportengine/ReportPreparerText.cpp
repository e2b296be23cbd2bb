/*
 * Turns the lines measured by layoutText into runs with fixed positions inside a box.
 * keepFittingLines has to run before positionText, which aligns the block vertically by the height
 * of the lines it still holds. Each line then gets its start from lineStart and its baseline from
 * a running y, and justifyLine spreads its words if it is to fill the width. No state is kept
 * between calls, so LateTotals can place a text again with other content.
 */
#include "reportengine/ReportPreparerText_p.h"

#include "reportengine/ReportPreparer_p.h"

#include <algorithm>

namespace report::preparer {

namespace {

// Spreads a line's words over the whole width (the last line of a block
// keeps its natural spacing); false when the line has no blank.
bool justifyLine(const LaidOutLine& line, double x, double baseline, double width,
                 std::vector<TextRun>& out) {
    int blanks = 0;
    for (const TextRun& run : line.runs)
        blanks += run.text.count(u' ');
    if (blanks == 0)
        return false;
    // The spare width is shared equally among the blanks of all runs: a 70 mm line with 4 blanks
    // in 80 mm gets 2.5 mm more at each. A line wider than the box gets no extra rather than a
    // negative one.
    const double extra = std::max(0.0, width - line.width) / blanks;
    double at = x;
    for (const TextRun& run : line.runs) {
        const QStringList words = run.text.split(u' ');
        for (qsizetype w = 0; w < words.size(); ++w) {
            if (!words[w].isEmpty()) {
                const double wordWidth = textWidthMm(words[w], run.font);
                out.push_back({at, baseline, wordWidth, words[w], run.font});
                at += wordWidth;
            }
            // Splitting at blanks gives one piece more than there are blanks, so stepping after
            // each piece but the last counts every blank once, leading and doubled ones too. The
            // blanks move `at` but become no runs.
            if (w + 1 < words.size())
                at += textWidthMm(u" "_qs, run.font) + extra;
        }
    }
    return true;
}

// For a box 20 high, a block of 10 and a gap of 1, the block starts 5 below the box top when
// centred, 9 when at the bottom and 1 otherwise. Centring leaves the gap out.
double blockTop(const TextObject& text, const TextBlock& block, const QRectF& box) {
    const double blockHeight = block.heightMm();
    if (text.vAlign == VAlign::Center)
        return box.top() + (box.height() - blockHeight) / 2;
    if (text.vAlign == VAlign::Bottom)
        return box.bottom() - text.gapYMm - blockHeight;
    return box.top() + text.gapYMm;
}

double lineStart(const TextObject& text, const LaidOutLine& line, const QRectF& box) {
    const double innerWidth = box.width() - 2 * text.gapXMm;
    double x = box.left() + text.gapXMm;
    // In a box 50 wide with gaps of 2, a line of 30 has 16 to spare: right alignment adds all of
    // it, centring adds 8. Block alignment starts at the left, where justifyLine expects it.
    if (text.hAlign == HAlign::Right)
        x += innerWidth - line.width;
    else if (text.hAlign == HAlign::Center)
        x += (innerWidth - line.width) / 2;
    return x;
}

} // namespace

void keepFittingLines(const TextObject& text, TextBlock& block, const QRectF& box) {
    if (text.stretch != TextObject::Stretch::None)
        return;
    // A box 12 high with gaps of 1 and lines of 5 holds (12 - 2) / 5 = 2 lines. The epsilon keeps
    // rounding from losing a line that fits exactly.
    const size_t fit = std::max<size_t>(
        1, static_cast<size_t>((box.height() - 2 * text.gapYMm + kEpsilon) / block.lineHeightMm));
    if (block.lines.size() > fit)
        block.lines.resize(fit);
}

PreparedText positionText(const TextObject& text, const TextBlock& block, const QRectF& box,
                          const QString& content) {
    PreparedText prepared;
    prepared.rect = box;
    prepared.objectName = text.name;
    const double innerWidth = box.width() - 2 * text.gapXMm;
    double y = blockTop(text, block, box);
    QStringList plainLines;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const LaidOutLine& line = block.lines[i];
        const double x = lineStart(text, line, box);
        QString plain;
        for (const TextRun& run : line.runs)
            plain += run.text;
        const bool justify = text.hAlign == HAlign::Block && i + 1 < block.lines.size();
        // justifyLine adds no runs when it returns false, so a line without blanks can be placed
        // at its natural spacing here without being written twice.
        if (!justify || !justifyLine(line, x, y + block.ascentMm, innerWidth, prepared.runs)) {
            for (const TextRun& run : line.runs)
                prepared.runs.push_back(
                    {x + run.x, y + block.ascentMm, run.width, run.text, run.font});
        }
        plainLines << plain;
        y += block.lineHeightMm;
    }
    // The text as the user reads it: the lines shown when the box cut it or
    // tags were taken out, the content itself otherwise.
    prepared.plainText = text.allowHtmlTags ? plainLines.join(u'\n') : content;
    if (block.lines.size() < static_cast<size_t>(content.count(u'\n') + 1))
        prepared.plainText = plainLines.join(u'\n');
    return prepared;
}

} // namespace report::preparer

#pragma once
// Measures and breaks texts in the real fonts. Layouts name the Windows fonts
// (Arial, Times New Roman, Courier New); they map to the Liberation fonts,
// which share their metrics. Fonts are sized in hundredths of a millimetre
// so that measuring and painting use the same numbers on every device.

#include "reportengine/PreparedReport.h"

#include <QFont>
#include <QGlyphRun>

class QPainter;

namespace report {

constexpr double kUnitsPerMm = 100.0;
constexpr double kMmPerPoint = 25.4 / 72.0;

QString physicalFontFamily(const QString& layoutFontName);
QFont makeQFont(const FontSpec& spec);

struct StyledSpan {
    QString text;
    bool bold = false, italic = false, underline = false;
};
// Splits a text with <b>, <i>, <u> (and their closing tags), <br> and the
// entities &amp; &lt; &gt; &quot; &nbsp; into styled spans; any other tag
// stays as written.
std::vector<StyledSpan> parseHtmlSpans(const QString& text);

struct LaidOutLine {
    std::vector<TextRun> runs; // x from the line's start, baseline 0
    double width = 0;
};

struct TextBlock {
    std::vector<LaidOutLine> lines;
    double lineHeightMm = 0;
    double ascentMm = 0;
    double heightMm() const { return lines.size() * lineHeightMm; }
};

TextBlock layoutText(const QString& text, const FontSpec& font, bool html, double widthMm,
                     bool wordWrap);
double textWidthMm(const QString& text, const FontSpec& font);

// A text shaped in a font, kept for the texts met last so that preparation
// (which measures it) and painting (which draws it) shape it once. The
// glyphs stand from a baseline origin, in hundredths of a millimetre; they
// are empty for a text that only the full text layout can draw. The
// reference holds until the next text is shaped.
struct ShapedText {
    QGlyphRun glyphs;
    double widthUnits = 0;
};
const ShapedText& shapedText(const QString& text, const FontSpec& font);

// Paints a run with its baseline origin at `baselineUnits` (hundredths of
// a millimetre) in the painter's pen.
void drawTextRun(QPainter& painter, const QPointF& baselineUnits, const TextRun& run);

} // namespace report

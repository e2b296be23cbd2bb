#pragma once
// A measured text placed in its box: vertical and horizontal alignment,
// justified lines, and the lines a box that does not stretch keeps. Used when
// a text object is laid out and again when a text waiting for the total page
// count is laid out with it.

#include "reportengine/PreparedReport.h"
#include "reportengine/TextLayout.h"

namespace report::preparer {

// A fixed box shows the lines that fit (always the first).
void keepFittingLines(const TextObject& text, TextBlock& block, const QRectF& box);

// The block's lines as runs positioned in `box`, in the box's own coordinates
// (band-relative until the band is placed); `content` is the text the block
// was laid out from.
PreparedText positionText(const TextObject& text, const TextBlock& block, const QRectF& box,
                          const QString& content);

} // namespace report::preparer

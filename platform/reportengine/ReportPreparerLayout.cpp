/*
 * Computes what one band prints. The objects first run their hooks and become prepared lines,
 * fills, frames, images and texts; then shifting texts move down below those that grew, and the
 * band's height follows from the result. Positions stay relative to the band. Text templates and
 * highlight conditions are parsed on first use and kept by object address, while their values are
 * worked out anew for each printing.
 */
#include "reportengine/ReportPreparerLayout_p.h"

#include "reportengine/ReportPreparerData_p.h"
#include "reportengine/ReportPreparerText_p.h"
#include "reportengine/ReportPreparerTotalPages_p.h"
#include "reportengine/TextLayout.h"

#include <algorithm>

namespace report::preparer {

namespace {

bool horizontallyOverlap(const ReportObject& a, const ReportObject& b) {
    // Boxes that merely touch do not overlap: with one from 0 to 50 and the next starting at 50,
    // the second test fails.
    return a.left < b.left + b.width - kEpsilon && b.left < a.left + a.width - kEpsilon;
}

// Pictures are 96 dots per inch unless stretched into their box.
QRectF fitPicture(const PictureObject& picture, QSizeF size, const QRectF& box) {
    if (!picture.stretched) {
        // 192 pixels make 50.8 mm. In a box 40 mm wide, the intersection below limits the
        // rectangle to 40 mm.
        QSizeF natural(size.width() * 25.4 / 96, size.height() * 25.4 / 96);
        QRectF r(box.topLeft(), natural);
        if (picture.center)
            r.moveCenter(box.center());
        return r.intersected(box);
    }
    if (!picture.keepAspect)
        return box;
    // An image of 200 by 100 in a box of 60 by 60 becomes 60 by 30; centred, it leaves 15 above
    // and below.
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF r(box.topLeft(), fitted);
    if (picture.center)
        r.moveCenter(box.center());
    return r;
}

void layOutShape(const ShapeObject& shape, const QRectF& box, ObjectOutput& out) {
    switch (shape.kind) {
    case ShapeObject::Kind::HorizontalLine: {
        const double y = box.center().y();
        out.items.emplace_back(
            PreparedLine{{box.left(), y}, {box.right(), y}, shape.penWidthMm, shape.penColor});
        break;
    }
    case ShapeObject::Kind::VerticalLine: {
        const double x = box.center().x();
        out.items.emplace_back(
            PreparedLine{{x, box.top()}, {x, box.bottom()}, shape.penWidthMm, shape.penColor});
        break;
    }
    default:
        // A shape with neither brush nor pen yields no items, yet its box still counts towards the
        // height of a stretching band.
        if (shape.brushColor.isValid())
            out.items.emplace_back(PreparedFill{box, shape.brushColor});
        if (shape.penWidthMm > 0)
            out.items.emplace_back(PreparedFrame{box, FrameAll, shape.penWidthMm, shape.penColor});
        break;
    }
}

// The box of a text that sizes itself to its widest line.
void fitWidth(const TextObject& text, const TextBlock& block, QRectF& box) {
    double widest = 0;
    for (const LaidOutLine& line : block.lines)
        widest = std::max(widest, line.width);
    // A widest line of 30 mm with gaps of 0.5 gives 31 mm. Right-aligned text keeps its right
    // edge, so a box ending at 100 then starts at 69; other alignments keep the left edge.
    const double width = widest + 2 * text.gapXMm;
    if (text.hAlign == HAlign::Right)
        box.setLeft(box.right() - width);
    else
        box.setWidth(width);
}

} // namespace

BandLayout::BandLayout(const PrepareSetup& setup, IScriptHost& host, const DataSets& data,
                       LateTotals& late)
    : m_setup(setup), m_host(host), m_data(data), m_late(late) {}

// A template is parsed once from the object's text. After that text is changed, the old template
// would go on printing until it is dropped here.
void BandLayout::forgetTemplate(const TextObject& text) {
    m_templates.erase(&text);
}

BandOutput BandLayout::layOut(Band& band) {
    std::vector<Placed> placed = layOutObjects(band);
    // Objects that shift move down by as much as the stretched objects
    // above them grew.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        // Sorted by the designed top, and equal tops keep the layout's order. The shifting below
        // relies on this, as each object looks only at those placed before it.
        return a.object->top < b.object->top;
    });
    BandOutput out;
    // The designed height is the minimum. Only a stretching band grows past it, and each bottom is
    // read after its object has shifted.
    out.height = band.height;
    for (size_t i = 0; i < placed.size(); ++i) {
        shiftBelowStretched(placed, i);
        if (band.stretch)
            out.height = std::max(out.height, placed[i].output.bottom);
    }
    for (Placed& p : placed)
        out.objects.push_back(std::move(p.output));
    return out;
}

std::vector<BandLayout::Placed> BandLayout::layOutObjects(Band& band) {
    std::vector<Placed> placed;
    for (const auto& objectPtr : band.objects) {
        ReportObject& object = *objectPtr;
        if (object.beforePrint)
            object.beforePrint(object);
        if (m_setup.script && !object.onBeforePrint.isEmpty())
            m_setup.script->runProcedure(object.onBeforePrint, m_host);
        // Checked after both hooks, so either can hide or show the object for this printing. A
        // hidden object skips its after-print script and pushes nothing down.
        if (!object.visible)
            continue;
        placed.push_back({&object, layOutObject(object), object.top + object.height});
        if (m_setup.script && !object.onAfterPrint.isEmpty())
            m_setup.script->runProcedure(object.onAfterPrint, m_host);
    }
    return placed;
}

// The objects above `index` (in top order) have already moved: growth adds
// up down the band.
void BandLayout::shiftBelowStretched(std::vector<Placed>& placed, size_t index) {
    Placed& current = placed[index];
    auto* text = dynamic_cast<TextObject*>(current.object);
    if (!text || text->shift == TextObject::Shift::Never)
        return;
    // The largest growth counts, not the sum. If a text designed from 0 to 5 now ends at 12, delta
    // is 7 and a text designed at 6 moves to 13. Starting from zero means nothing is ever pulled
    // up.
    double delta = 0;
    for (size_t j = 0; j < index; ++j) {
        const Placed& above = placed[j];
        // Only objects that were designed to end above this one push it, so a tall neighbour on
        // the same line does not.
        if (current.object->top >= above.designBottom - kEpsilon &&
            horizontallyOverlap(*current.object, *above.object))
            delta = std::max(delta, above.output.bottom - above.designBottom);
    }
    if (delta > 0) {
        // This moves the items but not the recorded extent, so top and bottom are adjusted
        // separately; objects further down measure their shift from that bottom.
        translateObject(current.output, 0, delta);
        current.output.top += delta;
        current.output.bottom += delta;
    }
}

ObjectOutput BandLayout::layOutObject(ReportObject& object) {
    if (auto* text = dynamic_cast<TextObject*>(&object))
        return layOutText(*text);
    ObjectOutput out(object.top, object.top + object.height, false);
    const QRectF box(object.left, object.top, object.width, object.height);
    if (auto* picture = dynamic_cast<PictureObject*>(&object)) {
        QImage image = picture->picture;
        // A bound field replaces the fixed picture even when its blob holds no readable image; the
        // image is then null and nothing is printed.
        if (!picture->dataField.isEmpty())
            image.loadFromData(m_host.fieldValue(picture->dataSet, picture->dataField).toBlob());
        if (!image.isNull())
            out.items.emplace_back(PreparedImage{fitPicture(*picture, image.size(), box), image});
    } else if (auto* line = dynamic_cast<LineObject*>(&object)) {
        out.items.emplace_back(
            PreparedLine{box.topLeft(), box.bottomRight(), line->penWidthMm, line->color});
    } else if (auto* shape = dynamic_cast<ShapeObject*>(&object)) {
        layOutShape(*shape, box, out);
    }
    return out;
}

ObjectOutput BandLayout::layOutText(TextObject& text) {
    const QString content = textOf(text);
    const bool highlight = highlighted(text);
    FontSpec font = text.font;
    if (highlight && text.highlightFontColor.isValid())
        font.color = text.highlightFontColor;
    // The gap applies on both sides, and a box narrower than its gaps gets zero width instead of a
    // negative one.
    const double innerWidth = std::max(0.0, text.width - 2 * text.gapXMm);
    const bool wrap = text.wordWrap && !text.autoWidth;
    TextBlock block = layoutText(content, font, text.allowHtmlTags, innerWidth, wrap);
    QRectF box(text.left, text.top, text.width, text.height);
    if (text.autoWidth)
        fitWidth(text, block, box);
    // Text of 12 mm with gaps of 0.25 needs 12.5 mm, so a stretching box of 5 mm grows to that. A
    // box never shrinks to its text.
    const double needed = block.heightMm() + 2 * text.gapYMm;
    if (text.stretch != TextObject::Stretch::None && needed > box.height())
        box.setHeight(needed);
    else
        keepFittingLines(text, block, box);
    ObjectOutput out(box.top(), box.bottom(), true);
    const QColor fill =
        highlight && text.highlightFill.isValid() ? text.highlightFill : text.fillColor;
    if (fill.isValid() && fill.alpha() > 0)
        out.items.emplace_back(PreparedFill{box, fill});
    if (m_late.enabled() && content.contains(kTotalPagesMark)) {
        // Taken after the fill and before the text is added, so it is the index the text is about
        // to get: 1 with a fill, 0 without. The box passed on is the unshifted one;
        // translateObject records later moves for objects with a pending total.
        out.textItem = out.items.size();
        out.pendingTotal = m_late.addText(text, font, content, innerWidth, wrap, box);
    }
    out.items.emplace_back(positionText(text, block, box, content));
    if (text.frameSides != FrameNone)
        out.items.emplace_back(
            PreparedFrame{box, text.frameSides, text.frameWidthMm, text.frameColor});
    return out;
}

QString BandLayout::textOf(TextObject& text) {
    // A bound field takes precedence over the written text, and an unknown dataset prints as
    // empty. Looking it up through find lets group footers read the copied last row.
    if (!text.dataField.isEmpty()) {
        IReportData* data = m_data.find(text.dataSet);
        if (!data)
            return {};
        if (!text.displayFormat.isEmpty())
            return formatValue(data->fieldValue(text.dataField), text.displayFormat,
                               m_setup.format);
        return data->fieldText(text.dataField, m_setup.format);
    }
    if (!text.expandInserts)
        return text.text;
    auto it = m_templates.find(&text);
    if (it == m_templates.end())
        it = m_templates.emplace(&text, TextTemplate(text.text)).first;
    return it->second.expand(m_host, [&](const Expr& expr, const Value& value) {
        return insertText(text, expr, value);
    });
}

// An insert's value as the text shows it: the total page count as its
// placeholder while the pages are still being counted, a bare field as its
// dataset prints it.
QString BandLayout::insertText(const TextObject& text, const Expr& expr, const Value& value) const {
    // Tested before the display format, which would otherwise be applied to a count not yet known
    // and leave no placeholder to fill in.
    if (m_late.enabled() && expr.type == Expr::Type::Name && isTotalPagesName(expr.name))
        return QString(kTotalPagesMark);
    if (!text.displayFormat.isEmpty())
        return formatValue(value, text.displayFormat, m_setup.format);
    if (expr.type == Expr::Type::Field) {
        // With no such dataset, the evaluated value's own text is used below.
        if (IReportData* data = m_data.find(expr.name))
            return data->fieldText(expr.field, m_setup.format);
    }
    return value.toText(m_setup.format);
}

bool BandLayout::highlighted(const TextObject& text) {
    if (text.highlightCondition.isEmpty())
        return false;
    auto it = m_conditions.find(&text);
    if (it == m_conditions.end())
        it = m_conditions.emplace(&text, parseExpression(text.highlightCondition)).first;
    return evaluate(*it->second, m_host).toBool();
}

} // namespace report::preparer

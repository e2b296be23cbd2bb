#include "reportengine/ReportPreparer.h"

#include "reportengine/TextLayout.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace report {

namespace {

constexpr double kEpsilon = 0.01;

// Stands in a text for the total page count until the pages are counted: a
// noncharacter, which no data or layout text holds.
constexpr QChar kTotalPagesMark(0xFDD0);

// Items of one object, band-relative, with its final vertical extent.
struct ObjectOutput {
    ObjectOutput() = default;
    ObjectOutput(double top, double bottom, bool isText)
        : top(top), bottom(bottom), isText(isText) {}

    double top = 0, bottom = 0;
    std::vector<PreparedItem> items;
    bool isText = false;
    // A text waiting for the total page count: its entry among the pending
    // ones, the index of its text among `items`, and every move made to it
    // since it was laid out, replayed on the text laid out again.
    int pendingTotal = -1;
    size_t textItem = 0;
    std::vector<QPointF> moves;
};

struct BandOutput {
    double height = 0;
    std::vector<ObjectOutput> objects;
};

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

bool horizontallyOverlap(const ReportObject& a, const ReportObject& b) {
    return a.left < b.left + b.width - kEpsilon && b.left < a.left + a.width - kEpsilon;
}

class Preparer : public IScriptHost {
public:
    // `knownTotalPages` answers the total page count while preparing (from a
    // counting pass); `totalsAtEnd` lets texts leave it to be filled in once
    // this pass has counted its pages.
    Preparer(const PrepareSetup& setup, PreparedReport& out, int knownTotalPages, bool totalsAtEnd)
        : m_setup(setup), m_out(out), m_totalPages(knownTotalPages), m_totalsAtEnd(totalsAtEnd),
          m_started(QDateTime::currentDateTime()) {}

    PrepareResult run() {
        m_out.clear();
        m_out.title = m_setup.title;
        if (m_setup.script) {
            m_setup.script->reset();
            m_setup.script->runMain(*this);
            if (!m_setup.startProcedure.isEmpty())
                m_setup.script->runProcedure(m_setup.startProcedure, *this);
        }
        bool printReport = true;
        if (m_setup.beforeReport)
            m_setup.beforeReport(printReport);
        if (!printReport || (!m_setup.printIfEmpty && allMastersEmpty()))
            return m_result;
        try {
            for (const ReportPage* page : m_setup.pages)
                runPage(*page);
        } catch (const Cancelled&) {
            m_result.cancelled = true;
        }
        fillInTotalPages();
        return m_result;
    }

    // ---- IScriptHost
    Value fieldValue(const QString& dataSet, const QString& field) override {
        IReportData* data = findData(dataSet);
        if (!data)
            throw ReportError(
                QStringLiteral("Conjunto de datos desconocido en el informe: %1").arg(dataSet));
        if (!data->hasField(field))
            throw ReportError(
                QStringLiteral("Campo desconocido en el informe: %1.\"%2\"").arg(dataSet, field));
        return data->fieldValue(field);
    }

    Value nameValue(const QString& name) override {
        const QString upper = name.toUpper();
        if (upper == u"PAGE#" || upper == u"PAGE")
            return Value(static_cast<qint64>(m_pageNumber));
        if (upper == u"TOTALPAGES#" || upper == u"TOTALPAGES")
            return Value(static_cast<qint64>(std::max(m_totalPages, m_pageNumber)));
        if (upper == u"DATE")
            return Value(QDateTime(m_started.date(), QTime(0, 0)));
        if (upper == u"TIME")
            return Value(m_setup.format.time(m_started));
        if (upper == u"LINE" || upper == u"LINE#")
            return Value(static_cast<qint64>(m_line));
        if (upper == u"DETAILCOUNT#")
            return Value(static_cast<qint64>(m_result.detailCount));
        if (m_setup.script && m_setup.script->hasVariable(name))
            return m_setup.script->variable(name);
        Value value;
        if (m_setup.getValue)
            m_setup.getValue(name, value);
        return value;
    }

    Value bandCount(const QString& bandName) override {
        return Value(static_cast<qint64>(m_bandCounts.value(bandName.toLower())));
    }

    void setProperty(const QString& objectName, const QString& property,
                     const Value& value) override {
        const QString prop = property.toLower();
        if (Band* band = m_currentPage ? m_currentPage->findBand(objectName) : nullptr) {
            if (prop == u"visible") {
                band->visible = value.toBool();
                return;
            }
            if (prop == u"height") {
                band->height = static_cast<double>(value.toFloat());
                return;
            }
        } else if (ReportObject* object =
                       m_currentPage ? m_currentPage->findObject(objectName) : nullptr) {
            if (prop == u"visible") {
                object->visible = value.toBool();
                return;
            }
            if (auto* text = dynamic_cast<TextObject*>(object)) {
                if (prop == u"text" || prop == u"memo" || prop == u"caption") {
                    text->text = value.toText(m_setup.format);
                    m_templates.erase(text);
                    return;
                }
            }
        } else {
            throw ReportError(QStringLiteral("Objeto desconocido en el guion: %1").arg(objectName));
        }
        throw ReportError(
            QStringLiteral("Propiedad no disponible en el guion: %1.%2").arg(objectName, property));
    }

private:
    struct Cancelled {};

    // The dataset of that name; while group footers print from a copy of the
    // group's last row, that copy stands in for its dataset.
    IReportData* findData(const QString& name) const {
        IReportData* data = dataNamed(name);
        if (data && data == m_footerData && m_footerRow)
            return m_footerRow.get();
        return data;
    }

    // The datasets of a report are set up before it runs, so each name the
    // layout writes is looked up once per run.
    IReportData* dataNamed(const QString& name) const {
        const auto known = m_dataByName.constFind(name);
        if (known != m_dataByName.constEnd())
            return *known;
        IReportData* data = m_setup.findData ? m_setup.findData(name) : nullptr;
        if (data)
            m_dataByName.insert(name, data);
        return data;
    }

    IReportData* dataOf(const Band& band) const {
        if (band.dataSet.isEmpty() || !m_setup.findData)
            return nullptr;
        IReportData* data = m_setup.findData(band.dataSet);
        if (!data)
            throw ReportError(QStringLiteral("Conjunto de datos desconocido en el informe: %1")
                                  .arg(band.dataSet));
        return data;
    }

    bool allMastersEmpty() const {
        bool anyMaster = false;
        for (const ReportPage* page : m_setup.pages) {
            for (const auto& band : page->bands) {
                if (band->kind != BandKind::MasterData)
                    continue;
                anyMaster = true;
                IReportData* data = dataOf(*band);
                if (!data || !data->isEmpty())
                    return false;
            }
        }
        return anyMaster;
    }

    Band* bandOfKind(BandKind kind) const {
        for (const auto& band : m_currentPage->bands) {
            if (band->kind == kind)
                return band.get();
        }
        return nullptr;
    }

    // ---- pages

    void runPage(const ReportPage& page) {
        m_currentPage = &page;
        m_pageFooter = bandOfKind(BandKind::PageFooter);
        startPage();
        if (Band* title = bandOfKind(BandKind::ReportTitle))
            printBand(*title);
        const auto& bands = page.bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            if (bands[i]->kind == BandKind::MasterData)
                runMaster(bands, i);
        }
        if (Band* summary = bandOfKind(BandKind::ReportSummary))
            printBand(*summary);
        m_lastPage = true;
        finishPage();
        m_lastPage = false;
    }

    double bodyBottom() const {
        double bottom = m_currentPage->printableHeightMm();
        if (m_pageFooter && m_pageFooter->visible)
            bottom -= m_pageFooter->height;
        return bottom;
    }

    void startPage() {
        // The items' storage is kept from page to page.
        m_page.widthMm = m_currentPage->pageWidthMm();
        m_page.heightMm = m_currentPage->pageHeightMm();
        m_page.items.clear();
        m_pageLateItems.clear();
        m_pagePendingTotals.clear();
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

    void finishPage() {
        if (m_pageFooter && (!m_lastPage || m_pageFooter->printOnLastPage)) {
            m_y = bodyBottom();
            printBand(*m_pageFooter, false);
        }
        const size_t firstSlot = m_out.pages.pushWithLateItems(m_page, m_pageLateItems);
        for (size_t k = 0; k < m_pagePendingTotals.size(); ++k)
            m_pendingTotals[m_pagePendingTotals[k]].slot = firstSlot + k;
        m_page.items.clear();
        if (m_setup.progress && !m_setup.progress(static_cast<int>(m_out.pages.size())))
            throw Cancelled{};
    }

    void newPage() {
        finishPage();
        startPage();
    }

    // ---- masters and groups

    struct Group {
        Band* header;
        Band* footer;
        Value value;
    };

    std::vector<Group> groupsOf(const std::vector<std::unique_ptr<Band>>& bands, size_t master) {
        std::vector<Group> groups;
        for (size_t i = master; i-- > 0 && bands[i]->kind == BandKind::GroupHeader;)
            groups.insert(groups.begin(), Group{bands[i].get(), nullptr, {}});
        size_t footerIndex = master + 1;
        for (size_t g = groups.size(); g-- > 0;) {
            if (footerIndex < bands.size() && bands[footerIndex]->kind == BandKind::GroupFooter)
                groups[g].footer = bands[footerIndex++].get();
        }
        return groups;
    }

    Value groupValue(const Band& header) {
        auto it = m_conditions.find(&header);
        if (it == m_conditions.end())
            it = m_conditions.emplace(&header, parseExpression(header.condition)).first;
        return evaluate(*it->second, *this);
    }

    void printFooters(std::vector<Group>& groups, size_t from, IReportData& data, bool atEnd,
                      std::unique_ptr<RowSnapshot>& lastRow) {
        // Footers show the group's last row: read from its copy, or step back
        // onto it and forward again.
        const bool fromCopy = !atEnd && lastRow;
        if (fromCopy) {
            m_footerData = &data;
            m_footerRow = std::move(lastRow);
        } else if (!atEnd) {
            data.prior();
        }
        for (size_t g = groups.size(); g-- > from;) {
            if (groups[g].footer)
                printBand(*groups[g].footer);
        }
        if (fromCopy) {
            lastRow = std::move(m_footerRow); // refilled by the next capture
            m_footerData = nullptr;
        } else if (!atEnd) {
            data.next();
        }
    }

    void runMaster(const std::vector<std::unique_ptr<Band>>& bands, size_t index) {
        Band& master = *bands[index];
        std::vector<Group> groups = groupsOf(bands, index);
        IReportData* data = dataOf(master);
        if (!data) {
            m_line = 1;
            printDetail(master);
            return;
        }
        data->first();
        m_line = 0;
        bool firstRow = true;
        const bool anyFooter =
            std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.footer; });
        std::unique_ptr<RowSnapshot> lastRow; // the row before the current one
        while (!data->eof()) {
            size_t changed = groups.size();
            for (size_t g = 0; g < groups.size(); ++g) {
                const Value v = groupValue(*groups[g].header);
                if (firstRow || !(v == groups[g].value)) {
                    changed = g;
                    break;
                }
            }
            if (!firstRow && changed < groups.size())
                printFooters(groups, changed, *data, false, lastRow);
            for (size_t g = changed; g < groups.size(); ++g) {
                groups[g].value = groupValue(*groups[g].header);
                printBand(*groups[g].header, true,
                          groups[g].header->keepWithData ? master.height : 0);
            }
            ++m_line;
            const Band* footer = groups.empty() ? nullptr : groups.back().footer;
            printDetail(master, master.keepWithFooter && footer ? footer->height : 0);
            firstRow = false;
            if (anyFooter && m_setup.footersFromSnapshot) {
                if (!lastRow)
                    lastRow = data->makeSnapshot();
                lastRow->capture();
            }
            data->next();
        }
        if (!firstRow)
            printFooters(groups, 0, *data, true, lastRow);
    }

    void printDetail(Band& master, double keepWithNext = 0) {
        if (printBand(master, true, keepWithNext)) {
            ++m_result.detailCount;
            ++m_bandCounts[countKey(master)];
        }
    }

    // The key of COUNT(band), made once for a run of rows of the same band.
    const QString& countKey(const Band& band) {
        if (m_countedBand != &band) {
            m_countedBand = &band;
            m_countedKey = band.name.toLower();
        }
        return m_countedKey;
    }

    // ---- bands

    // Runs the band's events, lays it out and places it; false when the
    // band was suppressed.
    bool printBand(Band& band, bool paginate = true, double keepWithNext = 0) {
        bool print = band.visible;
        if (print && band.beforePrint)
            band.beforePrint(band, print);
        if (print && m_setup.script && !band.onBeforePrint.isEmpty())
            m_setup.script->runProcedure(band.onBeforePrint, *this);
        if (!print || !band.visible)
            return false;
        BandOutput output = layoutBand(band);
        place(output, paginate, keepWithNext, band.allowSplit);
        if (m_setup.script && !band.onAfterPrint.isEmpty())
            m_setup.script->runProcedure(band.onAfterPrint, *this);
        if (band.afterPrint)
            band.afterPrint(band);
        if (band.child)
            printBand(*band.child, paginate);
        return true;
    }

    bool fits(double height) const { return m_y + height <= bodyBottom() + kEpsilon; }

    void place(BandOutput& output, bool paginate, double keepWithNext, bool allowSplit) {
        if (!paginate) {
            emitBand(output);
            return;
        }
        const bool pageHasBands = m_y > m_bodyTop + kEpsilon;
        if (!fits(output.height + keepWithNext) && pageHasBands && !(allowSplit && fits(0)))
            newPage();
        // What still does not fit goes on in pieces: a splittable band from
        // where it stands, any band taller than a whole page body from a new page.
        while (!fits(output.height)) {
            const double cut = bodyBottom() - m_y;
            if (cut <= kEpsilon) {
                if (m_y <= m_bodyTop + kEpsilon)
                    break; // headers and footer leave no room at all: print as it is
                newPage();
                continue;
            }
            const double before = output.height;
            BandOutput rest = splitOff(output, cut);
            if (rest.objects.empty())
                break;
            const bool progressed = !output.objects.empty() || rest.height < before - kEpsilon;
            emitBand(output);
            newPage();
            output = std::move(rest);
            if (!progressed)
                break; // an object taller than a page body: print it as it is
        }
        emitBand(output);
    }

    void emitBand(BandOutput& output) {
        PreparedPage& page = m_page;
        const double dx = m_currentPage->leftMargin;
        const double dy = m_currentPage->topMargin + m_y;
        for (ObjectOutput& object : output.objects) {
            translateObject(object, dx, dy);
            if (object.pendingTotal >= 0) {
                PendingTotal& pending = m_pendingTotals[static_cast<size_t>(object.pendingTotal)];
                pending.moves = std::move(object.moves);
                pending.placed = true;
                m_pageLateItems.push_back(page.items.size() + object.textItem);
                m_pagePendingTotals.push_back(static_cast<size_t>(object.pendingTotal));
            }
            for (PreparedItem& item : object.items)
                page.items.push_back(std::move(item));
        }
        m_y += output.height;
    }

    // Keeps in `output` what fits above `cut` and returns the rest, moved up
    // to start at 0; texts split between lines.
    BandOutput splitOff(BandOutput& output, double cut) {
        BandOutput rest;
        std::vector<ObjectOutput> kept;
        for (ObjectOutput& object : output.objects) {
            if (object.bottom <= cut + kEpsilon) {
                kept.push_back(std::move(object));
            } else if (object.top >= cut - kEpsilon || !object.isText) {
                const double shift = std::min(cut, object.top);
                translateObject(object, 0, -shift);
                object.top -= shift;
                object.bottom -= shift;
                rest.objects.push_back(std::move(object));
            } else {
                splitText(object, cut, kept, rest);
            }
        }
        output.objects = std::move(kept);
        output.height = cut;
        for (const ObjectOutput& object : rest.objects)
            rest.height = std::max(rest.height, object.bottom);
        return rest;
    }

    void splitText(ObjectOutput& object, double cut, std::vector<ObjectOutput>& kept,
                   BandOutput& rest) {
        ObjectOutput upper(object.top, cut, true), lower(0, 0, true);
        double lineCut = cut;
        for (PreparedItem& item : object.items) {
            if (auto* text = std::get_if<PreparedText>(&item)) {
                if (object.pendingTotal >= 0) {
                    // Pieces of a split text keep their lines: the count is
                    // written into them without laying them out again.
                    upper.pendingTotal = addPendingTotal(PendingTotal{});
                    upper.textItem = upper.items.size();
                    lower.pendingTotal = addPendingTotal(PendingTotal{});
                    lower.textItem = lower.items.size();
                }
                PreparedText top = *text, bottom = *text;
                top.runs.clear();
                bottom.runs.clear();
                for (const TextRun& run : text->runs) {
                    const double lineBottom = run.baseline + metricsDescent(run.font);
                    (lineBottom <= cut + kEpsilon ? top.runs : bottom.runs).push_back(run);
                }
                if (!bottom.runs.empty())
                    lineCut = std::min(lineCut, bottom.runs.front().baseline -
                                                    metricsAscent(bottom.runs.front().font));
                top.rect.setBottom(cut);
                bottom.rect.setTop(cut);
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
        for (PreparedItem& item : lower.items) {
            if (auto* text = std::get_if<PreparedText>(&item))
                text->rect.setTop(std::max(0.0, text->rect.top()));
            else if (auto* fill = std::get_if<PreparedFill>(&item))
                fill->rect.setTop(std::max(0.0, fill->rect.top()));
            else if (auto* frame = std::get_if<PreparedFrame>(&item))
                frame->rect.setTop(std::max(0.0, frame->rect.top()));
        }
        lower.bottom = object.bottom - shift;
        kept.push_back(std::move(upper));
        rest.objects.push_back(std::move(lower));
    }

    static double metricsDescent(const FontSpec& font) {
        const TextBlock probe = layoutText(u"X"_qs, font, false, 1000, false);
        return probe.lineHeightMm - probe.ascentMm;
    }
    static double metricsAscent(const FontSpec& font) {
        return layoutText(u"X"_qs, font, false, 1000, false).ascentMm;
    }

    BandOutput layoutBand(Band& band) {
        struct Placed {
            ReportObject* object;
            ObjectOutput output;
            double designBottom;
        };
        std::vector<Placed> placed;
        for (const auto& objectPtr : band.objects) {
            ReportObject& object = *objectPtr;
            if (object.beforePrint)
                object.beforePrint(object);
            if (m_setup.script && !object.onBeforePrint.isEmpty())
                m_setup.script->runProcedure(object.onBeforePrint, *this);
            if (!object.visible)
                continue;
            placed.push_back({&object, layoutObject(object), object.top + object.height});
            if (m_setup.script && !object.onAfterPrint.isEmpty())
                m_setup.script->runProcedure(object.onAfterPrint, *this);
        }
        // Objects that shift move down by as much as the stretched objects
        // above them grew.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.object->top < b.object->top;
        });
        BandOutput out;
        out.height = band.height;
        for (size_t i = 0; i < placed.size(); ++i) {
            auto* text = dynamic_cast<TextObject*>(placed[i].object);
            double delta = 0;
            if (text && text->shift != TextObject::Shift::Never) {
                for (size_t j = 0; j < i; ++j) {
                    const Placed& above = placed[j];
                    if (placed[i].object->top >= above.designBottom - kEpsilon &&
                        horizontallyOverlap(*placed[i].object, *above.object))
                        delta = std::max(delta, above.output.bottom - above.designBottom);
                }
            }
            if (delta > 0) {
                translateObject(placed[i].output, 0, delta);
                placed[i].output.top += delta;
                placed[i].output.bottom += delta;
            }
            if (band.stretch)
                out.height = std::max(out.height, placed[i].output.bottom);
        }
        for (Placed& p : placed)
            out.objects.push_back(std::move(p.output));
        return out;
    }

    ObjectOutput layoutObject(ReportObject& object) {
        if (auto* text = dynamic_cast<TextObject*>(&object))
            return layoutTextObject(*text);
        ObjectOutput out(object.top, object.top + object.height, false);
        const QRectF box(object.left, object.top, object.width, object.height);
        if (auto* picture = dynamic_cast<PictureObject*>(&object)) {
            QImage image = picture->picture;
            if (!picture->dataField.isEmpty())
                image.loadFromData(fieldValue(picture->dataSet, picture->dataField).toBlob());
            if (!image.isNull())
                out.items.emplace_back(
                    PreparedImage{fitPicture(*picture, image.size(), box), image});
        } else if (auto* line = dynamic_cast<LineObject*>(&object)) {
            out.items.emplace_back(
                PreparedLine{box.topLeft(), box.bottomRight(), line->penWidthMm, line->color});
        } else if (auto* shape = dynamic_cast<ShapeObject*>(&object)) {
            layoutShape(*shape, box, out);
        }
        return out;
    }

    static QRectF fitPicture(const PictureObject& picture, QSizeF size, const QRectF& box) {
        if (!picture.stretched) {
            QSizeF natural(size.width() * 25.4 / 96, size.height() * 25.4 / 96);
            QRectF r(box.topLeft(), natural);
            if (picture.center)
                r.moveCenter(box.center());
            return r.intersected(box);
        }
        if (!picture.keepAspect)
            return box;
        const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
        QRectF r(box.topLeft(), fitted);
        if (picture.center)
            r.moveCenter(box.center());
        return r;
    }

    static void layoutShape(const ShapeObject& shape, const QRectF& box, ObjectOutput& out) {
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
            if (shape.brushColor.isValid())
                out.items.emplace_back(PreparedFill{box, shape.brushColor});
            if (shape.penWidthMm > 0)
                out.items.emplace_back(
                    PreparedFrame{box, FrameAll, shape.penWidthMm, shape.penColor});
            break;
        }
    }

    QString textOf(TextObject& text) {
        if (!text.dataField.isEmpty()) {
            IReportData* data = findData(text.dataSet);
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
        return it->second.expand(*this, [&](const Expr& expr, const Value& value) {
            if (m_totalsAtEnd && expr.type == Expr::Type::Name && isTotalPagesName(expr.name))
                return QString(kTotalPagesMark);
            if (!text.displayFormat.isEmpty())
                return formatValue(value, text.displayFormat, m_setup.format);
            if (expr.type == Expr::Type::Field) {
                if (IReportData* data = findData(expr.name))
                    return data->fieldText(expr.field, m_setup.format);
            }
            return value.toText(m_setup.format);
        });
    }

    bool highlighted(const TextObject& text) {
        if (text.highlightCondition.isEmpty())
            return false;
        auto it = m_conditions.find(&text);
        if (it == m_conditions.end())
            it = m_conditions.emplace(&text, parseExpression(text.highlightCondition)).first;
        return evaluate(*it->second, *this).toBool();
    }

    ObjectOutput layoutTextObject(TextObject& text) {
        const QString content = textOf(text);
        const bool highlight = highlighted(text);
        FontSpec font = text.font;
        if (highlight && text.highlightFontColor.isValid())
            font.color = text.highlightFontColor;
        const double innerWidth = std::max(0.0, text.width - 2 * text.gapXMm);
        TextBlock block = layoutText(content, font, text.allowHtmlTags, innerWidth,
                                     text.wordWrap && !text.autoWidth);
        QRectF box(text.left, text.top, text.width, text.height);
        if (text.autoWidth) {
            double widest = 0;
            for (const LaidOutLine& line : block.lines)
                widest = std::max(widest, line.width);
            const double width = widest + 2 * text.gapXMm;
            if (text.hAlign == HAlign::Right)
                box.setLeft(box.right() - width);
            else
                box.setWidth(width);
        }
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
        if (m_totalsAtEnd && content.contains(kTotalPagesMark)) {
            out.textItem = out.items.size();
            PendingTotal pending;
            pending.object = std::make_shared<TextObject>(text);
            pending.font = font;
            pending.content = content;
            pending.innerWidth = innerWidth;
            pending.wrap = text.wordWrap && !text.autoWidth;
            pending.box = box;
            out.pendingTotal = addPendingTotal(std::move(pending));
        }
        out.items.emplace_back(positionText(text, block, box, content));
        if (text.frameSides != FrameNone)
            out.items.emplace_back(
                PreparedFrame{box, text.frameSides, text.frameWidthMm, text.frameColor});
        return out;
    }

    // A fixed box shows the lines that fit (always the first).
    static void keepFittingLines(const TextObject& text, TextBlock& block, const QRectF& box) {
        if (text.stretch != TextObject::Stretch::None)
            return;
        const size_t fit =
            std::max<size_t>(1, static_cast<size_t>((box.height() - 2 * text.gapYMm + kEpsilon) /
                                                    block.lineHeightMm));
        if (block.lines.size() > fit)
            block.lines.resize(fit);
    }

    // ---- the total page count, once known

    // A text laid out before the pages were counted. A whole text keeps what
    // it was laid out with and is laid out again in its box; a piece of a
    // split text (no `object`) has the count written into its lines.
    struct PendingTotal {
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

    static bool isTotalPagesName(const QString& name) {
        return name.compare(u"TOTALPAGES#"_qs, Qt::CaseInsensitive) == 0 ||
               name.compare(u"TOTALPAGES"_qs, Qt::CaseInsensitive) == 0;
    }

    int addPendingTotal(PendingTotal pending) {
        m_pendingTotals.push_back(std::move(pending));
        return static_cast<int>(m_pendingTotals.size() - 1);
    }

    void fillInTotalPages() {
        const Value total(static_cast<qint64>(m_out.pages.size()));
        for (PendingTotal& pending : m_pendingTotals) {
            if (!pending.placed)
                continue;
            PreparedItem item = m_out.pages.lateItem(pending.slot);
            auto* text = std::get_if<PreparedText>(&item);
            if (!text)
                continue;
            if (!pending.object) {
                writeTotalInto(*text, total.toText(m_setup.format));
                m_out.pages.setLateItem(pending.slot, std::move(item));
                continue;
            }
            const TextObject& object = *pending.object;
            const QString countText =
                object.displayFormat.isEmpty()
                    ? total.toText(m_setup.format)
                    : formatValue(total, object.displayFormat, m_setup.format);
            const QString content = QString(pending.content).replace(kTotalPagesMark, countText);
            TextBlock block = layoutText(content, pending.font, object.allowHtmlTags,
                                         pending.innerWidth, pending.wrap);
            keepFittingLines(object, block, pending.box);
            PreparedItem laidOut = positionText(object, block, pending.box, content);
            for (const QPointF& move : pending.moves)
                translateItem(laidOut, move.x(), move.y());
            m_out.pages.setLateItem(pending.slot, std::move(laidOut));
        }
        m_pendingTotals.clear();
    }

    static void writeTotalInto(PreparedText& text, const QString& count) {
        text.plainText.replace(kTotalPagesMark, count);
        for (TextRun& run : text.runs) {
            if (run.text.contains(kTotalPagesMark)) {
                run.text.replace(kTotalPagesMark, count);
                run.width = textWidthMm(run.text, run.font);
            }
        }
    }

    // Spreads a line's words over the whole width (the last line of a
    // block keeps its natural spacing); false when the line has no blank.
    static bool justifyLine(const LaidOutLine& line, double x, double baseline, double width,
                            std::vector<TextRun>& out) {
        int blanks = 0;
        for (const TextRun& run : line.runs)
            blanks += run.text.count(u' ');
        if (blanks == 0)
            return false;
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
                if (w + 1 < words.size())
                    at += textWidthMm(u" "_qs, run.font) + extra;
            }
        }
        return true;
    }

    static PreparedText positionText(const TextObject& text, const TextBlock& block,
                                     const QRectF& box, const QString& content) {
        PreparedText prepared;
        prepared.rect = box;
        prepared.objectName = text.name;
        const double innerWidth = box.width() - 2 * text.gapXMm;
        const double blockHeight = block.heightMm();
        double y = box.top() + text.gapYMm;
        if (text.vAlign == VAlign::Center)
            y = box.top() + (box.height() - blockHeight) / 2;
        else if (text.vAlign == VAlign::Bottom)
            y = box.bottom() - text.gapYMm - blockHeight;
        QStringList plainLines;
        for (size_t i = 0; i < block.lines.size(); ++i) {
            const LaidOutLine& line = block.lines[i];
            double x = box.left() + text.gapXMm;
            if (text.hAlign == HAlign::Right)
                x += innerWidth - line.width;
            else if (text.hAlign == HAlign::Center)
                x += (innerWidth - line.width) / 2;
            QString plain;
            for (const TextRun& run : line.runs)
                plain += run.text;
            const bool justify = text.hAlign == HAlign::Block && i + 1 < block.lines.size();
            if (!justify || !justifyLine(line, x, y + block.ascentMm, innerWidth, prepared.runs)) {
                for (const TextRun& run : line.runs)
                    prepared.runs.push_back(
                        {x + run.x, y + block.ascentMm, run.width, run.text, run.font});
            }
            plainLines << plain;
            y += block.lineHeightMm;
        }
        prepared.plainText = text.allowHtmlTags ? plainLines.join(u'\n') : content;
        if (block.lines.size() < static_cast<size_t>(content.count(u'\n') + 1))
            prepared.plainText = plainLines.join(u'\n');
        return prepared;
    }

    const PrepareSetup& m_setup;
    IReportData* m_footerData = nullptr;
    std::unique_ptr<RowSnapshot> m_footerRow;
    PreparedReport& m_out;
    PrepareResult m_result;
    int m_totalPages;
    bool m_totalsAtEnd;
    std::vector<PendingTotal> m_pendingTotals;
    PreparedPage m_page; // the page being filled
    // Where the current page's texts waiting for the count stand, and which.
    std::vector<size_t> m_pageLateItems, m_pagePendingTotals;
    QDateTime m_started;
    const ReportPage* m_currentPage = nullptr;
    Band* m_pageFooter = nullptr;
    int m_pageNumber = 0;
    int m_line = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    bool m_lastPage = false;
    QHash<QString, int> m_bandCounts;
    mutable QHash<QString, IReportData*> m_dataByName;
    const Band* m_countedBand = nullptr;
    QString m_countedKey;
    std::unordered_map<const TextObject*, TextTemplate> m_templates;
    std::unordered_map<const void*, ExprPtr> m_conditions;
};

bool mentionsTotalPages(const QString& text) {
    return text.contains(u"TOTALPAGES"_qs, Qt::CaseInsensitive);
}

// How a layout uses the total page count. A text that shows it as a plain
// insert gets it once the pages are counted, in the same pass; a count
// that an expression, a condition or the script computes with must be
// known while preparing, which only a counting pass before gives.
enum class TotalPagesUse { None, InTexts, WhilePreparing };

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
                if (mentionsTotalPages(QString(text->text).remove(plainInsert)))
                    return TotalPagesUse::WhilePreparing;
                use = TotalPagesUse::InTexts;
            }
        }
    }
    return use;
}

} // namespace

PrepareResult prepareReport(const PrepareSetup& setup, PreparedReport& out) {
    const TotalPagesUse use = totalPagesUse(setup);
    int totalPages = 0;
    if (use == TotalPagesUse::WhilePreparing) {
        // A first pass counts the pages that the second one prints.
        PreparedReport counting;
        PrepareSetup quiet = setup;
        quiet.progress = nullptr;
        Preparer(quiet, counting, 0, false).run();
        totalPages = counting.pageCount();
    }
    return Preparer(setup, out, totalPages, use == TotalPagesUse::InTexts).run();
}

} // namespace report

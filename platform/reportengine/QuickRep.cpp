/*
 * Turns a layout of typed bands and controls into pages by translating it to the core's own terms
 * and handing it to prepareReport. Bands collect in m_page and datasets are looked up by
 * lower-case name in m_data, both filled before Prepare runs. Prepare sorts the bands, copies the
 * group, link and option settings onto the core's fields, and leaves the result in m_prepared.
 * Export reuses those pages when there are some, while a preview generates them afresh.
 */
#include "reportengine/QuickRep.h"

#include "reportengine/ReportPreview.h"
#include "vcl/Forms.h"

#include "db/DataSet.h"

#include <algorithm>

namespace report {

namespace {

BandKind kindOf(TQRBandType type) {
    switch (type) {
    case rbTitle:
        return BandKind::ReportTitle;
    case rbPageHeader:
        return BandKind::PageHeader;
    case rbColumnHeader:
        return BandKind::ColumnHeader;
    case rbDetail:
        return BandKind::MasterData;
    case rbGroupHeader:
        return BandKind::GroupHeader;
    case rbGroupFooter:
        return BandKind::GroupFooter;
    case rbSummary:
        return BandKind::ReportSummary;
    case rbPageFooter:
        return BandKind::PageFooter;
    case rbChild:
        return BandKind::Child;
    }
    return BandKind::Child;
}

} // namespace

TQRCustomBand::TQRCustomBand(TQRBandType type) : m_type(type) {
    kind = kindOf(type);
    // The handler is looked up when the band prints, so BeforePrint may be assigned or replaced
    // after construction. The lambda holds this, so a band must stay at its address; the page
    // keeps bands by unique_ptr for that reason too.
    beforePrint = [this](Band&, bool& print) {
        if (BeforePrint)
            BeforePrint(*this, print);
    };
}

TQRLabel::TQRLabel() {
    // Brackets in a caption or field text print literally. TQRSysData turns the expansion back on
    // because its value is an insert.
    expandInserts = false;
    gapXMm = 0;
    gapYMm = 0;
    wordWrap = false;
    autoWidth = true;
}

void TQRSysData::SetData(TQRSysDataType data) {
    m_data = data;
    // Rebuilds the text with the stored prefix, so SetData and SetText can be called in either
    // order.
    SetText(m_prefix);
}

void TQRSysData::SetText(const QString& prefix) {
    m_prefix = prefix;
    // Indexed by TQRSysDataType, so the entries must keep the order of that enum.
    static const char* const inserts[] = {"[TIME]",  "[DATE]",        "[DATE] [TIME]",
                                          "[PAGE#]", "[REPORTTITLE]", "[DETAILCOUNT#]",
                                          "[LINE#]"};
    // The prefix prints as written: its brackets become quoted inserts.
    QString escaped;
    // Going character by character keeps the added brackets from being escaped again. With
    // qrsPageNumber, the prefix "No [a] " becomes "No ['[']a[']'] [PAGE#]".
    for (const QChar c : prefix)
        escaped += c == u'[' ? u"['[']"_qs : c == u']' ? u"[']']"_qs : QString(c);
    text = escaped + QString::fromLatin1(inserts[m_data]);
    expandInserts = true;
}

void TQRShape::SetShape(TQRShapeType shape) {
    switch (shape) {
    case qrsHorLine:
        kind = Kind::HorizontalLine;
        break;
    case qrsVertLine:
        kind = Kind::VerticalLine;
        break;
    case qrsCircle:
        kind = Kind::Ellipse;
        break;
    default:
        kind = Kind::Rectangle;
        break;
    }
}

TQuickRep::TQuickRep() {
    m_page.name = QStringLiteral("Page");
    m_page.paper = PaperSize::letter();
}

void TQuickRep::AddDataSet(const QString& name, IReportData* data) {
    // A second dataset under the same name, in whatever letter case, replaces the first. The
    // pointer is not owned here, so the data must outlive its use by the report.
    m_data.insert(name.toLower(), data);
}

void TQuickRep::SetDataSet(const QString& name, IReportData* data) {
    m_dataSetName = name;
    AddDataSet(name, data);
}

void TQuickRep::AddDataSet(db::TDataSet& dataSet) {
    // m_data holds bare pointers, so the view is owned here until the report is destroyed. Growth
    // of the vector moves the owners and not the views.
    m_views.push_back(std::make_unique<DataSetView>(dataSet));
    AddDataSet(dataSet.Name(), m_views.back().get());
}

void TQuickRep::SetDataSet(db::TDataSet& dataSet) {
    AddDataSet(dataSet);
    m_dataSetName = dataSet.Name();
}

TQRGroup& TQuickRep::AddGroup(const QString& bandName, double heightMm) {
    auto group = std::make_unique<TQRGroup>();
    group->name = bandName;
    group->height = heightMm;
    TQRGroup& ref = *group;
    // Groups nest in the order they are added, outermost first, since orderBands numbers them from
    // their place in this list.
    m_page.bands.push_back(std::move(group));
    return ref;
}

// The core reads a detail band's groups from the band order: headers right
// before it, outermost first, and their footers right after it, innermost first.
void TQuickRep::orderBands() {
    std::vector<TQRGroup*> groups;
    for (const auto& band : m_page.bands) {
        if (auto* group = dynamic_cast<TQRGroup*>(band.get()))
            groups.push_back(group);
    }
    // With two groups the headers rank 300 and 301 around a detail of 400, and the footers 502 and
    // 501, so the inner group's footer comes first. A footer that no group claims gets 599, after
    // the claimed ones.
    const auto rank = [&](const Band* band) -> int {
        const auto* qr = dynamic_cast<const TQRCustomBand*>(band);
        const int groupCount = static_cast<int>(groups.size());
        for (int g = 0; g < groupCount; ++g) {
            if (groups[g] == band)
                return 300 + g;
            if (groups[g]->FooterBand == band)
                return 500 + (groupCount - g);
        }
        switch (qr ? qr->BandType() : rbChild) {
        case rbTitle:
            return 0;
        case rbPageHeader:
            return 100;
        case rbColumnHeader:
            return 200;
        case rbDetail:
            return 400;
        case rbGroupFooter:
            return 599;
        case rbSummary:
            return 700;
        case rbPageFooter:
            return 800;
        default:
            break;
        }
        return 900;
    };
    // Stability matters: bands of equal rank, such as two titles, keep the order they were added
    // in.
    std::stable_sort(m_page.bands.begin(), m_page.bands.end(),
                     [&](const auto& a, const auto& b) { return rank(a.get()) < rank(b.get()); });
}

bool TQuickRep::Prepare() {
    orderBands();
    for (const auto& band : m_page.bands) {
        if (auto* group = dynamic_cast<TQRGroup*>(band.get())) {
            // Copied on every run, so an Expression or LinkBand changed between two runs takes
            // effect.
            group->condition = group->Expression;
            group->keepWithData = group->LinkBand != nullptr;
        }
        if (band->kind == BandKind::MasterData) {
            band->dataSet = m_dataSetName;
            auto* detail = dynamic_cast<TQRCustomBand*>(band.get());
            band->keepWithFooter =
                detail && detail->LinkBand && detail->LinkBand->BandType() == rbGroupFooter;
        }
        if (band->kind == BandKind::PageHeader)
            band->printOnFirstPage = Options.FirstPageHeader;
        if (band->kind == BandKind::PageFooter)
            band->printOnLastPage = Options.LastPageFooter;
    }
    PrepareSetup setup;
    setup.pages = {&m_page};
    // An unknown name yields a null pointer, the default of the hash's value type.
    setup.findData = [this](const QString& name) { return m_data.value(name.toLower()); };
    setup.getValue = [this](const QString& name, Value& value) {
        if (name.compare(u"REPORTTITLE"_qs, Qt::CaseInsensitive) == 0)
            value = Value(ReportTitle);
    };
    setup.format = PlatformFormat ? ValueFormat::platform() : Format;
    setup.printIfEmpty = PrintIfEmpty;
    // Only this title falls back to Name; the REPORTTITLE insert above gives an empty text when
    // ReportTitle is empty.
    setup.title = ReportTitle.isEmpty() ? Name : ReportTitle;
    setup.beforeReport = [this](bool& print) {
        if (BeforePrint)
            BeforePrint(*this, print);
    };
    m_prepared.clear();
    m_lastResult = prepareReport(setup, m_prepared);
    return !m_lastResult.cancelled && !m_prepared.isEmpty();
}

void TQuickRep::ExportToFilter(TfrxCustomExportFilter& filter) {
    // Existing pages are written as they are, so a setting changed since the last Prepare does not
    // reach the file until Prepare is called again.
    if (m_prepared.isEmpty())
        Prepare();
    if (filter.FileName.isEmpty())
        throw ReportError(QStringLiteral("No se indicó el archivo de la exportación"));
    filter.Export(m_prepared, filter.FileName);
}

void TQuickRep::Preview(QWidget* parent) {
    Prepare();
    ReportPreview preview(m_prepared, parent);
    preview.setWholePage();
    vcl::TModalScope modal;
    preview.exec();
}

} // namespace report

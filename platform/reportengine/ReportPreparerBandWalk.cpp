#include "reportengine/ReportPreparerBandWalk_p.h"

#include "reportengine/ReportPreparerData_p.h"
#include "reportengine/ReportPreparerPageFrame_p.h"

#include <algorithm>

namespace report::preparer {

BandWalk::BandWalk(const PrepareSetup& setup, IScriptHost& host, DataSets& data, PageFrame& frame)
    : m_setup(setup), m_host(host), m_data(data), m_frame(frame) {}

bool BandWalk::allMastersEmpty() const {
    bool anyMaster = false;
    for (const ReportPage* page : m_setup.pages) {
        for (const auto& band : page->bands) {
            if (band->kind != BandKind::MasterData)
                continue;
            anyMaster = true;
            IReportData* data = m_data.ofBand(*band);
            if (!data || !data->isEmpty())
                return false;
        }
    }
    return anyMaster;
}

int BandWalk::countOf(const QString& bandName) const {
    return m_bandCounts.value(bandName.toLower());
}

void BandWalk::runPage(const ReportPage& page) {
    m_frame.open(page);
    if (Band* title = m_frame.bandOfKind(BandKind::ReportTitle))
        m_frame.printBand(*title);
    const auto& bands = page.bands;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (bands[i]->kind == BandKind::MasterData)
            runMaster(bands, i);
    }
    if (Band* summary = m_frame.bandOfKind(BandKind::ReportSummary))
        m_frame.printBand(*summary);
    m_frame.close();
}

// The group headers stand right above their master band, outermost first;
// the footers right below it, innermost first.
std::vector<BandWalk::Group> BandWalk::groupsOf(const std::vector<std::unique_ptr<Band>>& bands,
                                                size_t master) {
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

Value BandWalk::groupValue(const Band& header) {
    auto it = m_conditions.find(&header);
    if (it == m_conditions.end())
        it = m_conditions.emplace(&header, parseExpression(header.condition)).first;
    return evaluate(*it->second, m_host);
}

// The outermost group whose value changed with this row (every group on the
// first row); the number of groups when none did.
size_t BandWalk::firstChangedGroup(const std::vector<Group>& groups, bool firstRow) {
    for (size_t g = 0; g < groups.size(); ++g) {
        const Value v = groupValue(*groups[g].header);
        if (firstRow || !(v == groups[g].value))
            return g;
    }
    return groups.size();
}

void BandWalk::runMaster(const std::vector<std::unique_ptr<Band>>& bands, size_t index) {
    Band& master = *bands[index];
    std::vector<Group> groups = groupsOf(bands, index);
    IReportData* data = m_data.ofBand(master);
    if (!data) {
        // A master band without a dataset prints once.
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
        const size_t changed = firstChangedGroup(groups, firstRow);
        if (!firstRow && changed < groups.size())
            printFooters(groups, changed, *data, false, lastRow);
        printHeaders(groups, changed, master);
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

// Headers of the groups that start with this row; one that keeps with its
// data asks for room for a detail line as well.
void BandWalk::printHeaders(std::vector<Group>& groups, size_t from, const Band& master) {
    for (size_t g = from; g < groups.size(); ++g) {
        groups[g].value = groupValue(*groups[g].header);
        m_frame.printBand(*groups[g].header, true,
                          groups[g].header->keepWithData ? master.height : 0);
    }
}

void BandWalk::printFooters(std::vector<Group>& groups, size_t from, IReportData& data, bool atEnd,
                            std::unique_ptr<RowSnapshot>& lastRow) {
    // Footers show the group's last row: read from its copy, or step back
    // onto it and forward again.
    const bool fromCopy = !atEnd && lastRow;
    if (fromCopy)
        m_data.standIn(data, std::move(lastRow));
    else if (!atEnd)
        data.prior();
    for (size_t g = groups.size(); g-- > from;) {
        if (groups[g].footer)
            m_frame.printBand(*groups[g].footer);
    }
    if (fromCopy)
        lastRow = m_data.endStandIn(); // refilled by the next capture
    else if (!atEnd)
        data.next();
}

void BandWalk::printDetail(Band& master, double keepWithNext) {
    if (m_frame.printBand(master, true, keepWithNext)) {
        ++m_detailCount;
        ++m_bandCounts[countKey(master)];
    }
}

// The key of COUNT(band), made once for a run of rows of the same band.
const QString& BandWalk::countKey(const Band& band) {
    if (m_countedBand != &band) {
        m_countedBand = &band;
        m_countedKey = band.name.toLower();
    }
    return m_countedKey;
}

} // namespace report::preparer

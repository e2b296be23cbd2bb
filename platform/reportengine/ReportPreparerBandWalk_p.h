#pragma once
// The bands of a layout page in the order they print over the data: the
// report title, each master band over its dataset's rows with the group
// headers above it and the group footers below it, the report summary.
// The master dataset is moved with its own first/next (and prior, to print a
// group footer with the group's last row), so its scroll events run before
// each row's bands print. Counts the detail lines for <LINE>,
// [DETAILCOUNT#] and COUNT(band).

#include "reportengine/Expression.h"
#include "reportengine/ReportPreparer.h"

#include <QHash>

#include <unordered_map>

namespace report::preparer {

class DataSets;
class PageFrame;

class BandWalk {
public:
    BandWalk(const PrepareSetup& setup, IScriptHost& host, DataSets& data, PageFrame& frame);

    // True when the layout has master bands and none of their datasets has
    // a row.
    bool allMastersEmpty() const;
    void runPage(const ReportPage& page);

    // The line number within the master band being printed.
    int line() const { return m_line; }
    int detailCount() const { return m_detailCount; }
    // Detail lines printed so far by the band of that name.
    int countOf(const QString& bandName) const;

private:
    // A group header above a master band, its footer below, and the value
    // of its condition for the group being printed.
    struct Group {
        Band* header;
        Band* footer;
        Value value;
    };

    static std::vector<Group> groupsOf(const std::vector<std::unique_ptr<Band>>& bands,
                                       size_t master);
    Value groupValue(const Band& header);
    size_t firstChangedGroup(const std::vector<Group>& groups, bool firstRow);
    void runMaster(const std::vector<std::unique_ptr<Band>>& bands, size_t index);
    void printHeaders(std::vector<Group>& groups, size_t from, const Band& master);
    void printFooters(std::vector<Group>& groups, size_t from, IReportData& data, bool atEnd,
                      std::unique_ptr<RowSnapshot>& lastRow);
    void printDetail(Band& master, double keepWithNext = 0);
    const QString& countKey(const Band& band);

    const PrepareSetup& m_setup;
    IScriptHost& m_host;
    DataSets& m_data;
    PageFrame& m_frame;
    int m_line = 0;
    int m_detailCount = 0;
    QHash<QString, int> m_bandCounts; // by lower-case band name
    const Band* m_countedBand = nullptr;
    QString m_countedKey;
    std::unordered_map<const Band*, ExprPtr> m_conditions; // group conditions, parsed once
};

} // namespace report::preparer

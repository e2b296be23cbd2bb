#pragma once
// The datasets a layout names, as the run finds them. The datasets of a
// report are set up before it runs, so each name the layout writes is looked
// up once per run. While group footers print from a copy of the group's last
// row, that copy stands in for its dataset.

#include "reportengine/ReportPreparer.h"

#include <QHash>

#include <memory>

namespace report::preparer {

class DataSets {
public:
    explicit DataSets(const PrepareSetup& setup);

    // The dataset of that name (or the copy standing in for it); null when
    // the report has none of that name.
    IReportData* find(const QString& name) const;
    // The dataset a band runs over: null for a band without one; a name the
    // report does not know is an error.
    IReportData* ofBand(const Band& band) const;

    // `row` answers for `data` until `endStandIn`, which gives it back.
    void standIn(IReportData& data, std::unique_ptr<RowSnapshot> row);
    std::unique_ptr<RowSnapshot> endStandIn();

private:
    IReportData* named(const QString& name) const;

    const PrepareSetup& m_setup;
    IReportData* m_standInFor = nullptr;
    std::unique_ptr<RowSnapshot> m_standIn;
    mutable QHash<QString, IReportData*> m_byName;
};

} // namespace report::preparer

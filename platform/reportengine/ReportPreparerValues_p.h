#pragma once
// What expressions and the layout's script see while a report prepares:
// dataset fields, the system values ([PAGE#], [TOTALPAGES#], [DATE], [TIME],
// <LINE>, [DETAILCOUNT#]), script variables, the program's own values,
// COUNT(band), and the properties of the layout page's bands and objects
// that a script may set.

#include "reportengine/LayoutScript.h"
#include "reportengine/ReportPreparer.h"

#include <QDateTime>

namespace report::preparer {

class BandLayout;
class BandWalk;
class DataSets;
class PageFrame;

class ValueHost : public IScriptHost {
public:
    // `knownTotalPages`: the count from a counting run, 0 without one.
    ValueHost(const PrepareSetup& setup, const DataSets& data, const PageFrame& frame,
              const BandWalk& walk, BandLayout& layout, int knownTotalPages);

    Value fieldValue(const QString& dataSet, const QString& field) override;
    Value nameValue(const QString& name) override;
    Value bandCount(const QString& bandName) override;
    void setProperty(const QString& objectName, const QString& property,
                     const Value& value) override;

private:
    static bool setBandProperty(Band& band, const QString& property, const Value& value);
    bool setObjectProperty(ReportObject& object, const QString& property, const Value& value);

    const PrepareSetup& m_setup;
    const DataSets& m_data;
    const PageFrame& m_frame;
    const BandWalk& m_walk;
    BandLayout& m_layout;
    int m_totalPages;
    QDateTime m_started; // [DATE] and [TIME]: the moment preparation began
};

} // namespace report::preparer

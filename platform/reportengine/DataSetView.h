#pragma once
// The engine's view of the platform's datasets: a report moves a
// db::TDataSet with its own First/Next/Prior, so the dataset's AfterScroll
// handlers run before each row's bands print; the view never opens or
// closes it. Also the conversions between the engine's values and the
// platform's variants that the value event speaks.

#include "reportengine/ReportData.h"
#include "rtl/Variant.h"

namespace db {
class TDataSet;
}

namespace report {

class DataSetView : public IReportData {
public:
    explicit DataSetView(db::TDataSet& dataSet) : m_dataSet(dataSet) {}
    db::TDataSet& DataSet() const { return m_dataSet; }

    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    // A closed dataset reads as empty: it has no rows to print.
    bool isEmpty() const override;
    int recordCount() const override;
    bool hasField(const QString& fieldName) const override;
    Value fieldValue(const QString& fieldName) const override;
    QString fieldDisplayText(const QString& fieldName) const override;
    QStringList fieldNames() const override;

private:
    db::TDataSet& m_dataSet;
};

Value valueFromVariant(const rtl::Variant& variant);
rtl::Variant variantFromValue(const Value& value);

} // namespace report

#pragma once
// The engine's view of the platform's datasets: a report moves a
// db::TDataSet with its own First/Next/Prior, so the dataset's AfterScroll
// handlers run before each row's bands print; the view never opens or
// closes it. Also the conversions between the engine's values and the
// platform's variants that the value event speaks.

#include "reportengine/ReportData.h"
#include "rtl/Variant.h"

#include <memory>

namespace db {
class TDataSet;
class TField;
} // namespace db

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
    QString fieldText(const QString& fieldName, const ValueFormat& format) const override;
    QStringList fieldNames() const override;
    // Keeps the row's raw values; display texts are formatted when read.
    std::unique_ptr<RowSnapshot> makeSnapshot() const override;

private:
    class Snapshot;
    struct FieldIndex;

    // The index for the dataset's current field list, made again whenever
    // that list changes (every open that makes new fields changes it).
    const std::shared_ptr<const FieldIndex>& fieldIndex() const;
    db::TField* findField(const QString& fieldName) const;

    db::TDataSet& m_dataSet;
    mutable std::shared_ptr<const FieldIndex> m_index;
};

Value valueFromVariant(const rtl::Variant& variant);
rtl::Variant variantFromValue(const Value& value);

} // namespace report

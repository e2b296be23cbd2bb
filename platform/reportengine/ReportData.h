#pragma once
// The engine's view of a dataset. A report moves through the rows with the
// dataset's own first/next/prior, so the dataset's scroll events run before
// each row's bands print; a report never opens or closes a dataset.

#include "reportengine/ReportValue.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class RowSnapshot;

class IReportData {
public:
    virtual ~IReportData() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    virtual bool isEmpty() const = 0;
    virtual int recordCount() const = 0;
    virtual bool hasField(const QString& fieldName) const = 0;
    // Value of a field of the current row; field names ignore letter case.
    virtual Value fieldValue(const QString& fieldName) const = 0;
    // The field's text under its own display format (for instance "#,##.0%").
    virtual QString fieldDisplayText(const QString& fieldName) const = 0;
    // The text a report prints for a field: its display text, except that a
    // date or time with no display format or text handler of its own takes
    // the report's date and time texts from `format`.
    virtual QString fieldText(const QString& fieldName, const ValueFormat& format) const {
        (void)format;
        return fieldDisplayText(fieldName);
    }
    virtual QStringList fieldNames() const = 0;
    // An empty copy bound to this data; its capture() takes the current row.
    // This default keeps every value and display text of the row; data that
    // can format a kept value later overrides it with a cheaper copy.
    virtual std::unique_ptr<RowSnapshot> makeSnapshot() const;
};

// The values of one row, kept after the data has moved on: group footers
// print the group's last row without moving the dataset back onto it. A
// report takes one on every row, so capture() refills the same copy and a
// copy may defer display texts until a footer reads them.
class RowSnapshot : public IReportData {
public:
    // Takes the current row of the data the copy was made for.
    virtual void capture() = 0;

    void first() override {}
    void next() override {}
    void prior() override {}
    bool eof() const override { return false; }
    bool isEmpty() const override { return false; }
    int recordCount() const override { return 1; }
};

// Rows held in memory: the data of tests, benchmarks and small fixed lists.
class MemoryReportData : public IReportData {
public:
    explicit MemoryReportData(QStringList fieldNames = {});

    void addRow(std::vector<Value> values);
    void clear();
    // A display text per field overrides the value's plain text.
    void setDisplayFormatter(const QString& fieldName,
                             std::function<QString(const Value&)> formatter);
    // Called after every move, like a dataset's after-scroll event.
    std::function<void(MemoryReportData&)> afterScroll;

    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    bool isEmpty() const override { return m_rows.empty(); }
    int recordCount() const override { return static_cast<int>(m_rows.size()); }
    bool hasField(const QString& fieldName) const override;
    Value fieldValue(const QString& fieldName) const override;
    QString fieldDisplayText(const QString& fieldName) const override;
    QString fieldText(const QString& fieldName, const ValueFormat& format) const override;
    QStringList fieldNames() const override { return m_fields; }
    // Keeps the row's values; display texts are formatted when read.
    std::unique_ptr<RowSnapshot> makeSnapshot() const override;
    int currentRow() const { return m_current; }

private:
    class Snapshot;
    int fieldIndex(const QString& fieldName) const;
    QString displayText(int index, const Value& value) const;
    QString reportText(int index, const Value& value, const ValueFormat& format) const;
    void scrolled();

    QStringList m_fields;
    std::vector<std::vector<Value>> m_rows;
    std::vector<std::function<QString(const Value&)>> m_formatters;
    int m_current = 0;
    bool m_eof = true;
};

} // namespace report

/*
 * Keeps report rows in memory behind a dataset-like cursor, and copies single rows so that they
 * can be read after the cursor has moved on. Moves change m_current and m_eof and then report
 * through afterScroll; reads use m_current alone. Texts pass through displayText or reportText,
 * for live rows and memory copies alike, so both format the same way. Data of other kinds gets a
 * copy that reads everything at capture time.
 */
#include "reportengine/ReportData.h"

#include <utility>

namespace report {

MemoryReportData::MemoryReportData(QStringList fieldNames)
    : m_fields(std::move(fieldNames)), m_formatters(m_fields.size()) {}

void MemoryReportData::addRow(std::vector<Value> values) {
    // Short rows are padded with default values and extra values are dropped, so a valid field
    // index is valid in each row.
    values.resize(m_fields.size());
    m_rows.push_back(std::move(values));
    // The position stays put and afterScroll does not run. After the first row is added to new
    // data, that row is already readable without a call to first().
    m_eof = false;
}

void MemoryReportData::clear() {
    m_rows.clear();
    m_current = 0;
    m_eof = true;
}

void MemoryReportData::setDisplayFormatter(const QString& fieldName,
                                           std::function<QString(const Value&)> formatter) {
    const int index = fieldIndex(fieldName);
    if (index >= 0)
        m_formatters[index] = std::move(formatter);
}

void MemoryReportData::first() {
    m_current = 0;
    // Set before scrolled(), which tests it: on empty data the event does not run.
    m_eof = m_rows.empty();
    scrolled();
}

void MemoryReportData::next() {
    if (m_current + 1 < static_cast<int>(m_rows.size())) {
        ++m_current;
        scrolled();
    } else {
        // The position stays on the last row, whose fields remain readable at the end. With three
        // rows the third next() from row 0 sets only this flag and raises no event.
        m_eof = true;
    }
}

void MemoryReportData::prior() {
    // Going back always leaves the end state when there are rows. After running off three rows the
    // position is 2, so prior() lands on row 1; with a single row it stays on row 0 and raises no
    // event.
    m_eof = m_rows.empty();
    if (m_current > 0) {
        --m_current;
        scrolled();
    }
}

bool MemoryReportData::eof() const {
    return m_eof;
}

bool MemoryReportData::hasField(const QString& fieldName) const {
    return fieldIndex(fieldName) >= 0;
}

Value MemoryReportData::fieldValue(const QString& fieldName) const {
    const int index = fieldIndex(fieldName);
    // An unknown field and empty data both give a default Value. The end flag is not consulted.
    if (index < 0 || m_rows.empty())
        return {};
    return m_rows[m_current][index];
}

QString MemoryReportData::fieldDisplayText(const QString& fieldName) const {
    const int index = fieldIndex(fieldName);
    if (index < 0 || m_rows.empty())
        return {};
    return displayText(index, m_rows[m_current][index]);
}

QString MemoryReportData::fieldText(const QString& fieldName, const ValueFormat& format) const {
    const int index = fieldIndex(fieldName);
    if (index < 0 || m_rows.empty())
        return {};
    return reportText(index, m_rows[m_current][index], format);
}

QString MemoryReportData::displayText(int index, const Value& value) const {
    return m_formatters[index] ? m_formatters[index](value) : value.toText();
}

QString MemoryReportData::reportText(int index, const Value& value,
                                     const ValueFormat& format) const {
    // Only a date or time without a formatter takes the report's format; a formatter set for the
    // field wins over it, and other kinds keep their display text.
    if (!m_formatters[index] && value.kind() == Value::Kind::DateTime)
        return value.toText(format);
    return displayText(index, value);
}

int MemoryReportData::fieldIndex(const QString& fieldName) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void MemoryReportData::scrolled() {
    if (afterScroll && !m_eof)
        afterScroll(*this);
}

// ---- Row copies -------------------------------------------------------------------

namespace {

int indexOfName(const QStringList& names, const QString& fieldName) {
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Any data: every value and display text is read while the row is current,
// since nothing else is known about how the data formats its values.
class EagerSnapshot : public RowSnapshot {
public:
    // Holds a reference, so the source must outlive the copy.
    explicit EagerSnapshot(const IReportData& source) : m_source(source) {}

    // The names are read again on each capture, and the three lists stay parallel: one index
    // serves the name, the value and the text. Before the first capture they are empty and lookups
    // find nothing.
    void capture() override {
        m_fields = m_source.fieldNames();
        m_values.clear();
        m_texts.clear();
        m_values.reserve(m_fields.size());
        for (const QString& field : std::as_const(m_fields)) {
            m_values.push_back(m_source.fieldValue(field));
            m_texts << m_source.fieldDisplayText(field);
        }
    }
    bool hasField(const QString& fieldName) const override {
        return indexOfName(m_fields, fieldName) >= 0;
    }
    Value fieldValue(const QString& fieldName) const override {
        const int i = indexOfName(m_fields, fieldName);
        return i < 0 ? Value() : m_values[i];
    }
    QString fieldDisplayText(const QString& fieldName) const override {
        const int i = indexOfName(m_fields, fieldName);
        return i < 0 ? QString() : m_texts[i];
    }
    QStringList fieldNames() const override { return m_fields; }

private:
    const IReportData& m_source;
    QStringList m_fields;
    std::vector<Value> m_values;
    QStringList m_texts;
};

} // namespace

std::unique_ptr<RowSnapshot> IReportData::makeSnapshot() const {
    return std::make_unique<EagerSnapshot>(*this);
}

// Rows in memory: the row's values are copied into storage kept from the
// previous capture; the field's formatter runs only when a text is read.
class MemoryReportData::Snapshot : public RowSnapshot {
public:
    explicit Snapshot(const MemoryReportData& source) : m_source(source) {}

    void capture() override {
        m_hasRow = !m_source.m_rows.empty();
        // On empty data the values of an earlier capture stay in storage, so the readers below
        // must test m_hasRow before using them.
        if (m_hasRow)
            m_values = m_source.m_rows[m_source.m_current];
    }
    bool hasField(const QString& fieldName) const override {
        return m_source.fieldIndex(fieldName) >= 0;
    }
    Value fieldValue(const QString& fieldName) const override {
        const int index = m_source.fieldIndex(fieldName);
        return index < 0 || !m_hasRow ? Value() : m_values[index];
    }
    QString fieldDisplayText(const QString& fieldName) const override {
        const int index = m_source.fieldIndex(fieldName);
        // Formats the kept value with the formatter the source has now, so one replaced after the
        // capture also affects this text.
        return index < 0 || !m_hasRow ? QString() : m_source.displayText(index, m_values[index]);
    }
    QString fieldText(const QString& fieldName, const ValueFormat& format) const override {
        const int index = m_source.fieldIndex(fieldName);
        // Applies the same date and time rule as the live row, so a footer's text matches what the
        // detail printed under the same format.
        return index < 0 || !m_hasRow ? QString()
                                      : m_source.reportText(index, m_values[index], format);
    }
    QStringList fieldNames() const override { return m_source.m_fields; }

private:
    const MemoryReportData& m_source;
    std::vector<Value> m_values;
    bool m_hasRow = false;
};

std::unique_ptr<RowSnapshot> MemoryReportData::makeSnapshot() const {
    return std::make_unique<Snapshot>(*this);
}

} // namespace report

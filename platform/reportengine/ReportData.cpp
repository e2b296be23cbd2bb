#include "reportengine/ReportData.h"

namespace report {

MemoryReportData::MemoryReportData(QStringList fieldNames)
    : m_fields(std::move(fieldNames)), m_formatters(m_fields.size()) {}

void MemoryReportData::addRow(std::vector<Value> values) {
    values.resize(m_fields.size());
    m_rows.push_back(std::move(values));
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
    m_eof = m_rows.empty();
    scrolled();
}

void MemoryReportData::next() {
    if (m_current + 1 < static_cast<int>(m_rows.size())) {
        ++m_current;
        scrolled();
    } else {
        m_eof = true;
    }
}

void MemoryReportData::prior() {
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
    if (index < 0 || m_rows.empty())
        return {};
    return m_rows[m_current][index];
}

QString MemoryReportData::fieldDisplayText(const QString& fieldName) const {
    const int index = fieldIndex(fieldName);
    if (index < 0 || m_rows.empty())
        return {};
    const Value& value = m_rows[m_current][index];
    return m_formatters[index] ? m_formatters[index](value) : value.toText();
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

// ---- RowSnapshot ------------------------------------------------------------------

RowSnapshot::RowSnapshot(const IReportData& row) : m_fields(row.fieldNames()) {
    m_values.reserve(m_fields.size());
    for (const QString& field : m_fields) {
        m_values.push_back(row.fieldValue(field));
        m_texts << row.fieldDisplayText(field);
    }
}

int RowSnapshot::indexOf(const QString& fieldName) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool RowSnapshot::hasField(const QString& fieldName) const {
    return indexOf(fieldName) >= 0;
}

Value RowSnapshot::fieldValue(const QString& fieldName) const {
    const int i = indexOf(fieldName);
    return i < 0 ? Value() : m_values[i];
}

QString RowSnapshot::fieldDisplayText(const QString& fieldName) const {
    const int i = indexOf(fieldName);
    return i < 0 ? QString() : m_texts[i];
}

} // namespace report

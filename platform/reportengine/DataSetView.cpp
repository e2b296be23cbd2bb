#include "reportengine/DataSetView.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "db/FieldValue.h"
#include "rtl/DateTime.h"

#include <QHash>

#include <optional>
#include <utility>

namespace report {

void DataSetView::first() {
    // A run over the rows starts: names are looked up afresh, in case a
    // field was renamed since the last run.
    m_index.reset();
    if (m_dataSet.Active())
        m_dataSet.First();
}

void DataSetView::next() {
    if (m_dataSet.Active())
        m_dataSet.Next();
}

void DataSetView::prior() {
    if (m_dataSet.Active())
        m_dataSet.Prior();
}

bool DataSetView::eof() const {
    return !m_dataSet.Active() || m_dataSet.Eof();
}

bool DataSetView::isEmpty() const {
    return !m_dataSet.Active() || m_dataSet.IsEmpty();
}

int DataSetView::recordCount() const {
    return m_dataSet.Active() ? m_dataSet.RecordCount() : 0;
}

namespace {

Value valueFromCell(db::TFieldType type, const rtl::Variant& cell) {
    if (cell.IsNull() || cell.IsEmpty())
        return {};
    if (type == db::ftBlob || type == db::ftGraphic)
        return Value::fromBlob(db::VariantToBlob(cell));
    return valueFromVariant(cell);
}

} // namespace

// A report asks for the same few fields by the same names on every row; the
// index answers each name once with the dataset's own rule (the first field
// whose name matches without regard to case) and then remembers it.
struct DataSetView::FieldIndex {
    explicit FieldIndex(const QList<db::TField*>& list) : fields(list) {
        names.reserve(fields.size());
        types.reserve(fields.size());
        for (const db::TField* field : std::as_const(fields)) {
            names << field->FieldName();
            types.push_back(field->DataType());
        }
    }

    // The copy shares the dataset's list, so any change the dataset makes to
    // its list detaches it from this one: an equal data pointer means the
    // same fields, all still alive.
    bool matches(const QList<db::TField*>& list) const {
        if (list.isEmpty() && fields.isEmpty())
            return true;
        return list.size() == fields.size() && list.constData() == fields.constData();
    }

    int indexOf(const QString& fieldName) const {
        const auto known = byName.constFind(fieldName);
        if (known != byName.constEnd())
            return *known;
        int found = -1;
        for (int i = 0; i < names.size() && found < 0; ++i) {
            if (names[i].compare(fieldName, Qt::CaseInsensitive) == 0)
                found = i;
        }
        byName.insert(fieldName, found);
        return found;
    }

    QList<db::TField*> fields;
    QStringList names;
    std::vector<db::TFieldType> types;
    mutable QHash<QString, int> byName; // names as asked, -1 for none
};

const std::shared_ptr<const DataSetView::FieldIndex>& DataSetView::fieldIndex() const {
    const QList<db::TField*>& fields = m_dataSet.FieldList();
    if (!m_index || !m_index->matches(fields))
        m_index = std::make_shared<const FieldIndex>(fields);
    return m_index;
}

db::TField* DataSetView::findField(const QString& fieldName) const {
    const FieldIndex& index = *fieldIndex();
    const int i = index.indexOf(fieldName);
    return i < 0 ? nullptr : index.fields[i];
}

bool DataSetView::hasField(const QString& fieldName) const {
    return findField(fieldName) != nullptr;
}

Value DataSetView::fieldValue(const QString& fieldName) const {
    const db::TField* field = findField(fieldName);
    if (!field || !m_dataSet.Active())
        return {};
    return valueFromCell(field->DataType(), field->Value());
}

namespace {

// A date or time field that formats its value with the platform's settings
// only because it has no display format or text handler of its own.
bool isBareDateField(const db::TField& field) {
    switch (field.DataType()) {
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
    case db::ftTimeStamp:
        return field.DisplayFormat().isEmpty() && !field.OnGetText;
    default:
        return false;
    }
}

QString bareDateText(db::TFieldType type, const rtl::Variant& cell, const ValueFormat& format) {
    const Value value = valueFromCell(type, cell);
    if (value.isNull())
        return {};
    if (type == db::ftDate)
        return format.date(value.toDateTime());
    if (type == db::ftTime)
        return format.time(value.toDateTime());
    return value.toText(format);
}

} // namespace

QString DataSetView::fieldDisplayText(const QString& fieldName) const {
    const db::TField* field = findField(fieldName);
    if (!field || !m_dataSet.Active())
        return {};
    return field->DisplayText();
}

QString DataSetView::fieldText(const QString& fieldName, const ValueFormat& format) const {
    const db::TField* field = findField(fieldName);
    if (!field || !m_dataSet.Active())
        return {};
    if (isBareDateField(*field))
        return bareDateText(field->DataType(), field->Value(), format);
    return field->DisplayText();
}

QStringList DataSetView::fieldNames() const {
    QStringList names;
    for (int i = 0; i < m_dataSet.FieldCount(); ++i)
        names << m_dataSet.Fields(i)->FieldName();
    return names;
}

// The row's raw cells, copied into the storage of the previous capture. The
// display text is the field's own formatting of the kept cell, done when a
// footer reads it; only a field with a text handler has its text taken at
// capture, since the handler may read anything, the rest of the row included.
class DataSetView::Snapshot : public RowSnapshot {
public:
    explicit Snapshot(const DataSetView& view) : m_view(view) {}

    void capture() override {
        const std::shared_ptr<const FieldIndex>& index = m_view.fieldIndex();
        if (m_index != index)
            m_index = index;
        m_active = m_view.m_dataSet.Active();
        const size_t count = static_cast<size_t>(m_index->fields.size());
        m_cells.resize(count);
        m_handlerTexts.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const db::TField* field = m_index->fields[static_cast<qsizetype>(i)];
            m_cells[i] = m_active ? field->Value() : rtl::Variant::Null();
            if (m_active && field->OnGetText)
                m_handlerTexts[i] = field->DisplayText();
            else
                m_handlerTexts[i].reset();
        }
    }

    bool hasField(const QString& fieldName) const override { return indexOf(fieldName) >= 0; }

    Value fieldValue(const QString& fieldName) const override {
        const int i = indexOf(fieldName);
        if (i < 0 || !m_active)
            return {};
        return valueFromCell(m_index->types[static_cast<size_t>(i)],
                             m_cells[static_cast<size_t>(i)]);
    }

    QString fieldDisplayText(const QString& fieldName) const override {
        const int i = indexOf(fieldName);
        if (i < 0 || !m_active)
            return {};
        const size_t at = static_cast<size_t>(i);
        if (m_handlerTexts[at])
            return *m_handlerTexts[at];
        if (const db::TField* field = liveField(i))
            return field->FormatValue(m_cells[at], true);
        // The dataset dropped the field since: its plain text is all that is left.
        return valueFromCell(m_index->types[at], m_cells[at]).toText();
    }

    QString fieldText(const QString& fieldName, const ValueFormat& format) const override {
        const int i = indexOf(fieldName);
        if (i < 0 || !m_active)
            return {};
        const size_t at = static_cast<size_t>(i);
        if (const db::TField* field = liveField(i); field && isBareDateField(*field))
            return bareDateText(m_index->types[at], m_cells[at], format);
        return fieldDisplayText(fieldName);
    }

    QStringList fieldNames() const override { return m_index ? m_index->names : QStringList(); }

private:
    int indexOf(const QString& fieldName) const {
        return m_index ? m_index->indexOf(fieldName) : -1;
    }

    // The captured field while it still belongs to the dataset; a handler
    // run between rows may have closed and opened it with new fields.
    const db::TField* liveField(int i) const {
        db::TField* field = m_index->fields[i];
        if (m_view.fieldIndex() == m_index || m_view.m_dataSet.FieldList().contains(field))
            return field;
        return nullptr;
    }

    const DataSetView& m_view;
    std::shared_ptr<const FieldIndex> m_index;
    std::vector<rtl::Variant> m_cells;
    std::vector<std::optional<QString>> m_handlerTexts;
    bool m_active = false;
};

std::unique_ptr<RowSnapshot> DataSetView::makeSnapshot() const {
    return std::make_unique<Snapshot>(*this);
}

Value valueFromVariant(const rtl::Variant& variant) {
    switch (variant.vType() & rtl::varTypeMask) {
    case rtl::varEmpty:
    case rtl::varNull:
        return {};
    case rtl::varBoolean:
        return Value(variant.ToBool());
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
    case rtl::varUInt64:
        return Value(variant.ToInt64());
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
    case rtl::varDecimal:
        return Value(variant.ToDouble());
    case rtl::varDate: {
        quint16 y, mo, d, h, mi, s, ms;
        rtl::DecodeDateTime(variant.ToDateTime(), y, mo, d, h, mi, s, ms);
        return Value(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
    }
    default:
        return Value(rtl::VarToStr(variant));
    }
}

rtl::Variant variantFromValue(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return rtl::Variant::Null();
    case Value::Kind::Boolean:
        return rtl::Variant(value.toBool());
    case Value::Kind::Integer:
        return rtl::Variant(static_cast<long long>(value.toInteger()));
    case Value::Kind::Float:
        return rtl::Variant(static_cast<double>(value.toFloat()));
    case Value::Kind::DateTime: {
        const QDateTime dt = value.toDateTime();
        return rtl::Variant::FromDate(rtl::EncodeDateTime(
            dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
            dt.time().minute(), dt.time().second(), dt.time().msec()));
    }
    default:
        return rtl::Variant(value.toText());
    }
}

} // namespace report

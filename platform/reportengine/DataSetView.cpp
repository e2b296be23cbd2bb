#include "reportengine/DataSetView.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "rtl/DateTime.h"

namespace report {

void DataSetView::first() {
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

bool DataSetView::hasField(const QString& fieldName) const {
    return m_dataSet.FindField(fieldName) != nullptr;
}

Value DataSetView::fieldValue(const QString& fieldName) const {
    const db::TField* field = m_dataSet.FindField(fieldName);
    if (!field || !m_dataSet.Active() || field->IsNull())
        return {};
    if (field->DataType() == db::ftBlob || field->DataType() == db::ftGraphic)
        return Value::fromBlob(field->AsBytes());
    return valueFromVariant(field->Value());
}

QString DataSetView::fieldDisplayText(const QString& fieldName) const {
    const db::TField* field = m_dataSet.FindField(fieldName);
    if (!field || !m_dataSet.Active())
        return {};
    return field->DisplayText();
}

QStringList DataSetView::fieldNames() const {
    QStringList names;
    for (int i = 0; i < m_dataSet.FieldCount(); ++i)
        names << m_dataSet.Fields(i)->FieldName();
    return names;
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

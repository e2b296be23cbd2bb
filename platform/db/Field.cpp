/*
 * Gives typed access to one column of a dataset without holding its value. The getters read
 * through Value() and the setters write through SetValue(), which both hand over to the owning
 * dataset, so a field outside a dataset reads as Null and refuses writes. Text for controls takes
 * another path: FormatValue picks a pattern, formatText renders by the field's data type, and
 * OnGetText may replace the result. A factory at the end maps each data type to its field class.
 */
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/FieldValue.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <cmath>

namespace db {

TField::TField(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TField::TField(vcl::TComponent* owner, TFieldType type)
    : vcl::TComponent(owner), m_dataType(type) {}

// Leaves the dataset's field list first, so that the list keeps no pointer to a destroyed field.
TField::~TField() {
    if (m_dataSet)
        m_dataSet->RemoveField(this);
}

void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveField(this);
    // The old link is cleared before AddField, so the field belongs to no dataset while it is
    // being added, and stays that way when dataSet is null.
    m_dataSet = nullptr;
    if (dataSet)
        dataSet->AddField(this); // sets m_dataSet
}

void TField::SetParentComponent(vcl::TComponent* parent) {
    // A parent that is not a dataset is ignored and leaves the current link as it was.
    if (auto* dataSet = dynamic_cast<TDataSet*>(parent))
        SetDataSet(dataSet);
}

// An explicit width wins, then the size of a text field, then 10. With no width set, a text field
// of size 30 gives 30, and an integer field gives 10 whatever its size.
int TField::DisplayWidth() const {
    if (m_displayWidth > 0)
        return m_displayWidth;
    if (IsTextType(m_dataType) && m_size > 0)
        return m_size;
    return 10;
}

int TField::Index() const {
    return m_dataSet ? m_dataSet->FieldList().indexOf(this) : -1;
}

rtl::Variant TField::Value() const {
    return m_dataSet ? m_dataSet->FieldValue(this) : rtl::Variant::Null();
}

void TField::SetValue(const rtl::Variant& value) {
    if (!m_dataSet)
        throw rtl::EDatabaseError(
            rtl::Format(QStringLiteral("El campo '%s' no pertenece a ningún conjunto de datos"),
                        {m_fieldName}));
    m_dataSet->SetFieldValue(this, value);
}

bool TField::IsNull() const {
    // Null and Empty both count as no value, and the getters below make the same test before
    // converting.
    const rtl::Variant v = Value();
    return v.IsNull() || v.IsEmpty();
}

QString TField::AsString() const {
    const rtl::Variant v = Value();
    if (v.IsNull() || v.IsEmpty())
        return {};
    // Passes no pattern and skips OnGetText, so code reading AsString gets the plain value,
    // whatever format the controls show.
    return formatText(v, QString(), false);
}

// Parses the text by the field's type before calling SetValue, so a parse that throws leaves the
// value untouched. An empty text stays an empty string in a text field and does not become Null.
// Types that match no parsing branch pass the text on as it is.
void TField::SetAsString(const QString& value) {
    // An empty text clears every non-text field, as typing nothing does.
    if (value.isEmpty() && !IsTextType(m_dataType))
        SetValue(rtl::Variant::Null());
    else if (IsDateType(m_dataType))
        SetValue(rtl::Variant::FromDate(m_dataType == ftTime   ? rtl::StrToTime(value)
                                        : m_dataType == ftDate ? rtl::StrToDate(value)
                                                               : rtl::StrToDateTime(value)));
    else if (IsFloatType(m_dataType))
        SetValue(rtl::StrToFloat(value));
    else if (IsIntegerType(m_dataType))
        SetValue(rtl::StrToInt64(value));
    else
        SetValue(value);
}

int TField::AsInteger() const {
    const rtl::Variant v = Value();
    return v.IsNull() || v.IsEmpty() ? 0 : v.ToInteger();
}
void TField::SetAsInteger(int value) {
    SetValue(value);
}

qint64 TField::AsLargeInt() const {
    const rtl::Variant v = Value();
    return v.IsNull() || v.IsEmpty() ? 0 : v.ToInt64();
}
void TField::SetAsLargeInt(qint64 value) {
    SetValue(static_cast<long long>(value));
}

double TField::AsFloat() const {
    const rtl::Variant v = Value();
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDouble();
}
void TField::SetAsFloat(double value) {
    SetValue(value);
}
void TField::SetAsCurrency(double value) {
    // Marks the value as currency, where SetAsFloat would store a plain double.
    SetValue(rtl::Variant::FromCurrency(value));
}

rtl::TDateTime TField::AsDateTime() const {
    const rtl::Variant v = Value();
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDateTime();
}
void TField::SetAsDateTime(rtl::TDateTime value) {
    SetValue(rtl::Variant::FromDate(value));
}

bool TField::AsBoolean() const {
    const rtl::Variant v = Value();
    return v.IsNull() || v.IsEmpty() ? false : v.ToBool();
}
void TField::SetAsBoolean(bool value) {
    SetValue(value);
}

QByteArray TField::AsBytes() const {
    const rtl::Variant v = Value();
    // Memo-like blobs hold text, so their bytes are its UTF-8 form: "ñ" comes out as the two bytes
    // C3 B1. SetAsBytes decodes memos the same way, and the two must stay in step for bytes to
    // survive a round trip.
    if (IsBlobType(m_dataType) && m_dataType != ftBlob && m_dataType != ftGraphic)
        return rtl::VarToStr(v).toUtf8();
    return VariantToBlob(v);
}

void TField::SetAsBytes(const QByteArray& bytes) {
    if (m_dataType == ftMemo || m_dataType == ftWideMemo)
        SetValue(QString::fromUtf8(bytes));
    else
        SetValue(BlobToVariant(bytes));
}

namespace {

QString BooleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString DateText(TFieldType type, rtl::TDateTime dt) {
    if (type == ftDate)
        return rtl::DateToStr(dt);
    if (type == ftTime)
        return rtl::TimeToStr(dt);
    return rtl::DateTimeToStr(dt);
}

} // namespace

// Editing uses the edit format and falls back to the display format when there is none: with only
// "0.00" set, 3.5 gives "3.50" in both cases.
QString TField::FormatValue(const rtl::Variant& value, bool forDisplay) const {
    const QString& pattern = forDisplay || m_editFormat.isEmpty() ? m_displayFormat : m_editFormat;
    QString text = formatText(value, pattern, forDisplay);
    // The handler runs last, even for a Null value, and starts from the formatted text. It does
    // not receive the value itself, and sender->Value() reads the cursor's row, which may differ
    // from the row being formatted.
    if (OnGetText) {
        QString custom = text;
        const_cast<TField*>(this)->OnGetText(const_cast<TField*>(this), custom, forDisplay);
        return custom;
    }
    return text;
}

// The branch follows the field's declared type, not the type held in the variant. Only number and
// date fields use the pattern. A blob shows its class name without the leading T, so a TBlobField
// displays "(BlobField)".
QString TField::formatText(const rtl::Variant& value, const QString& pattern,
                           bool forDisplay) const {
    QString text;
    // Tested first so that a missing value gives an empty text and never reaches a conversion,
    // which could show it as 0 or False.
    const bool empty = value.IsNull() || value.IsEmpty();
    if (empty) {
        // nothing to show
    } else if (m_dataType == ftBoolean) {
        text = BooleanText(value.ToBool());
    } else if (IsFloatType(m_dataType)) {
        text = pattern.isEmpty() ? rtl::FloatToStr(value.ToDouble())
                                 : rtl::FormatFloat(pattern, value.ToDouble());
    } else if (IsIntegerType(m_dataType)) {
        text = pattern.isEmpty() ? rtl::IntToStr(value.ToInt64())
                                 : rtl::FormatFloat(pattern, double(value.ToInt64()));
    } else if (IsDateType(m_dataType)) {
        text = pattern.isEmpty() ? DateText(m_dataType, value.ToDateTime())
                                 : rtl::FormatDateTime(pattern, value.ToDateTime());
    } else if (m_dataType == ftBlob || m_dataType == ftGraphic) {
        // A picture or binary data has no text of its own to show.
        text = forDisplay ? QStringLiteral("(%1)").arg(ClassName().mid(1)) : value.ToString();
    } else {
        text = value.ToString();
    }
    return text;
}

TAutoIncField::TAutoIncField(vcl::TComponent* owner) : TField(owner, ftAutoInc) {
    SetReadOnly(true);
}

// The new field goes to the given owner but joins no dataset; that takes a later SetDataSet.
TField* CreateFieldOfType(TFieldType type, vcl::TComponent* owner) {
    switch (type) {
    case ftString:
        return new TStringField(owner);
    case ftFixedChar: {
        auto* f = new TStringField(owner);
        // Fixed and variable text share one class; the flag switches the data type to ftFixedChar,
        // so DataType() still matches the requested type.
        f->SetFixedChar(true);
        return f;
    }
    case ftWideString:
        return new TWideStringField(owner);
    case ftSmallint:
        return new TSmallintField(owner);
    case ftInteger:
        return new TIntegerField(owner);
    case ftWord:
        return new TWordField(owner);
    case ftLongWord:
        return new TLongWordField(owner);
    case ftShortint:
        return new TShortintField(owner);
    case ftByte:
        return new TByteField(owner);
    case ftLargeint:
        return new TLargeintField(owner);
    case ftFloat:
        return new TFloatField(owner);
    case ftCurrency:
        return new TCurrencyField(owner);
    case ftSingle:
        return new TSingleField(owner);
    case ftBCD:
        return new TBCDField(owner);
    case ftFMTBcd:
        return new TFMTBCDField(owner);
    case ftDate:
        return new TDateField(owner);
    case ftTime:
        return new TTimeField(owner);
    case ftDateTime:
        return new TDateTimeField(owner);
    case ftTimeStamp:
        return new TSQLTimeStampField(owner);
    case ftBoolean:
        return new TBooleanField(owner);
    case ftMemo:
        return new TMemoField(owner);
    case ftWideMemo:
        return new TWideMemoField(owner);
    case ftBlob:
        return new TBlobField(owner);
    case ftGraphic:
        return new TGraphicField(owner);
    case ftAutoInc:
        return new TAutoIncField(owner);
    // Listed instead of a default label, so a compiler that checks switches can point out a type
    // added later. The fallback field reports ftString, not ftUnknown.
    case ftUnknown:
        break;
    }
    // Columns of a type we do not know are shown as text.
    return new TStringField(owner);
}

} // namespace db

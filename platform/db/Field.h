#pragma once
// Fields: the typed view of one column of a dataset's current row.
//
// A field is a component. Persistent fields come from stored definitions
// (owned by the form or data module, named like QryNmEntidNIT_ENTI, nested in
// their dataset's block) and are matched to the data's columns by FieldName
// when the dataset opens; a dataset without persistent fields makes its own
// dynamic fields from the columns of each open.

#include "db/FieldTypes.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"
#include "vcl/Component.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace db {

class TDataSet;

class TField : public vcl::TComponent {
    VCL_COMPONENT(TField, vcl::TComponent)
public:
    explicit TField(vcl::TComponent* owner = nullptr);
    ~TField() override;

    TDataSet* DataSet() const { return m_dataSet; }
    // Moves the field into `dataSet`'s field list (nullptr: out of any).
    void SetDataSet(TDataSet* dataSet);
    // A field read nested in a dataset's block belongs to that dataset.
    void SetParentComponent(vcl::TComponent* parent) override;

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& name) { m_fieldName = name; }
    TFieldType DataType() const { return m_dataType; }
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind kind) { m_fieldKind = kind; }
    bool Calculated() const { return m_fieldKind == fkCalculated; }
    bool Lookup() const { return m_fieldKind == fkLookup; }

    // The field name while no label was given.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    // Number fields: a FormatFloat pattern; date fields: a FormatDateTime one.
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }
    QString EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& format) { m_editFormat = format; }

    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // Characters of a text field; 0 for types without a size.
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    // Position in the dataset's field list.
    int Index() const;
    // Column of the data that the field shows; -1 for calculated and lookup
    // fields and while the dataset is closed.
    int FieldNo() const { return m_fieldNo; }

    // Lookup fields: the value of LookupResultField in the row of
    // LookupDataSet whose LookupKeyFields equal this dataset's KeyFields.
    TDataSet* LookupDataSet() const { return m_lookupDataSet; }
    void SetLookupDataSet(TDataSet* dataSet) { m_lookupDataSet = dataSet; }
    QString KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& names) { m_keyFields = names; }
    QString LookupKeyFields() const { return m_lookupKeyFields; }
    void SetLookupKeyFields(const QString& names) { m_lookupKeyFields = names; }
    QString LookupResultField() const { return m_lookupResultField; }
    void SetLookupResultField(const QString& name) { m_lookupResultField = name; }

    // Value of the current row (Null without one). Setting needs the dataset
    // in edit or insert mode and converts to the field's type.
    rtl::Variant Value() const;
    void SetValue(const rtl::Variant& value);
    bool IsNull() const;
    void Clear() { SetValue(rtl::Variant::Null()); }

    // Getters read a field without value as "", 0, 0.0, day 0, false.
    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value);
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& bytes);

    // Text for display (DisplayFormat applied) and for editing.
    QString DisplayText() const { return FormatValue(Value(), true); }
    QString Text() const { return FormatValue(Value(), false); }
    // The text this field shows for a value of its column (the grid uses it
    // for rows other than the current one).
    QString FormatValue(const rtl::Variant& value, bool forDisplay) const;

    // Replaces the text of DisplayText / Text when bound.
    std::function<void(TField* sender, QString& text, bool displayText)> OnGetText;
    std::function<void(TField* sender)> OnChange;

protected:
    TField(vcl::TComponent* owner, TFieldType type);
    void SetDataTypeInternal(TFieldType type) { m_dataType = type; }

private:
    friend class TDataSet;
    QString formatText(const rtl::Variant& value, const QString& pattern, bool forDisplay) const;

    QString m_fieldName;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    TFieldType m_dataType = ftUnknown;
    TFieldKind m_fieldKind = fkData;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    int m_size = 0;
    int m_displayWidth = 0;
    int m_fieldNo = -1;
    TDataSet* m_dataSet = nullptr;
    TDataSet* m_lookupDataSet = nullptr;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
};

// One field class per data type, named as stored definitions name them.
#define DB_DECLARE_FIELD(Class, Type)                                                              \
    class Class : public TField {                                                                  \
        VCL_COMPONENT(Class, TField)                                                               \
    public:                                                                                        \
        explicit Class(vcl::TComponent* owner = nullptr) : TField(owner, Type) {}                  \
    }

DB_DECLARE_FIELD(TWideStringField, ftWideString);
DB_DECLARE_FIELD(TSmallintField, ftSmallint);
DB_DECLARE_FIELD(TIntegerField, ftInteger);
DB_DECLARE_FIELD(TWordField, ftWord);
DB_DECLARE_FIELD(TLongWordField, ftLongWord);
DB_DECLARE_FIELD(TShortintField, ftShortint);
DB_DECLARE_FIELD(TByteField, ftByte);
DB_DECLARE_FIELD(TLargeintField, ftLargeint);
DB_DECLARE_FIELD(TFloatField, ftFloat);
DB_DECLARE_FIELD(TCurrencyField, ftCurrency);
DB_DECLARE_FIELD(TSingleField, ftSingle);
DB_DECLARE_FIELD(TBCDField, ftBCD);
DB_DECLARE_FIELD(TFMTBCDField, ftFMTBcd);
DB_DECLARE_FIELD(TDateField, ftDate);
DB_DECLARE_FIELD(TTimeField, ftTime);
DB_DECLARE_FIELD(TDateTimeField, ftDateTime);
DB_DECLARE_FIELD(TSQLTimeStampField, ftTimeStamp);
DB_DECLARE_FIELD(TBooleanField, ftBoolean);
DB_DECLARE_FIELD(TBlobField, ftBlob);
DB_DECLARE_FIELD(TMemoField, ftMemo);
DB_DECLARE_FIELD(TWideMemoField, ftWideMemo);
DB_DECLARE_FIELD(TGraphicField, ftGraphic);

// Text field; FixedChar makes it a fixed-width (blank-padded) one.
class TStringField : public TField {
    VCL_COMPONENT(TStringField, TField)
public:
    explicit TStringField(vcl::TComponent* owner = nullptr) : TField(owner, ftString) {}
    bool FixedChar() const { return DataType() == ftFixedChar; }
    void SetFixedChar(bool fixed) { SetDataTypeInternal(fixed ? ftFixedChar : ftString); }
};

// Numbered by the database: read-only and left out of inserts.
class TAutoIncField : public TField {
    VCL_COMPONENT(TAutoIncField, TField)
public:
    explicit TAutoIncField(vcl::TComponent* owner = nullptr);
};

// A field of the class that fits `type` (dynamic fields, field definitions).
TField* CreateFieldOfType(TFieldType type, vcl::TComponent* owner);

} // namespace db

#pragma once
// Query parameters: a named, typed value with a direction, kept in a list
// that is read by position and by name.

#include "db/FieldTypes.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"

#include <QString>
#include <memory>
#include <vector>

namespace db {

class TParam {
public:
    TParam() = default;
    TParam(const QString& name, TFieldType dataType, TParamType paramType = ptUnknown)
        : m_name(name), m_dataType(dataType), m_paramType(paramType) {}

    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }

    // True for a parameter never assigned, cleared or assigned Null.
    bool IsNull() const { return m_value.IsNull() || m_value.IsEmpty(); }
    // Whether a value was ever assigned (Null counts as assigned).
    bool Bound() const { return m_bound; }
    void Clear();

    rtl::Variant Value() const { return m_value; }
    // Kept as given; a parameter without a type takes the value's.
    void SetValue(const rtl::Variant& value);

    // Getters read a parameter without value as "", 0, 0.0, day 0, false.
    QString AsString() const;
    int AsInteger() const;
    qint16 AsSmallInt() const { return static_cast<qint16>(AsInteger()); }
    double AsFloat() const;
    rtl::TDateTime AsDateTime() const;
    rtl::TDateTime AsDate() const { return AsDateTime(); }
    bool AsBoolean() const;

    // Typed setters; each gives a parameter without a type its own type.
    void SetAsString(const QString& value);
    void SetAsSmallInt(qint16 value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    void SetAsDate(rtl::TDateTime value);
    void SetAsDateTime(rtl::TDateTime value);
    void SetAsBoolean(bool value);

    // Copies name, types and value.
    void Assign(const TParam& other);

private:
    void set(const rtl::Variant& value, TFieldType ownType);

    QString m_name;
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType = ptUnknown;
    int m_size = 0;
    rtl::Variant m_value = rtl::Variant::Null();
    bool m_bound = false;
};

// Ordered list of parameters. References to items stay valid while the list
// is not cleared and the item not removed.
class TParams {
public:
    TParams() = default;
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    // Position from 0; outside the list raises rtl::EListError naming the index.
    TParam& Items(int index);
    const TParam& Items(int index) const;
    TParam& operator[](int index) { return Items(index); }
    const TParam& operator[](int index) const { return Items(index); }

    // Regardless of case; ParamByName raises rtl::EDatabaseError when missing.
    TParam* FindParam(const QString& name);
    const TParam* FindParam(const QString& name) const;
    TParam& ParamByName(const QString& name);
    const TParam& ParamByName(const QString& name) const;

    TParam& CreateParam(TFieldType dataType, const QString& name, TParamType paramType);
    TParam& Add() { return CreateParam(ftUnknown, {}, ptUnknown); }
    void Delete(int index);
    void Clear() { m_items.clear(); }

    // Takes the values (and types) of the parameters of `source` whose names
    // are here too; the others keep theirs.
    void AssignValues(const TParams& source);

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};

} // namespace db

/*
 * Stores query parameters and the list that owns them. Every value setter ends in TParam::set,
 * which types an untyped parameter, stores the value and marks it bound; the getters answer a
 * default for a missing value before any conversion is tried. In TParams the const lookups do the
 * work and the non-const ones cast their result, so checks and messages exist once. Copies of a
 * list are deep: no parameter is shared between two lists.
 */
#include "db/Params.h"

#include "db/FieldValue.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace db {

void TParam::Clear() {
    // Name, types and size survive, so the parameter can be bound again.
    m_value = rtl::Variant::Null();
    m_bound = false;
}

void TParam::set(const rtl::Variant& value, TFieldType ownType) {
    // The first type sticks: an untyped parameter given 5 becomes ftInteger, and a later text is
    // stored as text while the type stays ftInteger.
    if (m_dataType == ftUnknown)
        m_dataType = ownType;
    m_value = value;
    m_bound = true;
}

void TParam::SetValue(const rtl::Variant& value) {
    TFieldType own = ftUnknown;
    switch (value.vType() & rtl::varTypeMask) {
    case rtl::varSmallint:
        own = ftSmallint;
        break;
    // Narrower kinds fit into 32 signed bits, a word reaching 65535 at most, so they share
    // ftInteger.
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
        own = ftInteger;
        break;
    case rtl::varLongWord:
        own = ftLongWord;
        break;
    case rtl::varInt64:
    case rtl::varUInt64:
        own = ftLargeint;
        break;
    case rtl::varSingle:
    case rtl::varDouble:
        own = ftFloat;
        break;
    case rtl::varCurrency:
        own = ftCurrency;
        break;
    case rtl::varDate:
        own = ftDateTime;
        break;
    case rtl::varBoolean:
        own = ftBoolean;
        break;
    case rtl::varOleStr:
    case rtl::varString:
    case rtl::varUString:
        own = ftString;
        break;
    // Null and other kinds name no type, so an untyped parameter stays untyped until a later value
    // decides.
    default:
        break;
    }
    set(value, own);
}

QString TParam::AsString() const {
    return IsNull() ? QString() : m_value.ToString();
}
int TParam::AsInteger() const {
    return IsNull() ? 0 : m_value.ToInteger();
}
double TParam::AsFloat() const {
    return IsNull() ? 0.0 : m_value.ToDouble();
}
rtl::TDateTime TParam::AsDateTime() const {
    return IsNull() ? 0.0 : m_value.ToDateTime();
}
bool TParam::AsBoolean() const {
    return IsNull() ? false : m_value.ToBool();
}

void TParam::SetAsString(const QString& value) {
    set(rtl::Variant(value), ftString);
}
void TParam::SetAsSmallInt(qint16 value) {
    set(rtl::Variant(value), ftSmallint);
}
void TParam::SetAsInteger(int value) {
    set(rtl::Variant(value), ftInteger);
}
void TParam::SetAsFloat(double value) {
    set(rtl::Variant(value), ftFloat);
}
void TParam::SetAsCurrency(double value) {
    set(rtl::Variant::FromCurrency(value), ftCurrency);
}
void TParam::SetAsDate(rtl::TDateTime value) {
    set(rtl::Variant::FromDate(value), ftDate);
}
void TParam::SetAsDateTime(rtl::TDateTime value) {
    set(rtl::Variant::FromDate(value), ftDateTime);
}
void TParam::SetAsBoolean(bool value) {
    set(rtl::Variant(value), ftBoolean);
}

void TParam::Assign(const TParam& other) {
    *this = other;
}

TParams::TParams(const TParams& other) {
    *this = other;
}

TParams& TParams::operator=(const TParams& other) {
    // Clearing first would empty the source as well.
    if (this == &other)
        return *this;
    m_items.clear();
    for (const auto& p : other.m_items)
        m_items.push_back(std::make_unique<TParam>(*p));
    return *this;
}

TParam& TParams::Items(int index) {
    return const_cast<TParam&>(static_cast<const TParams*>(this)->Items(index));
}

const TParam& TParams::Items(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::EListError(
            rtl::Format(QStringLiteral("Índice de lista fuera de límites (%d)"), {index}));
    return *m_items[static_cast<size_t>(index)];
}

TParam* TParams::FindParam(const QString& name) {
    return const_cast<TParam*>(static_cast<const TParams*>(this)->FindParam(name));
}

const TParam* TParams::FindParam(const QString& name) const {
    for (const auto& p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name) {
    return const_cast<TParam&>(static_cast<const TParams*>(this)->ParamByName(name));
}

const TParam& TParams::ParamByName(const QString& name) const {
    if (const TParam* p = FindParam(name))
        return *p;
    throw rtl::EDatabaseError(rtl::Format(QStringLiteral("Parámetro '%s' no encontrado"), {name}));
}

TParam& TParams::CreateParam(TFieldType dataType, const QString& name, TParamType paramType) {
    // Each item has its own allocation, so references survive when the vector grows. Names are not
    // checked for duplicates; lookups find the first.
    m_items.push_back(std::make_unique<TParam>(name, dataType, paramType));
    return *m_items.back();
}

void TParams::Delete(int index) {
    Items(index); // range check with the list's message
    m_items.erase(m_items.begin() + index);
}

// The whole parameter is replaced, including direction, size, bound flag and the spelling of the
// name; a match without a value therefore clears the one here. Two parameters of the same name
// here both take the first match in source.
void TParams::AssignValues(const TParams& source) {
    for (const auto& p : m_items)
        if (const TParam* from = source.FindParam(p->Name()))
            *p = TParam(*from);
}

} // namespace db

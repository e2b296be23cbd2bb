/*
 * Holds the ordered column definitions of a dataset, reached by checked position or by a linear,
 * case-insensitive search on the name; when a name occurs twice the search stops at the first.
 */
#include "db/FieldDefs.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace db {

const TFieldDef& TFieldDefs::Items(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::EListError(
            rtl::Format(QStringLiteral("Índice de lista fuera de límites (%d)"), {index}));
    return m_items[index];
}

TFieldDef& TFieldDefs::Items(int index) {
    return const_cast<TFieldDef&>(static_cast<const TFieldDefs*>(this)->Items(index));
}

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required) {
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    m_items.append(def);
    // Refers into the list's own storage, so a later Add or Clear may leave it dangling.
    return m_items.last();
}

int TFieldDefs::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TFieldDef* TFieldDefs::Find(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_items[i];
}

} // namespace db

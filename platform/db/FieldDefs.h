#pragma once
// Column definitions of a dataset: what the data brings, or what an
// in-memory dataset is created with.

#include "db/FieldTypes.h"

#include <QList>
#include <QString>

namespace db {

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    bool ReadOnly = false;
};

class TFieldDefs {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    // Outside the list raises rtl::EListError naming the index.
    const TFieldDef& Items(int index) const;
    TFieldDef& Items(int index);
    const TFieldDef& operator[](int index) const { return Items(index); }

    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDef& def) { m_items.append(def); }
    void Clear() { m_items.clear(); }
    // Position of the definition of that name regardless of case, -1 if none.
    int IndexOf(const QString& name) const;
    const TFieldDef* Find(const QString& name) const;

    const QList<TFieldDef>& List() const { return m_items; }

private:
    QList<TFieldDef> m_items;
};

} // namespace db

#include "db/ClientDataSet.h"

#include "db/DataPacket.h"
#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/SuitePaths.h"

#include <QFile>
#include <QSaveFile>

namespace db {

TClientDataSet::TClientDataSet(vcl::TComponent* owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() = default;

void TClientDataSet::HoldData(const TFieldDefs& defs, std::vector<std::vector<rtl::Variant>> rows) {
    m_held.emplace(defs, std::move(rows));
}

void TClientDataSet::InternalOpen() {
    if (!m_held)
        DatabaseError(QStringLiteral("Falta el proveedor de datos o el paquete de datos"));
    FieldDefs() = m_held->first;
    std::vector<TDataRow> rows;
    rows.reserve(m_held->second.size());
    // The values are moved, not copied, so the held data serves one open and is dropped right
    // after.
    for (auto& values : m_held->second)
        rows.push_back(TDataRow{0, std::move(values)});
    m_held.reset();
    SetRows(std::move(rows));
    m_changeCount = 0;
}

void TClientDataSet::InternalClose() {
    TDataSet::InternalClose();
    m_held.reset();
    m_changeCount = 0;
}

// Counts posts, not distinct rows: posting the same row twice adds 2.
void TClientDataSet::InternalPost(TDataRow&, bool) {
    ++m_changeCount;
}

void TClientDataSet::InternalDelete(const TDataRow&) {
    ++m_changeCount;
}

void TClientDataSet::CreateDataSet() {
    CheckInactive();
    // Works on a copy, so definitions derived from the persistent fields do not reach FieldDefs()
    // before the open.
    TFieldDefs defs = FieldDefs();
    if (defs.IsEmpty()) {
        for (const TField* f : FieldList())
            if (f->FieldKind() == fkData) {
                TFieldDef& def = defs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
                def.ReadOnly = f->ReadOnly();
            }
    }
    if (defs.IsEmpty())
        DatabaseError(
            QStringLiteral("No hay definiciones de campos para crear el conjunto de datos"));
    HoldData(defs, {});
    Open();
}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    ClearRows();
    m_changeCount = 0;
}

QString TClientDataSet::XMLData() const {
    CheckActive();
    // A column is written with the type of the field that shows it.
    TFieldDefs defs = FieldDefs();
    for (const TField* f : FieldList()) {
        // A negative number means the field has no column among the definitions.
        if (f->FieldNo() < 0)
            continue;
        TFieldDef& def = defs.Items(f->FieldNo());
        def.DataType = f->DataType();
        def.Required = def.Required || f->Required();
        // Size 0 keeps the width of the definition.
        if (f->Size() > 0)
            def.Size = f->Size();
    }
    std::vector<const std::vector<rtl::Variant>*> rows;
    rows.reserve(Rows().size());
    for (const TDataRow& row : Rows())
        rows.push_back(&row.values);
    return WriteDataPacket(defs, rows);
}

void TClientDataSet::SetXMLData(const QString& xml) {
    // Parsing and the field check come before Close, so a failure in either leaves the dataset
    // open with its old rows.
    DataPacket packet = ReadDataPacket(xml);
    // Persistent fields must find their columns, or nothing changes.
    for (const TField* f : FieldList())
        if (f->FieldKind() == fkData && !IsDynamicField(f) &&
            packet.defs.IndexOf(f->FieldName()) < 0)
            DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(f->FieldName()));
    // Close must precede HoldData, because InternalClose drops whatever is held.
    Close();
    HoldData(packet.defs, std::move(packet.rows));
    Open();
}

void TClientDataSet::SaveToFile(const QString& fileName, TDataPacketFormat format) const {
    if (format == dfBinary)
        DatabaseError(QStringLiteral("Solo se puede guardar en formato XML"));
    const QByteArray bytes = XMLData().toUtf8();
    const QString local = rtl::LocalFileName(fileName);
    // The export is marked in use until the new file has taken its place.
    const rtl::TFileWriteLock lock(local);
    if (!lock.Locked())
        DatabaseError(QStringLiteral("No se puede escribir el archivo '%1': %2")
                          .arg(fileName, lock.ErrorString()));
    QSaveFile file(local);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        DatabaseError(QStringLiteral("No se puede escribir el archivo '%1': %2")
                          .arg(fileName, file.errorString()));
}

void TClientDataSet::LoadFromFile(const QString& fileName) {
    QFile file(rtl::LocalFileName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        DatabaseError(QStringLiteral("No se puede leer el archivo '%1': %2")
                          .arg(fileName, file.errorString()));
    SetXMLData(QString::fromUtf8(file.readAll()));
}

} // namespace db

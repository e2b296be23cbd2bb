#include "reportengine/ReportPreparerData_p.h"

namespace report::preparer {

DataSets::DataSets(const PrepareSetup& setup) : m_setup(setup) {}

IReportData* DataSets::find(const QString& name) const {
    IReportData* data = named(name);
    // Compared by dataset, not by name, so another name for it reaches the copy too.
    if (data && data == m_standInFor && m_standIn)
        return m_standIn.get();
    return data;
}

IReportData* DataSets::named(const QString& name) const {
    const auto known = m_byName.constFind(name);
    if (known != m_byName.constEnd())
        return *known;
    IReportData* data = m_setup.findData ? m_setup.findData(name) : nullptr;
    // A failed lookup is not stored, so that name is asked for again.
    if (data)
        m_byName.insert(name, data);
    return data;
}

IReportData* DataSets::ofBand(const Band& band) const {
    if (band.dataSet.isEmpty() || !m_setup.findData)
        return nullptr;
    IReportData* data = m_setup.findData(band.dataSet);
    if (!data)
        throw ReportError(
            QStringLiteral("Conjunto de datos desconocido en el informe: %1").arg(band.dataSet));
    return data;
}

void DataSets::standIn(IReportData& data, std::unique_ptr<RowSnapshot> row) {
    m_standInFor = &data;
    m_standIn = std::move(row);
}

std::unique_ptr<RowSnapshot> DataSets::endStandIn() {
    m_standInFor = nullptr;
    return std::move(m_standIn);
}

} // namespace report::preparer

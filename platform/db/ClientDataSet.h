#pragma once
// The in-memory client dataset: rows kept in memory in order, created from
// its field definitions or loaded from an XML data packet, saved back in the
// same format. Remote client datasets derive from it and bring their rows in
// InternalOpen.

#include "db/DataSet.h"
#include "db/Params.h"

#include <QString>
#include <optional>

namespace db {

enum TDataPacketFormat { dfBinary, dfXML, dfXMLUTF8 };

struct DataPacket;

class TClientDataSet : public TDataSet {
    VCL_COMPONENT(TClientDataSet, TDataSet)
public:
    explicit TClientDataSet(vcl::TComponent* owner = nullptr);
    ~TClientDataSet() override;

    // Makes an empty, open dataset from FieldDefs() (or, without definitions,
    // from the persistent fields).
    void CreateDataSet();
    // Drops every row; the dataset stays open.
    void EmptyDataSet();

    // The whole data (definitions and rows) as an XML data packet.
    QString XMLData() const;
    // Loads a packet and opens; a text that is no valid packet raises
    // rtl::EDatabaseError and leaves the dataset as it was.
    void SetXMLData(const QString& xml);
    void LoadFromXML(const QString& xml) { SetXMLData(xml); }
    // Only dfXML / dfXMLUTF8 (both UTF-8); failures raise rtl::EDatabaseError.
    void SaveToFile(const QString& fileName, TDataPacketFormat format = dfXML) const;
    void LoadFromFile(const QString& fileName);

    // Parameters, command text and provider name: kept here for the
    // client datasets that ask a provider for their rows.
    TParams& Params() { return m_params; }
    const TParams& Params() const { return m_params; }
    QString CommandText() const { return m_commandText; }
    void SetCommandText(const QString& text) { m_commandText = text; }
    QString ProviderName() const { return m_providerName; }
    void SetProviderName(const QString& name) { m_providerName = name; }

    // Number of changed rows since the last MergeChangeLog (in memory only).
    int ChangeCount() const { return m_changeCount; }
    void MergeChangeLog() { m_changeCount = 0; }

protected:
    // Opens the held data; without any raises rtl::EDatabaseError
    // "<Name>: Falta el proveedor de datos o el paquete de datos".
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(TDataRow& row, bool inserting) override;
    void InternalDelete(const TDataRow& row) override;

    // Rows handed over by a subclass or a packet, used by the next open.
    void HoldData(const TFieldDefs& defs, std::vector<std::vector<rtl::Variant>> rows);

private:
    TParams m_params;
    QString m_commandText;
    QString m_providerName;
    int m_changeCount = 0;
    std::optional<std::pair<TFieldDefs, std::vector<std::vector<rtl::Variant>>>> m_held;
};

} // namespace db

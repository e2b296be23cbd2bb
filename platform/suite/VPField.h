#pragma once
// The suite's field-help button: shows the fields of the dataset it helps
// with.

#include "db/DataSet.h"
#include "remote/SDCOMConnection.h"
#include "vcl/Buttons.h"

#include <QPointer>

namespace suite {

class TVPField : public vcl::TSpeedButton {
    VCL_COMPONENT(TVPField, vcl::TSpeedButton)
public:
    explicit TVPField(vcl::TComponent* owner = nullptr);

    remote::TCustomRemoteServer* Servidor() const { return m_servidor; }
    void SetServidor(remote::TCustomRemoteServer* server);
    db::TDataSet* Dataset() const { return m_dataset; }
    void SetDataset(db::TDataSet* dataset) { m_dataset = dataset; }

    // "Campo: etiqueta" lines of the dataset's fields.
    QStringList DescripcionCampos() const;
    // Shows the field list in a message, then fires OnClick.
    void Click() override;

private:
    QPointer<remote::TCustomRemoteServer> m_servidor;
    QPointer<db::TDataSet> m_dataset;
};

} // namespace suite

#pragma once
// The suite's query-help button: knows the program and the user it helps.

#include "remote/SDCOMConnection.h"
#include "vcl/Buttons.h"

#include <QPointer>

namespace suite {

class TVPQuery : public vcl::TSpeedButton {
    VCL_COMPONENT(TVPQuery, vcl::TSpeedButton)
public:
    explicit TVPQuery(vcl::TComponent* owner = nullptr);

    remote::TCustomRemoteServer* Servidor() const { return m_servidor; }
    void SetServidor(remote::TCustomRemoteServer* server);
    QString CodPrograma() const { return m_codPrograma; }
    void SetCodPrograma(const QString& code) { m_codPrograma = code; }
    QString CodUsuario() const { return m_codUsuario; }
    void SetCodUsuario(const QString& code) { m_codUsuario = code; }

    // Shows a short help message, then fires OnClick.
    void Click() override;

private:
    QPointer<remote::TCustomRemoteServer> m_servidor;
    QString m_codPrograma;
    QString m_codUsuario;
};

} // namespace suite

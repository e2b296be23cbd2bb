/*
 * Shows a fixed help text with the program and user codes filled in, then runs the base click; the
 * server link is just stored.
 */
#include "suite/VPQuery.h"

#include "remote/SDCOMConnection.h"
#include "vcl/Dialogs.h"

namespace suite {

TVPQuery::TVPQuery(vcl::TComponent* owner) : TSpeedButton(owner) {}

void TVPQuery::SetServidor(remote::TCustomRemoteServer* server) {
    m_servidor = server;
}

void TVPQuery::Click() {
    vcl::ShowMessage(QStringLiteral("Ayuda de consultas del programa %1 (usuario %2).")
                         .arg(m_codPrograma, m_codUsuario));
    TSpeedButton::Click();
}

} // namespace suite

/*
 * Lists the name and display label of each field of the linked dataset in a message when clicked,
 * and then runs the base click.
 */
#include "suite/VPField.h"

#include "remote/SDCOMConnection.h"
#include "vcl/Dialogs.h"

namespace suite {

TVPField::TVPField(vcl::TComponent* owner) : TSpeedButton(owner) {}

void TVPField::SetServidor(remote::TCustomRemoteServer* server) {
    m_servidor = server;
}

QStringList TVPField::DescripcionCampos() const {
    QStringList lines;
    if (!m_dataset)
        return lines;
    for (const db::TField* field : m_dataset->FieldList())
        lines << QStringLiteral("%1: %2").arg(field->FieldName(), field->DisplayLabel());
    return lines;
}

// No dataset and a dataset without fields both give an empty list, and so the same "nothing to
// show" message.
void TVPField::Click() {
    const QStringList lines = DescripcionCampos();
    vcl::ShowMessage(lines.isEmpty()
                         ? QStringLiteral("No hay campos para mostrar.")
                         : QStringLiteral("Campos disponibles:\n") + lines.join(QLatin1Char('\n')));
    TSpeedButton::Click();
}

} // namespace suite

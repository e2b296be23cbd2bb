/*
 * Reads and adds notes kept on the server and shows them in a modal window. Both operations end in
 * LlamarNotas, which sends action, program, form and text as one array and raises when the result
 * is not 0. Without a server, LeerNotas gives an empty list, AgregarNota raises and Click shows a
 * message. Program and form travel with each call, so they must be set before the first one.
 */
#include "suite/VNotas.h"

#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace suite {

namespace {

// The server's notes method: input [action, program, form, text], answer,
// error text; result 0 when done. The server takes the user from the session,
// so nobody reads or writes another user's notes.
const QString kMetodoNotas = QStringLiteral("Notas");
const QString kLeer = QStringLiteral("LEER");
const QString kAgregar = QStringLiteral("AGREGAR");

rtl::Variant Entrada(const QStringList& items) {
    rtl::VariantList values;
    for (const QString& item : items)
        values.append(rtl::Variant(item));
    return rtl::VarArrayOf(values);
}

} // namespace

TVNotas::TVNotas(vcl::TComponent* owner) : TSpeedButton(owner) {}

void TVNotas::SetServidor(remote::TCustomRemoteServer* server) {
    m_servidor.Set(server);
}

// The link is told after the base class; without this call it would not hear that its server is
// going away.
void TVNotas::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    TSpeedButton::Notification(component, operation);
    m_servidor.Removed(component, operation);
}

QList<NotaVorden> TVNotas::LeerNotas() const {
    QList<NotaVorden> notas;
    if (!m_servidor)
        return notas;
    const rtl::Variant answer = LlamarNotas(kLeer, QString());
    if (!answer.IsArray())
        return notas;
    for (int i = answer.LowBound(); i <= answer.HighBound(); ++i) {
        const rtl::Variant& row = answer[i];
        // A row counts when it is an array of two or more elements: the first becomes fecha and
        // the second texto, counted from the row's own lower bound (bounds 1 to 2 read 1 and 2).
        // Other rows are skipped.
        if (row.IsArray() && row.ElementCount() >= 2)
            notas.append({row[row.LowBound()].ToString(), row[row.LowBound() + 1].ToString()});
    }
    return notas;
}

void TVNotas::AgregarNota(const QString& texto) {
    if (!m_servidor)
        throw rtl::Exception(QStringLiteral("No hay conexión con el servidor de aplicaciones."));
    LlamarNotas(kAgregar, texto);
}

// One call of the server's notes method for this program and form; raises the
// server's error text when it did not do it.
rtl::Variant TVNotas::LlamarNotas(const QString& accion, const QString& texto) const {
    rtl::Variant input = Entrada({accion, m_programa, m_forma, texto});
    rtl::Variant answer;
    rtl::Variant error{QString()};
    // LeerNotas and AgregarNota test m_servidor before coming here, as it is dereferenced
    // directly. The variants go by address so that the call can fill in answer and error.
    const rtl::Variant result =
        m_servidor->AppServer().Call(kMetodoNotas, {&input, &answer, &error});
    if (result.ToInteger() != 0)
        throw rtl::Exception(error.ToString());
    return answer;
}

bool TVNotas::ExistenNotas() const {
    try {
        return !LeerNotas().isEmpty();
    } catch (const rtl::Exception&) {
        // A server without notes (or unreachable) only means "no notes" for the glyph.
        return false;
    }
}

void TVNotas::MostrarVentanaNotas() {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("VNotasDialog"));
    dialog.setWindowTitle(QStringLiteral("Notas - %1").arg(m_tituloForma));
    auto* layout = new QVBoxLayout(&dialog);
    auto* lista = new QListWidget;
    lista->setObjectName(QStringLiteral("LstNotas"));
    layout->addWidget(lista);
    auto* fila = new QHBoxLayout;
    auto* texto = new QLineEdit;
    texto->setObjectName(QStringLiteral("EdtNota"));
    texto->setPlaceholderText(QStringLiteral("Escriba una nota nueva"));
    auto* agregar = new QPushButton(QStringLiteral("&Agregar"));
    agregar->setObjectName(QStringLiteral("BtnAgregar"));
    auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"));
    cerrar->setObjectName(QStringLiteral("BtnCerrar"));
    fila->addWidget(texto, 1);
    fila->addWidget(agregar);
    fila->addWidget(cerrar);
    layout->addLayout(fila);

    auto recargar = [this, lista] {
        lista->clear();
        for (const NotaVorden& nota : LeerNotas())
            lista->addItem(QStringLiteral("%1  %2").arg(nota.fecha, nota.texto));
    };
    // Exceptions must not escape from a slot into Qt's signal code, so the work runs inside
    // SafeCall. A blank text is ignored, but one with outer spaces is sent as typed.
    QObject::connect(agregar, &QPushButton::clicked, &dialog, [this, texto, recargar] {
        vcl::SafeCall(this, [&] {
            if (texto->text().trimmed().isEmpty())
                return;
            AgregarNota(texto->text());
            // Cleared after AgregarNota returns, so a failed call leaves the typed text in place.
            texto->clear();
            recargar();
        });
    });
    QObject::connect(cerrar, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The first load runs before exec, so a server error leaves this method without the window
    // being shown.
    recargar();

    vcl::TModalScope modal;
    dialog.exec();
}

void TVNotas::Click() {
    if (!m_servidor)
        vcl::ShowMessage(QStringLiteral("Las notas necesitan la conexión con el servidor."));
    else
        MostrarVentanaNotas();
    // exec blocks, so the base click runs after the window has closed; it also runs when there was
    // no server.
    TSpeedButton::Click();
}

} // namespace suite

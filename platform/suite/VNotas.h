#pragma once
// The suite's notes button: notes that a user keeps per program form on the
// application server. Its own click opens the notes window (list and add);
// the form's OnClick runs after it.

#include "remote/SDCOMConnection.h"
#include "vcl/Buttons.h"
#include "vcl/ComponentLink.h"

#include <QStringList>

namespace suite {

struct NotaVorden {
    QString fecha;
    QString texto;
};

class TVNotas : public vcl::TSpeedButton {
    VCL_COMPONENT(TVNotas, vcl::TSpeedButton)
public:
    explicit TVNotas(vcl::TComponent* owner = nullptr);

    QString TituloForma() const { return m_tituloForma; }
    void SetTituloForma(const QString& title) { m_tituloForma = title; }
    QString Forma() const { return m_forma; }
    void SetForma(const QString& form) { m_forma = form; }
    QString Usuario() const { return m_usuario; }
    void SetUsuario(const QString& user) { m_usuario = user; }
    // The program whose notes these are (the form's program code).
    QString Programa() const { return m_programa; }
    void SetPrograma(const QString& program) { m_programa = program; }

    remote::TCustomRemoteServer* Servidor() const { return m_servidor; }
    void SetServidor(remote::TCustomRemoteServer* server);

    // Notes of this program, form and user on the server; an empty list
    // without a server or when the server keeps no notes.
    QList<NotaVorden> LeerNotas() const;
    // Stores a note; raises the server's failure.
    void AgregarNota(const QString& texto);
    // True when notes exist for the form; false without a server and when
    // the server cannot answer (the glyph then just shows "no notes").
    bool ExistenNotas() const;

    // Opens the notes window, then fires OnClick.
    void Click() override;

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void MostrarVentanaNotas();
    rtl::Variant LlamarNotas(const QString& accion, const QString& texto) const;

    QString m_tituloForma;
    QString m_forma;
    QString m_usuario;
    QString m_programa;
    vcl::TComponentLink<remote::TCustomRemoteServer> m_servidor{*this};
};

} // namespace suite

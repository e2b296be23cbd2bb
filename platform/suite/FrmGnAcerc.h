#pragma once
// The suite's about box.

#include "suite/FrmCliAncestro.h"

namespace vcl {
class TLabel;
class TBitBtn;
} // namespace vcl

namespace suite {

class TFrmGnAcerc : public vcl::TForm {
    VCL_COMPONENT(TFrmGnAcerc, vcl::TForm)
public:
    explicit TFrmGnAcerc(vcl::TComponent* owner = nullptr);

    // Fills the box: title, program code, host date-time and version,
    // server date and version. Show it with ShowModal().
    void PGn_Acercade(const QString& titulo, const QString& programa, const QString& fechaHost,
                      const QString& versionHost, const QString& fechaServidor,
                      const QString& versionServidor);

    // The labels, named LblTitulo, LblPrograma, LblFechaHost, LblVersionHost,
    // LblFechaServidor, LblVersionServidor; the button is BtnAceptar.
    vcl::TLabel* Titulo() const { return m_titulo; }
    vcl::TLabel* Programa() const { return m_programa; }
    vcl::TLabel* FechaHost() const { return m_fechaHost; }
    vcl::TLabel* VersionHost() const { return m_versionHost; }
    vcl::TLabel* FechaServidor() const { return m_fechaServidor; }
    vcl::TLabel* VersionServidor() const { return m_versionServidor; }
    vcl::TBitBtn* BtnAceptar() const { return m_aceptar; }

private:
    vcl::TLabel* AddLabel(const QString& name, int top, bool bold);

    vcl::TLabel* m_titulo;
    vcl::TLabel* m_programa;
    vcl::TLabel* m_fechaHost;
    vcl::TLabel* m_versionHost;
    vcl::TLabel* m_fechaServidor;
    vcl::TLabel* m_versionServidor;
    vcl::TBitBtn* m_aceptar;
};

// The package's about box variable; the caller creates and frees it.
extern TFrmGnAcerc* FrmGnAcerc;

} // namespace suite

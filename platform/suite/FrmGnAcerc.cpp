/*
 * Builds a fixed dialog of labels and an OK button in code and fills it on request. The
 * constructor creates the controls once, the labels through one helper; filling only replaces
 * captions, so it can be repeated before each showing. The texts arrive ready made: nothing here
 * asks the host or the server for them.
 */
#include "suite/FrmGnAcerc.h"

#include "vcl/Buttons.h"
#include "vcl/StdCtrls.h"

namespace suite {

TFrmGnAcerc* FrmGnAcerc = nullptr;

namespace {
constexpr int kMargin = 16;
constexpr int kLineHeight = 22;
constexpr int kWidth = 380;
} // namespace

TFrmGnAcerc::TFrmGnAcerc(vcl::TComponent* owner) : TForm(owner) {
    SetCaption(QStringLiteral("Acerca de"));
    SetBorderStyle(vcl::bsDialog);
    SetBorderIcons(vcl::biSystemMenu);
    SetClientWidth(kWidth);
    m_titulo = AddLabel(QStringLiteral("LblTitulo"), kMargin, true);
    m_programa = AddLabel(QStringLiteral("LblPrograma"), kMargin + 2 * kLineHeight, false);
    m_fechaHost = AddLabel(QStringLiteral("LblFechaHost"), kMargin + 3 * kLineHeight, false);
    m_versionHost = AddLabel(QStringLiteral("LblVersionHost"), kMargin + 4 * kLineHeight, false);
    m_fechaServidor =
        AddLabel(QStringLiteral("LblFechaServidor"), kMargin + 5 * kLineHeight, false);
    m_versionServidor =
        AddLabel(QStringLiteral("LblVersionServidor"), kMargin + 6 * kLineHeight, false);

    m_aceptar = new vcl::TBitBtn(this);
    m_aceptar->SetName(QStringLiteral("BtnAceptar"));
    m_aceptar->SetParent(this);
    // The kind goes first because in the VCL it brings its own caption, which the next call
    // replaces.
    m_aceptar->SetKind(vcl::bkOK);
    m_aceptar->SetCaption(QStringLiteral("&Aceptar"));
    const int buttonTop = kMargin + 8 * kLineHeight;
    m_aceptar->SetBounds((kWidth - 90) / 2, buttonTop, 90, 28);
    m_aceptar->SetTabStop(true);
    SetClientHeight(buttonTop + 28 + kMargin);
}

vcl::TLabel* TFrmGnAcerc::AddLabel(const QString& name, int top, bool bold) {
    auto* label = new vcl::TLabel(this);
    label->SetName(name);
    label->SetParent(this);
    // With automatic sizing off, captions set later keep the full width of 380 - 32 = 348.
    label->SetAutoSize(false);
    label->SetBounds(kMargin, top, kWidth - 2 * kMargin, kLineHeight - 2);
    if (bold) {
        label->Font().SetStyle(vcl::fsBold);
        label->Font().SetSize(10);
    }
    return label;
}

void TFrmGnAcerc::PGn_Acercade(const QString& titulo, const QString& programa,
                               const QString& fechaHost, const QString& versionHost,
                               const QString& fechaServidor, const QString& versionServidor) {
    SetCaption(QStringLiteral("Acerca de %1").arg(titulo));
    m_titulo->SetCaption(titulo);
    m_programa->SetCaption(QStringLiteral("Programa: %1").arg(programa));
    m_fechaHost->SetCaption(QStringLiteral("Fecha del equipo: %1").arg(fechaHost));
    m_versionHost->SetCaption(QStringLiteral("Versión del equipo: %1").arg(versionHost));
    m_fechaServidor->SetCaption(QStringLiteral("Fecha del servidor: %1").arg(fechaServidor));
    m_versionServidor->SetCaption(QStringLiteral("Versión del servidor: %1").arg(versionServidor));
}

} // namespace suite

/*
 * Wraps Qt push and tool buttons as bitmap and speed buttons. Glyph and glyph count are stored
 * separately, and a change to either rebuilds the icon, so they may be set in any order. A speed
 * button's Qt click is routed to the virtual Click, which is how derived buttons add their own
 * action.
 */
#include "vcl/Buttons.h"

#include <QPushButton>
#include <QToolButton>

namespace vcl {

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
    struct KindInfo {
        TBitBtnKind kind;
        const char* caption;
        int result;
    };
    static const KindInfo kinds[] = {
        {bkOK, "Aceptar", mrOk},
        {bkCancel, "Cancelar", mrCancel},
        {bkHelp, "&Ayuda", mrNone},
        {bkYes, "&Sí", mrYes},
        {bkNo, "&No", mrNo},
        {bkClose, "&Cerrar", mrClose},
        {bkAbort, "Abortar", mrAbort},
        {bkRetry, "&Reintentar", mrRetry},
        {bkIgnore, "&Ignorar", mrIgnore},
        {bkAll, "&Todos", mrAll},
    };
    m_kind = kind;
    // A kind without a row, such as bkCustom, leaves caption and modal result as they were.
    for (const KindInfo& info : kinds) {
        if (info.kind != kind)
            continue;
        // A caption stored after the kind replaces this one.
        SetCaption(QString::fromUtf8(info.caption));
        SetModalResult(info.result);
    }
    if (kind == bkOK || kind == bkYes)
        SetDefault(true);
    if (kind == bkCancel || kind == bkNo)
        SetCancel(true);
}

void TBitBtn::SetGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    ApplyGlyph();
}

void TBitBtn::SetNumGlyphs(int count) {
    // Clamped to 1 to 4, so 0 becomes 1 and 9 becomes 4.
    m_numGlyphs = qBound(1, count, 4);
    ApplyGlyph();
}

void TBitBtn::SetFlat(bool flat) {
    Button()->setFlat(flat);
}

void TBitBtn::ApplyGlyph() {
    const QPixmap first = FirstGlyph(m_glyph, m_numGlyphs);
    Button()->setIcon(first.isNull() ? QIcon() : QIcon(first));
    // The icon size follows the picture, so it is not scaled to the style's default size; a null
    // glyph clears the icon and leaves the size alone.
    if (!first.isNull())
        Button()->setIconSize(first.size());
}

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner, new QToolButton) {
    Button()->setFocusPolicy(Qt::NoFocus);
    Button()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Click is virtual, so an override such as TVNotas::Click runs from here. With the button as
    // context, the connection ends when the widget is destroyed.
    QObject::connect(Button(), &QToolButton::clicked, Button(),
                     [this] { SafeCall(this, [this] { Click(); }); });
}

QToolButton* TSpeedButton::Button() const {
    // The cast holds because the constructor hands TControl a QToolButton as its widget.
    return static_cast<QToolButton*>(Widget());
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
    m_glyph = glyph;
    ApplyGlyph();
}

void TSpeedButton::SetNumGlyphs(int count) {
    m_numGlyphs = qBound(1, count, 4);
    ApplyGlyph();
}

void TSpeedButton::SetFlat(bool flat) {
    m_flat = flat;
    Button()->setAutoRaise(flat);
}

void TSpeedButton::ApplyCaption() {
    Button()->setText(Caption());
    // Without a caption the button shows the icon alone, so no room is kept for an empty text.
    Button()->setToolButtonStyle(Caption().isEmpty() ? Qt::ToolButtonIconOnly
                                                     : Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::ApplyGlyph() {
    const QPixmap first = FirstGlyph(m_glyph, m_numGlyphs);
    Button()->setIcon(first.isNull() ? QIcon() : QIcon(first));
    if (!first.isNull())
        Button()->setIconSize(first.size());
}

} // namespace vcl

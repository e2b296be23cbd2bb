#pragma once
// Bitmap buttons and speed buttons.

#include "vcl/StdCtrls.h"

#include <QPixmap>

class QToolButton;

namespace vcl {

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TBitBtn : public TButton {
    VCL_COMPONENT(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* owner = nullptr);
    TBitBtnKind Kind() const { return m_kind; }
    // OK, Cancel ... set the caption, modal result, Default / Cancel, as the platform does.
    void SetKind(TBitBtnKind kind);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph); // kept as a copy
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    void SetFlat(bool flat);

private:
    void ApplyGlyph();
    TBitBtnKind m_kind = bkCustom;
    QPixmap m_glyph;
    int m_numGlyphs = 1;
};

// A drawn button: never takes the focus.
class TSpeedButton : public TControl {
    VCL_COMPONENT(TSpeedButton, TControl)
public:
    explicit TSpeedButton(TComponent* owner = nullptr);
    QToolButton* Button() const;
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    void SetNumGlyphs(int count);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);

protected:
    void ApplyCaption() override;
    bool ClicksOnMouseRelease() const override { return false; }

private:
    void ApplyGlyph();
    QPixmap m_glyph;
    int m_numGlyphs = 1;
    bool m_flat = false;
};

} // namespace vcl

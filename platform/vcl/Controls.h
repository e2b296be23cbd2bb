#pragma once
// Controls on Qt widgets.
//
// A TControl is a component that drives one QWidget (composition: the
// component is the QObject the definitions and handlers see, the widget is
// what Qt lays out and paints). Controls of other layers derive from
// TControl (drawn, never focused: labels, images, data-bound texts) or from
// TWinControl (focusable, may hold child controls) and pass their own widget
// to the constructor:
//
//     class TDBText : public vcl::TControl {
//         VCL_COMPONENT(TDBText, vcl::TControl)
//     public:
//         explicit TDBText(vcl::TComponent* owner = nullptr)
//             : TControl(owner, new QLabel) {}
//     };
//
// Positions are in pixels relative to the parent's client area. Align and
// Anchors are applied by the parent (Realign) when its client area changes
// size, and once after a definition has been loaded.

#include "vcl/Component.h"
#include "vcl/Events.h"
#include "vcl/Graphics.h"
#include "vcl/Menus.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vcl {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = int;
constexpr TAnchors kDefaultAnchors = akLeft | akTop;
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

struct TSizeConstraints {
    int MaxHeight = 0; // 0: no limit
    int MaxWidth = 0;
    int MinHeight = 0;
    int MinWidth = 0;
};

class TWinControl;

// The text after '|' of a hint, or the whole hint.
QString GetLongHint(const QString& hint);
// The text before '|' of a hint.
QString GetShortHint(const QString& hint);
// "&Texto" for a label: the accelerator mark dropped, "&&" kept as "&".
QString StripAccelerator(const QString& caption);

class TControl : public TComponent {
    VCL_COMPONENT(TControl, TComponent)
public:
    TControl(TComponent* owner, QWidget* widget);
    ~TControl() override;

    QWidget* Widget() const { return m_widget.data(); }
    // The control that drives `widget` or the nearest of its parents.
    static TControl* FromWidget(const QWidget* widget);

    TWinControl* Parent() const { return m_parent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return m_bounds.x(); }
    int Top() const { return m_bounds.y(); }
    int Width() const { return m_bounds.width(); }
    int Height() const { return m_bounds.height(); }
    QRect BoundsRect() const { return m_bounds; }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    virtual void SetClientWidth(int width) { SetWidth(width); }
    virtual void SetClientHeight(int height) { SetHeight(height); }

    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return m_anchors; }
    void SetAnchors(TAnchors anchors);
    const TSizeConstraints& Constraints() const { return m_constraints; }
    void SetConstraints(const TSizeConstraints& constraints);

    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);

    bool Enabled() const { return m_enabled; }
    virtual void SetEnabled(bool enabled);
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent.
    bool Showing() const;

    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parentColor);
    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool parentFont);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    TPopupMenu* PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(TPopupMenu* menu);

    // Fires OnClick (directly: a failure goes to the caller).
    virtual void Click();
    void Repaint();
    void Invalidate();
    void BringToFront();

    TNotifyEvent OnClick;
    TNotifyEvent OnChange;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    void SetParentComponent(TComponent* parent) override;
    void Loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void ApplyCaption() {}
    virtual void ApplyFont();
    virtual void ApplyColor();
    virtual void ApplyEnabled();
    // Drawn controls click on a mouse release; buttons have their own signal.
    virtual bool ClicksOnMouseRelease() const { return true; }
    void FireChange(); // OnChange through SafeCall, not while loading
    // The widget was moved or resized by someone else (the user, the host).
    void SyncBoundsFromWidget();
    void ParentFontChanged(const TFont& font);
    void ParentColorChanged();

private:
    friend class TWinControl;
    void ApplyGeometry();
    void ApplyVisible();
    void MeasureAnchors();
    void MouseEntered();
    void MouseLeft();
    // What a screen reader says: the caption without its accelerator mark,
    // else the short hint; the long hint describes the control.
    void ApplyAccessibleName();

    QPointer<QWidget> m_widget;
    TWinControl* m_parent = nullptr;
    QRect m_bounds;
    bool m_applyingGeometry = false;
    TAlign m_align = alNone;
    TAnchors m_anchors = kDefaultAnchors;
    TSizeConstraints m_constraints;
    QRect m_anchorBounds; // bounds and parent size when the anchors were measured
    QSize m_anchorParentSize;
    QString m_hint;
    bool m_showHint = false;
    bool m_enabled = true;
    bool m_visible = true;
    TColor m_color = rtl::clBtnFace;
    bool m_parentColor = true;
    TFont m_font;
    bool m_parentFont = true;
    bool m_applyingParentFont = false;
    QString m_caption;
    QPointer<TPopupMenu> m_popupMenu;
};

class TWinControl : public TControl {
    VCL_COMPONENT(TWinControl, TControl)
public:
    TWinControl(TComponent* owner, QWidget* widget);
    ~TWinControl() override;

    int ControlCount() const { return int(m_controls.size()); }
    TControl* Controls(int index) const { return m_controls.at(index); }
    // Where child widgets live (a scroll box's content, a form's client area).
    virtual QWidget* ClientWidget() const { return Widget(); }
    // The part of the client area that aligned children share.
    virtual QRect AlignRect() const;

    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop);
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();
    // Controls that use Tab themselves (grids) say so; the form then leaves Tab to them.
    virtual bool WantsTabs() const { return false; }

    // Every focusable control below this one, depth first in tab order.
    QList<TWinControl*> TabOrderList() const;
    // The next (or previous) control after `current` among this one's
    // descendants, wrapping around; nullptr when none can take the focus.
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
    // Moves the focus there.
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    // Places aligned and anchored children in the client area.
    void Realign();
    // Realign here and in every descendant, parents first.
    void RealignAll();

    void Loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The placing itself: Align, then Anchors. A container that places its
    // children otherwise (a grid panel) replaces it.
    virtual void AlignControls();
    // Gives a child its computed bounds without measuring its anchors again.
    static void PlaceChild(TControl* child, const QRect& bounds);

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void CollectTabOrder(QList<TWinControl*>& list) const;
    QList<TWinControl*> SortedTabChildren() const;

    QList<TControl*> m_controls;
    int m_tabOrder = -1;
    int m_insertion = 0;
    bool m_tabStop = false;
    bool m_aligning = false;
    QPointer<QWidget> m_watchedClient;
};

// The parent chain's top control (usually the form).
TWinControl* TopParent(TControl* control);

} // namespace vcl

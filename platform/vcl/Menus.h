#pragma once
// Main and pop-up menus and their items, on QAction and QMenu.

#include "vcl/Component.h"
#include "vcl/Events.h"

#include <QKeySequence>
#include <QList>
#include <QPixmap>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace vcl {

class TMenu;

// The platform's shortcut: a virtual key code plus scShift, scCtrl, scAlt.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
// Key codes of letters and digits are their upper-case characters.
TShortCut ShortCut(int key, TShortCut shift);
// "Ctrl+Q", "Alt+Q", "Shift+F5", "Ctrl+Alt+S"; 0 when the text is no shortcut.
TShortCut TextToShortCut(const QString& text);
// The shortcut a pressed Qt key makes; 0 for keys no shortcut uses.
TShortCut KeyToShortCut(int qtKey, Qt::KeyboardModifiers modifiers);
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

class TMenuItem : public TComponent {
    VCL_COMPONENT(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner = nullptr);
    ~TMenuItem() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption); // "-" is a separator
    TShortCut ShortCut() const { return m_shortCut; }
    void SetShortCut(TShortCut shortCut);
    QPixmap Bitmap() const { return m_bitmap; }
    void SetBitmap(const QPixmap& bitmap);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Checked() const;
    void SetChecked(bool checked);

    int Count() const { return int(m_items.size()); }
    TMenuItem* Items(int index) const { return m_items.at(index); }
    TMenuItem* Parent() const { return m_parent; }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Clear(); // frees the sub-items
    int IndexOf(const TMenuItem* item) const { return int(m_items.indexOf(item)); }
    TMenuItem* Find(const QString& caption) const; // caption without '&', any case

    // Fires OnClick (directly; the menu's own trigger goes through SafeCall).
    void Click();
    TNotifyEvent OnClick;

    QAction* Action() const { return m_action; }
    QMenu* SubMenu() const { return m_subMenu; }
    TMenu* Menu() const;

    void SetParentComponent(TComponent* parent) override;

private:
    friend class TMenu;
    void Attach(TMenuItem* item, int index);
    void EnsureSubMenu();

    QString m_caption;
    TShortCut m_shortCut = 0;
    QPixmap m_bitmap;
    QAction* m_action = nullptr;
    QMenu* m_subMenu = nullptr;
    TMenuItem* m_parent = nullptr;
    TMenu* m_menu = nullptr; // set on the root item of a menu
    QList<TMenuItem*> m_items;
};

class TMenu : public TComponent {
    VCL_COMPONENT(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner = nullptr);
    ~TMenu() override;
    // The invisible root item; the menu's entries are its sub-items.
    TMenuItem* Items() const { return m_items; }
    // The first entry with that shortcut, depth first in menu order.
    TMenuItem* FindShortCut(TShortCut shortCut) const;
    // Clicks that entry when it and the entries above it are enabled; true
    // when it was clicked. Items may share a shortcut: the first one wins.
    bool IsShortCut(TShortCut shortCut);

protected:
    friend class TMenuItem;
    virtual void TopLevelChanged() {}
    TMenuItem* m_items;
};

class TMainMenu : public TMenu {
    VCL_COMPONENT(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* owner = nullptr) : TMenu(owner) {}
    // Shows the entries on `bar` (the form's); later changes follow.
    void AttachTo(QMenuBar* bar);

protected:
    void TopLevelChanged() override;

private:
    QPointer<QMenuBar> m_bar;
};

class TPopupMenu : public TMenu {
    VCL_COMPONENT(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* owner = nullptr);
    ~TPopupMenu() override;
    void Popup(const QPoint& globalPosition);
    QMenu* Widget() const { return m_menu; }

protected:
    void TopLevelChanged() override;

private:
    QMenu* m_menu;
};

} // namespace vcl

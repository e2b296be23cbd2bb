/*
 * Menu items wrap a QAction each, and the menus arrange those actions on a QMenuBar or a QMenu.
 * Every menu hangs its entries below a hidden root item, and a change to the root's list goes to
 * the menu's TopLevelChanged, which rebuilds what is shown; deeper items are put straight into
 * their parent's own QMenu. A click reaches OnClick either from the action's signal or from
 * IsShortCut. Shortcuts are kept as integers and translated to and from Qt's key types here.
 */
#include "vcl/Menus.h"

#include "vcl/Controls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vcl {

TShortCut ShortCut(int key, TShortCut shift) {
    // Only the low byte of the key is kept, so it cannot spill into the shift bits: 'Q' (0x51)
    // with scCtrl gives 0x4051.
    return (key & 0xFF) | shift;
}

TShortCut TextToShortCut(const QString& text) {
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A text with several chords, such as "Ctrl+K, Ctrl+C", parses in Qt but has no single code,
    // so it gives 0 too.
    if (sequence.isEmpty() || sequence.count() != 1)
        return 0;
    const QKeyCombination combination = sequence[0];
    return KeyToShortCut(combination.key(), combination.keyboardModifiers());
}

TShortCut KeyToShortCut(int key, Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        code = key; // same codes as the platform's virtual keys
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        code = 0x70 + (key - Qt::Key_F1);
    else
        return 0;
    TShortCut shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= scShift;
    if (modifiers & Qt::ControlModifier)
        shift |= scCtrl;
    if (modifiers & Qt::AltModifier)
        shift |= scAlt;
    return code | shift;
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut) {
    const int code = shortCut & 0xFF;
    int key = 0;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        key = code;
    else if (code >= 0x70 && code <= 0x87)
        key = Qt::Key_F1 + (code - 0x70);
    else
        return {};
    int modifiers = 0;
    if (shortCut & scShift)
        modifiers |= Qt::SHIFT;
    if (shortCut & scCtrl)
        modifiers |= Qt::CTRL;
    if (shortCut & scAlt)
        modifiers |= Qt::ALT;
    return QKeySequence(key | modifiers);
}

// ---- TMenuItem ----------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), m_action(new QAction) {
    // The action is the context object of both connections, so they end when it is deleted.
    QObject::connect(m_action, &QAction::triggered, m_action,
                     [this] { SafeCall(this, [this] { Click(); }); });
    QObject::connect(this, &QObject::objectNameChanged, m_action,
                     [action = m_action](const QString& name) { action->setObjectName(name); });
}

TMenuItem::~TMenuItem() {
    // Each sub-item's destructor calls Remove on this item, which still uses m_subMenu; the
    // sub-items must therefore go before the QMenu is deleted.
    Clear();
    if (m_parent)
        m_parent->Remove(this);
    delete m_subMenu;
    delete m_action;
}

void TMenuItem::SetCaption(const QString& caption) {
    m_caption = caption;
    m_action->setSeparator(caption == QLatin1String("-"));
    m_action->setText(caption);
}

// Qt shows the shortcut beside the caption but never fires it: two items
// with one shortcut would be ambiguous to Qt, where the form runs the first
// of them (TMenu::IsShortCut, from the form's key handling).
void TMenuItem::SetShortCut(TShortCut shortCut) {
    m_shortCut = shortCut;
    m_action->setShortcutContext(Qt::WidgetShortcut);
    m_action->setShortcut(ShortCutToKeySequence(shortCut));
}

void TMenuItem::SetBitmap(const QPixmap& bitmap) {
    m_bitmap = bitmap;
    m_action->setIcon(bitmap.isNull() ? QIcon() : QIcon(bitmap));
}

bool TMenuItem::Enabled() const {
    return m_action->isEnabled();
}
void TMenuItem::SetEnabled(bool enabled) {
    m_action->setEnabled(enabled);
}
bool TMenuItem::Visible() const {
    return m_action->isVisible();
}
void TMenuItem::SetVisible(bool visible) {
    m_action->setVisible(visible);
}
bool TMenuItem::Checked() const {
    return m_action->isChecked();
}
void TMenuItem::SetChecked(bool checked) {
    // Qt ignores setChecked(true) on an action that is not checkable. Once turned on, checkable
    // stays on, while unchecking an item that was never checked leaves it plain.
    m_action->setCheckable(checked || m_action->isCheckable());
    m_action->setChecked(checked);
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item || item == this)
        return;
    // Detaching comes before the index is clamped, because a move within one parent shortens the
    // list: with three items, Add on the first asks for index 3 and gets 2, the new end.
    if (item->m_parent)
        item->m_parent->Remove(item);
    Attach(item, qBound(0, index, Count()));
}

void TMenuItem::Attach(TMenuItem* item, int index) {
    item->m_parent = this;
    m_items.insert(index, item);
    if (m_menu) { // the root of a menu: the menu shows its entries itself
        m_menu->TopLevelChanged();
        return;
    }
    EnsureSubMenu();
    // The item is already in m_items, so its successor is at index + 1; a null successor makes
    // insertAction append.
    QAction* before = index + 1 < m_items.size() ? m_items.at(index + 1)->m_action : nullptr;
    m_subMenu->insertAction(before, item->m_action);
}

void TMenuItem::EnsureSubMenu() {
    if (m_subMenu)
        return;
    m_subMenu = new QMenu;
    m_action->setMenu(m_subMenu);
}

void TMenuItem::Remove(TMenuItem* item) {
    // Removing only detaches: the item is not freed, and one that is not a direct sub-item is left
    // alone.
    if (!m_items.removeOne(item))
        return;
    item->m_parent = nullptr;
    if (m_subMenu)
        m_subMenu->removeAction(item->m_action);
    if (m_menu && !m_menu->IsDestroying())
        m_menu->TopLevelChanged();
}

void TMenuItem::Clear() {
    // The loop ends because each deleted item removes itself from m_items in its destructor.
    while (!m_items.isEmpty())
        delete m_items.last();
}

TMenuItem* TMenuItem::Find(const QString& caption) const {
    // Only direct sub-items are compared, not those further down.
    for (TMenuItem* item : m_items)
        if (StripAccelerator(item->m_caption)
                .compare(StripAccelerator(caption), Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

TMenu* TMenuItem::Menu() const {
    const TMenuItem* item = this;
    while (item->m_parent)
        item = item->m_parent;
    // Null when the topmost item is not the root of a menu.
    return item->m_menu;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    if (auto* menu = dynamic_cast<TMenu*>(parent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
}

// ---- menus --------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), m_items(new TMenuItem(nullptr)) {
    m_items->m_menu = this;
}

namespace {

TMenuItem* FindShortCutBelow(const TMenuItem* item, TShortCut shortCut) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* entry = item->Items(i);
        if (entry->ShortCut() == shortCut)
            return entry;
        if (TMenuItem* below = FindShortCutBelow(entry, shortCut))
            return below;
    }
    return nullptr;
}

} // namespace

TMenuItem* TMenu::FindShortCut(TShortCut shortCut) const {
    // Items without a shortcut hold 0, so searching for 0 would match the first of them.
    return shortCut == 0 ? nullptr : FindShortCutBelow(m_items, shortCut);
}

bool TMenu::IsShortCut(TShortCut shortCut) {
    TMenuItem* item = FindShortCut(shortCut);
    if (!item)
        return false;
    // One disabled item on the way up is enough to refuse, and no later item with the same
    // shortcut is tried. The hidden root's own state does not count.
    for (const TMenuItem* up = item; up && up != m_items; up = up->Parent())
        if (!up->Enabled())
            return false;
    item->Click();
    return true;
}

// The entries are usually owned by the form, not by the menu: detach them
// so that they do not point at a menu that is gone.
TMenu::~TMenu() {
    while (m_items->Count() > 0)
        m_items->Remove(m_items->Items(m_items->Count() - 1));
    m_items->m_menu = nullptr;
    delete m_items;
}

void TMainMenu::AttachTo(QMenuBar* bar) {
    m_bar = bar;
    TopLevelChanged();
}

void TMainMenu::TopLevelChanged() {
    if (!m_bar)
        return;
    // actions() returns a copy of the list, so removing while looping is fine; removeAction does
    // not delete the actions, which belong to their items.
    for (QAction* action : m_bar->actions())
        m_bar->removeAction(action);
    for (int i = 0; i < m_items->Count(); ++i)
        m_bar->addAction(m_items->Items(i)->Action());
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner), m_menu(new QMenu) {}

TPopupMenu::~TPopupMenu() {
    // Detach while m_menu still exists, since Remove can call TopLevelChanged, which uses it. The
    // base destructor then finds no entries left.
    while (m_items->Count() > 0)
        m_items->Remove(m_items->Items(m_items->Count() - 1));
    delete m_menu;
}

void TPopupMenu::TopLevelChanged() {
    // clear() deletes only actions the QMenu owns; the items create theirs without a parent, so
    // they survive to be added again.
    m_menu->clear();
    for (int i = 0; i < m_items->Count(); ++i)
        m_menu->addAction(m_items->Items(i)->Action());
}

void TPopupMenu::Popup(const QPoint& globalPosition) {
    // popup() returns at once, without waiting for a choice; clicks arrive later through the
    // actions.
    m_menu->popup(globalPosition);
}

} // namespace vcl

/*
 * Keeps a component's own copy of bounds, fonts, colours, hints and visibility, and pushes it to
 * the QWidget the component drives; an event filter carries moves, resizes and mouse events back.
 * Layout runs from parent to child: Realign computes the children's bounds, ApplyGeometry hands
 * them to the widgets, and a container whose widget changed size realigns its own children. Flags
 * for geometry, alignment and inherited fonts keep these round trips from feeding on themselves.
 * While a definition is loading nothing is aligned, so anchors are measured again once it is
 * loaded. A registry from widget to control, filled and emptied by the constructor and destructor,
 * leads from Qt objects back to components.
 */
#include "vcl/Controls.h"

#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>

#include <algorithm>

namespace vcl {

namespace {

// The map owns neither side. Being a local static, it is built on first use, so controls created
// during static initialisation can register too.
QHash<const QWidget*, TControl*>& WidgetControls() {
    static QHash<const QWidget*, TControl*> map;
    return map;
}

} // namespace

// "Save|Saves the file" gives "Saves the file"; "Save|" gives an empty text, not the short part.
QString GetLongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString GetShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString StripAccelerator(const QString& caption) {
    QString result;
    result.reserve(caption.size());
    // "&File" becomes "File" and "A && B" becomes "A & B". A single '&' at the very end stays, as
    // no character follows it.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size()) {
            ++i; // "&&" keeps one '&', "&x" keeps the x
        }
        result += caption.at(i);
    }
    return result;
}

// ---- TControl -----------------------------------------------------------------

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), m_widget(widget) {
    WidgetControls().insert(widget, this);
    widget->installEventFilter(this);
    widget->setAttribute(Qt::WA_Hover, false);
    m_bounds = QRect(0, 0, widget->width(), widget->height());
    // Tools and tests find the widget under the component's name.
    QObject::connect(this, &QObject::objectNameChanged, widget,
                     [widget](const QString& name) { widget->setObjectName(name); });
    // A change made directly to the font ends the inheritance from the parent. ParentFontChanged
    // raises m_applyingParentFont around its own assignment, so an inherited font does not count
    // as such a change.
    m_font.OnChange = [this] {
        if (!m_applyingParentFont)
            m_parentFont = false;
        ApplyFont();
    };
}

TControl::~TControl() {
    // Leaves the parent's list first, so that the parent never holds a pointer to a half-destroyed
    // child. If ~TWinControl of the parent is what deletes this control, m_parent is already null
    // and this does nothing.
    SetParent(nullptr);
    // The QPointer is null when Qt has destroyed the widget already, for instance along with its
    // parent widget; deleting it here again would be a double delete.
    if (m_widget) {
        WidgetControls().remove(m_widget.data());
        m_widget->removeEventFilter(this);
        delete m_widget.data();
    }
}

TControl* TControl::FromWidget(const QWidget* widget) {
    // Climbing the parents lets an inner widget, such as the viewport of a scroll area, resolve to
    // the control around it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = WidgetControls().constFind(w);
        if (it != WidgetControls().constEnd())
            return *it;
    }
    return nullptr;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->RemoveControl(this);
    m_parent = parent;
    if (!m_widget)
        return;
    if (parent) {
        // The order matters from here on: Qt hides a widget when its parent changes, so
        // ApplyVisible has to come after setParent. ApplyGeometry also needs the new parent, since
        // it treats windows and child widgets differently, and the anchors are measured before
        // Realign uses them.
        parent->InsertControl(this);
        m_widget->setParent(parent->ClientWidget());
        if (m_parentFont)
            ParentFontChanged(parent->Font());
        if (m_parentColor)
            ParentColorChanged();
        ApplyGeometry();
        MeasureAnchors();
        ApplyVisible();
        parent->Realign();
    } else {
        m_widget->setParent(nullptr);
    }
}

// Bounds set here become the new reference for the anchors. Negative sizes are stored as 0. An
// aligned control may be moved straight back by the parent's Realign, which keeps just the size
// across its alignment edge.
void TControl::SetBounds(int left, int top, int width, int height) {
    m_bounds = QRect(left, top, qMax(0, width), qMax(0, height));
    ApplyGeometry();
    MeasureAnchors();
    if (m_parent && m_align != alNone)
        m_parent->Realign();
}

void TControl::ApplyGeometry() {
    if (!m_widget)
        return;
    const int maxW = m_constraints.MaxWidth > 0 ? m_constraints.MaxWidth : QWIDGETSIZE_MAX;
    const int maxH = m_constraints.MaxHeight > 0 ? m_constraints.MaxHeight : QWIDGETSIZE_MAX;
    const QSize before = m_widget->size();
    // Qt can deliver move and resize events during these calls. With the flag up,
    // SyncBoundsFromWidget ignores them, so m_bounds keeps the requested size even where the
    // constraints make the widget larger or smaller.
    m_applyingGeometry = true;
    m_widget->setMinimumSize(m_constraints.MinWidth, m_constraints.MinHeight);
    m_widget->setMaximumSize(maxW, maxH);
    // A window's position is left alone; only its size comes from m_bounds.
    if (m_widget->isWindow())
        m_widget->resize(m_bounds.size());
    else
        m_widget->setGeometry(m_bounds);
    m_applyingGeometry = false;
    // Hidden widgets get no resize events: children follow from here too.
    if (before != m_widget->size())
        if (auto* container = dynamic_cast<TWinControl*>(this))
            container->Realign();
}

void TControl::SyncBoundsFromWidget() {
    if (m_applyingGeometry || !m_widget)
        return;
    // The geometry of a window is in screen coordinates, so only its size is taken over. The
    // anchor reference is not measured again here.
    if (m_widget->isWindow())
        m_bounds.setSize(m_widget->size());
    else
        m_bounds = m_widget->geometry();
}

// Stores the pair that AlignControls starts from: these bounds at this parent size. Offsets are
// computed from it afresh each time and never added up, so a control squeezed to width 0 regains
// its width when the parent grows.
void TControl::MeasureAnchors() {
    m_anchorBounds = m_bounds;
    if (m_parent)
        m_anchorParentSize = m_parent->AlignRect().size();
}

// Aligning does not touch the anchor reference, so a return to alNone puts the control back at its
// last measured bounds, adjusted for the parent's present size.
void TControl::SetAlign(TAlign align) {
    m_align = align;
    if (m_parent)
        m_parent->Realign();
}

void TControl::SetAnchors(TAnchors anchors) {
    m_anchors = anchors;
    MeasureAnchors();
}

void TControl::SetConstraints(const TSizeConstraints& constraints) {
    m_constraints = constraints;
    ApplyGeometry();
}

void TControl::SetHint(const QString& hint) {
    m_hint = hint;
    // Called with the unchanged flag to refresh the tool tip, which holds a copy of the short
    // hint.
    SetShowHint(m_showHint);
    ApplyAccessibleName();
}

void TControl::ApplyAccessibleName() {
    if (!m_widget)
        return;
    const QString caption = StripAccelerator(m_caption);
    m_widget->setAccessibleName(caption.isEmpty() ? GetShortHint(m_hint) : caption);
    m_widget->setAccessibleDescription(GetLongHint(m_hint));
}

void TControl::SetShowHint(bool show) {
    m_showHint = show;
    if (m_widget)
        m_widget->setToolTip(show ? GetShortHint(m_hint) : QString());
}

void TControl::SetEnabled(bool enabled) {
    m_enabled = enabled;
    ApplyEnabled();
}

void TControl::ApplyEnabled() {
    if (m_widget)
        m_widget->setEnabled(m_enabled);
}

void TControl::SetVisible(bool visible) {
    m_visible = visible;
    ApplyVisible();
}

// A widget without a parent would become a window of its own: only placed
// widgets follow Visible; forms decide for themselves.
void TControl::ApplyVisible() {
    if (m_widget && m_widget->parentWidget())
        m_widget->setVisible(m_visible);
}

// The flags alone are not enough: with all of them set, a control on a form that is not shown
// still yields false, because its widget is not visible.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->m_parent)
        if (!c->m_visible)
            return false;
    return m_widget && m_widget->isVisible();
}

// Asks up the chain until a control has its own colour or no parent. m_color survives meanwhile
// and applies again after SetParentColor(false).
TColor TControl::Color() const {
    if (m_parentColor && m_parent)
        return m_parent->Color();
    return m_color;
}

void TControl::SetColor(TColor color) {
    m_color = color;
    m_parentColor = false;
    ApplyColor();
}

void TControl::SetParentColor(bool parentColor) {
    m_parentColor = parentColor;
    ApplyColor();
}

void TControl::ApplyColor() {
    if (!m_widget)
        return;
    if (m_parentColor) {
        // Without a fill of its own the widget lets the parent's background through. Resetting the
        // palette also drops the text colour, hence the ApplyFont that follows.
        m_widget->setAutoFillBackground(false);
        m_widget->setPalette(QPalette());
        ApplyFont();
        return;
    }
    const QColor color = ToQColor(m_color);
    QPalette palette = m_widget->palette();
    if (color.isValid()) {
        palette.setColor(QPalette::Window, color);
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::Button, color);
    }
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(color.isValid());
    ApplyFont();
}

void TControl::ParentColorChanged() {
    if (m_parentColor)
        ApplyColor();
}

// Turning this off leaves the font as it was last inherited; turning it on without a parent takes
// effect in SetParent.
void TControl::SetParentFont(bool parentFont) {
    m_parentFont = parentFont;
    if (parentFont && m_parent)
        ParentFontChanged(m_parent->Font());
}

void TControl::ParentFontChanged(const TFont& font) {
    if (!m_parentFont)
        return;
    m_applyingParentFont = true;
    m_font.Assign(font);
    m_applyingParentFont = false;
}

// Also passes the font down: children that still follow their parent's font assign it, and their
// OnChange brings them here in turn. A child with its own font ends the descent on its branch.
void TControl::ApplyFont() {
    if (!m_widget)
        return;
    m_widget->setFont(m_font.ToQFont());
    const QColor text = ToQColor(m_font.Color());
    if (text.isValid()) {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
        m_widget->setPalette(palette);
    }
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* child : self->m_controls)
            child->ParentFontChanged(m_font);
}

void TControl::SetCaption(const QString& caption) {
    m_caption = caption;
    ApplyCaption();
    ApplyAccessibleName();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (m_popupMenu)
        m_popupMenu->RemoveFreeNotification(this);
    m_popupMenu = menu;
    if (!m_widget)
        return;
    m_widget->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::Repaint() {
    if (m_widget)
        m_widget->repaint();
}

void TControl::Invalidate() {
    if (m_widget)
        m_widget->update();
}

void TControl::BringToFront() {
    if (m_widget)
        m_widget->raise();
}

// A parent that is not a TWinControl, or null, is ignored and the control stays where it is.
void TControl::SetParentComponent(TComponent* parent) {
    if (auto* winControl = dynamic_cast<TWinControl*>(parent))
        SetParent(winControl);
}

// While loading, the bounds and the parent's size may still change after the anchors were
// measured, so the reference is taken again from the final values.
void TControl::Loaded() {
    TComponent::Loaded();
    MeasureAnchors();
}

void TControl::FireChange() {
    if (!IsLoading())
        FireSafely(OnChange, this);
}

void TControl::MouseEntered() {
    Application().SetHint(GetLongHint(m_hint));
    FireSafely(OnMouseEnter, this);
}

void TControl::MouseLeft() {
    Application().SetHint(QString());
    FireSafely(OnMouseLeave, this);
}

// Returns false in nearly all cases so that the widget still handles the event itself. Qt has
// already updated the geometry when a Resize or Move arrives, so reading it back here gives the
// new values.
bool TControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget.data())
        return false;
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
        SyncBoundsFromWidget();
        break;
    case QEvent::Enter:
        MouseEntered();
        break;
    case QEvent::Leave:
        MouseLeft();
        break;
    // A release outside the widget is no click, so dragging off it cancels. Click lets exceptions
    // through to its caller, which here would be Qt's event loop; SafeCall stands in between.
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (ClicksOnMouseRelease() && mouse->button() == Qt::LeftButton && m_enabled &&
            m_widget->rect().contains(mouse->position().toPoint()))
            SafeCall(this, [this] { Click(); });
        break;
    }
    // Returning true keeps the event from the widget's own context menu. A destroyed menu reads as
    // null through the QPointer, and the widget then gets the event as usual.
    case QEvent::ContextMenu:
        if (m_popupMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            SafeCall(this, [&] { m_popupMenu->Popup(menuEvent->globalPos()); });
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// ---- TWinControl -----------------------------------------------------------

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {
    m_tabStop = false;
    widget->setFocusPolicy(Qt::NoFocus);
    // The override of ClientWidget in a derived class cannot be reached from this constructor, so
    // the own widget is watched until InsertControl finds another client.
    m_watchedClient = widget;
}

// Child controls go with their parent, whoever owns them.
TWinControl::~TWinControl() {
    // Runs before ~TControl deletes the widget, which would take the child widgets with it.
    // Clearing m_parent makes the child's own SetParent(nullptr) return at once instead of calling
    // back into this list.
    while (!m_controls.isEmpty()) {
        TControl* child = m_controls.last();
        RemoveControl(child);
        child->m_parent = nullptr;
        delete child;
    }
}

QRect TWinControl::AlignRect() const {
    const QWidget* client = ClientWidget();
    return client ? client->contentsRect() : QRect();
}

// A control without a tab order gets the running insertion number, which counts drawn controls
// too: a label followed by two edits gives the edits 1 and 2. An order already set is kept, also
// on a move to another parent.
void TWinControl::InsertControl(TControl* control) {
    m_controls.append(control);
    if (auto* win = dynamic_cast<TWinControl*>(control))
        if (win->m_tabOrder < 0)
            win->m_tabOrder = m_insertion;
    ++m_insertion;
    QWidget* client = ClientWidget();
    if (client && client != m_watchedClient.data()) {
        // The filter on the own widget must stay, because TControl::eventFilter depends on it.
        // Installing the same filter repeatedly does not double it in Qt.
        if (m_watchedClient && m_watchedClient.data() != Widget())
            m_watchedClient->removeEventFilter(this);
        m_watchedClient = client;
    }
    if (client)
        client->installEventFilter(this);
}

void TWinControl::RemoveControl(TControl* control) {
    m_controls.removeAll(control);
}

// Negative values become 0, since -1 means "not set yet". Siblings are not renumbered; equal
// orders fall back to insertion order through the stable sort.
void TWinControl::SetTabOrder(int order) {
    m_tabOrder = qMax(0, order);
}

// Without a tab stop the control still takes the focus on a click.
void TWinControl::SetTabStop(bool tabStop) {
    m_tabStop = tabStop;
    if (Widget())
        Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// The top of the chain (the form) also counts as visible when its window is
// shown by whoever holds it: the host shows the embedded form's widget itself.
bool TWinControl::CanFocus() const {
    if (!Widget())
        return false;
    for (const TControl* c = this; c; c = c->Parent()) {
        const bool shown =
            c->Visible() || (!c->Parent() && c->Widget() && c->Widget()->isVisible());
        if (!shown || !c->Enabled())
            return false;
    }
    return true;
}

bool TWinControl::Focused() const {
    const QWidget* widget = Widget();
    return widget && widget->hasFocus();
}

void TWinControl::SetFocus() {
    if (Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

QList<TWinControl*> TWinControl::SortedTabChildren() const {
    QList<TWinControl*> children;
    for (TControl* control : m_controls)
        if (auto* win = dynamic_cast<TWinControl*>(control))
            children.append(win);
    std::stable_sort(children.begin(), children.end(),
                     [](TWinControl* a, TWinControl* b) { return a->m_tabOrder < b->m_tabOrder; });
    return children;
}

// A container precedes its own children: a panel holding A and B, followed by an edit, gives
// panel, A, B, edit.
void TWinControl::CollectTabOrder(QList<TWinControl*>& list) const {
    for (TWinControl* child : SortedTabChildren()) {
        list.append(child);
        child->CollectTabOrder(list);
    }
}

QList<TWinControl*> TWinControl::TabOrderList() const {
    QList<TWinControl*> list;
    CollectTabOrder(list);
    return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward,
                                          bool checkTabStop) const {
    const QList<TWinControl*> list = TabOrderList();
    if (list.isEmpty())
        return nullptr;
    const qsizetype count = list.size();
    qsizetype start = list.indexOf(current);
    // For a control outside the list, the start is chosen so that the first step lands on the
    // first entry going forward or the last going back. With 5 entries: (4 + 1) % 5 = 0, and (0 -
    // 1 + 5) % 5 = 4.
    if (start < 0)
        start = forward ? count - 1 : 0;
    // Running up to count includes the start index itself, which still has to be tried when
    // `current` is not in the list.
    for (qsizetype step = 1; step <= count; ++step) {
        const qsizetype index = forward ? (start + step) % count : (start - step + count) % count;
        TWinControl* candidate = list.at(index);
        // Containers only pass the focus on; what takes it is a tab stop.
        if (candidate != current && candidate->CanFocus() &&
            (!checkTabStop || candidate->TabStop()))
            return candidate;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, forward, checkTabStop))
        if (next->Widget())
            next->Widget()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TWinControl::Realign() {
    // Placing children can resize the client and call this again; the flag stops that recursion.
    if (m_aligning || IsLoading())
        return;
    m_aligning = true;
    AlignControls();
    m_aligning = false;
}

void TWinControl::PlaceChild(TControl* child, const QRect& bounds) {
    child->m_bounds = bounds;
    child->ApplyGeometry();
}

// Each aligned child cuts a strip off the remaining area, top and bottom first, so those span the
// full width. In a 400x300 client with a top of 30, a bottom of 20 and a left of 100, the left
// child gets 100x250 at (0,30) and alClient gets 300x250 at (100,30). Hidden children take no
// room.
void TWinControl::AlignControls() {
    QRect area = AlignRect();
    const QSize full = area.size();
    auto placed = [this](TAlign align) {
        QList<TControl*> list;
        for (TControl* c : m_controls)
            if (c->m_align == align && c->m_visible)
                list.append(c);
        // Children on the same side keep the order of their present positions, the one nearest the
        // edge first; for alBottom and alRight that means the far edge in descending order. Equal
        // positions keep insertion order.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                return false;
            }
        });
        return list;
    };
    for (TControl* c : placed(alTop)) {
        c->m_bounds = QRect(area.left(), area.top(), area.width(), c->Height());
        area.setTop(area.top() + c->Height());
    }
    for (TControl* c : placed(alBottom)) {
        // QRect::bottom() is top + height - 1, so the edge just past the area is bottom() + 1;
        // right() works likewise below.
        c->m_bounds =
            QRect(area.left(), area.bottom() + 1 - c->Height(), area.width(), c->Height());
        area.setBottom(area.bottom() - c->Height());
    }
    for (TControl* c : placed(alLeft)) {
        c->m_bounds = QRect(area.left(), area.top(), c->Width(), area.height());
        area.setLeft(area.left() + c->Width());
    }
    for (TControl* c : placed(alRight)) {
        c->m_bounds = QRect(area.right() + 1 - c->Width(), area.top(), c->Width(), area.height());
        area.setRight(area.right() - c->Width());
    }
    // Several alClient children all get the same remaining rectangle, which is clamped to 0 when
    // the strips have used up more than the area.
    for (TControl* c : placed(alClient))
        c->m_bounds = QRect(area.left(), area.top(), qMax(0, area.width()), qMax(0, area.height()));
    for (TControl* c : m_controls) {
        // If the parent was 400 wide when measured and is 500 now, dw is 100: a child with akRight
        // alone moves right by 100, one with akLeft too grows by 100, and one without akRight
        // stays. An empty measured size means there is no reference yet, so the bounds are left
        // alone.
        if (c->m_align == alNone && !c->m_anchorParentSize.isEmpty()) {
            const int dw = full.width() - c->m_anchorParentSize.width();
            const int dh = full.height() - c->m_anchorParentSize.height();
            QRect b = c->m_anchorBounds;
            if (c->m_anchors & akRight) {
                if (c->m_anchors & akLeft)
                    b.setWidth(qMax(0, b.width() + dw));
                else
                    b.moveLeft(b.left() + dw);
            }
            if (c->m_anchors & akBottom) {
                if (c->m_anchors & akTop)
                    b.setHeight(qMax(0, b.height() + dh));
                else
                    b.moveTop(b.top() + dh);
            }
            c->m_bounds = b;
        }
        // Applied after all bounds are computed, to hidden and alCustom children as well. A
        // container among them that changes size realigns its own children from here.
        c->ApplyGeometry();
    }
}

// Parents go first because they decide the size their children share. It also reaches containers
// whose size did not change, which ApplyGeometry would pass over.
void TWinControl::RealignAll() {
    Realign();
    for (TControl* c : m_controls)
        if (auto* win = dynamic_cast<TWinControl*>(c))
            win->RealignAll();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // The children's references depend on this control's client size, which may have changed since
    // they were measured.
    for (TControl* c : m_controls)
        c->MeasureAnchors();
}

bool TWinControl::eventFilter(QObject* watched, QEvent* event) {
    // When the client is the own widget, this runs before the base class updates m_bounds;
    // AlignRect reads the widget itself, so it already sees the new size.
    if (watched == m_watchedClient.data() && event->type() == QEvent::Resize)
        Realign();
    return TControl::eventFilter(watched, event);
}

TWinControl* TopParent(TControl* control) {
    if (!control)
        return nullptr;
    TControl* top = control;
    while (top->Parent())
        top = top->Parent();
    // Null as well when the topmost control is a drawn one without a parent.
    return dynamic_cast<TWinControl*>(top);
}

} // namespace vcl

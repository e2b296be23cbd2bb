/*
 * Runs the life of forms, data modules, the screen cursor and the application object on top of Qt.
 * A form wraps a top-level widget with an optional menu bar above a client area; AfterLoad
 * completes it, and closing goes through PerformClose or, while modal, through SetModalResult,
 * which ends the loop in ShowModal. Key presses reach HandleKey through a filter on the whole
 * application before the focused control sees them. Exceptions caught at the edges are turned into
 * rtl::Exception objects where possible and end in TApplication::HandleException. Application-wide
 * events are passed on to the registered TApplicationEvents objects.
 */
#include "vcl/Forms.h"

#include "vcl/Dialogs.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>

#include <new>

namespace vcl {

namespace {

// Holds the modifiers of the key press being handled. HandleKey writes it, and KeyboardShift
// trusts it only while InKeyEvent is true.
Qt::KeyboardModifiers& CurrentModifiers() {
    static Qt::KeyboardModifiers modifiers;
    return modifiers;
}
bool& InKeyEvent() {
    static bool inKey = false;
    return inKey;
}

// Sees every key press first and gives it to the form that holds the
// receiver: the form's preview, Tab, Enter and Esc come before the control.
class FormKeyFilter : public QObject {
public:
    // Each form constructor calls this, but one filter serves the whole application. Without an
    // application object nothing is installed and a later call tries again. Qt owns the filter
    // through its parent.
    static void Install() {
        static FormKeyFilter* filter = nullptr;
        if (!filter && qApp) {
            filter = new FormKeyFilter;
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    // Returning true stops the key here, so the control never receives it; false lets Qt deliver
    // it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* receiver = static_cast<QWidget*>(watched);
        // Qt offers an unhandled key to each parent in turn: take it once.
        QWidget* focus = QApplication::focusWidget();
        // With a focus widget, only the delivery to that widget counts. Without one, the delivery
        // to a window does, so a form with nothing focused still gets its shortcuts and its Enter
        // and Esc buttons.
        if (focus ? receiver != focus : !receiver->isWindow())
            return false;
        TCustomForm* form = GetParentForm(TControl::FromWidget(receiver));
        if (!form)
            return false;
        return form->HandleKey(receiver, static_cast<QKeyEvent*>(event));
    }
};

// The platform's menu bar wraps entries that do not fit onto another row;
// Qt's hides them behind an extension button. Programs push an entry to the
// right with an entry of blanks: such a spacer gives up as many blanks as the
// entries after it need to stay on the bar (its item keeps its caption).
class SpacerMenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    // The base class must process the event first so that Fit measures the current entries. Fit
    // changes texts itself, which raises ActionChanged again; m_fitting breaks that circle.
    void actionEvent(QActionEvent* event) override {
        QMenuBar::actionEvent(event);
        if (m_fitting)
            return;
        QAction* action = event->action();
        // A caption set by the item itself is the spacer's new full text.
        if (event->type() == QEvent::ActionChanged &&
            action->text() != action->property(kShown).toString())
            action->setProperty(kFull, QVariant());
        Fit();
    }
    void resizeEvent(QResizeEvent* event) override {
        QMenuBar::resizeEvent(event);
        Fit();
    }
    void changeEvent(QEvent* event) override {
        QMenuBar::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            Fit();
    }

private:
    // kFull keeps the spacer's unshortened caption and kShown the text last set by Fit. A text
    // that differs from kShown therefore came from outside.
    static constexpr const char* kFull = "vclSpacerCaption";
    static constexpr const char* kShown = "vclSpacerShown";

    // Only a visible entry with at least one character, all of them white space, counts; an empty
    // caption does not.
    static bool IsSpacer(const QAction* action) {
        const QString text = action->text();
        return action->isVisible() && !text.isEmpty() && text.trimmed().isEmpty();
    }
    // How far the entries reach past the bar; 0 or less when all fit.
    int Overflow() const {
        const int room =
            width() - 2 * style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
        int right = 0;
        // QRect::right() is the last pixel inside the rectangle, hence the + 1: an entry 100
        // pixels wide starting at 0 has right() 99 and reaches to 100.
        for (QAction* action : actions())
            if (action->isVisible())
                right = qMax(right, actionGeometry(action).right() + 1);
        return right - room;
    }
    void Show(QAction* action, const QString& text) {
        action->setProperty(kShown, text);
        action->setText(text);
    }
    // Restores the full captions first and then shortens from there, so a bar that has become
    // wider gets its blanks back. Spacers give way from left to right, and a later one is touched
    // only if the earlier ones did not free enough room.
    void Fit() {
        m_fitting = true;
        const auto done = qScopeGuard([this] { m_fitting = false; });
        QList<QAction*> spacers;
        for (QAction* action : actions()) {
            const QVariant full = action->property(kFull);
            if (full.isValid())
                Show(action, full.toString());
            if (IsSpacer(action)) {
                action->setProperty(kFull, action->text());
                spacers.append(action);
            }
        }
        if (width() <= 0)
            return;
        // At least 1, because the width is used as a divisor below.
        const int blank = qMax(1, fontMetrics().horizontalAdvance(u' '));
        for (QAction* spacer : spacers) {
            for (int over = Overflow(); over > 0 && spacer->text().size() > 1; over = Overflow()) {
                // Example: 40 blanks of 4 pixels with 30 pixels too many give 40 - 30 / 4 - 1 =
                // 32, which frees 32 pixels. The extra 1 makes up for the rounded division and
                // makes each round shorten the text, so the loop ends; one blank always stays.
                const qsizetype keep = qMax<qsizetype>(1, spacer->text().size() - over / blank - 1);
                Show(spacer, QString(keep, u' '));
            }
        }
    }

    bool m_fitting = false;
};

// Filled by the TApplicationEvents constructor and emptied by its destructor. Being a local
// static, it exists from its first use on.
QList<QPointer<TApplicationEvents>>& ApplicationEventsList() {
    static QList<QPointer<TApplicationEvents>> list;
    return list;
}

// Gives the control keys fixed codes whatever text Qt reports, so both Enter keys yield 13 and Tab
// and Backtab yield 9. A key without text yields a null character, on which HandleKey gives up.
QChar KeyCharOf(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar(9);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        break;
    }
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

void FireDestroy(TObject* sender, const TNotifyEvent& event) {
    if (!event)
        return;
    try {
        event(sender);
    } catch (...) {
        HandleCurrentException(sender); // a destructor lets nothing escape
    }
}

} // namespace

// During a key event the modifiers of that event count, not the live keyboard, which may have
// changed since the key was pressed.
Qt::KeyboardModifiers KeyboardShift() {
    return InKeyEvent() ? CurrentModifiers() : QGuiApplication::queryKeyboardModifiers();
}

namespace {
QWidget* WindowOfHandle(quintptr handle) {
    QWidget* widget = handle ? QWidget::find(WId(handle)) : nullptr;
    return widget ? widget->window() : nullptr;
}
} // namespace

// Like the platform call, it returns whether the window was visible before, not whether it worked.
// Commands other than SW_RESTORE and unknown handles do nothing and give false.
bool ShowWindow(quintptr handle, int command) {
    QWidget* window = WindowOfHandle(handle);
    if (!window || command != SW_RESTORE)
        return false;
    const bool wasVisible = window->isVisible();
    window->showNormal();
    return wasVisible;
}

quintptr SetFocus(quintptr handle) {
    QWidget* window = WindowOfHandle(handle);
    if (!window)
        return 0;
    // Read before the activation below, which can move the focus. The result names the window that
    // held the focus, or 0 if none did.
    QWidget* before = QApplication::focusWidget();
    const quintptr previous = before ? quintptr(before->window()->winId()) : 0;
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return previous;
}

// Must run inside a catch block: it rethrows the exception in flight to learn its type, and a bare
// throw without one ends the program. bad_alloc stands before std::exception because it derives
// from it. The wrapped objects live only for the call, so a handler must not keep the pointer.
void HandleCurrentException(TObject* sender) {
    try {
        throw;
    } catch (rtl::Exception& e) {
        Application().HandleException(sender, &e);
    } catch (const std::bad_alloc&) {
        rtl::EOutOfMemory outOfMemory(QStringLiteral("Memoria insuficiente"));
        Application().HandleException(sender, &outOfMemory);
    } catch (const std::exception& e) {
        rtl::Exception wrapped(QString::fromUtf8(e.what()));
        Application().HandleException(sender, &wrapped);
    } catch (...) {
        Application().HandleException(sender, nullptr);
    }
}

// Controls are followed through their parents, other components through their owners. The search
// starts with the component itself, so a form finds itself, and with nested forms the nearest one
// wins. A control whose parents hold no form gives null even if a form owns it.
TCustomForm* GetParentForm(TComponent* component) {
    if (auto* control = dynamic_cast<TControl*>(component)) {
        for (TControl* c = control; c; c = c->Parent())
            if (auto* form = dynamic_cast<TCustomForm*>(c))
                return form;
        return nullptr;
    }
    for (TComponent* c = component; c; c = c->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(c))
            return form;
    return nullptr;
}

// ---- TCustomForm --------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner, new QWidget(nullptr, Qt::Window)) {
    // Must exist before SetBounds below, which lays out the client area.
    m_client = new QWidget(Widget());
    Widget()->installEventFilter(this);
    SetParentFont(false);
    SetParentColor(false);
    SetColor(rtl::clBtnFace);
    // Calls the base version on purpose: it records the form as hidden without going through the
    // form's own SetVisible.
    TControl::SetVisible(false);
    SetBounds(0, 0, 640, 480);
    FormKeyFilter::Install();
}

TCustomForm::~TCustomForm() {
    // OnDestroy answers OnCreate: a form that never got through to AfterLoad does not fire it. It
    // runs before the children go, so the handler can still use them.
    if (m_created)
        FireDestroy(this, OnDestroy);
    // Children first (TWinControl does it too, but the menu bar and client
    // area must outlive the controls placed on them).
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
}

QWidget* TCustomForm::ClientWidget() const {
    return m_client;
}

int TCustomForm::MenuHeight() const {
    // Uses the size hint, not the current height, so the value is right before the bar has been
    // laid out.
    return m_menuBar ? m_menuBar->sizeHint().height() : 0;
}

int TCustomForm::ClientWidth() const {
    return Width();
}
int TCustomForm::ClientHeight() const {
    return qMax(0, Height() - MenuHeight());
}

void TCustomForm::SetClientWidth(int width) {
    SetWidth(width);
}

void TCustomForm::SetClientHeight(int height) {
    // The reverse of ClientHeight: with a 22 pixel bar a form 480 high has 458 inside, and asking
    // for 458 sets 480 again.
    SetHeight(height + MenuHeight());
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    LayoutClientArea();
    Realign();
}

// A hidden window gets no resize events: the layout follows the bounds too.
void TCustomForm::LayoutClientArea() {
    QWidget* window = Widget();
    // As a window the form goes by its own bounds. Embedded in a host, its widget's actual size
    // decides.
    const int width = window->isWindow() ? Width() : window->width();
    const int height = window->isWindow() ? Height() : window->height();
    const int top = MenuHeight();
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width, top);
    m_client->setGeometry(0, top, width, qMax(0, height - top));
}

void TCustomForm::SetBorderStyle(TBorderStyle style) {
    m_borderStyle = style;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    m_borderIcons = icons;
    ApplyWindowFlags();
}

// Builds the whole set of flags anew from border style and icons. CustomizeWindowHint switches off
// Qt's default buttons, so only those added here appear; the close button follows biSystemMenu,
// and maximising needs bsSizeable too.
void TCustomForm::ApplyWindowFlags() {
    QWidget* window = Widget();
    if (!window->isWindow())
        return; // embedded by the host: its frame decides
    const bool wasVisible = window->isVisible();
    Qt::WindowFlags flags = Qt::Window;
    if (m_borderStyle == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (m_borderIcons & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (m_borderIcons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((m_borderIcons & biMaximize) && m_borderStyle == bsSizeable)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    window->setWindowFlags(flags);
    // Qt hides a window whose flags are changed, so a visible one has to be shown again.
    if (wasVisible)
        window->show();
}

// The client area keeps its size: the window grows or shrinks by the bar.
void TCustomForm::SetMenu(TMainMenu* menu) {
    // Taken before the bar changes, since ClientHeight depends on it. A form 480 high without a
    // menu that gets a 22 pixel bar ends up 502 high with 480 still inside.
    const int clientHeight = ClientHeight();
    m_menu = menu;
    if (menu && !m_menuBar)
        m_menuBar = new SpacerMenuBar(Widget());
    if (m_menuBar) {
        m_menuBar->setVisible(menu != nullptr);
        if (menu)
            menu->AttachTo(m_menuBar);
        else
            m_menuBar->clear();
    }
    if (!menu && m_menuBar) {
        delete m_menuBar;
        m_menuBar = nullptr;
    }
    SetClientHeight(clientHeight);
    LayoutClientArea();
}

void TCustomForm::ApplyCaption() {
    Widget()->setWindowTitle(Caption());
}

void TCustomForm::SetIcon(const QIcon& icon) {
    m_icon = icon;
    Widget()->setWindowIcon(icon);
}

void TCustomForm::SetVisible(bool visible) {
    TControl::SetVisible(visible);
    // The wish is already recorded by the base class; AfterLoad reads it and calls this again.
    if (IsLoading())
        return; // shown once the definition is complete
    Widget()->setVisible(visible);
}

// Climbs from the focused widget to the nearest windowed control, so focus in an inner part of a
// control counts for that control. Gives null when the focus is outside the form or on the form
// itself.
TWinControl* TCustomForm::ActiveControl() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !Widget()->isAncestorOf(focus))
        return nullptr;
    for (TControl* c = TControl::FromWidget(focus); c; c = c->Parent())
        if (auto* win = dynamic_cast<TWinControl*>(c); win && win != this)
            return win;
    return nullptr;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    // Kept even if the control cannot take the focus yet; AfterLoad tries again once the form is
    // up.
    m_pendingActive = control;
    if (control && Widget()->isVisible() && control->CanFocus())
        control->SetFocus();
}

void TCustomForm::Close() {
    bool accept = true;
    PerformClose(false, accept);
}

// Asks OnClose what to do and carries it out. accept tells the caller whether the window may
// close; it keeps the caller's value when a close is already being decided, as when an OnClose
// handler calls Close.
void TCustomForm::PerformClose(bool, bool& accept) {
    if (m_closing)
        return;
    // A modal form is not hidden here: setting a result ends the loop, and ShowModal hides the
    // form. So the close itself is refused.
    if (m_inModal) {
        SetModalResult(mrCancel);
        accept = false;
        return;
    }
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    accept = action != caNone;
    switch (action) {
    case caNone:
        return;
    case caHide:
        SetVisible(false);
        break;
    case caMinimize:
        Widget()->showMinimized();
        break;
    case caFree: {
        SetVisible(false);
        // The deletion waits for the event loop because code of this form is still on the call
        // stack. If the form is gone by then, the pointer is null and the delete does nothing.
        QPointer<TCustomForm> self(this);
        QTimer::singleShot(0, qApp, [self] { delete self.data(); });
        break;
    }
    }
}

// Outside a modal run, or with mrNone, this just stores the value. Otherwise OnClose is asked:
// caNone drops the result and keeps the loop going, any other action lets ShowModal return.
// m_closing ignores a Close called by that handler.
void TCustomForm::SetModalResult(int result) {
    m_modalResult = result;
    if (!m_inModal || result == mrNone)
        return;
    // The close event may keep the window up (caNone): the loop goes on.
    TCloseAction action = caHide;
    m_closing = true;
    const auto reset = qScopeGuard([this] { m_closing = false; });
    if (OnClose)
        OnClose(this, action);
    if (action == caNone) {
        m_modalResult = mrNone;
        return;
    }
    m_inModal = false;
}

int TCustomForm::ShowModal() {
    if (m_inModal)
        throw rtl::EInvalidOperation(QStringLiteral("La ventana ya se muestra de forma modal"));
    m_modalResult = mrNone;
    m_inModal = true;
    Widget()->setWindowModality(Qt::ApplicationModal);
    TModalScope modal; // finishes after the form is hidden
    // Runs on every way out, exceptions included. Locals are destroyed in reverse order, so this
    // hides the form before the scope declared above it ends.
    const auto end = qScopeGuard([this] {
        m_inModal = false;
        Widget()->setWindowModality(Qt::NonModal);
        SetVisible(false);
    });
    SetVisible(true);
    // Waits for events instead of spinning. The form being hidden by other means ends the loop
    // too; with no result set, the caller then gets mrCancel.
    while (m_inModal && Widget()->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return m_modalResult == mrNone ? int(mrCancel) : m_modalResult;
}

quintptr TCustomForm::Handle() const {
    // Asking for winId makes Qt create the native window if there is none yet.
    return quintptr(Widget()->winId());
}

// A part without a window of its own (data source, connection, dataset,
// menu, dialog) is represented among the form's widgets by a plain object of
// its name that tells its class.
void TCustomForm::PublishComponentNames() {
    for (TComponent* component : Components()) {
        if (dynamic_cast<TControl*>(component) || m_standIns.contains(component) ||
            component->Name().isEmpty())
            continue;
        auto* standIn = new QObject(Widget());
        standIn->setObjectName(component->Name());
        standIn->setProperty("className", component->ClassName());
        QObject::connect(component, &QObject::objectNameChanged, standIn,
                         [standIn](const QString& name) { standIn->setObjectName(name); });
        m_standIns.insert(component, standIn);
    }
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    // Taken out of the map as well, so no entry for a destroyed component stays behind.
    if (operation == opRemove)
        delete m_standIns.take(component);
    TWinControl::Notification(component, operation);
}

// The order matters: m_created is set before the form is shown, or the first OnShow would be lost,
// and the layout is done before OnCreate so the handler sees final sizes. The focus comes last
// because it needs a visible window.
void TCustomForm::AfterLoad() {
    PublishComponentNames();
    m_created = true;
    LayoutClientArea();
    RealignAll();
    if (OnCreate)
        OnCreate(this);
    if (Visible())
        SetVisible(true);
    if (m_pendingActive && Widget()->isVisible() && m_pendingActive->CanFocus())
        m_pendingActive->SetFocus();
}

// Presses the first focusable button marked as default (Enter) or cancel (Esc), in tab order.
// Returns false if there is none, so the key goes on to the control. A focused check box does not
// count as the button to press.
bool TCustomForm::ClickButtonFor(bool defaultButton) {
    QList<TButtonControl*> buttons;
    for (TWinControl* control : TabOrderList())
        if (auto* button = dynamic_cast<TButtonControl*>(control))
            buttons.append(button);
    // Enter presses the focused button itself, like the platform.
    if (defaultButton)
        if (auto* focused = dynamic_cast<TButtonControl*>(ActiveControl());
            focused && !dynamic_cast<TCheckBox*>(focused)) {
            focused->Click();
            return true;
        }
    for (TButtonControl* button : buttons) {
        if ((defaultButton ? button->Default() : button->Cancel()) && button->CanFocus()) {
            button->Click();
            return true;
        }
    }
    return false;
}

// Goes through the stages in order: menu shortcut, OnKeyPress preview, Tab, then Enter and Esc.
// True means the key is used up.
bool TCustomForm::HandleKey(QWidget*, QKeyEvent* event) {
    // Menu shortcuts come before the key itself, as on the original platform.
    if (m_menu) {
        const TShortCut shortCut = KeyToShortCut(event->key(), event->modifiers());
        bool clicked = false;
        if (shortCut != 0)
            SafeCall(this, [&] { clicked = m_menu->IsShortCut(shortCut); });
        if (clicked)
            return true;
    }
    QChar key = KeyCharOf(event);
    // Keys without a character, unless they are menu shortcuts, go straight to the control and
    // never reach OnKeyPress.
    if (key.isNull())
        return false;
    bool swallowed = false;
    InKeyEvent() = true;
    CurrentModifiers() = event->modifiers();
    const auto reset = qScopeGuard([] { InKeyEvent() = false; });
    if (m_keyPreview && OnKeyPress) {
        SafeCall(this, [&] { OnKeyPress(this, key); });
        // The handler swallows the key by setting it to null. The tests below use the key as the
        // handler left it.
        if (key.isNull())
            return true;
    }
    const bool ctrlOrAlt = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (key == QChar(9) && !ctrlOrAlt) {
        TWinControl* active = ActiveControl();
        // A control that wants tabs for itself gets the key; otherwise the focus moves on and the
        // key is used up.
        if (active && active->WantsTabs())
            return false;
        const bool backward =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        SafeCall(this, [&] { SelectNext(active, !backward, true); });
        return true;
    }
    if (key == QChar(13) && !ctrlOrAlt)
        SafeCall(this, [&] { swallowed = ClickButtonFor(true); });
    else if (key == QChar(27) && !ctrlOrAlt)
        SafeCall(this, [&] { swallowed = ClickButtonFor(false); });
    return swallowed;
}

bool TCustomForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Widget()) {
        switch (event->type()) {
        case QEvent::Resize:
            // The bounds are taken over first, since the layout reads them.
            SyncBoundsFromWidget();
            LayoutClientArea();
            break;
        case QEvent::Show:
            // Spontaneous events come from the window system, for example when the user restores a
            // minimised window; they are not the program showing the form.
            if (!event->spontaneous() && m_created)
                FireSafely(OnShow, this);
            break;
        case QEvent::Hide:
            if (!event->spontaneous() && m_created)
                FireSafely(OnHide, this);
            break;
        // Takes closing by the title bar through the same decision as Close. A refused event is
        // consumed here and does not reach the widget.
        case QEvent::Close: {
            bool accept = true;
            SafeCall(this, [&] { PerformClose(true, accept); });
            if (!accept || Widget()->isVisible())
                event->ignore();
            return !accept;
        }
        default:
            break;
        }
    }
    return TWinControl::eventFilter(watched, event);
}

// ---- TDataModule ----------------------------------------------------------------

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

// Unlike a form, it fires OnDestroy whether or not AfterLoad ran.
TDataModule::~TDataModule() {
    FireDestroy(this, OnDestroy);
}

void TDataModule::AfterLoad() {
    if (OnCreate)
        OnCreate(this);
}

// ---- TScreen --------------------------------------------------------------------

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

QCursor TScreen::ToQCursor(int cursor) const {
    // Registered cursors come first, so one registered under a built-in number replaces it.
    // Numbers known to neither, crDefault among them unless registered, give the arrow.
    auto custom = m_custom.find(cursor);
    if (custom != m_custom.end())
        return custom->second;
    switch (cursor) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
        return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
        return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
        return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
    case crNo:
        return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
        return QCursor(Qt::SplitHCursor);
    case crVSplit:
        return QCursor(Qt::SplitVCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHelp:
        return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// Qt keeps override cursors on a stack. This class holds at most one entry there: the first cursor
// pushes it, later ones change it, and crDefault takes it off. So one crDefault is enough after
// several changes.
void TScreen::SetCursor(int cursor) {
    m_cursor = TCursor(cursor);
    if (!qGuiApp)
        return;
    if (cursor == crDefault) {
        if (m_overridden)
            QGuiApplication::restoreOverrideCursor();
        m_overridden = false;
        return;
    }
    if (m_overridden) {
        QGuiApplication::changeOverrideCursor(ToQCursor(cursor));
    } else {
        QGuiApplication::setOverrideCursor(ToQCursor(cursor));
        m_overridden = true;
    }
}

// No value removes the entry, which brings back a built-in cursor of that number.
void TScreen::SetCursors(int index, const std::optional<QCursor>& cursor) {
    if (cursor)
        m_custom[index] = *cursor;
    else
        m_custom.erase(index);
}

std::optional<QCursor> TScreen::Cursors(int index) const {
    auto it = m_custom.find(index);
    if (it == m_custom.end())
        return std::nullopt;
    return it->second;
}

// ---- TApplication ---------------------------------------------------------------

TApplication& Application() {
    // Never destroyed at exit: its components hold widgets that must go
    // while Qt still runs; they are freed from Qt's own shutdown instead.
    static TApplication* application = [] {
        auto* app = new TApplication;
        return app;
    }();
    static bool shutdownHooked = false;
    // A first call made before the Qt application exists leaves the hook for a later call.
    if (!shutdownHooked && QCoreApplication::instance()) {
        shutdownHooked = true;
        qAddPostRoutine([] { Application().DestroyComponents(); });
    }
    return *application;
}

TApplication::TApplication() {
    SetName(QStringLiteral("Application"));
}

TApplication::~TApplication() = default;

void TApplication::SetHint(const QString& hint) {
    if (hint == m_hint)
        return;
    m_hint = hint;
    FireSafely(OnHint, this);
    // Walks a copy of the list, because a handler may create or destroy TApplicationEvents
    // objects. One destroyed on the way is null in the copy and is skipped.
    for (const QPointer<TApplicationEvents>& events : QList(ApplicationEventsList()))
        if (events)
            FireSafely(events->OnHint, events.data());
}

// EAbort is the silent exception and shows nothing. OnException, if set, replaces the message box;
// while it runs, m_handling sends any further exception to the box instead of back into the
// handler. A null exception stands for a type that could not be identified.
void TApplication::HandleException(TObject* sender, rtl::Exception* exception) {
    if (exception && exception->InheritsFrom("EAbort"))
        return;
    if (OnException && !m_handling) {
        m_handling = true;
        try {
            OnException(sender, exception);
        } catch (const rtl::Exception& inner) {
            // A failure of the handler itself is shown, not lost.
            m_handling = false;
            if (!inner.InheritsFrom("EAbort"))
                ShowException(inner);
        } catch (const std::exception& inner) {
            m_handling = false;
            ShowException(rtl::Exception(QString::fromUtf8(inner.what())));
        } catch (...) {
            m_handling = false;
        }
        m_handling = false;
        return;
    }
    if (exception)
        ShowException(*exception);
    else
        ShowException(rtl::Exception(QStringLiteral("Error desconocido")));
}

void TApplication::ShowException(const rtl::Exception& exception) {
    QString message = exception.Message();
    // Ends the message with one full stop: "Disk full" becomes "Disk full.", and "Disk full."
    // stays as it is.
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message += u'.';
    const QString caption = m_title.isEmpty() ? QStringLiteral("Error") : m_title;
    vcl::MessageBox(message, caption, MB_OK | MB_ICONERROR);
}

void TApplication::Terminate() {
    m_terminated = true;
    // A set OnTerminate takes the place of Qt's quit, so that handler has to bring the program to
    // its end.
    if (OnTerminate)
        OnTerminate();
    else if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

int TApplication::MessageBox(const QString& text, const QString& caption, int flags) {
    return vcl::MessageBox(text, caption, flags);
}

// A modal window opened from another one (a print dialog over a preview)
// belongs to the same modal span: the events mark only the outermost one,
// so whatever they disable stays disabled until the last window is gone.
void TApplication::ModalStarted() {
    // A preview raises the level from 0 to 1 and fires OnModalBegin; a print dialog over it makes
    // it 2 and fires nothing. Going back, only the step from 1 to 0 fires OnModalEnd.
    if (++m_modalLevel > 1)
        return;
    for (const QPointer<TApplicationEvents>& events : QList(ApplicationEventsList()))
        if (events)
            FireSafely(events->OnModalBegin, events.data());
}

void TApplication::ModalFinished() {
    // The first test keeps a call without a matching start from taking the level below 0.
    if (m_modalLevel == 0 || --m_modalLevel > 0)
        return;
    for (const QPointer<TApplicationEvents>& events : QList(ApplicationEventsList()))
        if (events)
            FireSafely(events->OnModalEnd, events.data());
}

void TApplication::DestroyComponents() {
    // Counts afresh on each round, as destroying one component may take others with it.
    while (ComponentCount() > 0)
        delete Component(ComponentCount() - 1);
}

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    ApplicationEventsList().append(this);
}

TApplicationEvents::~TApplicationEvents() {
    ApplicationEventsList().removeAll(this);
    // Also clears entries whose object is already gone.
    ApplicationEventsList().removeAll(nullptr);
}

} // namespace vcl

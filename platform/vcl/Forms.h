#pragma once
// Forms, data modules, the application object and the screen.

#include "rtl/Exceptions.h"
#include "vcl/Controls.h"
#include "vcl/Events.h"
#include "vcl/Loader.h"

#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QMenuBar;

namespace vcl {

class TButtonControl;

enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = int;
enum TFormBorderStyle { fbsNone, fbsSingle, fbsSizeable, fbsDialog, fbsToolWindow, fbsSizeToolWin };

// The form: a window (or, embedded by the host, a child of the host's frame)
// with an optional main menu above its client area.
class TCustomForm : public TWinControl {
    VCL_COMPONENT(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* owner = nullptr);
    ~TCustomForm() override;

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int width) override;
    void SetClientHeight(int height) override;
    void SetBounds(int left, int top, int width, int height) override;

    void SetCaption(const QString& caption) { TControl::SetCaption(caption); }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool preview) { m_keyPreview = preview; }
    TMainMenu* Menu() const { return m_menu; }
    void SetMenu(TMainMenu* menu);
    QIcon Icon() const { return m_icon; }
    void SetIcon(const QIcon& icon);
    void SetVisible(bool visible) override;

    // The focused control of this form; nullptr when the focus is elsewhere.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);

    // Runs OnClose; the action decides (caNone keeps the form open). In a
    // modal loop it ends the loop with mrCancel unless a result is set.
    void Close();
    // Shows the form modally, firing the modal events around it, and
    // answers the modal result (mrCancel when closed without one).
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result);
    bool IsModal() const { return m_inModal; }
    // The window handle (the platform's HWND): the widget's native id.
    quintptr Handle() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TKeyPressEvent OnKeyPress;

    void AfterLoad() override;
    // Key handling of the whole form (preview, Tab, Enter, Esc); public so
    // the application-wide key filter can call it.
    bool HandleKey(QWidget* receiver, QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ApplyCaption() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Tools find a form's parts by object name below its window: controls
    // through their widgets, every other named part through a stand-in.
    void PublishComponentNames();
    void LayoutClientArea();
    int MenuHeight() const;
    void ApplyWindowFlags();
    bool ClickButtonFor(bool defaultButton);
    void PerformClose(bool fromWindow, bool& accept);

    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QPointer<TMainMenu> m_menu;
    TBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    bool m_keyPreview = false;
    bool m_created = false;
    bool m_inModal = false;
    bool m_closing = false;
    int m_modalResult = mrNone;
    QIcon m_icon;
    QPointer<TWinControl> m_pendingActive;
    QHash<const TComponent*, QObject*> m_standIns;
};

class TForm : public TCustomForm {
    VCL_COMPONENT(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner = nullptr) : TCustomForm(owner) {}
};

// A container of non-visual components.
class TDataModule : public TComponent {
    VCL_COMPONENT(TDataModule, TComponent)
public:
    explicit TDataModule(TComponent* owner = nullptr);
    ~TDataModule() override;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    void AfterLoad() override;
};

// ---- the screen -----------------------------------------------------------------

enum TCursor : int {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeAll = -22,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21
};

class TScreen {
public:
    TCursor Cursor() const { return m_cursor; }
    // Anything but crDefault overrides the cursor of the whole application.
    void SetCursor(int cursor);
    // Custom cursor slots (positive numbers); an empty value clears one.
    void SetCursors(int index, const std::optional<QCursor>& cursor);
    std::optional<QCursor> Cursors(int index) const;

private:
    QCursor ToQCursor(int cursor) const;
    TCursor m_cursor = crDefault;
    bool m_overridden = false;
    std::map<int, QCursor> m_custom;
};

TScreen& Screen();

// ---- the application object -----------------------------------------------------

using TExceptionEvent = std::function<void(TObject* Sender, rtl::Exception* E)>;

class TApplication : public TComponent {
    VCL_COMPONENT(TApplication, TComponent)
public:
    TApplication();
    ~TApplication() override;

    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    QString Hint() const { return m_hint; }
    // Fires OnHint when the text changes.
    void SetHint(const QString& hint);
    bool ShowHint = true;
    bool UpdateFormatSettings = true;

    TNotifyEvent OnHint;
    TExceptionEvent OnException;
    // Told when Terminate() is called: the host ends the embedded program.
    std::function<void()> OnTerminate;

    // What nothing else caught: OnException, or the default error display
    // (a message box through the dialog service). EAbort is silent. A null
    // exception is a failure without an object.
    void HandleException(TObject* sender, rtl::Exception* exception);
    // Default display of a failure.
    void ShowException(const rtl::Exception& exception);

    void Terminate();
    bool Terminated() const { return m_terminated; }
    void ProcessMessages();

    // Creates a T owned by the application from its stored definition. The
    // reference is set before the definition is applied (handlers of the
    // creation may use it) and cleared again when the creation fails.
    template <class T> void CreateForm(T*& reference) {
        reference = new T(this);
        try {
            LoadInstance(*reference);
        } catch (...) {
            T* failed = reference;
            reference = nullptr;
            delete failed;
            throw;
        }
    }

    int MessageBox(const QString& text, const QString& caption, int flags);

    // Modal windows: every one this layer shows calls these around itself;
    // the outermost one fires OnModalBegin / OnModalEnd of every
    // TApplicationEvents (windows opened over it fire nothing more).
    void ModalStarted();
    void ModalFinished();

    // Frees every component the application owns (the host's unload, tests).
    void DestroyComponents();

private:
    QString m_title;
    QString m_hint;
    bool m_terminated = false;
    bool m_handling = false;
    int m_modalLevel = 0;
};

TApplication& Application();

// One modal window's span for the application's modal events: started when
// made, finished when it goes, whatever way the window ends.
class TModalScope {
public:
    TModalScope() { Application().ModalStarted(); }
    ~TModalScope() { Application().ModalFinished(); }
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;
};

// Application events as a component a form carries.
class TApplicationEvents : public TComponent {
    VCL_COMPONENT(TApplicationEvents, TComponent)
public:
    explicit TApplicationEvents(TComponent* owner = nullptr);
    ~TApplicationEvents() override;
    TNotifyEvent OnModalBegin;
    TNotifyEvent OnModalEnd;
    TNotifyEvent OnHint;
};

// The form that holds `component` (its owner chain or its parent chain).
TCustomForm* GetParentForm(TComponent* component);

// Shift, Ctrl and Alt of the key being handled (or of the keyboard now).
Qt::KeyboardModifiers KeyboardShift();

// The platform's calls on a window handle (a widget's native id, as Handle()
// answers). A handle that names no window of this program does nothing.
constexpr int SW_RESTORE = 9; // back from minimised or maximised, and shown
bool ShowWindow(quintptr handle, int command);
// Gives that window the keyboard focus; answers the handle that had it (0: none).
quintptr SetFocus(quintptr handle);

} // namespace vcl

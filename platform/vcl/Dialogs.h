#pragma once
// Message boxes and standard dialogs, shown through a replaceable service.
//
// Production uses the real Qt dialogs. A test installs a recorder
// (RecordingDialogService) that notes what would be shown and answers what
// the test scripted. Either way each dialog is a modal window: the
// application's modal events fire around it.

#include "vcl/Component.h"
#include "vcl/Events.h"
#include "vcl/Graphics.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
    mbClose = 1u << 11
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The platform's message-box flags and answers.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_ABORTRETRYIGNORE = 0x02;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_RETRYCANCEL = 0x05;
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONSTOP = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONASTERISK = 0x40;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageRequest {
    QString caption;
    QString text;
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons = mbOK;
};

struct SaveRequest {
    QString title;
    QString filter;      // "desc|mask|desc|mask"
    int filterIndex = 1; // 1-based, as the platform counts
    QString defaultExt;
    QString initialDir;
    QString fileName; // in: proposed; out: chosen
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // Answers an mr* value (mrCancel when the window is closed).
    virtual int ShowMessageBox(const MessageRequest& request) = 0;
    virtual bool ExecuteColor(TColor& color) = 0;
    virtual bool ExecuteSave(SaveRequest& request) = 0;
    virtual bool ExecutePrinterSetup() = 0;
};

// nullptr restores the real dialogs.
void SetDialogService(DialogService* service);
DialogService& CurrentDialogService();

// What a test saw and what it answers.
class RecordingDialogService : public DialogService {
public:
    struct Record {
        QString kind; // "message", "color", "save", "printer"
        QString caption;
        QString text;
        TMsgDlgType type = mtCustom;
        TMsgDlgButtons buttons = 0;
    };
    QList<Record> records;
    // Answers used in order; when they run out: mrOk or mrYes, whichever is offered.
    QList<int> answers;
    bool colorAccepted = true;
    TColor colorAnswer = rtl::clRed;
    bool saveAccepted = true;
    QString saveAnswer;
    bool printerAccepted = true;
    // Called while the "window" is up (inside the modal events).
    std::function<void()> whileShown;

    int ShowMessageBox(const MessageRequest& request) override;
    bool ExecuteColor(TColor& color) override;
    bool ExecuteSave(SaveRequest& request) override;
    bool ExecutePrinterSetup() override;
};

// Installs a service for the life of the object.
class ScopedDialogService {
public:
    explicit ScopedDialogService(DialogService& service) { SetDialogService(&service); }
    ~ScopedDialogService() { SetDialogService(nullptr); }
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;
};

// MB_* flags in, ID* answer out.
int MessageBox(const QString& text, const QString& caption, int flags);
// Caption from the type ("Confirmación", "Error" ...; the application title for mtCustom).
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const QString& text);

class TColorDialog : public TComponent {
    VCL_COMPONENT(TColorDialog, TComponent)
public:
    explicit TColorDialog(TComponent* owner = nullptr) : TComponent(owner) {}
    TColor Color = rtl::clBlack;
    bool Execute();
};

class TSaveDialog : public TComponent {
    VCL_COMPONENT(TSaveDialog, TComponent)
public:
    explicit TSaveDialog(TComponent* owner = nullptr) : TComponent(owner) {}
    QString DefaultExt;
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString FileName;
    QString InitialDir;
    bool Execute();
};

class TPrinterSetupDialog : public TComponent {
    VCL_COMPONENT(TPrinterSetupDialog, TComponent)
public:
    explicit TPrinterSetupDialog(TComponent* owner = nullptr) : TComponent(owner) {}
    bool Execute();
};

// The printer the dialogs and the reports share.
QPrinter& Printer();

// "desc|mask|desc|mask" → Qt's "desc (mask);;desc (mask)"; masks separated by ';'.
QString QtFilterFromPlatform(const QString& filter);

} // namespace vcl

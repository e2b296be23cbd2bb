/*
 * Shows message boxes, the colour and save dialogs and the printer setup through one replaceable
 * DialogService. A public call builds a request, opens a TModalScope through Modal, and asks
 * CurrentDialogService for the service, which is the Qt one unless SetDialogService installed
 * another. Results come back as mr* numbers or as a bool, with chosen values written into the
 * request or the colour. RecordingDialogService takes the same path, so the modal scope surrounds
 * a scripted answer just as it surrounds a real window. kButtons ties the button bits to answers
 * and texts for both services.
 */
#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>

namespace vcl {

namespace {

// Ties one mb* bit to the mr* answer it gives, its text in UTF-8 and the role by which Qt places
// the button.
struct ButtonInfo {
    TMsgDlgBtn button;
    int result;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The order matters twice: buttons are added to the box in it, and DefaultAnswer takes the first
// match. A new mb* bit needs a row here, or ShowMessageBox never offers it.
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, "&Sí", QMessageBox::YesRole},
    {mbNo, mrNo, "&No", QMessageBox::NoRole},
    {mbOK, mrOk, "Aceptar", QMessageBox::AcceptRole},
    {mbCancel, mrCancel, "Cancelar", QMessageBox::RejectRole},
    {mbAbort, mrAbort, "&Abortar", QMessageBox::RejectRole},
    {mbRetry, mrRetry, "&Reintentar", QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, "&Ignorar", QMessageBox::AcceptRole},
    {mbAll, mrAll, "&Todos", QMessageBox::YesRole},
    {mbNoToAll, mrNoToAll, "N&o a todos", QMessageBox::NoRole},
    {mbYesToAll, mrYesToAll, "Sí a &todos", QMessageBox::YesRole},
    {mbHelp, mrNone, "A&yuda", QMessageBox::HelpRole},
    {mbClose, mrClose, "&Cerrar", QMessageBox::RejectRole},
};

QMessageBox::Icon IconFor(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        return QMessageBox::NoIcon;
    }
    // Reached only by a value outside the enumeration, since every named type returns above.
    return QMessageBox::NoIcon;
}

class QtDialogService : public DialogService {
public:
    int ShowMessageBox(const MessageRequest& request) override {
        QMessageBox box(IconFor(request.type), request.caption, request.text);
        // The box owns the buttons it creates, so these pointers are good only while the box
        // lives. The pairs lead from the clicked button back to its answer.
        QList<std::pair<QAbstractButton*, int>> buttons;
        for (const ButtonInfo& info : kButtons)
            if (request.buttons & info.button)
                buttons.append(
                    {box.addButton(QString::fromUtf8(info.text), info.role), info.result});
        // A request with no known button bit still gets one button, so the user has a way to
        // answer.
        if (buttons.isEmpty())
            buttons.append(
                {box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole), mrOk});
        box.exec();
        for (const auto& [button, result] : buttons)
            if (box.clickedButton() == button)
                return result;
        // No button of the list was clicked, which counts as cancelling even when mbCancel was not
        // offered.
        return mrCancel;
    }

    bool ExecuteColor(TColor& color) override {
        const QColor chosen =
            QColorDialog::getColor(ToQColor(color), nullptr, QStringLiteral("Color"));
        // Qt reports a cancelled dialog as an invalid colour; the caller's colour then stays as it
        // was.
        if (!chosen.isValid())
            return false;
        color = FromQColor(chosen);
        return true;
    }

    bool ExecuteSave(SaveRequest& request) override {
        // Split from the same converted text that the dialog receives, so the filter Qt hands back
        // can be found again by plain comparison.
        const QStringList filters =
            QtFilterFromPlatform(request.filter).split(QStringLiteral(";;"));
        // The index counts from 1: 2 picks filters[1]. An index out of range gives an empty
        // string, which leaves the dialog without a preselected filter.
        QString selected = filters.value(request.filterIndex - 1);
        QString start = request.fileName;
        // The initial directory applies only to a relative name; a proposed name with a full path
        // keeps its own directory.
        if (!request.initialDir.isEmpty() && QFileInfo(start).isRelative())
            start = request.initialDir + u'/' + start;
        const QString name = QFileDialog::getSaveFileName(
            nullptr, request.title, start, QtFilterFromPlatform(request.filter), &selected);
        // Cancelled: return before the request is touched, so the proposed name and filter
        // survive.
        if (name.isEmpty())
            return false;
        request.fileName = name;
        request.filterIndex = int(filters.indexOf(selected)) + 1;
        return true;
    }

    bool ExecutePrinterSetup() override {
        // The dialog works on the shared printer itself, so accepted settings are there for
        // whoever calls Printer() next.
        QPrintDialog dialog(&Printer());
        return dialog.exec() == QDialog::Accepted;
    }
};

// Returns the pointer by reference so that SetDialogService can assign it. The service is not
// owned: it must outlive its installation.
DialogService*& InstalledService() {
    static DialogService* service = nullptr;
    return service;
}

// Every dialog is a modal window of the application.
template <class F> auto Modal(F&& show) {
    // Must stay alive until show() has returned, so that the dialog and any whileShown callback
    // run inside the modal scope. Its destructor also closes the scope when show() throws.
    TModalScope modal;
    return show();
}

QString CaptionFor(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return QStringLiteral("Advertencia");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Información");
    case mtConfirmation:
        return QStringLiteral("Confirmación");
    case mtCustom:
        break;
    }
    return Application().Title();
}

// Answers for an unscripted box. mbYesNoCancel gives mrYes; mbAbortRetryIgnore has neither OK nor
// Yes, so the second pass gives mrAbort, its first row in kButtons. With no buttons the answer is
// mrOk, like the fallback button of the Qt service.
int DefaultAnswer(TMsgDlgButtons buttons) {
    for (const ButtonInfo& info : kButtons)
        if ((buttons & info.button) && (info.result == mrOk || info.result == mrYes))
            return info.result;
    for (const ButtonInfo& info : kButtons)
        if (buttons & info.button)
            return info.result;
    return mrOk;
}

} // namespace

void SetDialogService(DialogService* service) {
    InstalledService() = service;
}

DialogService& CurrentDialogService() {
    static QtDialogService real;
    DialogService* service = InstalledService();
    return service ? *service : real;
}

int RecordingDialogService::ShowMessageBox(const MessageRequest& request) {
    // Recorded before whileShown runs, so the callback already finds this box as the last record.
    records.append(
        {QStringLiteral("message"), request.caption, request.text, request.type, request.buttons});
    if (whileShown)
        whileShown();
    // Looked up after the callback, which may therefore still queue the answer for this box. Each
    // scripted answer is used once.
    return answers.isEmpty() ? DefaultAnswer(request.buttons) : answers.takeFirst();
}

bool RecordingDialogService::ExecuteColor(TColor& color) {
    records.append({QStringLiteral("color"), {}, {}, mtCustom, 0});
    if (whileShown)
        whileShown();
    if (colorAccepted)
        color = colorAnswer;
    return colorAccepted;
}

bool RecordingDialogService::ExecuteSave(SaveRequest& request) {
    // Notes the proposed file name, before saveAnswer replaces it below.
    records.append({QStringLiteral("save"), request.title, request.fileName, mtCustom, 0});
    if (whileShown)
        whileShown();
    if (saveAccepted)
        request.fileName = saveAnswer;
    return saveAccepted;
}

bool RecordingDialogService::ExecutePrinterSetup() {
    records.append({QStringLiteral("printer"), {}, {}, mtCustom, 0});
    if (whileShown)
        whileShown();
    return printerAccepted;
}

int MessageBox(const QString& text, const QString& caption, int flags) {
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    // The low four bits choose the buttons and the next four the icon. For example 0x24 splits
    // into 0x04, MB_YESNO, and 0x20, MB_ICONQUESTION. An unknown button value falls back to OK
    // alone.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        request.buttons = mbOKCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        request.buttons = mbAbortRetryIgnore;
        break;
    case MB_YESNOCANCEL:
        request.buttons = mbYesNoCancel;
        break;
    case MB_YESNO:
        request.buttons = mbYesNo;
        break;
    case MB_RETRYCANCEL:
        request.buttons = mbRetry | mbCancel;
        break;
    default:
        request.buttons = mbOK;
        break;
    }
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        request.type = mtError;
        break;
    case MB_ICONQUESTION:
        request.type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        request.type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        request.type = mtInformation;
        break;
    default:
        request.type = mtCustom;
        break;
    }
    // The mr* answers and the ID* answers share their numbers.
    return Modal([&] { return CurrentDialogService().ShowMessageBox(request); });
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    const MessageRequest request{CaptionFor(type), text, type, buttons};
    return Modal([&] { return CurrentDialogService().ShowMessageBox(request); });
}

void ShowMessage(const QString& text) {
    const MessageRequest request{Application().Title(), text, mtCustom, mbOK};
    Modal([&] { return CurrentDialogService().ShowMessageBox(request); });
}

bool TColorDialog::Execute() {
    return Modal([&] { return CurrentDialogService().ExecuteColor(Color); });
}

// Works on a copy of the fields, so a cancelled dialog leaves FileName and FilterIndex unchanged.
bool TSaveDialog::Execute() {
    SaveRequest request{Title, Filter, FilterIndex, DefaultExt, InitialDir, FileName};
    if (!Modal([&] { return CurrentDialogService().ExecuteSave(request); }))
        return false;
    FileName = request.fileName;
    FilterIndex = request.filterIndex;
    // Adds the default extension only to a name without one: with "txt", "datos" becomes
    // "datos.txt" while "datos.csv" stays.
    if (!DefaultExt.isEmpty() && !FileName.isEmpty() && QFileInfo(FileName).suffix().isEmpty())
        FileName += u'.' + DefaultExt;
    return true;
}

bool TPrinterSetupDialog::Execute() {
    return Modal([&] { return CurrentDialogService().ExecutePrinterSetup(); });
}

QPrinter& Printer() {
    // Built on the first call, because a QPrinter needs the application object to exist already.
    static std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    return *printer;
}

QString QtFilterFromPlatform(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts.at(i + 1);
        masks.replace(u';', u' ');
        QString description = parts.at(i);
        // Qt reads the masks from the parentheses; a description that shows
        // them already keeps its text once.
        entries << QStringLiteral("%1 (%2)").arg(description.remove(u'(').remove(u')'), masks);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace vcl

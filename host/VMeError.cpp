#include "VMeError.h"

#include "ErrorReport.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/IniFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace {

QString LogFilePath() {
    return rtl::SuiteRoot() + QStringLiteral("/logs/VMeError.log");
}

bool AppendLine(const QString& path, const QByteArray& line) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Several programs append to one log: each line under the file's lock.
    try {
        const std::unique_ptr<QFile> file = rtl::OpenLockedForWriting(path, true, path);
        return file->write(line + '\n') == line.size() + 1 && file->flush();
    } catch (const rtl::EInOutError&) {
        return false;
    }
}

void WriteLog(const host::ErrorReport& report) {
    const QString path = LogFilePath();
    if (!AppendLine(path, host::LogLine(report, QDateTime::currentDateTime()).toUtf8()))
        std::fprintf(stderr, "VMeError: no se pudo escribir el registro %s\n",
                     qPrintable(QDir::toNativeSeparators(path)));
}

// The handle may be that of an embedded form, so its top-level window becomes the parent; zero or
// an unknown handle gives a box without one.
QWidget* ParentWindow(intptr_t windowHandle) {
    if (windowHandle == 0)
        return nullptr;
    QWidget* widget = QWidget::find(static_cast<WId>(windowHandle));
    return widget != nullptr ? widget->window() : nullptr;
}

// A dialog needs the application's GUI thread; anywhere else the failure is
// only logged and echoed on standard error.
bool CanShowDialog() {
    // The cast fails without a QApplication, and the && then keeps the thread test from using a
    // null instance.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

void ShowDialog(intptr_t windowHandle, const host::ErrorReport& report) {
    if (!CanShowDialog()) {
        std::fprintf(stderr, "%s: %s %s\n", qPrintable(report.title),
                     qPrintable(host::DialogText(report)), qPrintable(host::DialogDetails(report)));
        return;
    }
    QMessageBox box(QMessageBox::Critical,
                    report.title.isEmpty() ? QStringLiteral("Error") : report.title,
                    host::DialogText(report), QMessageBox::Ok, ParentWindow(windowHandle));
    box.setInformativeText(host::DialogDetails(report));
    box.setObjectName(QStringLiteral("VMeErrorDialog"));
    // Blocks in its own event loop until the user answers, so the caller's handler resumes only
    // then.
    box.exec();
}

} // namespace

namespace {

void ReportFailure(intptr_t windowHandle, rtl::BSTR title, rtl::BSTR kind,
                   const rtl::Exception* failure) {
    const host::ErrorReport report =
        host::MakeErrorReport(rtl::QStringFromBSTR(title), rtl::QStringFromBSTR(kind), failure);
    WriteLog(report);
    const QByteArray recordFile = qgetenv("VM_ERROR_RECORD");
    if (!recordFile.isEmpty()) {
        if (!AppendLine(QString::fromLocal8Bit(recordFile), host::RecordLine(report)))
            std::fprintf(stderr, "VMeError: no se pudo escribir %s\n", recordFile.constData());
        // No dialog follows even when the record could not be written, so a run with the variable
        // set does not wait for a user.
        return;
    }
    ShowDialog(windowHandle, report);
}

} // namespace

extern "C" void PGnMostrarError(intptr_t windowHandle, rtl::BSTR title, rtl::BSTR kind,
                                int32_t /*reserved*/, const rtl::Exception* failure) {
    // Called from the module's own failure handler: nothing may escape from here.
    try {
        ReportFailure(windowHandle, title, kind, failure);
    } catch (...) {
        std::fputs("VMeError: no se pudo mostrar el error.\n", stderr);
    }
}

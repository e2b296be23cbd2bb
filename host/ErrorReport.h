#pragma once
// What the error library knows about one failure, and the texts it makes
// from it: the dialog's lines, the log line and the JSON record.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace rtl {
class Exception;
}

namespace host {

struct ErrorReport {
    QString title;
    QString kind;
    QString className; // empty without a failure object
    QString message;   // secrets already masked
};

ErrorReport MakeErrorReport(const QString& title, const QString& kind,
                            const rtl::Exception* failure);

// Masks passwords that a failure message may carry (a database URL's
// "user:secret@", "password=secret" and the like) with "***".
QString MaskSecrets(const QString& text);

// Spanish description of a kind letter ("D" -> "error de base de datos").
QString KindDescription(const QString& kind);

// Main and secondary text of the dialog.
QString DialogText(const ErrorReport& report);
QString DialogDetails(const ErrorReport& report);

// One line for the log file, without line breaks inside:
// "<ISO time> [<kind>] <class>: <message>".
QString LogLine(const ErrorReport& report, const QDateTime& when);

// One compact JSON object (no line break): title, kind, class, message.
QByteArray RecordLine(const ErrorReport& report);

} // namespace host

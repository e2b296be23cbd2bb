#include "ErrorReport.h"

#include "rtl/Exceptions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace host {

ErrorReport MakeErrorReport(const QString& title, const QString& kind,
                            const rtl::Exception* failure) {
    ErrorReport report;
    report.title = title;
    report.kind = kind;
    if (failure != nullptr) {
        report.className = QString::fromUtf8(failure->ClassName());
        report.message = MaskSecrets(failure->Message());
    }
    return report;
}

QString MaskSecrets(const QString& text) {
    // scheme://user:secret@host
    static const QRegularExpression urlPassword(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^\s/:@]*):[^\s/@]*@)"));
    // password=secret, PWD: secret, contraseña='secret' ...
    static const QRegularExpression keyedPassword(
        QStringLiteral(
            R"(\b(password|passwd|pwd|pass|contraseña|clave)(\s*[=:]\s*)("[^"]*"|'[^']*'|[^\s;,&]+))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString masked = text;
    masked.replace(urlPassword, QStringLiteral("\\1:***@"));
    masked.replace(keyedPassword, QStringLiteral("\\1\\2***"));
    return masked;
}

QString KindDescription(const QString& kind) {
    if (kind == u"R")
        return QStringLiteral("falta de recursos del sistema");
    if (kind == u"D")
        return QStringLiteral("error de base de datos");
    if (kind == u"C")
        return QStringLiteral("error de conversión de datos");
    if (kind == u"X")
        return QStringLiteral("excepción del programa");
    if (kind == u"G")
        return QStringLiteral("error general");
    return QStringLiteral("error");
}

QString DialogText(const ErrorReport& report) {
    if (report.message.isEmpty())
        return QStringLiteral("Se produjo un error sin descripción.");
    return report.message;
}

QString DialogDetails(const ErrorReport& report) {
    QString details =
        QStringLiteral("Tipo: %1 (%2).").arg(report.kind, KindDescription(report.kind));
    if (!report.className.isEmpty())
        details += QStringLiteral(" Clase: %1.").arg(report.className);
    return details;
}

namespace {

// A message may span lines; the log keeps one record per line.
QString OnOneLine(QString text) {
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

QString LogLine(const ErrorReport& report, const QDateTime& when) {
    const QString className =
        report.className.isEmpty() ? QStringLiteral("(sin excepción)") : report.className;
    return QStringLiteral("%1 [%2] %3: %4")
        .arg(when.toString(Qt::ISODateWithMs), OnOneLine(report.kind), className,
             OnOneLine(report.message));
}

QByteArray RecordLine(const ErrorReport& report) {
    const QJsonObject record{{QStringLiteral("title"), report.title},
                             {QStringLiteral("kind"), report.kind},
                             {QStringLiteral("class"), report.className},
                             {QStringLiteral("message"), report.message}};
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

} // namespace host

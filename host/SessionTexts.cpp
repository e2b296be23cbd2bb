/*
 * Fills the texts for a module's load export from the options, credentials, version and time, and
 * clears secret texts after use.
 */
#include "SessionTexts.h"

#include "HostOptions.h"

namespace host {

QString VersionAndDate(const QString& hostVersion, const QDateTime& when) {
    return hostVersion + u';' + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

SessionTexts MakeSessionTexts(const HostOptions& options, const QString& userCode,
                              const QString& password, const QString& hostVersion,
                              const QDateTime& when) {
    SessionTexts texts;
    texts.kind = options.kind;
    texts.hostValue1 = options.hostValue1;
    texts.serverComputer = options.serverComputer;
    texts.userCode = userCode;
    // Qt shares the buffer with password, so each holder needs its own WipeText().
    texts.hostValue2 = password;
    texts.profile = options.profile;
    texts.filter = options.filter;
    texts.versionAndDate = VersionAndDate(hostVersion, when);
    return texts;
}

void WipeText(QString& text) {
    // detach() first, so a buffer shared with another copy is not the one cleared.
    text.detach();
    // Zeros go in before clear(), which by itself would drop the buffer with its characters still
    // in it.
    text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace host

#pragma once
// The suite speaks Spanish whatever the system's language: Qt's own texts
// (dialog buttons, file dialogs, command-line help) follow when Qt's
// translations are installed (Debian qt6-translations-l10n). Used by the host
// program and by every test program that drives the module's windows.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace host {

// Loads Qt's Spanish texts into `translator` and installs it on the
// application; false (English texts) when the translations are missing.
inline bool InstallSpanishQtTexts(QCoreApplication& app, QTranslator& translator) {
    if (!translator.load(QStringLiteral("qtbase_es"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return app.installTranslator(&translator);
}

} // namespace host

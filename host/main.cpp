// cnmzelbo-host: loads a report module, embeds its window and runs the
// session. Exit codes: see ExitCodes.h.

#include "ExitCodes.h"
#include "HostOptions.h"
#include "HostSession.h"
#include "LoginDialog.h"
#include "QtTexts.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Takes the password as one line of standard input. End of input before any character gives
// nullopt, which main treats as a cancelled login, while an empty line counts as an empty
// password.
std::optional<host::Credentials> CredentialsFromStdin(const QString& userCode) {
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // getline removes the '\n' but leaves the '\r' of a CRLF line, which would otherwise become
    // the password's last character.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    host::Credentials credentials{userCode, QString::fromStdString(line)};
    std::fill(line.begin(), line.end(), '\0');
    return credentials;
}

std::optional<host::Credentials> CredentialsFromDialog(const QString& userCode) {
    host::LoginDialog dialog(userCode);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Both texts are copied out before ForgetPassword runs on the dialog.
    host::Credentials credentials{dialog.UserCode(), dialog.Password()};
    dialog.ForgetPassword();
    return credentials;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cnmzelbo-host"));
    QApplication::setApplicationVersion(QStringLiteral(VM_HOST_VERSION));
    QTranslator qtTexts;
    host::InstallSpanishQtTexts(app, qtTexts);

    const host::ParsedOptions parsed = host::ParseHostOptions(QApplication::arguments());
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", qPrintable(parsed.text));
        return parsed.exitCode;
    }
    const host::HostOptions& options = *parsed.options;
    if (options.passwordFromStdin && options.userCode.isEmpty()) {
        std::fprintf(stderr, "Con --password-stdin hace falta --user.\n");
        return host::kExitUsage;
    }
    const std::optional<host::Credentials> credentials =
        options.passwordFromStdin ? CredentialsFromStdin(options.userCode)
                                  : CredentialsFromDialog(options.userCode);
    if (!credentials) {
        std::fprintf(stderr, "Ingreso cancelado: no hay contraseña.\n");
        return host::kExitLoginCancelled;
    }
    host::HostSession session(options, *credentials);
    return session.Run();
}

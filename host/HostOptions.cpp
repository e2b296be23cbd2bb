#include "HostOptions.h"

#include "rtl/Libraries.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace host {

namespace {

struct ValueOption {
    QCommandLineOption option;
    QString HostOptions::*target;
};

} // namespace

QString DefaultModulePath() {
    return rtl::ExecutableFolder() + QStringLiteral("CNmZelbo.mzvl");
}

ParsedOptions ParseHostOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Programa anfitrión: carga un módulo de reportes y lo muestra en su ventana."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    const ValueOption values[] = {
        {{QStringLiteral("module"),
          QStringLiteral("Ruta del módulo (por defecto CNmZelbo.mzvl junto al programa)."),
          QStringLiteral("ruta")},
         &HostOptions::modulePath},
        {{QStringLiteral("kind"),
          QStringLiteral("Tipo de conexión: DCOM o el del servidor en proceso (por defecto NET)."),
          QStringLiteral("tipo")},
         &HostOptions::kind},
        {{QStringLiteral("server"),
          QStringLiteral("Equipo del servidor de aplicaciones (vacío: base de demostración)."),
          QStringLiteral("equipo")},
         &HostOptions::serverComputer},
        {{QStringLiteral("user"), QStringLiteral("Código de usuario."), QStringLiteral("usuario")},
         &HostOptions::userCode},
        {{QStringLiteral("profile"), QStringLiteral("Perfil del usuario, p. ej. 1A."),
          QStringLiteral("perfil")},
         &HostOptions::profile},
        {{QStringLiteral("filter"), QStringLiteral("Texto de filtro."), QStringLiteral("filtro")},
         &HostOptions::filter},
        {{QStringLiteral("host-value1"), QStringLiteral("Primer valor de sesión del anfitrión."),
          QStringLiteral("valor")},
         &HostOptions::hostValue1},
    };
    for (const ValueOption& value : values)
        parser.addOption(value.option);
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Lee la contraseña de la primera línea de la entrada estándar."));
    const QCommandLineOption wide(QStringLiteral("wide"),
                                  QStringLiteral("Usa la carga con textos anchos (por defecto)."));
    const QCommandLineOption ole(QStringLiteral("ole"),
                                 QStringLiteral("Usa la carga con cadenas OLE."));
    const QCommandLineOption noMarker(QStringLiteral("no-launch-marker"),
                                      QStringLiteral("No deja la marca de lanzamiento."));
    const QCommandLineOption noDialogs(
        QStringLiteral("no-dialogs"),
        QStringLiteral(
            "Sin cuadros de mensaje del anfitrión: los avisos van a la salida de errores."));
    parser.addOptions({passwordStdin, wide, ole, noMarker, noDialogs});

    ParsedOptions parsed;
    if (!parser.parse(arguments)) {
        parsed.exitCode = 1;
        parsed.text = parser.errorText();
        return parsed;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        parsed.text = parser.isSet(help) ? parser.helpText()
                                         : QCoreApplication::applicationName() + u' ' +
                                               QCoreApplication::applicationVersion();
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.exitCode = 1;
        parsed.text = QStringLiteral("Argumento no reconocido: %1")
                          .arg(parser.positionalArguments().constFirst());
        return parsed;
    }
    if (parser.isSet(wide) && parser.isSet(ole)) {
        parsed.exitCode = 1;
        parsed.text = QStringLiteral("Las opciones --wide y --ole se excluyen.");
        return parsed;
    }

    HostOptions options;
    for (const ValueOption& value : values) {
        if (parser.isSet(value.option))
            options.*value.target = parser.value(value.option);
    }
    if (options.modulePath.isEmpty())
        options.modulePath = DefaultModulePath();
    options.passwordFromStdin = parser.isSet(passwordStdin);
    options.wide = !parser.isSet(ole);
    options.launchMarker = !parser.isSet(noMarker);
    options.dialogs = !parser.isSet(noDialogs);
    parsed.options = options;
    return parsed;
}

} // namespace host

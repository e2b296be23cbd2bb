// TDtmGnLibre: the direct connection's session and the settings file.

#include "general/UGnLibre.h"

#include "rtl/Classes.h"
#include "rtl/Exceptions.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

using namespace rtl;

QStringList TDtmGnLibre::SentenciasDeSesion(const QString& driverName) {
    const QString driver = UpperCase(driverName);
    if (driver == QLatin1String("MSSQL"))
        return {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")};
    if (driver == QLatin1String("ORA"))
        return {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};
    return {};
}

void TDtmGnLibre::DBGnLibreAfterConnect(vcl::TObject* /*Sender*/) {
    for (const QString& sentencia : SentenciasDeSesion(DBGnLibre->DriverName()))
        DBGnLibre->ExecSQL(sentencia);
}

void TDtmGnLibre::AplicarCredencialesDBGnLibre() {
    TStringList& params = DBGnLibre->Params();
    if (params.Values(QStringLiteral("SERVER")).isEmpty()) {
        QString servidor = qEnvironmentVariable("VM_GNLIBRE_SERVER");
        if (servidor.isEmpty())
            servidor = TIniFile(QStringLiteral("C:\\Vorden\\Version\\Textos.ini"))
                           .ReadString(QStringLiteral("GnLibre"), QStringLiteral("SERVER"), {});
        if (!servidor.isEmpty())
            params.SetValues(QStringLiteral("SERVER"), servidor);
    }
    // The password is never read from a file nor kept in the definition.
    const QString clave = qEnvironmentVariable("VM_GNLIBRE_PASSWORD");
    if (params.Values(QStringLiteral("PASSWORD")).isEmpty() && !clave.isEmpty())
        params.SetValues(QStringLiteral("PASSWORD"), clave);
}

qint16 TDtmGnLibre::VersionMSSQL() const {
    // Never fails: a settings file that cannot be read (no rights, a folder
    // in its place) gives the default as a missing one does.
    QString version = QStringLiteral("65");
    try {
        const TIniFile textos(QStringLiteral("c:\\vorden\\version\\textos.ini"));
        version = textos.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), version);
    } catch (const Exception&) {
    }
    return static_cast<qint16>(StrToIntDef(version, 65));
}

QString TDtmGnLibre::FechaServidor(TDateTime pDTFecha) const {
    const TIniFile textos(QStringLiteral("C:\\Vorden\\Version\\Textos.ini"));
    const QString formato =
        textos.ReadString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"), {});
    if (formato.isEmpty())
        throw Exception(QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return FormatDateTime(formato, pDTFecha);
}

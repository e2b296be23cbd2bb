/*
 * Runs one named remote call for a client form, handing working copies to the server and copying
 * the answers back.
 */
#include "suite/FrmCliAncestro.h"

#include "remote/SDCOMConnection.h"
#include "rtl/Exceptions.h"

namespace suite {

qint32 TFrmCliAncestro::ExecRemoteFunction(remote::TCustomRemoteServer* connection,
                                           const QString& FunctionName, const rtl::Variant& pDataIn,
                                           rtl::Variant& pDataOut, QString& pStError) {
    if (!connection)
        throw rtl::Exception(QStringLiteral("No hay conexión con el servidor de aplicaciones."));
    if (FunctionName.trimmed().isEmpty())
        throw rtl::Exception(QStringLiteral("No se indicó la función remota a ejecutar."));
    // The call works on local variants, so one that throws leaves pDataOut and pStError as they
    // were.
    rtl::Variant input = pDataIn;
    rtl::Variant output;
    rtl::Variant error{QString()};
    const rtl::Variant result =
        connection->AppServer().Call(FunctionName, {&input, &output, &error});
    pDataOut = output;
    pStError = error.IsNull() || error.IsEmpty() ? QString() : error.ToString();
    // A null or empty result counts as 0, so the caller cannot tell it from a real 0.
    return result.IsNull() || result.IsEmpty() ? 0 : result.ToInteger();
}

} // namespace suite

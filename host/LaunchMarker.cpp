/*
 * Builds the launch marker text and hands it to the SetParams entry of VMeParams.dll; a missing
 * library or entry ends the call with false and a message in *error, which is written unchecked
 * and so must not be null.
 */
#include "LaunchMarker.h"

#include "VMeParams.h"

#include "rtl/Libraries.h"
#include "rtl/OleStr.h"

namespace host {

// Fields are zero-padded, so a launch at 9:05:03 ends in 090503.
QString LaunchMarkerText(const QDateTime& when) {
    return QStringLiteral("VNmZelbo") + when.toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool SetLaunchMarker(const QString& text, QString* error) {
    // Kept loaded on purpose: the marker lives in the library's memory until
    // the module reads it.
    const rtl::HMODULE library = rtl::LoadLibrary(QStringLiteral("VMeParams.dll"));
    if (library == nullptr) {
        *error = QStringLiteral("No se pudo cargar la librería VMeParams.dll: %1")
                     .arg(rtl::GetLastLibraryError());
        return false;
    }
    const auto setParams = reinterpret_cast<SetParamsFn>(rtl::GetProcAddress(library, "SetParams"));
    if (setParams == nullptr) {
        *error = QStringLiteral("La librería VMeParams.dll no tiene la función SetParams.");
        return false;
    }
    rtl::WideString marker(text);
    setParams(marker.Get());
    return true;
}

} // namespace host

// The library project: the twelve entry points the host calls. The load keeps
// the host's texts and creates the module's instances (CNmZelboFormas.cpp);
// the unload frees them.

#include "CNmZelbo.h"

#include "SepararFiltro.h"
#include "UPARAREP.h"
#include "UPARAREP_Session.h"
#include "host/ModuleExports.h"
#include "rtl/OleStr.h"
#include "rtl/SysUtils.h"

#include <QCoreApplication>

using namespace rtl;

TfrmFormaReporte* gFrmReporte = nullptr;

namespace {

const char16_t kGuidNet[] = u"{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}";
const char16_t kNombreNet[] = u"VNmZelboBD.VNmZelbo";
const char16_t kTokenNet[] = u"5a1c9e3f7b2d4086";
const char16_t kGuidCom[] = u"{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}";
const char16_t kNombreCom[] = u"VNmZelbo.VNmZelboDmr";

intptr_t Cargar(const QString& tipoConexion, const QString& datoHost1, const QString& servidorApp,
                const QString& usuario, const QString& datoHost2, const QString& perfil,
                const QString& filtro, const QString& versionYFecha) {
    gStServidorApp = servidorApp;
    gStUsuaHost = usuario;
    gStDatoHost2 = datoHost2;
    gStPerfilUsua = perfil;
    gStFiltro = filtro;
    gStDatoHost1 = datoHost1;
    if (!Trim(gStFiltro).isEmpty())
        SepararFiltro(gStFiltro);
    gStTipConexion = tipoConexion;
    gStGuidCom = QString::fromUtf16(kGuidCom);
    gStNombreCom = QString::fromUtf16(kNombreCom);
    gStGuidNet = QString::fromUtf16(kGuidNet);
    gStNombreNet = QString::fromUtf16(kNombreNet);
    gStTokenNet = QString::fromUtf16(kTokenNet);
    const int separador = versionYFecha.indexOf(u';');
    gStVersionHost = separador < 0 ? versionYFecha : versionYFecha.left(separador);
    gStFechaHost = separador < 0 ? QString() : versionYFecha.mid(separador + 1);
    // When the module's application ends, the host unloads it and tells the user.
    vcl::Application().OnTerminate = [] { QCoreApplication::quit(); };
    CrearFormas();
    return gFrmReporte ? static_cast<intptr_t>(gFrmReporte->Handle()) : 0;
}

void Descargar() {
    LiberarFormas();
    gFrmReporte = nullptr;
    vcl::Application().OnTerminate = nullptr;
}

void CopiarIdentidad(BSTR* destino, const char16_t* valor) {
    if (!destino)
        return;
    SysReAllocString(destino, valor);
}

const char16_t* IdentidadConstante(const char16_t** destino, const char16_t* valor) {
    if (destino)
        *destino = valor;
    return valor;
}

} // namespace

extern "C" {

intptr_t VMeLoadDll(int32_t, BSTR kind, BSTR hostValue1, BSTR serverComputer, BSTR userCode,
                    BSTR hostValue2, BSTR profile, BSTR filter, BSTR versionAndDate) {
    intptr_t ventana = 0;
    Protegido([&] {
        ventana = Cargar(QStringFromBSTR(kind), QStringFromBSTR(hostValue1),
                         QStringFromBSTR(serverComputer), QStringFromBSTR(userCode),
                         QStringFromBSTR(hostValue2), QStringFromBSTR(profile),
                         QStringFromBSTR(filter), QStringFromBSTR(versionAndDate));
    });
    return ventana;
}

intptr_t VMeLoadDllW(int32_t, const char16_t* kind, const char16_t* hostValue1,
                     const char16_t* serverComputer, const char16_t* userCode,
                     const char16_t* hostValue2, const char16_t* profile, const char16_t* filter,
                     const char16_t* versionAndDate) {
    intptr_t ventana = 0;
    Protegido([&] {
        ventana = Cargar(QStringFromPWideChar(kind), QStringFromPWideChar(hostValue1),
                         QStringFromPWideChar(serverComputer), QStringFromPWideChar(userCode),
                         QStringFromPWideChar(hostValue2), QStringFromPWideChar(profile),
                         QStringFromPWideChar(filter), QStringFromPWideChar(versionAndDate));
    });
    return ventana;
}

void VMeUnLoadDll() {
    Descargar();
}

void getServerGuidNet(BSTR* out) {
    CopiarIdentidad(out, kGuidNet);
}

void getServerNameNet(BSTR* out) {
    CopiarIdentidad(out, kNombreNet);
}

void getServerPublicT(BSTR* out) {
    CopiarIdentidad(out, kTokenNet);
}

const char16_t* getServerGuidNetW(const char16_t** out) {
    return IdentidadConstante(out, kGuidNet);
}

const char16_t* getServerNameNetW(const char16_t** out) {
    return IdentidadConstante(out, kNombreNet);
}

const char16_t* getServerPublicTW(const char16_t** out) {
    return IdentidadConstante(out, kTokenNet);
}

void CambiarAltura(int32_t height) {
    Protegido([&] {
        if (gFrmReporte)
            gFrmReporte->CambiarAltura(height);
    });
}

void CambiarTamano(int32_t height, int32_t width) {
    Protegido([&] {
        if (gFrmReporte)
            gFrmReporte->CambiarTamano(height, width);
    });
}

void CambiarTamanoW(const char16_t* height, const char16_t* width) {
    Protegido([&] {
        const int alto = StrToInt(QStringFromPWideChar(height));
        const int ancho = StrToInt(QStringFromPWideChar(width));
        if (gFrmReporte)
            gFrmReporte->CambiarTamano(alto, ancho);
    });
}

} // extern "C"

/*
 * Defines the session values as plain globals, so a write from any unit is seen at once by every
 * other reader, and provides one routine that puts them back to their empty state.
 */
#include "UPARAREP_Session.h"

QString gStTipConexion;
QString gStDatoHost1;
QString gStServidorApp;
QString gStUsuaHost;
QString gStDatoHost2;
QString gStPerfilUsua;
QString gStFiltro;
std::unique_ptr<rtl::TStringList> gSlFiltro;
QString gStVersionHost;
QString gStFechaHost;

QString gStGuidCom;
QString gStNombreCom;
QString gStGuidNet;
QString gStNombreNet;
QString gStTokenNet;

QString gStCodPrograma;
QString gStCodUsuario;
QString gStUsuaRed;
QString gStDatoLogin;
QString gStCodEmpr;
QString gStEmprUsua;
int16_t gSmPosTipo = 0;
QString gStTipoUsua;
bool gBoAuditoria = false;
bool gBoColores = false;
QString gStMotorBD;
QString gStDireccionIP;
intptr_t gHAdmonTareas = 0;

// Walks a list of addresses, so each QString is cleared in place; a new text global has to be
// added to this list or its value survives the reset.
void LimpiarValoresSesion() {
    for (QString* text :
         {&gStTipConexion, &gStDatoHost1, &gStServidorApp, &gStUsuaHost,  &gStDatoHost2,
          &gStPerfilUsua,  &gStFiltro,    &gStVersionHost, &gStFechaHost, &gStGuidCom,
          &gStNombreCom,   &gStGuidNet,   &gStNombreNet,   &gStTokenNet,  &gStCodPrograma,
          &gStCodUsuario,  &gStUsuaRed,   &gStDatoLogin,   &gStCodEmpr,   &gStEmprUsua,
          &gStTipoUsua,    &gStMotorBD,   &gStDireccionIP})
        text->clear();
    // Frees the list and leaves the pointer null, so readers must test it before use.
    gSlFiltro.reset();
    gSmPosTipo = 0;
    gBoAuditoria = false;
    gBoColores = false;
    gHAdmonTareas = 0;
}

#pragma once
// Module-level session values of the base report form's unit: written by the
// load exports and the session start, read by both forms and the layouts.

#include "rtl/Classes.h"

#include <QString>
#include <cstdint>
#include <memory>

// Connection and host values handed over by the load exports.
extern QString gStTipConexion;
extern QString gStDatoHost1;
extern QString gStServidorApp;
extern QString gStUsuaHost;
extern QString gStDatoHost2;
extern QString gStPerfilUsua;
extern QString gStFiltro;
extern std::unique_ptr<rtl::TStringList> gSlFiltro;
extern QString gStVersionHost;
extern QString gStFechaHost;

// Identities of the report's application server.
extern QString gStGuidCom;
extern QString gStNombreCom;
extern QString gStGuidNet;
extern QString gStNombreNet;
extern QString gStTokenNet;

// Values of the session start.
extern QString gStCodPrograma;
extern QString gStCodUsuario;
extern QString gStUsuaRed;
extern QString gStDatoLogin;
extern QString gStCodEmpr;
extern QString gStEmprUsua;
extern int16_t gSmPosTipo;
extern QString gStTipoUsua;
extern bool gBoAuditoria;
extern bool gBoColores;
extern QString gStMotorBD;
extern QString gStDireccionIP;
extern intptr_t gHAdmonTareas;

// Clears every text and flag, as when the library is unloaded.
void LimpiarValoresSesion();

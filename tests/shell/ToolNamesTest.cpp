// What tools outside the module see of its window (Qt Test, accessibility,
// screen readers): every part of the form under its component name, the
// controls with their caption or hint as accessible name. Only Qt is used
// here, as a tool would.

#include "ModuleFixture.h"

#include <QWidget>

namespace {

using namespace shelltest;

// The base form's parts and the report form's own controls.
const char* const kControls[] = {
    "GridPanel1", "PnlMenu", "cmbEmpresa", "NotasVorden", "PnlVordeN", "ImgVorden", "PnlFrmPrncpal",
    "Panel2", "ScBFrm", "Label1", "EdtTitulo", "DBGFrm", "PnlOkCancel", "DBQbe1", "BitBtnPrelimin",
    "BitBtnImprimir", "BitBtnAyuda", "BitBtnCancelar", "PnlStatus", "PnlHint", "pnlEmpresa",
    "dbtEmpresa", "pnlUsuario", "pnlPrograma", "pnlMotor",
    // the report's parameters
    "Panel1", "LblFecInic", "EdtFecInic", "VnFecInic", "LblFecFina", "EdtFecFina", "VnFecFina",
    "RdGReport", "Label2", "ChkNroEmpl", "RgpTipPlan", "Label3", "EdtSecuencial",
    "LblCantidadRegistros"};

const char* const kOtherParts[] = {
    "DtsFrm",         "DCOMCnction",       "CdsGnEmpre",  "DtsGnEmpre",
    "QryGnUempr",     "ApplicationEvents", "ColorGrilla", "PpMGrilla",
    "Exportar",       "MnPrincipal",       "Archivo1",    "PresentacinPreliminar1",
    "PrepararPgina1", "Imprimir1",         "Exportar1",   "Texto1",
    "Dbase1",         "Paradox1",          "Vacio01",     "InfoBde"};

TEST_F(ModuleTest, ToolsFindEveryPartOfTheFormByItsName) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    EXPECT_EQ(window->objectName(), "FrmNmZelbo");
    for (const char* name : kControls)
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : kOtherParts) {
        QObject* part = window->findChild<QObject*>(QLatin1String(name));
        ASSERT_NE(part, nullptr) << name;
        EXPECT_FALSE(part->property("className").toString().isEmpty()) << name;
    }
    EXPECT_EQ(window->findChild<QObject*>("CdsGnEmpre")->property("className"), "SClientDataSet");
}

TEST_F(ModuleTest, ControlsAreAnnouncedByTheirCaptionOrHint) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    const std::pair<const char*, const char*> names[] = {
        {"BitBtnPrelimin", "Preliminar"},
        {"BitBtnImprimir", "Imprimir"},
        {"DBQbe1", "Selección"},
        {"BitBtnCancelar", "Cancelar"},
        {"ChkNroEmpl", "# Empleados por Cédula"},
        {"RgpTipPlan", "Tipo Planilla"},
        {"LblFecInic", "Fecha Inicial"},
        {"VnFecInic", "Fecha"},
        {"ImgVorden", "Acerca de VordeN"},
        {"NotasVorden", "Notas Resumen Parafiscales por Caja"},
        {"pnlPrograma", "VNmZelbo"},
    };
    for (const auto& [name, spoken] : names) {
        auto* widget = window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(spoken)) << name;
    }
    EXPECT_EQ(window->findChild<QWidget*>("BitBtnPrelimin")->accessibleDescription(),
              "Presentación Preliminar");
}

} // namespace

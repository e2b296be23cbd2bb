#pragma once
// TfrmFormaReporte: the base of the suite's report-parameter forms. It owns
// the connection to the application server, the company selector, the
// selection grid, the preview/print buttons, the status bar and the menus;
// its show handler is the session start.

#include "UPARAREP_Session.h"
#include "db/DBGrid.h"
#include "db/DataSource.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "reportengine/FrxComponents.h"
#include "rtl/Classes.h"
#include "rtl/Colors.h"
#include "rtl/Libraries.h"
#include "rtl/Variant.h"
#include "suite/FrmCliAncestro.h"
#include "suite/VNDBQbe.h"
#include "suite/VNavegador.h"
#include "suite/VNotas.h"
#include "suite/VnCmbCodigo.h"
#include "suite/VordenDBgrid.h"
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

#include <QString>
#include <cstdint>

class TfrmFormaReporte : public suite::TFrmCliAncestro {
    VCL_COMPONENT(TfrmFormaReporte, suite::TFrmCliAncestro)
public:
    explicit TfrmFormaReporte(vcl::TComponent* owner = nullptr);
    ~TfrmFormaReporte() override;

    // The ancestor's remote-function call on the form's own connection; the
    // outputs are cleared first.
    qint32 ExecRemoteFunction(const QString& FunctionName, const rtl::Variant& pDataIn,
                              rtl::Variant& pDataOut, QString& pStError);

    // Components of the stored definition (bound by name).
    vcl::TGridPanel* GridPanel1 = nullptr;
    vcl::TPanel* PnlMenu = nullptr;
    suite::TVnCmbCodigo* cmbEmpresa = nullptr;
    suite::TVNotas* NotasVorden = nullptr;
    vcl::TPanel* PnlVordeN = nullptr;
    vcl::TImage* ImgVorden = nullptr;
    vcl::TPanel* PnlFrmPrncpal = nullptr;
    vcl::TPanel* Panel2 = nullptr;
    vcl::TScrollBox* ScBFrm = nullptr;
    vcl::TLabel* Label1 = nullptr;
    vcl::TEdit* EdtTitulo = nullptr;
    db::TDBGrid* DBGFrm = nullptr;
    vcl::TPanel* PnlOkCancel = nullptr;
    suite::TVNDBQbe* DBQbe1 = nullptr;
    vcl::TBitBtn* BitBtnPrelimin = nullptr;
    vcl::TBitBtn* BitBtnImprimir = nullptr;
    vcl::TBitBtn* BitBtnAyuda = nullptr;
    vcl::TBitBtn* BitBtnCancelar = nullptr;
    vcl::TPanel* PnlStatus = nullptr;
    vcl::TPanel* PnlHint = nullptr;
    vcl::TPanel* pnlEmpresa = nullptr;
    db::TDBText* dbtEmpresa = nullptr;
    vcl::TPanel* pnlUsuario = nullptr;
    vcl::TPanel* pnlPrograma = nullptr;
    vcl::TPanel* pnlMotor = nullptr;
    db::TDataSource* DtsFrm = nullptr;
    remote::SDCOMConnection* DCOMCnction = nullptr;
    remote::SClientDataSet* CdsGnEmpre = nullptr;
    db::TDataSource* DtsGnEmpre = nullptr;
    remote::SClientDataSet* QryGnUempr = nullptr;
    vcl::TApplicationEvents* ApplicationEvents = nullptr;
    vcl::TColorDialog* ColorGrilla = nullptr;
    vcl::TPopupMenu* PpMGrilla = nullptr;
    vcl::TMenuItem* ColorFoco1 = nullptr;
    vcl::TMenuItem* DesactivarColores1 = nullptr;
    vcl::TMenuItem* ColoresDefault1 = nullptr;
    vcl::TMenuItem* ColorFilaA1 = nullptr;
    vcl::TMenuItem* ColorFilaB1 = nullptr;
    vcl::TSaveDialog* Exportar = nullptr;
    vcl::TMainMenu* MnPrincipal = nullptr;
    vcl::TMenuItem* Archivo1 = nullptr;
    vcl::TMenuItem* PresentacinPreliminar1 = nullptr;
    vcl::TMenuItem* PrepararPgina1 = nullptr;
    vcl::TMenuItem* Imprimir1 = nullptr;
    vcl::TMenuItem* Exportar1 = nullptr;
    vcl::TMenuItem* Texto1 = nullptr;
    vcl::TMenuItem* Dbase1 = nullptr;
    vcl::TMenuItem* Paradox1 = nullptr;
    vcl::TMenuItem* Vacio01 = nullptr;
    vcl::TMenuItem* InfoBde = nullptr;

    // Public fields of the session start.
    uint32_t gWrTamano = 0;
    QString gStMachine;
    QString gStMaquina;
    int16_t gSmCantHilos = 0;
    bool TrazaActiva() const { return gBoTraza; }
    QString SvrVersion() const { return gStSvrVersion; }
    QString SvrDate() const { return gStSvrDate; }

    // Preview hook of report-engine reports: every report owned by one of
    // the given components (not the components themselves) gets TbRptPreview
    // as its OnPreview handler.
    void TbAsignarRptPreview(const QList<vcl::TComponent*>& aComponentes);
    // The report's own preview window keeps only the system menu and takes
    // the application title; a report without one is left alone.
    void TbRptPreview(vcl::TObject* Sender);

    // Size limits asked by the host (maximum height Alto-18, width Ancho-2).
    void CambiarAltura(int32_t Alto);
    void CambiarTamano(int32_t Alto, int32_t Ancho);

    // Published handlers (bound by name from the stored definition).
    void FormCreate(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    // Grid colours of the pop-up menu PpMGrilla (no control of this module uses it).
    void CustomColor(vcl::TObject* Sender);
    void ColorFoco1Click(vcl::TObject* Sender);
    void ColorFilaA1Click(vcl::TObject* Sender);
    void ColorFilaB1Click(vcl::TObject* Sender);
    void ColoresDefault1Click(vcl::TObject* Sender);
    void DesactivarColores1Click(vcl::TObject* Sender);
    void FormKeyPress(vcl::TObject* Sender, QChar& Key);
    void cmbEmpresaChange(vcl::TObject* Sender);
    void NotasVordenClick(vcl::TObject* Sender);
    void ImgVordeNClick(vcl::TObject* Sender);
    void ObjectMouseEnter(vcl::TObject* Sender);
    void ObjectMouseLeave(vcl::TObject* Sender);
    void BitBtnAyudaClick(vcl::TObject* Sender);
    // Text export of the form's dataset from the menu (bound to nothing here).
    void Texto1Click(vcl::TObject* Sender);
    void BitBtnCancelarClick(vcl::TObject* Sender);
    void ApplicationEventsModalBegin(vcl::TObject* Sender);
    void ApplicationEventsModalEnd(vcl::TObject* Sender);
    void MostrarAdmonTareas(vcl::TObject* Sender);
    void ActivarQBE(vcl::TObject* Sender);
    void AppException(vcl::TObject* Sender, rtl::Exception* E);
    void MostrarAyuda(vcl::TObject* Sender);

    static void RegisterClassInfo();
    // Puts the product logo in place once the definition is read.
    void AfterLoad() override;

private:
    void AbrirEmpresas(const rtl::Variant& respuesta);
    QString CodigoEmpresaElegida() const;
    void HabilitarGrillas(bool habilitar);
    void VaciarSeleccion();
    void MostrarHintControl(vcl::TObject* objeto);
    void RestaurarPanelHint();
    void ActualizarIconoNotas();
    void AsignarServidorComponentes();
    void DecorarComponentes();
    void DecorarNavegador(suite::TVNavegador& navegador);
    void EnlazarHint(vcl::TControl& control);
    void ConfigurarConexion();
    void AsignarEventosAplicacion();
    void ProcesarLogin();
    void ObtenerNombreMaquina();
    void ValidarLanzamiento(int resultado);
    bool ValidarIngreso(const QString& mensaje, bool bloqueado, bool ignorado);
    void ValidarPermisos();
    void LlenarEmpresas(const rtl::TStringList& codigos, const rtl::TStringList& nombres);
    void SeleccionarEmpresa();
    void AsignarFormatoFecha(const QString& formato);
    void AsignarFormatoSelecciones(const QString& formato);
    void InicializarSeleccion();
    void ColorearPaneles(rtl::TColor color);
    void PrepararGrilla();
    void PrepararMenus();
    void MostrarMotorBD(const QString& motor, const QString& base, const QString& servidor);
    void GuardarColoresGrilla();
    // Kind 1: tab-separated text lines; kind 2: the client dataset's XML packet.
    void ExportarDatos(qint16 tipo, const QString& archivo);
    bool CampoExportable(const db::TField* campo) const;
    void MostrarErrorHost(rtl::Exception* E);

    bool gBoTraza = false;
    QString gStSvrVersion;
    QString gStSvrDate;
    QString gStMotorCaption;
    QString gStFormatoFecha;
    rtl::HMODULE gHVMeGnFunci = nullptr;
    rtl::HMODULE gHVMeError = nullptr;
    // Set by ValidarPermisos: the profile gives no access to the program.
    bool m_sinAcceso = false;
    // Stored colours of the grid, saved on close when changed.
};

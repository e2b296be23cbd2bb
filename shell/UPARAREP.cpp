/*
 * Runs the session and the shared behaviour of the report forms derived from it: login, company
 * choice, grid, status bar, menus, export and error display. FormCreate drives the start in a
 * fixed order: it decorates the components, configures and opens the connection, and calls
 * ProcesarLogin. That method checks the launch and the permissions and leaves the rest of the
 * server's reply to AbrirEmpresas, which fills the company list, the date format, the selection
 * and the status bar. The reply is one array read by position in both methods, so its indexes must
 * change together with the server. Later company changes pass through cmbEmpresaChange, which
 * tells the server, empties the selection and reloads the company's data.
 */
#include "UPARAREP.h"

#include "db/ClientDataSet.h"
#include "rtl/IniFiles.h"

#include <QDesktopServices>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>
#include <exception>

#include "host/VMeError.h"
#include "host/VMeParams.h"
#include "reportengine/ReportPreview.h"
#include "rtl/Colors.h"
#include "rtl/FormatSettings.h"
#include "rtl/IniFiles.h"
#include "rtl/OleStr.h"
#include "rtl/Registry.h"
#include "rtl/SysUtils.h"
#include "rtl/SystemInfo.h"
#include "rtl/Variant.h"
#include "suite/FrmGnAcerc.h"
#include "suite/VNavegador.h"
#include "suite/VPField.h"
#include "suite/VPQuery.h"
#include "suite/VnBotones.h"
#include "suite/VnFecha.h"
#include "vcl/Classes.h"
#include "vcl/Resources.h"

#include <array>
#include <memory>

using namespace rtl;

namespace {

// Colours are written blue, green, red from the high byte down, so 0x0000FF is red, 0xFF0000 blue,
// 0x008000 green and 0x06FFFF a yellow.
constexpr TColor kColorOracle = 0x0000FF;
constexpr TColor kColorSqlServer = 0xFF0000;
constexpr TColor kColorPostgres = 0x008000;
constexpr TColor kColorTraza = 0x06FFFF;

// Text of the hint panel while the mouse is over no control with a hint; RestaurarPanelHint puts
// it back.
const QString kHintEnReposo = QStringLiteral("VordeN");

// Position (from 1) of the user type letter: first "C", else "D", else "A".
int PosicionTipoUsuario(const QString& perfil) {
    // The order of the letters decides, not their place in the text: "15C" gives 3, and "A1C" also
    // gives 3, because "C" is looked for before "A". With none of the three the result is 0, which
    // ConfigurarConexion refuses.
    for (QChar letra : {u'C', u'D', u'A'}) {
        const int donde = perfil.indexOf(letra);
        if (donde >= 0)
            return donde + 1;
    }
    return 0;
}

QString TextoDeRespuesta(const Variant& respuesta, int indice) {
    return respuesta[indice].ToString();
}

// Reads and clears the host menu's parameter text; empty without the library.
QString ConsumirParametrosHost() {
    HMODULE libreria = LoadLibrary(QStringLiteral("VMeParams.dll"));
    if (!libreria)
        return {};
    // Either export may be missing, so each pointer is tested on its own before it is used.
    auto getParams = reinterpret_cast<host::GetParamsFn>(GetProcAddress(libreria, "GetParams"));
    auto setParams = reinterpret_cast<host::SetParamsFn>(GetProcAddress(libreria, "SetParams"));
    QString texto;
    if (getParams) {
        BSTR recibido = nullptr;
        getParams(&recibido);
        // The library hands over the string, so its text is copied first and the original is then
        // freed here.
        texto = QStringFromBSTR(recibido);
        SysFreeString(recibido);
    }
    // Clearing the text makes it count for one start only; a later start without the menu finds it
    // empty.
    if (setParams)
        setParams(nullptr);
    return texto;
}

// Reads and clears the registry launch marker; empty without the key.
QString ConsumirMarcaRegistro() {
    TRegistry registro;
    registro.SetRootKey(HKEY_CURRENT_USER);
    QString marca;
    // The false argument opens the key only if it already exists; it is not created just to be
    // read.
    if (registro.OpenKey(QStringLiteral("DoZizOruzOdu"), false)) {
        marca = registro.ReadString(QStringLiteral("CusVerV"));
        // The marker is blanked as soon as it has been read, so it vouches for a single launch.
        registro.WriteString(QStringLiteral("CusVerV"), QString());
    }
    registro.CloseKey();
    return marca;
}

// The first class that matches decides the letter, "X" stands for every other exception and "G"
// for a call without one. AppException passes the letter on to the error library.
QString TipoDeFallo(const Exception* E) {
    if (!E)
        return QStringLiteral("G");
    if (dynamic_cast<const EOutOfResources*>(E))
        return QStringLiteral("R");
    if (dynamic_cast<const EDatabaseError*>(E))
        return QStringLiteral("D");
    if (dynamic_cast<const EConvertError*>(E))
        return QStringLiteral("C");
    return QStringLiteral("X");
}

} // namespace

TfrmFormaReporte::TfrmFormaReporte(vcl::TComponent* owner) : suite::TFrmCliAncestro(owner) {}

// The product logo, unless a derived definition stored a picture of its own.
void TfrmFormaReporte::AfterLoad() {
    if (ImgVorden && ImgVorden->Picture().isNull())
        ImgVorden->SetPicture(vcl::LoadBitmapResource(QStringLiteral("VORDEN")));
    suite::TFrmCliAncestro::AfterLoad();
}

// Both outputs are reset before the call, so a caller that reuses its variables cannot mistake an
// earlier result or error text for this one's.
qint32 TfrmFormaReporte::ExecRemoteFunction(const QString& FunctionName, const Variant& pDataIn,
                                            Variant& pDataOut, QString& pStError) {
    pDataOut = Variant();
    pStError.clear();
    return suite::TFrmCliAncestro::ExecRemoteFunction(DCOMCnction, FunctionName, pDataIn, pDataOut,
                                                      pStError);
}

TfrmFormaReporte::~TfrmFormaReporte() {
    // The application object must not call a handler of a freed form.
    vcl::Application().OnException = nullptr;
    vcl::Application().OnHint = nullptr;
}

// The reports may outlive this form (its data modules are freed after it):
// the handler then does nothing.
void TfrmFormaReporte::TbAsignarRptPreview(const QList<vcl::TComponent*>& aComponentes) {
    // The handler captures a guarded pointer, which turns null when the form is destroyed; a plain
    // pointer would dangle in reports that live longer.
    const QPointer<TfrmFormaReporte> forma(this);
    for (vcl::TComponent* componente : aComponentes) {
        if (!componente)
            continue;
        // Only reports owned directly by a listed component are reached, so callers pass the
        // owners, such as data modules, and not the reports themselves.
        for (vcl::TComponent* suyo : componente->Components())
            if (auto* reporte = dynamic_cast<frx::TfrxReport*>(suyo))
                reporte->OnPreview = [forma](vcl::TObject* Sender) {
                    if (forma)
                        forma->TbRptPreview(Sender);
                };
    }
}

// Does nothing when the sender is not a report or has no preview window at that moment. Setting
// just the system menu leaves the window without the other border buttons.
void TfrmFormaReporte::TbRptPreview(vcl::TObject* Sender) {
    auto* reporte = dynamic_cast<frx::TfrxReport*>(Sender);
    report::ReportPreview* ventana = reporte ? reporte->PreviewForm() : nullptr;
    if (!ventana)
        return;
    ventana->setBorderIcons(report::ReportPreview::SystemMenu);
    ventana->setWindowTitle(vcl::Application().Title());
}

// Keeps a margin of 18 below the given height: 600 gives a maximum of 582. The current constraints
// are read first, so the other limits stay as they are.
void TfrmFormaReporte::CambiarAltura(int32_t Alto) {
    vcl::TSizeConstraints limites = Constraints();
    limites.MaxHeight = Alto - 18;
    SetConstraints(limites);
}

// Limits both directions: a height of 600 and a width of 800 give maximums of 582 and 798.
void TfrmFormaReporte::CambiarTamano(int32_t Alto, int32_t Ancho) {
    vcl::TSizeConstraints limites = Constraints();
    limites.MaxHeight = Alto - 18;
    limites.MaxWidth = Ancho - 2;
    SetConstraints(limites);
}

// ---- session start ------------------------------------------------------------

void TfrmFormaReporte::FormCreate(vcl::TObject* /*Sender*/) {
    // The title comes first because messages later in the start use the application's title as
    // their caption.
    vcl::Application().SetTitle(NotasVorden->TituloForma());
    const QStringList direcciones = LocalIPv4Addresses();
    // The first local IPv4 address goes to the server with the login; it stays empty when the
    // machine has none.
    gStDireccionIP = direcciones.isEmpty() ? QString() : direcciones.first();
    DBQbe1->SetFlat(false);
    DecorarComponentes();
    ConfigurarConexion();
    // Installed before the connection opens, so that errors from the connection and the login can
    // already reach AppException.
    AsignarEventosAplicacion();
    DCOMCnction->Open();
    // For kinds other than "DCOM", ConfigurarConexion leaves the computer name empty. The server's
    // name is passed by this call instead, which therefore has to come before the first real
    // request, the login.
    if (gStTipConexion != QStringLiteral("DCOM")) {
        Variant tipo = Variant::FromOleStr(gStTipConexion);
        Variant servidor = Variant::FromOleStr(gStServidorApp);
        DCOMCnction->AppServer().Call(QStringLiteral("Set_Appserver"), {&tipo, &servidor});
    }
    ProcesarLogin();
}

// The computer name through the system's query into a buffer of 50
// characters; the buffer goes once its text is taken.
void TfrmFormaReporte::ObtenerNombreMaquina() {
    constexpr uint32_t kCaracteres = 50;
    // On entry the size tells the system how many characters fit; the call overwrites it, so it is
    // set again each time.
    gWrTamano = kCaracteres;
    gStMachine = QString(kCaracteres, QChar(0));
    const auto liberar = qScopeGuard([this] {
        gStMachine.clear();
        gStMachine.squeeze();
    });
    GetComputerNameW(reinterpret_cast<char16_t*>(gStMachine.data()), &gWrTamano);
    // The buffer starts as 50 null characters, so the name ends at the first null: "PC01" gives 4
    // and the rest is cut. If the call writes nothing, the position is 0 and gStMaquina becomes
    // empty.
    const qsizetype fin = gStMachine.indexOf(QChar(0));
    gStMaquina = fin < 0 ? gStMachine : gStMachine.left(fin);
}

void TfrmFormaReporte::ProcesarLogin() {
    // The server reads these values by position, so their order is fixed. The company code must be
    // numeric by now: it comes from the host's profile, and StrToInt raises on an empty text
    // before anything is sent.
    Variant entrada =
        VarArrayOf({Variant(gStDatoHost1), Variant(gStCodUsuario), Variant(gStDatoLogin),
                    Variant(gStTipoUsua), Variant(StrToInt(gStCodEmpr)), Variant(gStCodPrograma),
                    Variant(gStDireccionIP), Variant(gStTipConexion)});
    Variant respuesta = VarArrayCreate(0, -1);
    Variant error = Variant::FromOleStr(QString());
    const int resultado = DCOMCnction->AppServer()
                              .Call(QStringLiteral("ProgramLogin"), {&entrada, &respuesta, &error})
                              .ToInteger();
    // A result of 1 is a failed login, explained in the third argument. A result of 2 goes on to
    // ValidarLanzamiento, which weighs it against the launch marks.
    if (resultado == 1)
        throw Exception(QStringLiteral("Error al iniciar sesión: ") + error.ToString());
    ObtenerNombreMaquina();
    ValidarLanzamiento(resultado);
    if (!ValidarIngreso(TextoDeRespuesta(respuesta, 3), respuesta[4].ToBool(),
                        respuesta[5].ToBool())) {
        vcl::Application().Terminate();
        return;
    }
    // Until here gStPerfilUsua held the host's text, from which ConfigurarConexion took the
    // position of the type letter. ValidarPermisos applies that position to the server's profile
    // stored next, so both texts must have the letter in the same place.
    gStMotorBD = TextoDeRespuesta(respuesta, 0);
    gStPerfilUsua = TextoDeRespuesta(respuesta, 11);
    ValidarPermisos();
    // Without access the server opens no session: the company steps could
    // only fail while the program ends.
    if (m_sinAcceso)
        return;
    // Comes before AbrirEmpresas because the notes button needs its connection, program and user
    // before ActualizarIconoNotas asks it whether notes exist.
    AsignarServidorComponentes();
    // A user without companies gets a message and the start ends here: the company list, grid and
    // menus stay unprepared, but the program is not terminated.
    if (!respuesta[6].ToBool()) {
        vcl::MessageBox(
            QStringLiteral("El Usuario \"") + gStCodUsuario +
                QStringLiteral("\" no tiene permisos para la(s) empresa(s) del sistema."),
            vcl::Application().Title(), vcl::MB_ICONERROR);
        return;
    }
    AbrirEmpresas(respuesta);
}

void TfrmFormaReporte::AbrirEmpresas(const Variant& respuesta) {
    {
        // Codes and names arrive as two comma-separated texts whose items match by position.
        TStringList codigos;
        TStringList nombres;
        codigos.SetCommaText(TextoDeRespuesta(respuesta, 7));
        nombres.SetCommaText(TextoDeRespuesta(respuesta, 8));
        LlenarEmpresas(codigos, nombres);
    }
    // The order matters: the company must be chosen and the date format installed before
    // InicializarSeleccion, which runs the company change handler and so sends the first queries.
    SeleccionarEmpresa();
    AsignarFormatoFecha(TextoDeRespuesta(respuesta, 13));
    InicializarSeleccion();
    PrepararMenus();
    ActualizarIconoNotas();
    gStSvrVersion = TextoDeRespuesta(respuesta, 9);
    gStSvrDate = TextoDeRespuesta(respuesta, 10);
    respuesta[12].ToInteger();
    // Elements 14 and 15 are optional. A shorter reply keeps the current thread count and trace
    // flag, and a count of 0 is raised to 1.
    if (respuesta.HighBound() >= 14)
        gSmCantHilos = static_cast<int16_t>(respuesta[14].ToInteger());
    if (gSmCantHilos == 0)
        gSmCantHilos = 1;
    if (respuesta.HighBound() >= 15)
        gBoTraza = respuesta[15].ToBool();
    // Comes after the trace flag has been read, because that flag decides the panel's final
    // colour.
    MostrarMotorBD(TextoDeRespuesta(respuesta, 0), TextoDeRespuesta(respuesta, 1),
                   TextoDeRespuesta(respuesta, 2));
}

void TfrmFormaReporte::ConfigurarConexion() {
    gStUsuaRed = LogonUserName();
    // Session values are emptied before being filled from the host, so that nothing from an
    // earlier configuration remains when the host supplies only some of them.
    gStCodUsuario.clear();
    gStDatoLogin.clear();
    gStCodEmpr.clear();
    if (!gStUsuaHost.isEmpty()) {
        gStCodUsuario = gStUsuaHost;
        pnlUsuario->SetCaption(gStCodUsuario + QStringLiteral(":") + gStUsuaRed);
    }
    if (!gStDatoHost2.isEmpty())
        gStDatoLogin = gStDatoHost2;
    if (!gStPerfilUsua.isEmpty()) {
        // For a profile beginning "15C" the position is 3: the company code is the "15" before the
        // letter and the user type is "C". gStEmprUsua keeps this company as the user's own, for
        // comparison after later changes.
        const int posicion = PosicionTipoUsuario(gStPerfilUsua);
        if (posicion == 0)
            throw Exception(QStringLiteral("Tipo de Usuario Invalido"));
        gSmPosTipo = static_cast<int16_t>(posicion);
        gStCodEmpr = gStPerfilUsua.left(posicion - 1);
        gStEmprUsua = gStCodEmpr;
        gStTipoUsua = gStPerfilUsua.mid(posicion - 1, 1);
    }
    // The connection is closed before its properties change; FormCreate opens it again once they
    // are complete.
    DCOMCnction->Close();
    DCOMCnction->SetComputerName(gStServidorApp);
    DCOMCnction->SetServerGUIDProperty(gStGuidCom);
    DCOMCnction->SetServerNameProperty(gStNombreCom);
    // For "DCOM" these three stay empty and only the values set above identify the server. Every
    // other kind replaces the whole group below, including the computer name.
    DCOMCnction->SetServerGUID(QString());
    DCOMCnction->SetServerName(QString());
    DCOMCnction->SetPublicKeyToken(QString());
    DCOMCnction->SetConnectionKind(gStTipConexion);
    if (gStTipConexion == QStringLiteral("DCOM"))
        return;
    DCOMCnction->SetComputerName(QString());
    DCOMCnction->SetServerGUIDProperty(gStGuidNet);
    DCOMCnction->SetServerNameProperty(gStNombreNet);
    DCOMCnction->SetServerGUID(gStGuidNet);
    DCOMCnction->SetServerName(gStNombreNet);
    DCOMCnction->SetPublicKeyToken(gStTokenNet);
}

// Both handlers refer to this form, which is why the destructor resets them.
void TfrmFormaReporte::AsignarEventosAplicacion() {
    vcl::Application().OnException = vcl::Handler(this, &TfrmFormaReporte::AppException);
    vcl::Application().OnHint = vcl::Handler(this, &TfrmFormaReporte::MostrarAyuda);
}

// Both launch marks are consumed before the test and on every start, so that none survives for a
// later one. The launch is refused only when both are empty and the login returned 2; one mark is
// enough to pass.
void TfrmFormaReporte::ValidarLanzamiento(int resultado) {
    const QString parametros = ConsumirParametrosHost();
    const QString marca = ConsumirMarcaRegistro();
    if (parametros.isEmpty() && marca.isEmpty() && resultado == 2)
        throw Exception(QStringLiteral("No ha ejecutado el programa a través del Menú VORDEN ZOV "
                                       "o el tiempo de sesión ha sido superado."));
}

bool TfrmFormaReporte::ValidarIngreso(const QString& mensaje, bool bloqueado, bool /*ignorado*/) {
    // Without a user code the server's answer is not considered. False makes ProcesarLogin
    // terminate the program, so true needs both a user and an answer that is not blocked.
    if (gStCodUsuario.isEmpty()) {
        vcl::MessageDlg(QStringLiteral("VordeN\rNo Existe Usuario de Conexión a VordeN!!"),
                        vcl::mtError, vcl::mbOK);
        return false;
    }
    if (!bloqueado)
        return true;
    // Showing the server's text may itself fail; the fixed text then takes its place, and the
    // result is false either way.
    try {
        vcl::MessageBox(QStringLiteral("VordeN\r") + mensaje, NotasVorden->TituloForma(),
                        vcl::MB_ICONERROR);
    } catch (...) {
        // The server's message could not be shown: the user still learns why.
        vcl::MessageBox(
            QStringLiteral("VordeN\rVerifique Permisos de Usuarios y Empresas. Bloqueado Acceso!"),
            NotasVorden->TituloForma(), vcl::MB_ICONERROR);
    }
    return false;
}

void TfrmFormaReporte::ValidarPermisos() {
    // Both flags are reset first, so a repeated check cannot inherit audit rights or a refusal
    // from the one before.
    gBoAuditoria = false;
    m_sinAcceso = false;
    bool acceso = false;
    if (!gStCodUsuario.isEmpty() && gSmPosTipo > 0) {
        // The position counts from 1, while mid counts from 0. With position 3 the letter is at
        // index 2 and the flag at index 7, five characters further on: "15C0000S" gives "C" and
        // "S".
        const QString letra = gStPerfilUsua.mid(gSmPosTipo - 1, 1);
        const QString bandera = gStPerfilUsua.mid(gSmPosTipo + 4, 1);
        // "A" enters with audit rights and "D" without them. "C" needs the flag "S"; a profile too
        // short to hold the flag yields an empty text and so no access.
        if (letra == QStringLiteral("A")) {
            acceso = true;
            gBoAuditoria = true;
        } else if (letra == QStringLiteral("D")) {
            acceso = true;
        } else if (letra == QStringLiteral("C")) {
            acceso = bandera == QStringLiteral("S");
        }
    }
    if (acceso)
        return;
    // Asking the application to terminate does not end the running call, so this flag makes
    // ProcesarLogin return before the company steps.
    m_sinAcceso = true;
    vcl::MessageDlg(QStringLiteral("El usuario No Tiene Permisos Para Acceder Al programa"),
                    vcl::mtCustom, vcl::mbOK);
    vcl::Application().Terminate();
}

// ---- companies, status bar and grid -------------------------------------------

void TfrmFormaReporte::LlenarEmpresas(const TStringList& codigos, const TStringList& nombres) {
    cmbEmpresa->ClearItemsCodigos();
    // The codes decide how many entries there are. A code without a name shows the code itself:
    // codes 1,2,3 with two names display the third as "3"; surplus names are ignored.
    for (int i = 0; i < codigos.Count(); ++i)
        cmbEmpresa->AddItemCodigo(i < nombres.Count() ? nombres[i] : codigos[i], codigos[i]);
}

QString TfrmFormaReporte::CodigoEmpresaElegida() const {
    return cmbEmpresa->Codigo();
}

void TfrmFormaReporte::SeleccionarEmpresa() {
    // Codes are compared as text, so "01" does not find "1". A code that is not in the list falls
    // back to the first company.
    int posicion = cmbEmpresa->Codigos().indexOf(gStCodEmpr);
    if (posicion < 0)
        posicion = 0;
    cmbEmpresa->SetItemIndex(posicion);
    // The application's Tag holds the current company as a number; queries here and in derived
    // forms take their company parameter from it.
    vcl::Application().Tag = StrToInt(CodigoEmpresaElegida());
}

void TfrmFormaReporte::AsignarFormatoFecha(const QString& formato) {
    // The host's date is read under the old format before the new one is installed, then written
    // again. With a change from mm/dd/yyyy to dd/mm/yyyy, "02/03/2024" becomes "03/02/2024", the
    // same day. Zero marks a text that could not be read, which is left as it stands.
    TDateTime fechaHost = 0;
    if (!TryStrToDateTime(gStFechaHost, fechaHost))
        fechaHost = 0;
    FormatSettings().ShortDateFormat = formato;
    // Stops the application from reloading the system's regional settings, which would overwrite
    // the server's date format.
    vcl::Application().UpdateFormatSettings = false;
    DBQbe1->SetFormatoFecha(formato);
    if (fechaHost != 0)
        gStFechaHost = DateTimeToStr(fechaHost);
    AsignarFormatoSelecciones(formato);
}

// Every selection button of the program types dates the server's way: those
// the application owns and those of its forms and data modules.
void TfrmFormaReporte::AsignarFormatoSelecciones(const QString& formato) {
    auto asignar = [&formato](vcl::TComponent* componente) {
        if (auto* seleccion = dynamic_cast<suite::TVNDBQbe*>(componente))
            seleccion->SetFormatoFecha(formato);
    };
    for (vcl::TComponent* propio : vcl::Application().Components()) {
        asignar(propio);
        for (vcl::TComponent* suyo : propio->Components())
            asignar(suyo);
    }
}

void TfrmFormaReporte::InicializarSeleccion() {
    // The change handler is called by hand so that the initial company goes through the same steps
    // as one the user picks, including what a derived form adds. The grid comes last, once the
    // selection has been emptied.
    DBQbe1->Inicializar(gBoAuditoria);
    if (cmbEmpresa->OnChange)
        cmbEmpresa->OnChange(cmbEmpresa);
    PrepararGrilla();
}

void TfrmFormaReporte::cmbEmpresaChange(vcl::TObject* /*Sender*/) {
    // The Tag is updated before anything else because the parameter below and derived handlers
    // read it. The server is told the company before the queries, so that they run after it has
    // switched.
    gStCodEmpr = CodigoEmpresaElegida();
    vcl::Application().Tag = StrToInt(gStCodEmpr);
    Variant empresa = VarArrayOf({Variant(static_cast<int>(vcl::Application().Tag))});
    DCOMCnction->AppServer().Call(QStringLiteral("AsignaEmpresa"), {&empresa});
    DBQbe1->SetEmpresa(CodigoEmpresaElegida());
    VaciarSeleccion();
    CdsGnEmpre->Close();
    CdsGnEmpre->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .SetValue(Variant(static_cast<int>(static_cast<int16_t>(vcl::Application().Tag))));
    CdsGnEmpre->Open();
    // The status panels take the information colour while the chosen company differs from the one
    // in the user's own profile, as a reminder of working elsewhere.
    ColorearPaneles(gStEmprUsua != gStCodEmpr ? clInfoBk : clBtnFace);
}

// The selection button re-queries with " AND 1=0 ": the grid is empty until
// the user selects again. No row becomes current, so the per-row handler of
// the dataset has nothing to compute meanwhile.
void TfrmFormaReporte::VaciarSeleccion() {
    db::TDataSet* seleccion = DBQbe1->Dataset();
    if (!seleccion) {
        DBQbe1->Vquery(QStringLiteral(" AND 1=0 "));
        return;
    }
    // Only AfterScroll is detached; the dataset's other events still fire. The guard reattaches it
    // even if the query throws, since otherwise the per-row values would stop updating.
    const auto alMover = seleccion->AfterScroll;
    seleccion->AfterScroll = nullptr;
    const auto restaurar = qScopeGuard([&] { seleccion->AfterScroll = alMover; });
    DBQbe1->Vquery(QStringLiteral(" AND 1=0 "));
}

void TfrmFormaReporte::ColorearPaneles(TColor color) {
    for (vcl::TPanel* panel : {PnlHint, pnlUsuario, pnlPrograma, pnlEmpresa})
        panel->SetColor(color);
}

void TfrmFormaReporte::PrepararGrilla() {
    db::TDataSet* datos = DtsFrm->DataSet();
    // An open dataset is left alone, so a selection already run by the button is not fetched
    // twice.
    if (datos && !datos->Active())
        datos->Open();
    // Users of type "A" see who changed each row, when and how.
    if (gBoAuditoria) {
        for (const char* auditoria : {"act_usua", "act_hora", "act_esta"})
            DBGFrm->AddColumnForField(QString::fromLatin1(auditoria));
    }
    vcl::Screen().SetCursor(vcl::crDefault);
}

void TfrmFormaReporte::PrepararMenus() {
    vcl::Screen().SetCursors(5, vcl::LoadCursorResource(QStringLiteral("AYUDA")));
    vcl::Screen().SetCursor(vcl::crDefault);
    pnlPrograma->SetCaption(gStCodPrograma);
    // The new items are owned by the form, which frees them. Each call adds both items again, so
    // this belongs to the session start only.
    auto* admon = new vcl::TMenuItem(this);
    admon->SetCaption(QStringLiteral("Administrador de Tareas"));
    admon->SetShortCut(vcl::ShortCut(Qt::Key_Q, vcl::scAlt));
    admon->OnClick = vcl::Handler(this, &TfrmFormaReporte::MostrarAdmonTareas);
    Exportar1->Add(admon);
    auto* qbe = new vcl::TMenuItem(this);
    qbe->SetCaption(QStringLiteral("QBE"));
    qbe->SetShortCut(vcl::ShortCut(Qt::Key_Q, vcl::scCtrl));
    qbe->OnClick = vcl::Handler(this, &TfrmFormaReporte::ActivarQBE);
    Exportar1->Add(qbe);
}

void TfrmFormaReporte::MostrarMotorBD(const QString& motor, const QString& base,
                                      const QString& servidor) {
    // For "ORA" the second value is shown as the server and the base stays blank: a base of "PROD"
    // ends in "Servidor : PROD". Other engines show the base and the server separately.
    QString texto = QStringLiteral("    Motor :") + motor;
    if (motor != QStringLiteral("ORA"))
        texto += QStringLiteral("  Base : ") + base + QStringLiteral("  Servidor : ") + servidor;
    else
        texto += QStringLiteral("  Base : ") + QStringLiteral("  Servidor : ") + base;
    texto += QStringLiteral("     Protocolo: ") + gStTipConexion;
    // An engine with another code keeps the panel's colour as it was.
    if (motor == QStringLiteral("ORA"))
        pnlMotor->SetColor(kColorOracle);
    else if (motor == QStringLiteral("MSSQL"))
        pnlMotor->SetColor(kColorSqlServer);
    else if (motor == QStringLiteral("PG"))
        pnlMotor->SetColor(kColorPostgres);
    // Has to follow the engine's colour, because an active trace is meant to replace it.
    if (gBoTraza)
        pnlMotor->SetColor(kColorTraza);
    InfoBde->SetCaption(texto);
}

// ---- failures, modal windows, closing -------------------------------------------

void TfrmFormaReporte::AppException(vcl::TObject* /*Sender*/, Exception* E) {
    // Resets the cursor on every way out, including the throws below, so a failure during a long
    // operation does not leave the hourglass on.
    const auto cursorNormal = qScopeGuard([] { vcl::Screen().SetCursor(vcl::crDefault); });
    // The handle is kept after the first load and reused for later errors; a failed load is tried
    // again at the next one.
    if (!gHVMeError)
        gHVMeError = LoadLibrary(QStringLiteral("VMeError.dll"));
    if (!gHVMeError)
        throw Exception(
            QStringLiteral("No se ha sido posible cargar la librería de Errores: VMeError.dll."));
    auto mostrar =
        reinterpret_cast<host::PGnMostrarErrorFn>(GetProcAddress(gHVMeError, "PGnMostrarError"));
    if (!mostrar)
        return;
    // Running out of memory is passed on instead of being shown, as the texts below would need
    // more memory. EOutOfResources derives from EOutOfMemory, so it is excepted explicitly and is
    // shown with type "R".
    if (E && dynamic_cast<EOutOfMemory*>(E) && !dynamic_cast<EOutOfResources*>(E))
        throw EOutOfMemory(E->Message());
    // Both strings are named locals because the library receives their buffers, which must last
    // until the call returns.
    WideString titulo(NotasVorden->TituloForma());
    WideString tipo(TipoDeFallo(E));
    mostrar(static_cast<intptr_t>(Handle()), titulo.Get(), tipo.Get(), 0, E);
}

void TfrmFormaReporte::MostrarAyuda(vcl::TObject* /*Sender*/) {
    PnlHint->SetCaption(vcl::Application().Hint());
}

void TfrmFormaReporte::ApplicationEventsModalBegin(vcl::TObject* /*Sender*/) {
    HabilitarGrillas(false);
}

void TfrmFormaReporte::ApplicationEventsModalEnd(vcl::TObject* /*Sender*/) {
    HabilitarGrillas(true);
}

// Called with false when a modal window opens and with true when it ends, so the calls come in
// pairs. Only grids the form owns directly are switched along with it.
void TfrmFormaReporte::HabilitarGrillas(bool habilitar) {
    SetEnabled(habilitar);
    for (vcl::TComponent* componente : Components())
        if (auto* grilla = dynamic_cast<db::TDBGrid*>(componente))
            grilla->SetEnabled(habilitar);
    // Pending events are handled inside this call, so other handlers can run before it returns.
    vcl::Application().ProcessMessages();
}

void TfrmFormaReporte::FormClose(vcl::TObject* /*Sender*/, vcl::TCloseAction& /*Action*/) {
    // The question appears only after a colour command has set gBoColores. The answer decides just
    // the saving; the window closes either way.
    if (gBoColores &&
        vcl::MessageDlg(
            QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"),
            vcl::mtConfirmation, vcl::mbYesNo) == vcl::mrYes)
        GuardarColoresGrilla();
    try {
        Variant programa = Variant::FromOleStr(gStCodPrograma);
        DCOMCnction->AppServer().Call(QStringLiteral("ActualizarSalidas"), {&programa});
    } catch (...) {
        // Leaving must not depend on the server still being there.
    }
}

void TfrmFormaReporte::GuardarColoresGrilla() {
    // Null when the form's grid is not the suite's own class; such a grid has no row and focus
    // colours to store.
    auto* grilla = dynamic_cast<suite::TVordenDBgrid*>(DBGFrm);
    if (!grilla)
        return;
    TIniFile textos(QStringLiteral("c:\\Vorden\\Version\\textos.ini"));
    textos.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaA"),
                       ColorToString(grilla->ColorFilaA()));
    textos.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFilaB"),
                       ColorToString(grilla->ColorFilaB()));
    textos.WriteString(QStringLiteral("GRILLA"), QStringLiteral("ColorFoco"),
                       ColorToString(grilla->ColorFoco()));
}

// The chosen colour goes to the part of the grid the menu item names; a
// cancelled dialog changes nothing, not even the changed-colours flag.
void TfrmFormaReporte::CustomColor(vcl::TObject* Sender) {
    if (!ColorGrilla->Execute())
        return;
    auto* grilla = dynamic_cast<suite::TVordenDBgrid*>(DBGFrm);
    const Variant color(static_cast<int>(ColorGrilla->Color));
    // The menu item that was clicked selects the part of the grid, so the click handlers below
    // must pass their Sender on unchanged; with another sender no part would be coloured.
    const std::pair<vcl::TMenuItem*, const char*> opciones[] = {
        {ColorFoco1, "F"}, {ColorFilaA1, "A"}, {ColorFilaB1, "B"}};
    for (const auto& [item, opcion] : opciones) {
        if (grilla && Sender == item)
            grilla->EstablecerColores(false, QString::fromLatin1(opcion), color);
    }
    gBoColores = true;
}

void TfrmFormaReporte::ColorFoco1Click(vcl::TObject* Sender) {
    CustomColor(Sender);
}

void TfrmFormaReporte::ColorFilaA1Click(vcl::TObject* Sender) {
    CustomColor(Sender);
}

void TfrmFormaReporte::ColorFilaB1Click(vcl::TObject* Sender) {
    CustomColor(Sender);
}

void TfrmFormaReporte::ColoresDefault1Click(vcl::TObject* /*Sender*/) {
    if (auto* grilla = dynamic_cast<suite::TVordenDBgrid*>(DBGFrm))
        grilla->EstablecerColores(false, QStringLiteral("G"), Variant::Null());
    gBoColores = true;
}

// Differs from ColoresDefault1Click only in the first argument: true switches the colours off,
// false applies the defaults.
void TfrmFormaReporte::DesactivarColores1Click(vcl::TObject* /*Sender*/) {
    if (auto* grilla = dynamic_cast<suite::TVordenDBgrid*>(DBGFrm))
        grilla->EstablecerColores(true, QStringLiteral("G"), Variant::Null());
    gBoColores = true;
}

// ---- hints, menus and the rest -------------------------------------------------

void TfrmFormaReporte::ObjectMouseEnter(vcl::TObject* Sender) {
    MostrarHintControl(Sender);
}

// A control without a hint leaves the panel's current text alone.
void TfrmFormaReporte::MostrarHintControl(vcl::TObject* objeto) {
    auto* control = dynamic_cast<vcl::TControl*>(objeto);
    if (control && !control->Hint().isEmpty())
        PnlHint->SetCaption(control->Hint());
}

void TfrmFormaReporte::ObjectMouseLeave(vcl::TObject* /*Sender*/) {
    RestaurarPanelHint();
}

void TfrmFormaReporte::RestaurarPanelHint() {
    PnlHint->SetCaption(kHintEnReposo);
}

// Tab moves across every container of the form; a grid keeps Tab for itself.
void TfrmFormaReporte::FormKeyPress(vcl::TObject* /*Sender*/, QChar& Key) {
    // The grid test comes first, so that Tab inside a grid reaches it unchanged.
    vcl::TWinControl* activo = ActiveControl();
    if (dynamic_cast<db::TDBGrid*>(activo))
        return;
    if (Key != QChar(9))
        return;
    // Shift reverses the direction. Setting the key to 0 afterwards marks it as used, so the
    // control that had the focus does not also act on it; this happens even when there is no next
    // control.
    const bool adelante = !(vcl::KeyboardShift() & Qt::ShiftModifier);
    if (vcl::TWinControl* siguiente = FindNextControl(activo, adelante, true))
        siguiente->SetFocus();
    Key = QChar(0);
}

// The glyph tells whether the form has notes; a missing glyph only leaves
// the button without image.
void TfrmFormaReporte::ActualizarIconoNotas() {
    const QString glifo =
        NotasVorden->ExistenNotas() ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS");
    if (vcl::HasBitmapResource(glifo))
        NotasVorden->SetGlyph(vcl::LoadBitmapResource(glifo));
    NotasVorden->Widget()->update();
}

// Every accessory of the suite that the form owns works against the form's
// connection, for its program and user.
void TfrmFormaReporte::AsignarServidorComponentes() {
    for (vcl::TComponent* componente : Components()) {
        if (auto* campos = dynamic_cast<suite::TVPField*>(componente)) {
            campos->SetServidor(DCOMCnction);
        } else if (auto* consulta = dynamic_cast<suite::TVPQuery*>(componente)) {
            consulta->SetServidor(DCOMCnction);
            consulta->SetCodPrograma(gStCodPrograma);
            consulta->SetCodUsuario(gStCodUsuario);
        } else if (auto* notas = dynamic_cast<suite::TVNotas*>(componente)) {
            notas->SetServidor(DCOMCnction);
            notas->SetUsuario(gStCodUsuario);
            notas->SetPrograma(gStCodPrograma);
            notas->SetForma(Name());
            notas->SetHint(QStringLiteral("Notas ") + vcl::Application().Title());
            notas->SetShowHint(true);
        }
    }
}

namespace {

// One row of the accessories' decoration: which components it takes, the
// module's glyph they get (28 x 28) and whether hovering shows their hint.
struct Decoracion {
    // The form is passed in so that a rule can leave out one particular component of it; EsDe
    // ignores it and has the parameter just to fit this signature.
    bool (*toma)(const vcl::TComponent* componente, const TfrmFormaReporte& forma);
    const char* glifo;
    bool conHint;
};

template <class T> bool EsDe(const vcl::TComponent* componente, const TfrmFormaReporte&) {
    return dynamic_cast<const T*>(componente) != nullptr;
}

// The form's own notes button takes its glyph from the notes it has.
bool OtrasNotas(const vcl::TComponent* componente, const TfrmFormaReporte&) {
    // The form's own button is told apart by its component name, so renaming it would make the
    // table give it the fixed glyph.
    return dynamic_cast<const suite::TVNotas*>(componente) &&
           componente->Name() != QLatin1String("NotasVorden");
}

// The form's own selection button is left out by identity, so it keeps the look of its stored
// definition.
bool OtraSeleccion(const vcl::TComponent* componente, const TfrmFormaReporte& forma) {
    return dynamic_cast<const suite::TVNDBQbe*>(componente) && componente != forma.DBQbe1;
}

// A new row may only take classes derived from the speed button, because DecorarComponentes casts
// them without a check. Its glyph must exist in the module's resources.
const Decoracion kDecoraciones[] = {
    {EsDe<suite::TVPField>, "VPFIELD", true},
    {OtrasNotas, "NOTAS", true},
    {EsDe<suite::TVnFecha>, "Fecha", false},
    {EsDe<suite::TVPQuery>, "VPQUERY", true},
    {EsDe<suite::TVnDivPol>, "VnDivPol", false},
    {EsDe<suite::TVnHora>, "VnHora", false},
    {OtraSeleccion, "QBE", true},
    {EsDe<suite::TVNivel>, "VNivel", false},
};

constexpr int kLadoAccesorio = 28;

} // namespace

void TfrmFormaReporte::EnlazarHint(vcl::TControl& control) {
    // The handlers are looked up by name, so these texts must match the names registered in
    // RegisterClassInfo.
    control.OnMouseEnter =
        vcl::HandlerByName<void(vcl::TObject*)>(*this, QStringLiteral("ObjectMouseEnter"));
    control.OnMouseLeave =
        vcl::HandlerByName<void(vcl::TObject*)>(*this, QStringLiteral("ObjectMouseLeave"));
}

// The suite's accessories that a derived form adds look alike on every
// report form: the module's glyph, one size and, for the buttons that help
// the user, their hint in the status bar. A glyph missing from the module
// is the platform's resource failure.
void TfrmFormaReporte::DecorarComponentes() {
    QPixmap glifo;
    for (vcl::TComponent* componente : Components()) {
        for (const Decoracion& fila : kDecoraciones) {
            if (!fila.toma(componente, *this))
                continue;
            // Every class of the table is one of the suite's speed buttons.
            auto* boton = static_cast<vcl::TSpeedButton*>(componente);
            glifo = vcl::LoadBitmapResource(QLatin1String(fila.glifo));
            // The image holds two pictures side by side, so the button is told to split it before
            // it receives the glyph.
            boton->SetNumGlyphs(2);
            boton->SetGlyph(glifo);
            boton->SetHeight(kLadoAccesorio);
            boton->SetWidth(kLadoAccesorio);
            if (fila.conHint)
                EnlazarHint(*boton);
        }
        if (auto* navegador = dynamic_cast<suite::TVNavegador*>(componente))
            DecorarNavegador(*navegador);
    }
}

void TfrmFormaReporte::DecorarNavegador(suite::TVNavegador& navegador) {
    navegador.SetHeight(kLadoAccesorio);
    // Standard hints are supplied only when the definition stored none, so texts chosen for a
    // particular form are kept.
    if (navegador.Hints().isEmpty()) {
        for (const QString& hint : suite::BtnHintOpcion)
            navegador.Hints().append(hint);
        navegador.ApplyHints();
    }
    // The navigator's inner buttons are recognised by class name; its other child controls get no
    // hint handlers.
    for (int i = 0; i < navegador.ControlCount(); ++i)
        if (navegador.Controls(i)->ClassName() == QLatin1String("TNavButton"))
            EnlazarHint(*navegador.Controls(i));
}

void TfrmFormaReporte::NotasVordenClick(vcl::TObject* /*Sender*/) {
    ActualizarIconoNotas();
}

void TfrmFormaReporte::ImgVordeNClick(vcl::TObject* /*Sender*/) {
    // The guard runs after the modal window closes or if something throws, so the window is freed,
    // its global pointer returns to null and the cursor is normal in every case.
    const auto liberar = qScopeGuard([] {
        vcl::FreeAndNil(suite::FrmGnAcerc);
        vcl::Screen().SetCursor(vcl::crDefault);
    });
    suite::FrmGnAcerc = new suite::TFrmGnAcerc(this);
    suite::FrmGnAcerc->PGn_Acercade(vcl::Application().Title(), gStCodPrograma, gStFechaHost,
                                    gStVersionHost, gStSvrDate, gStSvrVersion);
    suite::FrmGnAcerc->ShowModal();
}
// The module's help file, named per two-letter module code in the suite's
// help settings file.
void TfrmFormaReporte::BitBtnAyudaClick(vcl::TObject* /*Sender*/) {
    const QString ruta = QStringLiteral("c:\\Vorden\\Version\\help.ini");
    // The module code is the second and third letters of the program code: "VNmZelbo" gives "Nm",
    // looked up as "NM".
    const QString clave = UpperCase(gStCodPrograma.mid(1, 2));
    if (!FileExists(ruta)) {
        vcl::MessageDlg(QStringLiteral("Archivo ") + ruta +
                            QStringLiteral("\rNo Existe en el Disco Duro!!"),
                        vcl::mtInformation, vcl::mbOK);
        vcl::Screen().SetCursor(vcl::crDefault);
        return;
    }
    TIniFile ayuda(ruta);
    // The empty default makes a missing entry and an empty one end alike, in the message below.
    const QString archivo = ayuda.ReadString(QStringLiteral("AYUDAS"), clave, QString());
    if (archivo.isEmpty()) {
        vcl::MessageDlg(QStringLiteral("No Existe Seccion en Archivo ") + ruta +
                            QStringLiteral("\rPara Modulo ") + clave,
                        vcl::mtInformation, vcl::mbOK);
        vcl::Screen().SetCursor(vcl::crDefault);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(LocalFileName(archivo)));
}

void TfrmFormaReporte::Texto1Click(vcl::TObject* /*Sender*/) {
    // Extension and filter are set on each use, since the dialog keeps its properties between
    // calls. A cancelled dialog exports nothing; otherwise type 1 asks ExportarDatos for
    // tab-separated text.
    Exportar->DefaultExt = QStringLiteral("txt");
    Exportar->Filter = QStringLiteral("Texto|*.txt");
    if (!Exportar->Execute())
        return;
    ExportarDatos(1, Exportar->FileName);
}

// Audit columns go out only to users of type "A"; calculated and lookup
// fields never do.
bool TfrmFormaReporte::CampoExportable(const db::TField* campo) const {
    if (campo->FieldKind() == db::fkCalculated || campo->FieldKind() == db::fkLookup)
        return false;
    if (gBoAuditoria)
        return true;
    QStringList auditoria{QStringLiteral("act_usua"), QStringLiteral("act_hora"),
                          QStringLiteral("act_esta")};
    // The comparison below distinguishes case, so the names first follow the selection button's
    // setting: with capitals on, "ACT_USUA" is the name that is held back.
    if (DBQbe1->Mayusculas())
        for (QString& nombre : auditoria)
            nombre = nombre.toUpper();
    return !auditoria.contains(campo->FieldName(), Qt::CaseSensitive);
}

void TfrmFormaReporte::ExportarDatos(qint16 tipo, const QString& archivo) {
    db::TDataSet* datos = DtsFrm->DataSet();
    // Type 1 writes text lines and type 2 an XML file; any other type, or a form without a
    // dataset, does nothing.
    if (!datos || (tipo != 1 && tipo != 2))
        return;
    vcl::Screen().SetCursor(vcl::crHourGlass);
    if (tipo == 2) {
        const auto cursorNormal = qScopeGuard([] { vcl::Screen().SetCursor(vcl::crDefault); });
        // Only a client dataset can save itself as XML, so another kind raises an exception; the
        // guard above still restores the cursor.
        auto* cliente = dynamic_cast<db::TClientDataSet*>(datos);
        if (!cliente)
            throw EInvalidCast(datos->Name() +
                               QStringLiteral(" no es un conjunto de datos cliente"));
        cliente->SaveToFile(archivo, db::dfXML);
        return;
    }
    TStringList lineas;
    // The walk moves the dataset's real cursor. The controls are detached so that the grid does
    // not follow every row, and the bookmark remembers where the user was.
    datos->DisableControls();
    db::TBookmark marca = datos->GetBookmark();
    // Holds the first failure while the clean-up runs; a later failure in saving does not replace
    // it.
    std::exception_ptr falla;
    try {
        for (datos->First(); !datos->Eof(); datos->Next()) {
            QString linea;
            for (const db::TField* campo : datos->FieldList()) {
                if (!CampoExportable(campo))
                    continue;
                if (!linea.isEmpty())
                    linea += u'\t';
                linea += campo->AsString();
            }
            lineas.Add(linea);
        }
    } catch (...) {
        falla = std::current_exception();
    }
    // Whatever happened: the lines gathered are written and the dataset goes
    // back to its row; the first failure then goes on to the caller.
    try {
        lineas.SaveToFile(archivo);
    } catch (...) {
        if (!falla)
            falla = std::current_exception();
    }
    // There is a row to return to only while the dataset is open and not empty; the bookmark is
    // freed in either case.
    if (datos->Active() && !datos->IsEmpty())
        datos->GotoBookmark(marca);
    datos->FreeBookmark(marca);
    datos->EnableControls();
    vcl::Screen().SetCursor(vcl::crDefault);
    // Rethrown last, once the controls and the cursor are restored, so that a failed export leaves
    // a usable form.
    if (falla)
        std::rethrow_exception(falla);
}

// Brings the suite's task manager back and gives it the keyboard. Nothing in
// this module assigns its window, and without one nothing happens.
void TfrmFormaReporte::MostrarAdmonTareas(vcl::TObject* /*Sender*/) {
    const auto ventana = static_cast<quintptr>(gHAdmonTareas);
    vcl::ShowWindow(ventana, vcl::SW_RESTORE);
    vcl::SetFocus(ventana);
}

void TfrmFormaReporte::ActivarQBE(vcl::TObject* /*Sender*/) {
    DBQbe1->Click();
}

void TfrmFormaReporte::BitBtnCancelarClick(vcl::TObject* /*Sender*/) {
    Close();
}

void TfrmFormaReporte::RegisterClassInfo() {
    using F = TfrmFormaReporte;
    // Stored definitions find handlers and controls by these names, so a method or member can be
    // renamed only together with the definitions that mention it.
    vcl::RegisterClass<F>();
    vcl::RegisterHandler<F>("FormCreate", &F::FormCreate);
    vcl::RegisterHandler<F>("FormClose", &F::FormClose);
    vcl::RegisterHandler<F>("CustomColor", &F::CustomColor);
    vcl::RegisterHandler<F>("ColorFoco1Click", &F::ColorFoco1Click);
    vcl::RegisterHandler<F>("ColorFilaA1Click", &F::ColorFilaA1Click);
    vcl::RegisterHandler<F>("ColorFilaB1Click", &F::ColorFilaB1Click);
    vcl::RegisterHandler<F>("ColoresDefault1Click", &F::ColoresDefault1Click);
    vcl::RegisterHandler<F>("DesactivarColores1Click", &F::DesactivarColores1Click);
    vcl::RegisterHandler<F>("FormKeyPress", &F::FormKeyPress);
    vcl::RegisterHandler<F>("cmbEmpresaChange", &F::cmbEmpresaChange);
    vcl::RegisterHandler<F>("NotasVordenClick", &F::NotasVordenClick);
    vcl::RegisterHandler<F>("ImgVordeNClick", &F::ImgVordeNClick);
    vcl::RegisterHandler<F>("ObjectMouseEnter", &F::ObjectMouseEnter);
    vcl::RegisterHandler<F>("ObjectMouseLeave", &F::ObjectMouseLeave);
    vcl::RegisterHandler<F>("BitBtnAyudaClick", &F::BitBtnAyudaClick);
    vcl::RegisterHandler<F>("Texto1Click", &F::Texto1Click);
    vcl::RegisterHandler<F>("BitBtnCancelarClick", &F::BitBtnCancelarClick);
    vcl::RegisterHandler<F>("ApplicationEventsModalBegin", &F::ApplicationEventsModalBegin);
    vcl::RegisterHandler<F>("ApplicationEventsModalEnd", &F::ApplicationEventsModalEnd);
    vcl::RegisterHandler<F>("MostrarAyuda", &F::MostrarAyuda);
    vcl::RegisterHandler<F>("MostrarAdmonTareas", &F::MostrarAdmonTareas);
    vcl::RegisterHandler<F>("ActivarQBE", &F::ActivarQBE);
    // A second name for the same method, so that definitions using either one are bound to it.
    vcl::RegisterHandler<F>("QBE1Click", &F::ActivarQBE);
    vcl::RegisterHandler<F>("AppException", &F::AppException);
    vcl::RegisterHandler<F>("TbAsignarRptPreview", &F::TbAsignarRptPreview);
    vcl::RegisterHandler<F>("TbRptPreview", &F::TbRptPreview);
// Uses the member's identifier as the registered name, which keeps both identical.
#define VM_FIELD(name) vcl::RegisterField<F>(QStringLiteral(#name), &F::name)
    VM_FIELD(GridPanel1);
    VM_FIELD(PnlMenu);
    VM_FIELD(cmbEmpresa);
    VM_FIELD(NotasVorden);
    VM_FIELD(PnlVordeN);
    VM_FIELD(ImgVorden);
    VM_FIELD(PnlFrmPrncpal);
    VM_FIELD(Panel2);
    VM_FIELD(ScBFrm);
    VM_FIELD(Label1);
    VM_FIELD(EdtTitulo);
    VM_FIELD(DBGFrm);
    VM_FIELD(PnlOkCancel);
    VM_FIELD(DBQbe1);
    VM_FIELD(BitBtnPrelimin);
    VM_FIELD(BitBtnImprimir);
    VM_FIELD(BitBtnAyuda);
    VM_FIELD(BitBtnCancelar);
    VM_FIELD(PnlStatus);
    VM_FIELD(PnlHint);
    VM_FIELD(pnlEmpresa);
    VM_FIELD(dbtEmpresa);
    VM_FIELD(pnlUsuario);
    VM_FIELD(pnlPrograma);
    VM_FIELD(pnlMotor);
    VM_FIELD(DtsFrm);
    VM_FIELD(DCOMCnction);
    VM_FIELD(CdsGnEmpre);
    VM_FIELD(DtsGnEmpre);
    VM_FIELD(QryGnUempr);
    VM_FIELD(ApplicationEvents);
    VM_FIELD(ColorGrilla);
    VM_FIELD(PpMGrilla);
    VM_FIELD(ColorFoco1);
    VM_FIELD(DesactivarColores1);
    VM_FIELD(ColoresDefault1);
    VM_FIELD(ColorFilaA1);
    VM_FIELD(ColorFilaB1);
    VM_FIELD(Exportar);
    VM_FIELD(MnPrincipal);
    VM_FIELD(Archivo1);
    VM_FIELD(PresentacinPreliminar1);
    VM_FIELD(PrepararPgina1);
    VM_FIELD(Imprimir1);
    VM_FIELD(Exportar1);
    VM_FIELD(Texto1);
    VM_FIELD(Dbase1);
    VM_FIELD(Paradox1);
    VM_FIELD(Vacio01);
    VM_FIELD(InfoBde);
#undef VM_FIELD
    vcl::RegisterDefinition<F>(QStringLiteral("UPARAREP"));
}

namespace {
// Its initialiser registers the class during loading, so the definition can be resolved before any
// form is built; the value itself carries no information.
const bool registrado = [] {
    TfrmFormaReporte::RegisterClassInfo();
    return true;
}();
} // namespace

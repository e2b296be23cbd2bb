#pragma once
// TDtmGnLibre: the suite's shared utility data module. One instance,
// DtmGnLibre, lives from the module's load to its unload; every program of
// the suite calls its services through it.

#include "db/ClientDataSet.h"
#include "db/DBGrid.h"
#include "db/Params.h"
#include "db/SDatabase.h"
#include "db/SQuery.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"
#include "reportengine/FrxComponents.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"
#include "vcl/Component.h"
#include "vcl/Forms.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QFile;

// Direction of RedondearValor.
enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };

// Lower (left) and upper (right) bound of a range.
using TArrayVar = std::array<rtl::Variant, 2>;

// One word per element.
using TArrayPalabras = QStringList;

// Stopwatch starts, slots 1 to 5 (slot 0 unused); one table for the whole
// library, shared by every caller.
extern rtl::TDateTime gDtCronometros[6];

class TDtmGnLibre : public vcl::TDataModule {
    VCL_COMPONENT(TDtmGnLibre, vcl::TDataModule)
public:
    // Components of the stored definition (forms/UGnLibre.dfm).
    remote::SClientDataSet* QryPais = nullptr;
    remote::SClientDataSet* QryDpto = nullptr;
    remote::SClientDataSet* QryMpio = nullptr;
    remote::SClientDataSet* QryLoca = nullptr;
    db::TClientDataSet* CdsRptErrores = nullptr;
    frx::TfrxReport* RptErrores = nullptr;
    frx::TfrxDBDataset* frxDtsErrorres = nullptr;
    frx::TfrxDBDataset* frxDtsGnEmpre = nullptr;
    db::TClientDataSet* CdsRptErrorAux = nullptr;
    db::SQuery* QryTemporal = nullptr;
    db::SQuery* QryInsGnDloge = nullptr;
    db::SDatabase* DBGnLibre = nullptr;
    db::SQuery* QryUpdGnDloge = nullptr;
    db::SQuery* QryGnProgr = nullptr;
    remote::SClientDataSet* QryGnDloge = nullptr;
    frx::TfrxDBDataset* frxDtsGnDloge = nullptr;
    db::TADQuery* QryInsGnDlogeCache = nullptr;
    db::SQuery* QryGnDlogeCount = nullptr;
    db::SQuery* QryGnDlogeIns = nullptr;

    explicit TDtmGnLibre(vcl::TComponent* owner = nullptr);
    ~TDtmGnLibre() override;

    // ---- Re-query by position and query texts -----------------------------
    // Re-opens `ds` with `valores` assigned by position to its parameters,
    // unless it is open with exactly those values (then only goes to row 1).
    void ReConsultar(db::TClientDataSet& ds, const rtl::VariantList& valores);
    void ReConsultar(db::TClientDataSet& ds, const rtl::VariantList& valores, bool forzar);
    // The overloads the report calls: its remote datasets.
    void ReConsultar(remote::SClientDataSet& ds, const rtl::VariantList& valores);
    void ReConsultar(remote::SClientDataSet& ds, const rtl::VariantList& valores, bool forzar);
    void ReConsultar(db::SQuery& ds, const rtl::VariantList& valores);
    void ReConsultar(db::SQuery& ds, const rtl::VariantList& valores, bool forzar);
    // The core of every overload, for any dataset and its parameter list.
    void ReConsultar(db::TDataSet& ds, db::TParams& params, const rtl::VariantList& valores,
                     bool forzar);
    // True when every value is present and equal to the parameter at its position.
    bool ParametrosIguales(const db::TParams& params, const rtl::VariantList& valores) const;
    // The WHERE part of the command text, from "WHERE" up to GROUP BY / ORDER BY.
    QString SentenciaWhere(const db::TClientDataSet& pQry) const;
    QString SentenciaWhere(const remote::SClientDataSet& pQry) const;
    QString SentenciaWhere(const QString& commandText) const;
    // Replaces the ORDER BY clause of the query's SQL by pStFiltro (none
    // when blank) and reopens the query.
    void VerOrden(db::SQuery& pQuery, const QString& pStFiltro);

    // The dataset of the same name in the application-owned component named
    // like the dataset's owner, when that name holds a "_".
    db::TDataSet* BuscarDataset(db::TDataSet* pDataset) const;
    // Position from 0 of the first grid column bound to NomCampo (exact case).
    int NumeroColumna(db::TDBGrid& Grilla, const QString& NomCampo) const;

    // ---- Dates ------------------------------------------------------------
    bool EsFecha(const rtl::Variant& pVrFecha) const;
    rtl::TDateTime PrimerDiaDelMes(rtl::TDateTime pDTFecha) const;
    rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime pDTFecha) const;
    rtl::TDateTime EneroPrimero(rtl::TDateTime pDTFecha) const;
    rtl::TDateTime DiciembreUltimo(rtl::TDateTime pDTFecha) const;
    quint16 Year(rtl::TDateTime pTDFecha) const;
    quint16 Month(rtl::TDateTime pTDFecha) const;
    quint16 Day(rtl::TDateTime pTDFecha) const;
    bool EsBisiesto(quint16 Year) const;
    rtl::TDateTime EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const;
    rtl::TDateTime SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                              bool pBoAjusteUnDia) const;
    rtl::TDateTime SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                    bool pBoAjusteUnDia, QChar pChTipoCalen) const;
    void ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) const;
    void ValidarLimFecCalComInic(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) const;
    qint16 DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                     const QString& pStTipoDeCalentario) const;
    qint16 DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                           const QString& pStTipoDeCalentario) const;
    QString NombreMes(qint16 pSmMes, QChar pChTipo) const;

    // ---- Stopwatch and elapsed time -----------------------------------------
    rtl::TDateTime Cronometro(quint8 pByCronometro, QChar pChAccion);
    void IniciarCronometro(quint8 pByCronometro);
    rtl::TDateTime GetTiempoCronometro(quint8 pByCronometro);
    rtl::TDateTime SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDTiempo) const;
    QString TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina) const;

    // ---- Rounding and formatting --------------------------------------------
    long double RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) const;
    long double RedondearValor(long double pNumeroARedondear, int pNumeroDeRedondeo,
                               TTipoRedondeo pTipoRedondeo) const;
    long double RedondearVenez(long double pExNumero) const;
    long double FormatearFloat(const QString& pStFormato, long double pExNumero) const;
    QString FormatFloatDef(const QString& Format, const rtl::Variant& Value,
                           long double Default) const;
    QString FStFormatearFlotante(long double PExValFlot) const;
    QString CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                             QChar pChRelleno, QChar pChJustificacion) const;
    QString FormatearFecha(rtl::TDateTime pTDFecha, const QString& pStFormato) const;
    QString FormatearNumero(long double pExNumero, const QString& pStSeparador,
                            qint16 pSmDecimales) const;
    bool EsNumero(const rtl::Variant& pVrNumero) const;
    TArrayVar IntersecRangNum(const rtl::Variant& pVrRango1Izq, const rtl::Variant& pVrRango1Der,
                              const rtl::Variant& pVrRango2Izq,
                              const rtl::Variant& pVrRango2Der) const;
    TArrayPalabras SepararPalabras(const QString& pStFrase) const;

    // ---- File names ---------------------------------------------------------
    QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) const;
    void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                 QString& pStArchivoError) const;
    bool ArchivoenUso(const QString& pStFileName) const;

    // ---- Error log in the suite's database -------------------------------------
    void InicLog(const QString& pStNomProg, qint16 pSmCodigoEmpresa, int pInSessionID,
                 db::SDatabase* pDataBase, const QString& pStCodUsua, rtl::TDateTime pDtFecProc,
                 const QString& pStSqlQbe, int pInThreadID);
    void InicLogCache(const QString& pStNomProg, qint16 pSmCodigoEmpresa, int pInSessionID,
                      db::SDatabase* pDataBase, const QString& pStCodUsua,
                      rtl::TDateTime pDtFecProc, const QString& pStSqlQbe, int pInThreadID);
    // In-memory start: direct mode, flag cleared, list emptied; key kept.
    void InicLog();
    void GrabarLog(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2(const QString& pStMenErro);
    void AplicarLogCache();
    void CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime& pDtHorFina);
    // Writes "<text> " as one line to the error text file gTxArcErro, which
    // the calling program opens; without an open file it raises EInOutError.
    void GrabarTitulo(const QString& pStMenErro);
    // The error text file; nothing in this module opens or closes it.
    std::unique_ptr<QFile> gTxArcErro;

    // ---- In-memory error list ---------------------------------------------------
    void GrabarLogCli(const rtl::Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2Cli(const QString& pStMenErro);
    // Appends the TEX_EROR texts of an XML data packet to the list.
    void CopiarErrores(const QString& pStErrores);
    // Shows the error report: the caller's company header, the list's texts and
    // the server's log rows of log number pInSessionID for the module's company.
    // pBoCliente is accepted and has no effect.
    void GenerarRptError(qint32 pInSessionID, remote::SClientDataSet* pQryGnEmpre, bool pBoCliente);
    // Variable request of the error report.
    void RptErroresGetValue(const QString& VarName, rtl::Variant& Value);

    // ---- Next numbers and flags ---------------------------------------------------
    // pDataIn: array of company code, table name, column name. Table and
    // column must be plain identifiers: they become part of the statement.
    int GenerarRMT(const rtl::Variant& pDataIn);
    void InicBanderas(const QString& pStArchivoBanderas, db::SDatabase* pDataBase,
                      const QString& pStCodUsua, rtl::TDateTime pDtFecProc);
    void GenerarBandera(const QString& pStMenBand);
    void CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
    rtl::Variant gDataIB;

    // ---- Clean-up through the application server ------------------------------
    void LimpiarLogErrores(remote::TCustomRemoteServer* pDcomCnction, qint16 pSmCodEmpr,
                           int pInSessionID, const QString& pStCodUsua, const QString& pStCodProg);
    void LimpiarRegistroProc(remote::TCustomRemoteServer* pDcomCnction, qint16 pSmCodEmpr,
                             int pInSessionID, const QString& pStCodUsua,
                             const QString& pStCodProg);

    // ---- Country and political-division lookups ---------------------------------
    void LocalQuerys(remote::TCustomRemoteServer* DComConnection, const rtl::Variant& Pais,
                     const rtl::Variant& Dpto, const rtl::Variant& Mpio, const rtl::Variant& Loca,
                     QString& NomPais, QString& NomDpto, QString& NomMpio, QString& NomLoca);
    void DiviPol(remote::TCustomRemoteServer* pConexion, db::TDataSet& pDataSet,
                 rtl::VariantList pValores, QStringList pCampos);

    // ---- Direct connection and settings file ----------------------------------
    // Session settings per engine, run after every connect of DBGnLibre.
    void DBGnLibreAfterConnect(vcl::TObject* Sender);
    // The statements DBGnLibreAfterConnect runs for a driver name.
    static QStringList SentenciasDeSesion(const QString& driverName);
    // Server address and password of DBGnLibre from the settings, unless a
    // program gave them: env VM_GNLIBRE_SERVER / VM_GNLIBRE_PASSWORD, else
    // the server from section "GnLibre" key "SERVER" of Textos.ini.
    void AplicarCredencialesDBGnLibre();
    qint16 VersionMSSQL() const;
    QString FechaServidor(rtl::TDateTime pDTFecha) const;

    // ---- Key fields of the error log and the flags ----------------------------
    qint16 gSmCodigoEmpresa = 0;
    bool gBoBanderasAbierto = false;
    bool gBoIndErro = false;
    bool gBoArchivoAbierto = false;
    QString gStCodUsua;
    QString gStCodProg;
    QString gStRptDefinicion;
    QString gStTituloRpt;
    rtl::TDateTime gDtFecProc = 0;
    int gInRmtLogP = 0;
    int gInRmtThrd = 0;

protected:
    void AfterLoad() override;

private:
    bool gBoCacheLogErrores = false;
    std::unique_ptr<QFile> gTxArcBand;
    std::unique_ptr<db::SQuery> gQrTemporalB;

    QString programaAnfitrion() const;
    // One try of GenerarRMT in its own transaction; `insertando` tells
    // whether it got as far as inserting the counter row.
    int asignarNumeroRMT(qint16 empresa, const QString& tabla, const QString& columna,
                         bool& insertando);
    void ejecutarSQLRemoto(remote::TCustomRemoteServer* conexion, const QString& sentencia,
                           const rtl::VariantList& valores, const QString& prefijo);

    void asignarParametro(db::TParam& param, const rtl::Variant& valor) const;
    void asignarPorTipoDeValor(db::TParam& param, const rtl::Variant& valor) const;
    QString codigoComoTexto(const rtl::Variant& codigo) const;
    void agregarALista(const QString& texto);
    QString LimpiarMensajeError(const QString& mensaje) const;
    void prepararListaErrores();
    void apuntarConsultas(db::SDatabase* base);
    void buscarPrograma();
    void escribirSentenciaActualizar(const QString& driver);
    void escribirSentenciaInsertar(const QString& driver);
    void grabarLinea(const QString& linea, bool cortar);
    void grabarEnCache(const QString& texto);
    void grabarDirecto(const QString& lineaInsert, const QString& lineaUpdate);
    void asignarClave(db::SQuery& qry, bool clavesNormalizadas);
    void verificarParametros(const db::TDataSet& ds, const db::TParams& params) const;
    qint16 diasComerciales(rtl::TDateTime ini, rtl::TDateTime fin, bool reglaInicial) const;
};

// The module's one instance.
extern TDtmGnLibre* DtmGnLibre;

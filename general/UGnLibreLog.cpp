// TDtmGnLibre: the error log in the suite's database (GN_DLOGE) and the
// error text file.

#include "general/UGnLibre.h"
#include "general/UGnLibre_p.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>

using namespace rtl;

namespace {

const QString kErrorInicio = QStringLiteral(
    "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el "
    "maestro de programas.");
constexpr int kLoteCache = 50;

QString driverDe(const db::SQuery* qry) {
    return qry && qry->Connection() ? qry->Connection()->DriverName() : QString();
}

void ponerLineas(db::SQuery& qry, const QStringList& lineas) {
    qry.Close();
    qry.SQL().Clear();
    qry.SQL().AddStrings(lineas);
}

// Runs `escribir`, then "SET NOCOUNT ON" on SQL Server. After a good write a
// failure of that statement is reported; after a failed write the write's
// own error is the one that counts, so the guard only tries it quietly.
template <class Escritura> void conNocountAlSalir(db::SDatabase* base, Escritura&& escribir) {
    if (!base || UpperCase(base->DriverName()) != QLatin1String("MSSQL")) {
        escribir();
        return;
    }
    auto trasUnFallo = qScopeGuard([base] {
        try {
            base->ExecSQL(QStringLiteral("SET NOCOUNT ON"));
        } catch (...) {
        }
    });
    escribir();
    trasUnFallo.dismiss();
    base->ExecSQL(QStringLiteral("SET NOCOUNT ON"));
}

} // namespace

QString TDtmGnLibre::LimpiarMensajeError(const QString& mensaje) const {
    static const char* const prefijos[] = {"[Phys]",
                                           "[ODBC]",
                                           "[Microsoft]",
                                           "[SQL Server Native Client 10.0]",
                                           "[SQL Server Native Client 11.0]",
                                           "[SQL Server Native Client 12.0]",
                                           "[SQL Server]",
                                           "dbo.",
                                           "[Firedac]"};
    QString limpio = mensaje;
    for (const char* prefijo : prefijos)
        limpio.remove(QLatin1String(prefijo), Qt::CaseInsensitive);
    return limpio;
}

void TDtmGnLibre::prepararListaErrores() {
    if (!CdsRptErrores)
        return;
    if (!CdsRptErrores->Active())
        CdsRptErrores->CreateDataSet();
    CdsRptErrores->EmptyDataSet();
}

void TDtmGnLibre::apuntarConsultas(db::SDatabase* base) {
    for (vcl::TComponent* c : Components()) {
        if (auto* qry = dynamic_cast<db::SQuery*>(c))
            qry->SetConnection(base);
    }
}

QString TDtmGnLibre::programaAnfitrion() const {
    QString programa = ExtractFileName(QCoreApplication::applicationFilePath());
    return programa.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
}

void TDtmGnLibre::buscarPrograma() {
    if (Trim(gStCodProg).isEmpty()) {
        gStCodProg = programaAnfitrion();
    }
    if (Trim(gStCodProg).isEmpty())
        throw Exception(kErrorInicio);
    const auto cerrar = qScopeGuard([q = QryGnProgr] { q->Close(); });
    QryGnProgr->Close();
    QryGnProgr->ParamByName(QStringLiteral("PSTCODPROG")).SetAsString(gStCodProg);
    QryGnProgr->Open();
    if (QryGnProgr->IsEmpty())
        throw Exception(kErrorInicio);
    gStCodProg = Trim(QryGnProgr->FieldByName(QStringLiteral("COD_PROG"))->AsString());
}

void TDtmGnLibre::escribirSentenciaActualizar(const QString& driver) {
    const QString agregarTexto =
        driver == QLatin1String("MSSQL")
            ? QStringLiteral(" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + "
                             ":PST_TXT_ERRO ")
            : QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    ponerLineas(*QryUpdGnDloge,
                {QStringLiteral(" UPDATE GN_DLOGE SET "), agregarTexto,
                 QStringLiteral(" WHERE COD_EMPR = :PSM_COD_EMPR "),
                 QStringLiteral("   AND RMT_LOGP = :PIN_RMT_LOGP "),
                 QStringLiteral("   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "),
                 QStringLiteral("   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "),
                 QStringLiteral("   AND RMT_THRD = :PIN_RMT_THRD ")});
}

void TDtmGnLibre::escribirSentenciaInsertar(const QString& driver) {
    const bool ora = driver == QLatin1String("ORA");
    QStringList lineas{QStringLiteral(" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "),
                       QStringLiteral("                       COD_EMPR, RMT_LOGP, COD_USUA, "),
                       QStringLiteral("                       COD_PROG, FEC_PROC, "),
                       QStringLiteral("                       RMT_THRD, TXT_ERRO  ")};
    if (ora)
        lineas << QStringLiteral(", RMT_ERRO ");
    lineas << QStringLiteral(") ")
           << QStringLiteral(" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ")
           << QStringLiteral("         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ")
           << QStringLiteral("         :PST_COD_PROG, :PDT_FEC_PROC, ")
           << QStringLiteral("         :PIN_RMT_THRD, :PST_TXT_ERRO  ");
    if (ora)
        lineas << QStringLiteral(", :PIN_RMT_ERRO ");
    lineas << QStringLiteral(") ");
    ponerLineas(*QryGnDlogeIns, lineas);
}

void TDtmGnLibre::InicLog(const QString& pStNomProg, qint16 pSmCodigoEmpresa, int pInSessionID,
                          db::SDatabase* pDataBase, const QString& pStCodUsua, TDateTime pDtFecProc,
                          const QString& /*pStSqlQbe*/, int pInThreadID) {
    gBoCacheLogErrores = false;
    if (Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    gBoIndErro = false;
    prepararListaErrores();
    apuntarConsultas(pDataBase);
    buscarPrograma();
    gDtFecProc = pDtFecProc;
    gInRmtLogP = pInSessionID;
    gInRmtThrd = pInThreadID;
    escribirSentenciaActualizar(pDataBase ? pDataBase->DriverName() : QString());
    escribirSentenciaInsertar(driverDe(QryGnDlogeIns));
}

void TDtmGnLibre::InicLogCache(const QString& pStNomProg, qint16 pSmCodigoEmpresa, int pInSessionID,
                               db::SDatabase* pDataBase, const QString& pStCodUsua,
                               TDateTime pDtFecProc, const QString& pStSqlQbe, int pInThreadID) {
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc,
            pStSqlQbe, pInThreadID);
    // Rows still pending stay in the cache for the next AplicarLogCache:
    // closing the cache here would drop them unsent.
    db::TADQuery& cache = *QryInsGnDlogeCache;
    cache.SetUpdateTableName(QStringLiteral("GN_DLOGE"));
    if (cache.Active())
        cache.FieldByName(QStringLiteral("RMT_ERRO"))
            ->SetReadOnly(driverDe(&cache) != QLatin1String("ORA"));
    gBoCacheLogErrores = true;
}

void TDtmGnLibre::InicLog() {
    gBoCacheLogErrores = false;
    gBoIndErro = false;
    prepararListaErrores();
}

void TDtmGnLibre::GrabarLog(const Variant& pVaCodigo, const QString& pStMenErro) {
    const QString mensaje = LimpiarMensajeError(pStMenErro);
    gBoIndErro = true;
    const QString codigo = codigoComoTexto(pVaCodigo);
    grabarLinea(QStringLiteral("<b>") + codigo + QStringLiteral("</b>  ") + mensaje, true);
}

QString TDtmGnLibre::codigoComoTexto(const Variant& codigo) const {
    return EsNumero(codigo) ? FormatFloat(QStringLiteral("0"), codigo.ToDouble())
                            : VarToStr(codigo);
}

void TDtmGnLibre::GrabarLogQ2(const QString& pStMenErro) {
    gBoIndErro = true;
    grabarLinea(LimpiarMensajeError(pStMenErro), false);
}

void TDtmGnLibre::grabarLinea(const QString& linea, bool cortar) {
    const QString lineaInsert = cortar ? linea.left(gnlibre::kLargoTexto) : linea;
    if (gBoCacheLogErrores) {
        conNocountAlSalir(QryInsGnDlogeCache->Connection(), [&] { grabarEnCache(lineaInsert); });
        return;
    }
    conNocountAlSalir(QryGnDlogeCount->Connection(), [&] { grabarDirecto(lineaInsert, linea); });
}

void TDtmGnLibre::grabarEnCache(const QString& texto) {
    db::TADQuery& cache = *QryInsGnDlogeCache;
    const bool ora = driverDe(&cache) == QLatin1String("ORA");
    if (!cache.Active()) {
        cache.Open();
        // The database numbers RMT_ERRO, except on Oracle where the module writes 0.
        cache.FieldByName(QStringLiteral("RMT_ERRO"))->SetReadOnly(!ora);
    }
    auto campo = [&](const char* nombre) { return cache.FieldByName(QLatin1String(nombre)); };
    cache.Append();
    campo("ACT_USUA")->SetAsString(gStCodUsua);
    campo("ACT_HORA")->SetValue(Variant::FromDate(Now()));
    campo("ACT_ESTA")->SetAsString(QStringLiteral("A"));
    campo("COD_EMPR")->SetValue(Variant(gSmCodigoEmpresa));
    campo("RMT_LOGP")->SetValue(Variant(gInRmtLogP));
    campo("COD_USUA")->SetAsString(gStCodUsua);
    campo("COD_PROG")->SetAsString(gStCodProg);
    campo("FEC_PROC")->SetValue(Variant::FromDate(gDtFecProc));
    if (ora)
        campo("RMT_ERRO")->SetValue(Variant(0));
    campo("RMT_THRD")->SetValue(Variant(gInRmtThrd));
    campo("TXT_ERRO")->SetAsString(texto);
    cache.Post();
    if (cache.ChangeCount() >= kLoteCache)
        AplicarLogCache();
}

void TDtmGnLibre::asignarClave(db::SQuery& qry, bool clavesNormalizadas) {
    qry.ParamByName(QStringLiteral("PSM_COD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    qry.ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(gInRmtLogP);
    qry.ParamByName(QStringLiteral("PST_COD_USUA"))
        .SetAsString(clavesNormalizadas ? UpperCase(Trim(gStCodUsua)) : gStCodUsua);
    qry.ParamByName(QStringLiteral("PST_COD_PROG"))
        .SetAsString(clavesNormalizadas ? UpperCase(Trim(gStCodProg)) : gStCodProg);
    qry.ParamByName(QStringLiteral("PIN_RMT_THRD")).SetAsInteger(gInRmtThrd);
}

void TDtmGnLibre::grabarDirecto(const QString& lineaInsert, const QString& lineaUpdate) {
    db::SDatabase* base = QryGnDlogeCount->Connection();
    if (base && UpperCase(base->DriverName()) == QLatin1String("MSSQL"))
        base->ExecSQL(QStringLiteral("SET NOCOUNT OFF"));
    try {
        QryGnDlogeCount->Close();
        asignarClave(*QryGnDlogeCount, true);
        QryGnDlogeCount->Open();
        const int conteo = QryGnDlogeCount->FieldByName(QStringLiteral("CONTEO"))->AsInteger();
        QryGnDlogeCount->Close();
        if (conteo <= 0) {
            asignarClave(*QryGnDlogeIns, false);
            QryGnDlogeIns->ParamByName(QStringLiteral("PST_ACT_USUA")).SetAsString(gStCodUsua);
            QryGnDlogeIns->ParamByName(QStringLiteral("PDT_ACT_HORA")).SetAsDateTime(Now());
            QryGnDlogeIns->ParamByName(QStringLiteral("PST_ACT_ESTA"))
                .SetAsString(QStringLiteral("A"));
            QryGnDlogeIns->ParamByName(QStringLiteral("PDT_FEC_PROC")).SetAsDateTime(gDtFecProc);
            if (db::TParam* rmtErro =
                    QryGnDlogeIns->Params().FindParam(QStringLiteral("PIN_RMT_ERRO")))
                rmtErro->SetAsInteger(0);
            QryGnDlogeIns->ParamByName(QStringLiteral("PST_TXT_ERRO")).SetAsString(lineaInsert);
            QryGnDlogeIns->ExecSQL();
        } else {
            asignarClave(*QryUpdGnDloge, true);
            QryUpdGnDloge->ParamByName(QStringLiteral("PST_TXT_ERRO")).SetAsString(lineaUpdate);
            QryUpdGnDloge->ExecSQL();
        }
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Error GrabarLog: ") + e.Message());
    }
}

void TDtmGnLibre::AplicarLogCache() {
    db::TADQuery& cache = *QryInsGnDlogeCache;
    if (!cache.Active() || cache.ChangeCount() == 0)
        return;
    // Failing rows stay pending for a later apply; they are not reported.
    if (cache.ApplyUpdates(-1) == 0)
        cache.CommitUpdates();
}

void TDtmGnLibre::GrabarTitulo(const QString& pStMenErro) {
    if (!gTxArcErro || !gTxArcErro->isOpen())
        throw EInOutError(QStringLiteral("El archivo de errores no está abierto"));
    // The file is marked as being written from its first title to its close.
    if (!LockOpenFile(*gTxArcErro))
        throw EInOutError(Format(QStringLiteral("El archivo de errores %s está en uso por otro "
                                                "programa"),
                                 {gTxArcErro->fileName()}));
    const QByteArray linea = (Format(QStringLiteral("%s "), {pStMenErro}) + u'\n').toUtf8();
    if (gTxArcErro->write(linea) != linea.size() || !gTxArcErro->flush())
        throw EInOutError(Format(QStringLiteral("No se pudo escribir en el archivo de errores %s"),
                                 {gTxArcErro->fileName()}));
}

void TDtmGnLibre::CerrarLog(TDateTime /*pDtHorInic*/, TDateTime& pDtHorFina) {
    pDtHorFina = Now();
}

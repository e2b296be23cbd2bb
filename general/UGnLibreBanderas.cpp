// TDtmGnLibre: next numbers (GN_CORMT) and the flags (GN_DLOGF).

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/SuitePaths.h"
#include "rtl/SysUtils.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace rtl;

namespace {

// Table and column names reach the statement text: only plain identifiers pass.
void verificarIdentificador(const QString& nombre, const char* que) {
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,127}$"));
    if (!identificador.match(nombre).hasMatch())
        throw Exception(Format(QStringLiteral("El nombre de %s '%s' no es válido"),
                               {QString::fromLatin1(que), nombre}));
}

} // namespace

namespace {

// Two first numbers of one company and table may race to insert the counter
// row; the loser finds the row on its next try.
constexpr int kIntentosRMT = 5;

// One transaction that holds the counter row from its read to its write, so
// programs that hand out numbers at once never see the same last number.
// SQLite takes the database's write lock at the start (waiting up to the busy
// timeout for another writer); PostgreSQL locks the counter row when it is
// read. Whatever does not reach Confirmar is rolled back.
class TransaccionRMT {
public:
    explicit TransaccionRMT(db::SDatabase& base) : m_base(base) {
        if (m_base.IsSQLite()) {
            m_base.ExecSQL(QStringLiteral("PRAGMA busy_timeout = 30000"));
            m_base.ExecSQL(QStringLiteral("BEGIN IMMEDIATE TRANSACTION"));
        } else {
            m_base.ExecSQL(QStringLiteral("BEGIN TRANSACTION"));
        }
        m_abierta = true;
    }
    ~TransaccionRMT() {
        if (!m_abierta)
            return;
        try {
            m_base.ExecSQL(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The statement's own failure is the one the caller sees.
        }
    }
    void Confirmar() {
        m_base.ExecSQL(QStringLiteral("COMMIT"));
        m_abierta = false;
    }
    // The lock clause of the counter row's read.
    QString Bloqueo() const {
        return m_base.IsSQLite() ? QString() : QStringLiteral("FOR UPDATE ");
    }

private:
    db::SDatabase& m_base;
    bool m_abierta = false;
};

} // namespace

int TDtmGnLibre::GenerarRMT(const Variant& pDataIn) {
    const qint16 empresa = static_cast<qint16>(pDataIn[0].ToInt64());
    const QString tabla = pDataIn[1].ToString();
    const QString columna = pDataIn[2].ToString();
    verificarIdentificador(tabla, "tabla");
    verificarIdentificador(columna, "columna");
    for (int intento = 1;; ++intento) {
        bool insertando = false;
        try {
            return asignarNumeroRMT(empresa, tabla, columna, insertando);
        } catch (const EDatabaseError&) {
            // Only a first number may meet another program's insert of the
            // same counter row; any other failure, or one that persists, is
            // the caller's.
            if (!insertando || intento == kIntentosRMT)
                throw;
        }
    }
}

int TDtmGnLibre::asignarNumeroRMT(qint16 empresa, const QString& tabla, const QString& columna,
                                  bool& insertando) {
    db::SQuery qry;
    qry.SetConnection(DBGnLibre);
    TransaccionRMT transaccion(*DBGnLibre);
    const QString clave = QStringLiteral(
        " WHERE (COD_EMPR = :P_COD_EMPR) AND  (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) ");
    qry.SQL().Add(QStringLiteral(" SELECT RMT_MAXI  FROM GN_CORMT ") + clave +
                  transaccion.Bloqueo());
    qry.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(empresa);
    qry.ParamByName(QStringLiteral("P_NOM_TABL")).SetAsString(tabla);
    qry.Open();
    // Rows whose names differ only in letter case are one counter: the
    // greatest last number holds, so the counter never moves backwards, and
    // a row without a number counts as the column's maximum.
    const bool hayFila = !qry.IsEmpty();
    std::optional<int> ultimo;
    for (; !qry.Eof(); qry.Next()) {
        const Variant valor = qry.FieldByName(QStringLiteral("RMT_MAXI"))->Value();
        if (!valor.IsNull() && !valor.IsEmpty())
            ultimo = std::max(ultimo.value_or(valor.ToInteger()), valor.ToInteger());
    }
    qry.Close();

    qry.SQL().Clear();
    qry.SQL().Add(QStringLiteral(" SELECT MAX (") + columna + QStringLiteral(") AS SECUENCIAL ") +
                  QStringLiteral(" FROM ") + tabla +
                  QStringLiteral(" WHERE (COD_EMPR = :P_COD_EMPR) "));
    qry.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(empresa);
    qry.Open();
    const int maximo =
        qry.IsEmpty() ? 0 : qry.FieldByName(QStringLiteral("SECUENCIAL"))->AsInteger();
    qry.Close();

    const int numero = std::max(ultimo.value_or(maximo), maximo) + 1;
    qry.SQL().Clear();
    insertando = !hayFila;
    if (hayFila)
        qry.SQL().Add(QStringLiteral(" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI ") + clave);
    else
        qry.SQL().Add(QStringLiteral(
            " INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "));
    qry.ParamByName(QStringLiteral("P_COD_EMPR")).SetAsInteger(empresa);
    qry.ParamByName(QStringLiteral("P_NOM_TABL")).SetAsString(tabla);
    qry.ParamByName(QStringLiteral("P_RMT_MAXI")).SetAsInteger(numero);
    qry.ExecSQL();
    transaccion.Confirmar();
    return numero;
}

void TDtmGnLibre::InicBanderas(const QString& pStArchivoBanderas, db::SDatabase* pDataBase,
                               const QString& pStCodUsua, TDateTime pDtFecProc) {
    // A span still open is ended first, so its file is not left open.
    if (gQrTemporalB || gBoBanderasAbierto)
        CerrarBanderas(0, 0);
    ForceDirectories(ExtractFilePath(pStArchivoBanderas));
    // Locked while the span is open, so other programs see the file in use.
    gTxArcBand = OpenLockedForWriting(LocalFileName(pStArchivoBanderas), false, pStArchivoBanderas);
    gBoBanderasAbierto = true;
    for (vcl::TComponent* c : Components()) {
        auto* qry = dynamic_cast<db::SQuery*>(c);
        if (qry && !dynamic_cast<db::TADQuery*>(qry))
            qry->SetConnection(pDataBase);
    }
    gQrTemporalB = std::make_unique<db::SQuery>();
    gQrTemporalB->SetConnection(DBGnLibre);
    if (gStCodProg.isEmpty())
        gStCodProg = programaAnfitrion();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    gDataIB = VarArrayOf({Variant(gSmCodigoEmpresa), Variant(QStringLiteral("GN_DLOGF")),
                          Variant(QStringLiteral("RMT_FLAG"))});
}

void TDtmGnLibre::GenerarBandera(const QString& pStMenBand) {
    if (!gQrTemporalB || !gTxArcBand)
        throw Exception(QStringLiteral("No se han iniciado las banderas: llame a InicBanderas "
                                       "antes de GenerarBandera"));
    const QByteArray linea = (pStMenBand + u'\n').toUtf8();
    if (gTxArcBand->write(linea) != linea.size() || !gTxArcBand->flush())
        throw EInOutError(Format(QStringLiteral("No se pudo escribir en el archivo de banderas %s"),
                                 {gTxArcBand->fileName()}));
    db::SQuery& qry = *gQrTemporalB;
    qry.Close();
    qry.SQL().Clear();
    qry.SQL().Add(QStringLiteral(
        "INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, "
        "RMT_LOGP, COD_USUA, COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )     "
        "          VALUES(:PSTACT_USUA, :PDTACT_HORA,                      :PSTACT_ESTA, "
        ":PSMCOD_EMPR,                      :PINRMT_LOGP,                                    "
        ":PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG,          "
        "            :PSTTXT_FLAG ) "));
    qry.ParamByName(QStringLiteral("PSTACT_USUA")).SetAsString(gStCodUsua);
    qry.ParamByName(QStringLiteral("PDTACT_HORA")).SetAsDateTime(Now());
    qry.ParamByName(QStringLiteral("PSTACT_ESTA")).SetAsString(QStringLiteral("A"));
    qry.ParamByName(QStringLiteral("PSMCOD_EMPR")).SetAsSmallInt(gSmCodigoEmpresa);
    qry.ParamByName(QStringLiteral("PINRMT_LOGP")).SetAsInteger(gInRmtLogP);
    qry.ParamByName(QStringLiteral("PSTCOD_USUA")).SetAsString(gStCodUsua);
    qry.ParamByName(QStringLiteral("PSTCOD_PROG")).SetAsString(gStCodProg);
    qry.ParamByName(QStringLiteral("PDTFEC_PROC")).SetAsDateTime(gDtFecProc);
    qry.ParamByName(QStringLiteral("PINRMT_FLAG")).SetAsInteger(GenerarRMT(gDataIB));
    qry.ParamByName(QStringLiteral("PSTTXT_FLAG")).SetAsString(pStMenBand);
    qry.ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(TDateTime /*pDtHorInic*/, TDateTime /*pDtHorFina*/) {
    std::unique_ptr<QFile> archivo = std::move(gTxArcBand);
    gBoBanderasAbierto = false;
    gQrTemporalB.reset();
    if (archivo) {
        const bool escrito = archivo->flush();
        archivo->close();
        if (!escrito)
            throw EInOutError(Format(QStringLiteral("No se pudo cerrar el archivo de banderas %s"),
                                     {archivo->fileName()}));
    }
}

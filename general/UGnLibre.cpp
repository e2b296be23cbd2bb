#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/IniFiles.h"
#include "rtl/SuitePaths.h"
#include "rtl/SysUtils.h"
#include "vcl/Classes.h"
#include "vcl/Loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <exception>
#include <optional>
#include <random>

using namespace rtl;

TDateTime gDtCronometros[6] = {};
TDtmGnLibre* DtmGnLibre = nullptr;

namespace {

const bool registrado = [] {
    vcl::RegisterClass<TDtmGnLibre>();
    vcl::RegisterHandler<TDtmGnLibre>("DBGnLibreAfterConnect", &TDtmGnLibre::DBGnLibreAfterConnect);
    vcl::RegisterHandler<TDtmGnLibre>("RptErroresGetValue", &TDtmGnLibre::RptErroresGetValue);
    vcl::RegisterField<TDtmGnLibre>("QryPais", &TDtmGnLibre::QryPais);
    vcl::RegisterField<TDtmGnLibre>("QryDpto", &TDtmGnLibre::QryDpto);
    vcl::RegisterField<TDtmGnLibre>("QryMpio", &TDtmGnLibre::QryMpio);
    vcl::RegisterField<TDtmGnLibre>("QryLoca", &TDtmGnLibre::QryLoca);
    vcl::RegisterField<TDtmGnLibre>("QryGnDloge", &TDtmGnLibre::QryGnDloge);
    vcl::RegisterField<TDtmGnLibre>("CdsRptErrores", &TDtmGnLibre::CdsRptErrores);
    vcl::RegisterField<TDtmGnLibre>("CdsRptErrorAux", &TDtmGnLibre::CdsRptErrorAux);
    vcl::RegisterField<TDtmGnLibre>("RptErrores", &TDtmGnLibre::RptErrores);
    vcl::RegisterField<TDtmGnLibre>("frxDtsErrorres", &TDtmGnLibre::frxDtsErrorres);
    vcl::RegisterField<TDtmGnLibre>("frxDtsGnEmpre", &TDtmGnLibre::frxDtsGnEmpre);
    vcl::RegisterField<TDtmGnLibre>("frxDtsGnDloge", &TDtmGnLibre::frxDtsGnDloge);
    vcl::RegisterField<TDtmGnLibre>("QryTemporal", &TDtmGnLibre::QryTemporal);
    vcl::RegisterField<TDtmGnLibre>("QryInsGnDloge", &TDtmGnLibre::QryInsGnDloge);
    vcl::RegisterField<TDtmGnLibre>("DBGnLibre", &TDtmGnLibre::DBGnLibre);
    vcl::RegisterField<TDtmGnLibre>("QryUpdGnDloge", &TDtmGnLibre::QryUpdGnDloge);
    vcl::RegisterField<TDtmGnLibre>("QryGnProgr", &TDtmGnLibre::QryGnProgr);
    vcl::RegisterField<TDtmGnLibre>("QryInsGnDlogeCache", &TDtmGnLibre::QryInsGnDlogeCache);
    vcl::RegisterField<TDtmGnLibre>("QryGnDlogeCount", &TDtmGnLibre::QryGnDlogeCount);
    vcl::RegisterField<TDtmGnLibre>("QryGnDlogeIns", &TDtmGnLibre::QryGnDlogeIns);
    vcl::RegisterDefinition<TDtmGnLibre>(QStringLiteral("UGnLibre"));
    return true;
}();

} // namespace

TDtmGnLibre::TDtmGnLibre(vcl::TComponent* owner) : vcl::TDataModule(owner) {}

void TDtmGnLibre::AfterLoad() {
    if (DBGnLibre)
        DBGnLibre->BeforeConnect = [this](vcl::TObject*) { AplicarCredencialesDBGnLibre(); };
    vcl::TDataModule::AfterLoad();
}

TDtmGnLibre::~TDtmGnLibre() {
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}

// ===========================================================================
// Re-query by position
// ===========================================================================

void TDtmGnLibre::ReConsultar(db::TClientDataSet& ds, const VariantList& valores) {
    ReConsultar(ds, valores, false);
}

void TDtmGnLibre::ReConsultar(db::TClientDataSet& ds, const VariantList& valores, bool forzar) {
    ReConsultar(ds, ds.Params(), valores, forzar);
}

void TDtmGnLibre::ReConsultar(remote::SClientDataSet& ds, const VariantList& valores) {
    ReConsultar(ds, valores, false);
}

void TDtmGnLibre::ReConsultar(remote::SClientDataSet& ds, const VariantList& valores, bool forzar) {
    ReConsultar(ds, ds.Params(), valores, forzar);
}

void TDtmGnLibre::ReConsultar(db::SQuery& ds, const VariantList& valores) {
    ReConsultar(ds, valores, false);
}

void TDtmGnLibre::ReConsultar(db::SQuery& ds, const VariantList& valores, bool forzar) {
    ReConsultar(ds, ds.Params(), valores, forzar);
}

static bool ausente(const Variant& valor) {
    return valor.IsEmpty() || valor.IsNull();
}

void TDtmGnLibre::ReConsultar(db::TDataSet& ds, db::TParams& params, const VariantList& valores,
                              bool forzar) {
    const bool reconsultar = forzar || !ds.Active() || !ParametrosIguales(params, valores);
    if (reconsultar) {
        ds.Close();
        for (int i = 0; i < valores.size(); ++i) {
            if (!ausente(valores[i]))
                asignarParametro(params.Items(i), valores[i]);
        }
        verificarParametros(ds, params);
        ds.Open();
    }
    if (ds.Active() && !ds.IsEmpty())
        ds.First();
}

bool TDtmGnLibre::ParametrosIguales(const db::TParams& params, const VariantList& valores) const {
    if (valores.isEmpty())
        return false;
    for (int i = 0; i < valores.size(); ++i) {
        if (ausente(valores[i]))
            return false;
        const db::TParam& param = params.Items(i);
        if (param.IsNull() || !VarEquals(valores[i], param.Value()))
            return false;
    }
    return true;
}

void TDtmGnLibre::asignarParametro(db::TParam& param, const Variant& valor) const {
    switch (param.DataType()) {
    case db::ftString:
        param.SetAsString(valor.ToString());
        break;
    case db::ftSmallint:
        // Cut to the low 16 bits, as the parameter holds them.
        param.SetAsSmallInt(static_cast<qint16>(valor.ToInt64()));
        break;
    case db::ftInteger:
    case db::ftWord:
    case db::ftLongWord:
    case db::ftShortint:
    case db::ftByte:
        param.SetAsInteger(valor.ToInteger());
        break;
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftSingle:
        param.SetAsFloat(valor.ToDouble());
        break;
    case db::ftDate:
        param.SetAsDate(valor.ToDateTime());
        break;
    case db::ftDateTime:
        param.SetAsDateTime(valor.ToDateTime());
        break;
    default:
        asignarPorTipoDeValor(param, valor);
        break;
    }
}

void TDtmGnLibre::asignarPorTipoDeValor(db::TParam& param, const Variant& valor) const {
    switch (valor.vType() & varTypeMask) {
    case varSmallint:
        param.SetAsSmallInt(static_cast<qint16>(valor.ToInteger()));
        break;
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64:
        param.SetAsInteger(valor.ToInteger());
        break;
    case varSingle:
    case varDouble:
    case varCurrency:
        param.SetAsFloat(valor.ToDouble());
        break;
    case varDate:
        param.SetAsDateTime(valor.ToDateTime());
        break;
    case varOleStr:
    case varString:
    case varUString:
        param.SetAsString(valor.ToString());
        break;
    default:
        param.SetValue(valor);
        break;
    }
}

void TDtmGnLibre::verificarParametros(const db::TDataSet& ds, const db::TParams& params) const {
    for (int i = 0; i < params.Count(); ++i) {
        const db::TParam& param = params.Items(i);
        if (param.ParamType() == db::ptInput && param.IsNull())
            throw Exception(Format(QStringLiteral("No se ha asignado el parámetro %d de la "
                                                  "consulta %s"),
                                   {i + 1, ds.Name()}));
    }
}

// ===========================================================================
// Query texts
// ===========================================================================

QString TDtmGnLibre::SentenciaWhere(const db::TClientDataSet& pQry) const {
    return SentenciaWhere(pQry.CommandText());
}

QString TDtmGnLibre::SentenciaWhere(const remote::SClientDataSet& pQry) const {
    // A remote dataset sends its SQL lines when it has any, else CommandText.
    return SentenciaWhere(pQry.StatementText());
}

QString TDtmGnLibre::SentenciaWhere(const QString& commandText) const {
    const QString mayusculas = UpperCase(commandText);
    const int inicio = Pos(QStringLiteral("WHERE"), mayusculas);
    if (inicio == 0)
        return {};
    const int grupo = Pos(QStringLiteral("GROUP BY"), mayusculas);
    const int orden = Pos(QStringLiteral("ORDER BY"), mayusculas);
    int fin = static_cast<int>(commandText.size());
    if (grupo > 0 || orden > 0) {
        const int primera =
            (grupo > 0 && orden > 0) ? std::min(grupo, orden) : std::max(grupo, orden);
        fin = primera - 1;
    }
    if (fin < inicio)
        return {};
    return Copy(commandText, inicio, fin - inicio + 1);
}

void TDtmGnLibre::VerOrden(db::SQuery& pQuery, const QString& pStFiltro) {
    pQuery.Close();
    const QString sql = pQuery.SQLText();
    const int orden = Pos(QStringLiteral("ORDER BY"), UpperCase(sql));
    if (orden > 0) {
        pQuery.SQL().Clear();
        pQuery.SQL().Add(Copy(sql, 1, orden - 1));
    }
    if (!Trim(pStFiltro).isEmpty())
        pQuery.SQL().Add(QStringLiteral(" ORDER BY ") + pStFiltro);
    pQuery.Open();
}

db::TDataSet* TDtmGnLibre::BuscarDataset(db::TDataSet* pDataset) const {
    // Without an owner there is nowhere else to look: the dataset is its own answer.
    if (!pDataset || !pDataset->Owner())
        return pDataset;
    const QString dueno = pDataset->Owner()->Name();
    if (!dueno.contains(u'_'))
        return pDataset;
    vcl::TComponent* contenedor = vcl::Application().FindComponent(dueno);
    if (!contenedor)
        return nullptr;
    vcl::TComponent* componente = contenedor->FindComponent(pDataset->Name());
    if (!componente)
        return nullptr;
    auto* dataset = dynamic_cast<db::TDataSet*>(componente);
    if (!dataset)
        throw EInvalidCast(QStringLiteral("Conversión de tipo inválida"));
    return dataset;
}

int TDtmGnLibre::NumeroColumna(db::TDBGrid& Grilla, const QString& NomCampo) const {
    // Items raises the index error past the last column: no column shows the field.
    for (int i = 0;; ++i) {
        if (Grilla.Columns().Items(i).FieldName == NomCampo)
            return i;
    }
}

// ===========================================================================
// Dates
// ===========================================================================

bool TDtmGnLibre::EsFecha(const Variant& pVrFecha) const {
    try {
        (void)VarAsType(pVrFecha, varDate);
        return true;
    } catch (const EVariantError&) {
        return false;
    }
}

TDateTime TDtmGnLibre::PrimerDiaDelMes(TDateTime pDTFecha) const {
    quint16 ano, mes, dia;
    DecodeDate(pDTFecha, ano, mes, dia);
    return EncodeDate(ano, mes, 1);
}

TDateTime TDtmGnLibre::UltimoDiaDelMes(TDateTime pDTFecha) const {
    return PrimerDiaDelMes(SumaAFecha(1, u'm', pDTFecha, false)) - 1;
}

TDateTime TDtmGnLibre::EneroPrimero(TDateTime pDTFecha) const {
    return EncodeDate(Year(pDTFecha), 1, 1);
}

TDateTime TDtmGnLibre::DiciembreUltimo(TDateTime pDTFecha) const {
    return EncodeDate(Year(pDTFecha), 12, 31);
}

quint16 TDtmGnLibre::Year(TDateTime pTDFecha) const {
    quint16 ano, mes, dia;
    DecodeDate(pTDFecha, ano, mes, dia);
    return ano;
}

quint16 TDtmGnLibre::Month(TDateTime pTDFecha) const {
    quint16 ano, mes, dia;
    DecodeDate(pTDFecha, ano, mes, dia);
    return mes;
}

quint16 TDtmGnLibre::Day(TDateTime pTDFecha) const {
    quint16 ano, mes, dia;
    DecodeDate(pTDFecha, ano, mes, dia);
    return dia;
}

bool TDtmGnLibre::EsBisiesto(quint16 Year) const {
    // The suite's rule: every fourth year, without the century exception.
    return Year % 4 == 0;
}

TDateTime TDtmGnLibre::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const {
    const qint16 paso = pSmMes > 0 ? 1 : -1;
    while (pSmMes < 1 || pSmMes > 12) {
        pSmAno = static_cast<qint16>(pSmAno + paso);
        pSmMes = static_cast<qint16>(pSmMes - 12 * paso);
    }
    if (pSmMes == 2 && pSmDia >= 29 && pSmDia <= 31)
        pSmDia = EsBisiesto(static_cast<quint16>(pSmAno)) ? 29 : 28;
    else if ((pSmMes == 4 || pSmMes == 6 || pSmMes == 9 || pSmMes == 11) && pSmDia == 31)
        pSmDia = 30;
    // Days outside 1..31 reach the encoder as they are and are refused there.
    return EncodeDate(static_cast<quint16>(pSmAno), static_cast<quint16>(pSmMes),
                      static_cast<quint16>(pSmDia));
}

TDateTime TDtmGnLibre::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                  bool pBoAjusteUnDia) const {
    if (pBoAjusteUnDia)
        pTDFecha += 1;
    quint16 ano, mes, dia;
    switch (pChUnidad.toUpper().unicode()) {
    case u'A':
    case u'Y':
        DecodeDate(pTDFecha, ano, mes, dia);
        return EncodeDateC(static_cast<qint16>(ano + pSmCantidad), static_cast<qint16>(mes),
                           static_cast<qint16>(dia));
    case u'M':
        DecodeDate(pTDFecha, ano, mes, dia);
        return EncodeDateC(static_cast<qint16>(ano), static_cast<qint16>(mes + pSmCantidad),
                           static_cast<qint16>(dia));
    case u'D':
        return pTDFecha + pSmCantidad;
    case u'S':
        return pTDFecha + 7.0 * pSmCantidad;
    default:
        throw Exception(QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha"));
    }
}

TDateTime TDtmGnLibre::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                        bool pBoAjusteUnDia, QChar pChTipoCalen) const {
    if (pChUnidad.toUpper() != u'D' || pChTipoCalen != u'C')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    if (pBoAjusteUnDia)
        pTDFecha += 1;
    // A commercial month has no day 31: each one in the span adds a day.
    int dias31 = 0;
    for (int i = 0; i <= pSmCantidad; ++i) {
        if (Day(pTDFecha + i) == 31)
            ++dias31;
    }
    return pTDFecha + pSmCantidad + dias31;
}

void TDtmGnLibre::ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) const {
    if (pWoMonth == 2) {
        const quint16 finDeFebrero = EsBisiesto(pWoYear) ? 29 : 28;
        if (pWoDay == finDeFebrero)
            pWoDay = 30;
    } else if (pWoDay == 31) {
        pWoDay = 30;
    }
}

void TDtmGnLibre::ValidarLimFecCalComInic(quint16& /*pWoYear*/, quint16& /*pWoMonth*/,
                                          quint16& pWoDay) const {
    if (pWoDay == 31)
        pWoDay = 30;
}

qint16 TDtmGnLibre::diasComerciales(TDateTime ini, TDateTime fin, bool reglaInicial) const {
    quint16 y1, m1, d1, y2, m2, d2;
    DecodeDate(ini, y1, m1, d1);
    DecodeDate(fin, y2, m2, d2);
    const bool finDeFebrero =
        m1 == 2 && m2 == 2 && UltimoDiaDelMes(ini) == ini && UltimoDiaDelMes(fin + 1) == fin + 1;
    int ajuste = 1;
    if (finDeFebrero) {
        ++d2;
        ajuste = 0;
        if (reglaInicial)
            ValidarLimFecCalComInic(y1, m1, d1);
        else
            ValidarLimFecCalCom(y1, m1, d1);
    } else if (reglaInicial) {
        ValidarLimFecCalComInic(y1, m1, d1);
    } else if (m1 != 2) {
        ValidarLimFecCalCom(y1, m1, d1);
    }
    ValidarLimFecCalCom(y2, m2, d2);
    const int dias = 360 * (y2 - y1) + 30 * (m2 - m1) + (d2 - d1) + ajuste;
    return static_cast<qint16>(dias);
}

qint16 TDtmGnLibre::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                              const QString& pStTipoDeCalentario) const {
    const QChar tipo = pStTipoDeCalentario.isEmpty() ? QChar() : pStTipoDeCalentario.at(0);
    if (tipo == u'A')
        return static_cast<qint16>(
            static_cast<qint64>(std::trunc(std::fabs(pDTFechaFin - pDTFechaIni))) + 1);
    if (tipo == u'C')
        return diasComerciales(pDTFechaIni, pDTFechaFin, false);
    return 0;
}

qint16 TDtmGnLibre::DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                                    const QString& pStTipoDeCalentario) const {
    const QChar tipo = pStTipoDeCalentario.isEmpty() ? QChar() : pStTipoDeCalentario.at(0);
    if (tipo == u'A')
        return static_cast<qint16>(static_cast<qint64>(std::trunc(pDTFechaFin - pDTFechaIni + 1)));
    if (tipo == u'C')
        return diasComerciales(pDTFechaIni, pDTFechaFin, true);
    return 0;
}

QString TDtmGnLibre::NombreMes(qint16 pSmMes, QChar pChTipo) const {
    static const char* const completos[12] = {"ENERO",      "FEBRERO", "MARZO",     "ABRIL",
                                              "MAYO",       "JUNIO",   "JULIO",     "AGOSTO",
                                              "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    if (pSmMes < 1 || pSmMes > 12)
        return {};
    const QString nombre = QString::fromLatin1(completos[pSmMes - 1]);
    return pChTipo == u'C' ? nombre : nombre.left(3);
}

// ===========================================================================
// Stopwatch and elapsed time
// ===========================================================================

TDateTime TDtmGnLibre::Cronometro(quint8 pByCronometro, QChar pChAccion) {
    if (pByCronometro < 1 || pByCronometro > 5)
        throw Exception(Format(QStringLiteral("El cronómetro %d no existe: use un número de 1 a 5"),
                               {static_cast<int>(pByCronometro)}));
    if (pChAccion == u'I') {
        gDtCronometros[pByCronometro] = Now();
        return gDtCronometros[pByCronometro];
    }
    if (pChAccion == u'R')
        return Now() - gDtCronometros[pByCronometro];
    throw Exception(QStringLiteral("Accion inválida para la función Cronometro"));
}

void TDtmGnLibre::IniciarCronometro(quint8 pByCronometro) {
    Cronometro(pByCronometro, u'I');
}

TDateTime TDtmGnLibre::GetTiempoCronometro(quint8 pByCronometro) {
    return Cronometro(pByCronometro, u'R');
}

TDateTime TDtmGnLibre::SumaATiempo(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) const {
    quint16 hora, minuto, segundo, milisegundo;
    DecodeTime(pTDTiempo, hora, minuto, segundo, milisegundo);
    qint64 h = hora, m = minuto, s = segundo, ms = milisegundo;
    switch (pChUnidad.toUpper().unicode()) {
    case u'H':
        h += pSmCantidad;
        break;
    case u'M':
        m += pSmCantidad;
        break;
    case u'S':
        s += pSmCantidad;
        break;
    case u'L':
        ms += pSmCantidad;
        break;
    default:
        break;
    }
    // Carrying on the total also borrows for a negative amount (10:05 less
    // ten minutes is 9:55); a time before midnight is refused.
    const qint64 total = ((h * 60 + m) * 60 + s) * 1000 + ms;
    if (total < 0)
        throw EConvertError(QStringLiteral("La hora resultante queda antes de la medianoche"));
    const qint64 horas = std::min<qint64>(total / 3600000, 0xFFFF);
    return EncodeTime(static_cast<quint16>(horas), static_cast<quint16>(total / 60000 % 60),
                      static_cast<quint16>(total / 1000 % 60), static_cast<quint16>(total % 1000));
}

QString TDtmGnLibre::TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const {
    // A date-time holds most moments of the day a hair off their millisecond,
    // so their difference is rounded to the nearest millisecond before it is
    // split: cutting it would lose a whole second on ordinary spans.
    qint64 resto = std::llround((pDtHorFina - pDtHorInic) * 86400000.0);
    const qint64 dias = resto / 86400000;
    resto -= dias * 86400000;
    const qint64 horas = resto / 3600000;
    resto -= horas * 3600000;
    const qint64 minutos = resto / 60000;
    resto -= minutos * 60000;
    const qint64 segundos = resto / 1000;
    return QStringLiteral("%1D:%2H:%3M:%4S.").arg(dias).arg(horas).arg(minutos).arg(segundos);
}

// ===========================================================================
// Rounding and formatting
// ===========================================================================

long double TDtmGnLibre::RedondearFloat(long double pExNumero, qint16 pSmPotenciaDiez) const {
    // The step is held in single precision, as the suite's programs expect
    // (10^-2 is 0.0099999998), so the result carries that precision.
    const float paso = std::pow(10.0f, static_cast<float>(pSmPotenciaDiez));
    const long double cociente = pExNumero / paso;
    const long double entero = std::trunc(cociente);
    const long double fraccion = cociente - entero;
    return (fraccion >= 0.5L ? entero + 1 : entero) * paso;
}

long double TDtmGnLibre::RedondearValor(long double pNumeroARedondear, int pNumeroDeRedondeo,
                                        TTipoRedondeo pTipoRedondeo) const {
    double cociente = static_cast<double>(pNumeroARedondear / pNumeroDeRedondeo);
    const double entero = std::trunc(cociente);
    const double fraccion = cociente - entero;
    if (fraccion > 0) {
        switch (pTipoRedondeo) {
        case trNormal:
            cociente = fraccion >= 0.5 ? entero + 1 : entero;
            break;
        case trPorArriba:
            cociente = entero + 1;
            break;
        case trPorAbajo:
            cociente = entero;
            break;
        }
    }
    return static_cast<long double>(pNumeroDeRedondeo) * cociente;
}

long double TDtmGnLibre::RedondearVenez(long double pExNumero) const {
    long double x = pExNumero;
    const qint64 t = static_cast<qint64>(std::trunc(x));
    const long double c = (x - t) * 100;
    const double f = static_cast<double>(c - std::trunc(c));
    const double d = std::nearbyint(f * 10); // ties to even
    if (d >= 5)
        x = t + (std::trunc(c) + 1) / 100;
    const long double escalado = x * 100;
    const long double fraccion = escalado - std::trunc(escalado);
    return (std::trunc(escalado) + std::trunc(fraccion * 2)) / 100;
}

long double TDtmGnLibre::FormatearFloat(const QString& pStFormato, long double pExNumero) const {
    return StrToFloat(FormatFloat(pStFormato, static_cast<double>(pExNumero)));
}

QString TDtmGnLibre::FormatFloatDef(const QString& Format, const Variant& Value,
                                    long double Default) const {
    if (EsNumero(Value))
        return FormatFloat(Format, Value.ToDouble());
    return FormatFloat(Format, static_cast<double>(Default));
}

QString TDtmGnLibre::FStFormatearFlotante(long double PExValFlot) const {
    QString texto = FloatToStr(static_cast<double>(PExValFlot));
    const qsizetype coma = texto.indexOf(u',');
    if (coma >= 0)
        texto[coma] = u'.';
    return texto;
}

QString TDtmGnLibre::CorregirLongitud(qint16 pSmLongitud, const QString& pStCadena,
                                      QChar pChTruncamiento, QChar pChRelleno,
                                      QChar pChJustificacion) const {
    const int largo = static_cast<int>(pStCadena.size());
    if (largo == pSmLongitud)
        return pStCadena;
    if (largo > pSmLongitud) {
        const int conservar = std::max<int>(pSmLongitud, 0);
        if (pChTruncamiento == u'D')
            return pStCadena.left(conservar);
        if (pChTruncamiento == u'I')
            return pStCadena.right(conservar);
        return {};
    }
    const QString relleno = StringOfChar(pChRelleno, pSmLongitud - largo);
    if (pChJustificacion == u'D')
        return relleno + pStCadena;
    if (pChJustificacion == u'I')
        return pStCadena + relleno;
    return {};
}

QString TDtmGnLibre::FormatearFecha(TDateTime pTDFecha, const QString& pStFormato) const {
    return FormatDateTime(LowerCase(pStFormato), pTDFecha);
}

QString TDtmGnLibre::FormatearNumero(long double pExNumero, const QString& pStSeparador,
                                     qint16 pSmDecimales) const {
    // A negative number is written as its absolute value behind one minus
    // sign, and a fraction that rounds to a whole unit carries into the
    // whole part (12.999 with two decimals is 13.00).
    const bool negativo = pExNumero < 0;
    const long double absoluto = std::fabs(pExNumero);
    long double entero = std::trunc(absoluto);
    const long double escala = std::pow(10.0L, static_cast<long double>(pSmDecimales));
    long double digitos = std::round((absoluto - entero) * escala);
    if (pSmDecimales > 0 && digitos >= escala) {
        entero += 1;
        digitos = 0;
    }
    const QString decimales = CorregirLongitud(
        pSmDecimales, FormatFloat(QStringLiteral("0"), static_cast<double>(digitos)), u'D', u'0',
        u'D');
    QString texto = FormatFloat(QStringLiteral("0"), static_cast<double>(entero));
    if (negativo && (entero != 0 || digitos != 0))
        texto.prepend(u'-');
    return texto + pStSeparador + decimales;
}

bool TDtmGnLibre::EsNumero(const Variant& pVrNumero) const {
    // Only numbers and texts that read as numbers: the variant conversion
    // would also turn Empty into 0 and a Boolean into 0 or -1.
    if (pVrNumero.vType() == varBoolean)
        return false;
    if (pVrNumero.IsNumeric())
        return true;
    if (!pVrNumero.IsStr())
        return false;
    try {
        (void)pVrNumero.ToDouble();
        return true;
    } catch (...) {
        return false;
    }
}

TArrayVar TDtmGnLibre::IntersecRangNum(const Variant& pVrRango1Izq, const Variant& pVrRango1Der,
                                       const Variant& pVrRango2Izq,
                                       const Variant& pVrRango2Der) const {
    const Variant& inferior =
        VarCompare(pVrRango1Izq, pVrRango2Izq) == TVariantRelationship::vrGreaterThan
            ? pVrRango1Izq
            : pVrRango2Izq;
    const Variant& superior =
        VarCompare(pVrRango1Der, pVrRango2Der) == TVariantRelationship::vrLessThan ? pVrRango1Der
                                                                                   : pVrRango2Der;
    const TVariantRelationship orden = VarCompare(inferior, superior);
    if (orden == TVariantRelationship::vrLessThan || orden == TVariantRelationship::vrEqual)
        return {inferior, superior};
    return {Variant::Null(), Variant::Null()};
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString& pStFrase) const {
    TArrayPalabras palabras;
    QString palabra;
    auto cerrar = [&] {
        if (!Trim(palabra).isEmpty())
            palabras << palabra;
        palabra.clear();
    };
    for (const QChar c : pStFrase) {
        if (c == u' ')
            cerrar();
        else
            palabra += c;
    }
    cerrar();
    return palabras;
}

// ===========================================================================
// File names
// ===========================================================================

bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName) const {
    const QString local = LocalFileName(pStFileName);
    return FileExists(local) && FileInUse(local, TFileAccess::ReadWrite);
}

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) const {
    const QString carpeta = ExtractFilePath(pStFileName);
    const QString nombre = ExtractFileName(pStFileName);
    const QString extension = ExtractFileExt(pStFileName);
    const QString raiz = nombre.left(nombre.size() - extension.size());
    auto candidato = [&](int numero) {
        return Format(QStringLiteral("%s%s_%s%s"),
                      {carpeta, raiz, Format(QStringLiteral("%.3d"), {numero}), extension});
    };
    // The folder is resolved once and, when a name is not found with the
    // caller's spelling, listed once for the whole search, not per candidate.
    TSuitePathResolver rutas;
    const bool deLaSuite = IsSuitePath(pStFileName);
    const QString carpetaLocal = deLaSuite ? rutas.Resolve(carpeta) : carpeta;
    auto local = [&](int numero) {
        // The same text as candidato() builds, for numbers from 1 on.
        const QString archivo =
            raiz + u'_' + QString::number(numero).rightJustified(3, u'0') + extension;
        if (!deLaSuite)
            return carpetaLocal + archivo;
        // A suite folder that would leave the root names no file at all.
        return carpetaLocal.isEmpty() ? QString() : rutas.ResolveEntry(carpetaLocal, archivo);
    };
    // The sequence number is 16-bit: past 32767 there is no name left.
    for (int numero = 1; numero <= 32767; ++numero) {
        const QString archivo = local(numero);
        if (!FileExists(archivo))
            return candidato(numero);
        if (pBoUseExist && !FileInUse(archivo, TFileAccess::ReadWrite))
            return candidato(numero);
    }
    throw Exception(
        Format(QStringLiteral("No queda un nombre de archivo libre para %s"), {pStFileName}));
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError) const {
    // Bounded: with every candidate taken and locked the search would never end.
    constexpr int maximoIntentos = 1000;
    std::mt19937 generador(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> azar(0, 99);
    for (int intento = 0; intento < maximoIntentos; ++intento) {
        pStArchivoError =
            pStFileName + FormatFloat(QStringLiteral("00#"), azar(generador)) + u'.' + pStFileExt;
        const QString local = LocalFileName(pStArchivoError);
        if (!FileExists(local) || !FileInUse(local, TFileAccess::Write))
            return;
    }
    throw Exception(Format(QStringLiteral("No se encontró un nombre de archivo libre para %s.%s "
                                          "después de %d intentos"),
                           {pStFileName, pStFileExt, maximoIntentos}));
}

// ===========================================================================
// Error log
// ===========================================================================

namespace {

const QString kErrorInicio = QStringLiteral(
    "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el "
    "maestro de programas.");
constexpr int kLargoTexto = 1024;
constexpr int kLoteCache = 50;

QString driverDe(const db::SQuery* qry) {
    return qry && qry->Connection() ? qry->Connection()->DriverName() : QString();
}

void ponerLineas(db::SQuery& qry, const QStringList& lineas) {
    qry.Close();
    qry.SQL().Clear();
    qry.SQL().AddStrings(lineas);
}

// Runs "SET NOCOUNT ON" on SQL Server when the caller's write is over, on
// every way out; after a failure the write's own error is the one that counts.
class NocountAlSalir {
public:
    explicit NocountAlSalir(db::SDatabase* base)
        : m_base(base && UpperCase(base->DriverName()) == QLatin1String("MSSQL") ? base : nullptr),
          m_excepciones(std::uncaught_exceptions()) {}
    ~NocountAlSalir() noexcept(false) {
        if (!m_base)
            return;
        if (std::uncaught_exceptions() == m_excepciones) {
            m_base->ExecSQL(QStringLiteral("SET NOCOUNT ON"));
            return;
        }
        try {
            m_base->ExecSQL(QStringLiteral("SET NOCOUNT ON"));
        } catch (...) {
        }
    }

private:
    db::SDatabase* m_base;
    int m_excepciones;
};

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
    struct Cerrar {
        db::SQuery* q;
        ~Cerrar() { q->Close(); }
    } cerrar{QryGnProgr};
    QryGnProgr->Close();
    QryGnProgr->ParamByName(QStringLiteral("PSTCODPROG")).SetAsString(gStCodProg);
    QryGnProgr->Open();
    if (QryGnProgr->IsEmpty())
        throw Exception(kErrorInicio);
    gStCodProg = Trim(QryGnProgr->FieldByName(QStringLiteral("COD_PROG"))->AsString());
}

void TDtmGnLibre::escribirSentenciaActualizar(const QString& driver) {
    const QString union_ =
        driver == QLatin1String("MSSQL")
            ? QStringLiteral(" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + "
                             ":PST_TXT_ERRO ")
            : QStringLiteral(" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ");
    ponerLineas(*QryUpdGnDloge,
                {QStringLiteral(" UPDATE GN_DLOGE SET "), union_,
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
    const QString lineaInsert = cortar ? linea.left(kLargoTexto) : linea;
    if (gBoCacheLogErrores) {
        NocountAlSalir nocount(QryInsGnDlogeCache->Connection());
        grabarEnCache(lineaInsert);
        return;
    }
    NocountAlSalir nocount(QryGnDlogeCount->Connection());
    grabarDirecto(lineaInsert, linea);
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

// ===========================================================================
// In-memory error list
// ===========================================================================

void TDtmGnLibre::agregarALista(const QString& texto) {
    CdsRptErrores->Append();
    CdsRptErrores->FieldByName(QStringLiteral("TXT_ERRO"))->SetAsString(texto.left(kLargoTexto));
    CdsRptErrores->Post();
}

void TDtmGnLibre::GrabarLogCli(const Variant& pVaCodigo, const QString& pStMenErro) {
    gBoIndErro = true;
    const QString mensaje = Trim(LimpiarMensajeError(pStMenErro));
    agregarALista(QStringLiteral("<b>") + codigoComoTexto(pVaCodigo) + QStringLiteral("</b>  ") +
                  mensaje);
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString& pStMenErro) {
    const QString mensaje = Trim(LimpiarMensajeError(pStMenErro));
    gBoIndErro = true;
    agregarALista(mensaje);
}

void TDtmGnLibre::CopiarErrores(const QString& pStErrores) {
    CdsRptErrorAux->SetXMLData(pStErrores);
    // Looked up before the first copy, so a packet without the column adds nothing.
    db::TField* texto = CdsRptErrorAux->FieldByName(QStringLiteral("TEX_EROR"));
    for (CdsRptErrorAux->First(); !CdsRptErrorAux->Eof(); CdsRptErrorAux->Next())
        agregarALista(texto->AsString());
}

void TDtmGnLibre::GenerarRptError(qint32 pInSessionID, remote::SClientDataSet* pQryGnEmpre,
                                  bool /*pBoCliente*/) {
    if (!pQryGnEmpre)
        throw Exception(QStringLiteral("GenerarRptError: no se indicó el conjunto de la empresa."));
    frxDtsGnEmpre->SetDataSet(pQryGnEmpre);
    QryGnDloge->SetRemoteServer(pQryGnEmpre->RemoteServer());
    QryGnDloge->Close();
    QryGnDloge->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->Params().ParamByName(QStringLiteral("PIN_RMT_LOGP")).SetAsInteger(pInSessionID);
    QryGnDloge->Open();
    RptErrores->ShowReport();
}

void TDtmGnLibre::RptErroresGetValue(const QString& VarName, Variant& Value) {
    if (VarName == QLatin1String("gStCodUsua"))
        Value = gStCodUsua;
    else if (VarName == QLatin1String("gStNomProg"))
        Value = gStCodProg;
    else if (VarName == QLatin1String("gStTituloReporte"))
        Value =
            gStTituloRpt == QLatin1String(" ") ? QStringLiteral("Reporte Errores") : gStTituloRpt;
    else if (VarName == QLatin1String("gStRptDefinicion"))
        Value = gStRptDefinicion;
}

// ===========================================================================
// Next numbers and flags
// ===========================================================================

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

// ===========================================================================
// Clean-up through the application server
// ===========================================================================

void TDtmGnLibre::ejecutarSQLRemoto(remote::TCustomRemoteServer* conexion, const QString& sentencia,
                                    const VariantList& valores, const QString& prefijo) {
    VariantList elementos{Variant(sentencia)};
    elementos << valores;
    Variant peticion = VarArrayOf(elementos);
    Variant respuesta;
    Variant mensaje = Variant(QString());
    const Variant resultado = conexion->AppServer().Call(QStringLiteral("EjecutarSQL"),
                                                         {&peticion, &respuesta, &mensaje});
    if (resultado.ToInteger() == 1)
        throw Exception(prefijo + VarToStr(mensaje));
}

void TDtmGnLibre::LimpiarLogErrores(remote::TCustomRemoteServer* pDcomCnction, qint16 pSmCodEmpr,
                                    int pInSessionID, const QString& pStCodUsua,
                                    const QString& pStCodProg) {
    const VariantList valores{Variant(pSmCodEmpr), Variant(pInSessionID),
                              Variant(UpperCase(Trim(pStCodUsua))),
                              Variant(UpperCase(Trim(pStCodProg)))};
    const QString clave = QStringLiteral(
        "  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    AND "
        "(UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    AND (UPPER(RTRIM(COD_PROG)) = "
        "UPPER(RTRIM(:PST_COD_PROG))) ");
    ejecutarSQLRemoto(pDcomCnction, QStringLiteral(" DELETE FROM GN_DLOGE") + clave, valores,
                      QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    ejecutarSQLRemoto(pDcomCnction, QStringLiteral(" DELETE FROM GN_LOGPR") + clave, valores,
                      QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TDtmGnLibre::LimpiarRegistroProc(remote::TCustomRemoteServer* pDcomCnction, qint16 pSmCodEmpr,
                                      int pInSessionID, const QString& pStCodUsua,
                                      const QString& pStCodProg) {
    ejecutarSQLRemoto(
        pDcomCnction,
        QStringLiteral(" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        "
                       "(RMT_IPRO = :PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER "
                       "(:PST_COD_USUA)) AND        (UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) "),
        {Variant(pSmCodEmpr), Variant(pInSessionID), Variant(pStCodUsua), Variant(pStCodProg)},
        QStringLiteral("Error al Borrar el Registro del Proceso: "));
}

// ===========================================================================
// Country and political-division lookups
// ===========================================================================

namespace {

const QString kNoExiste = QStringLiteral("NO EXISTE");

QString nombreEncontrado(remote::SClientDataSet& ds, const char* claves, const VariantList& valores,
                         const char* campoNombre) {
    if (ds.Locate(QLatin1String(claves), valores))
        return ds.FieldByName(QLatin1String(campoNombre))->AsString();
    return kNoExiste;
}

} // namespace

void TDtmGnLibre::LocalQuerys(remote::TCustomRemoteServer* DComConnection, const Variant& Pais,
                              const Variant& Dpto, const Variant& Mpio, const Variant& Loca,
                              QString& NomPais, QString& NomDpto, QString& NomMpio,
                              QString& NomLoca) {
    // Opened once, with the first caller's connection; later calls answer
    // from the rows kept.
    for (remote::SClientDataSet* ds : {QryPais, QryDpto, QryMpio, QryLoca}) {
        if (!ds->Active()) {
            ds->SetRemoteServer(DComConnection);
            ds->SetProviderName(QStringLiteral("DtsPTemporal"));
            ds->Open();
        }
    }
    QString pais = nombreEncontrado(*QryPais, "cod_pais", {Pais}, "nom_pais");
    QString dpto = nombreEncontrado(*QryDpto, "cod_pais;cod_dpto", {Pais, Dpto}, "nom_mpio");
    QString mpio =
        nombreEncontrado(*QryMpio, "cod_pais;cod_dpto;cod_mpio", {Pais, Dpto, Mpio}, "nom_mpio");
    QString loca;
    if (!Loca.IsNull()) {
        const bool ceroSinFila = EsNumero(Loca) && Loca.ToDouble() == 0;
        loca = nombreEncontrado(*QryLoca, "cod_pais;cod_dpto;cod_mpio;cod_loca",
                                {Pais, Dpto, Mpio, Loca}, "nom_mpio");
        if (loca == kNoExiste && ceroSinFila &&
            !QryLoca->Locate(QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"),
                             VariantList{Pais, Dpto, Mpio, Loca}))
            loca.clear();
    }
    NomPais = pais;
    NomDpto = dpto;
    NomMpio = mpio;
    NomLoca = loca;
}

void TDtmGnLibre::DiviPol(remote::TCustomRemoteServer* pConexion, db::TDataSet& pDataSet,
                          VariantList pValores, QStringList pCampos) {
    for (Variant& valor : pValores) {
        if (valor.IsNull())
            valor = Variant(quint8(0));
    }
    Variant peticion = VarArrayOf(pValores);
    Variant respuesta = VarArrayOf(VariantList{});
    Variant mensaje = Variant(QString());
    const Variant resultado =
        pConexion->AppServer().Call(QStringLiteral("DiviPol"), {&peticion, &respuesta, &mensaje});
    if (resultado.ToInteger() != 0)
        throw Exception(VarToStr(mensaje));
    const int inicio = respuesta.IsArray() ? respuesta.LowBound() : 0;
    for (int i = 0; i < pCampos.size(); ++i)
        pDataSet.FieldByName(pCampos[i])->SetAsString(VarToStr(respuesta[inicio + i]));
}

// ===========================================================================
// Direct connection and settings file
// ===========================================================================

QStringList TDtmGnLibre::SentenciasDeSesion(const QString& driverName) {
    const QString driver = UpperCase(driverName);
    if (driver == QLatin1String("MSSQL"))
        return {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")};
    if (driver == QLatin1String("ORA"))
        return {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};
    return {};
}

void TDtmGnLibre::DBGnLibreAfterConnect(vcl::TObject* /*Sender*/) {
    for (const QString& sentencia : SentenciasDeSesion(DBGnLibre->DriverName()))
        DBGnLibre->ExecSQL(sentencia);
}

void TDtmGnLibre::AplicarCredencialesDBGnLibre() {
    TStringList& params = DBGnLibre->Params();
    if (params.Values(QStringLiteral("SERVER")).isEmpty()) {
        QString servidor = qEnvironmentVariable("VM_GNLIBRE_SERVER");
        if (servidor.isEmpty())
            servidor = TIniFile(QStringLiteral("C:\\Vorden\\Version\\Textos.ini"))
                           .ReadString(QStringLiteral("GnLibre"), QStringLiteral("SERVER"), {});
        if (!servidor.isEmpty())
            params.SetValues(QStringLiteral("SERVER"), servidor);
    }
    // The password is never read from a file nor kept in the definition.
    const QString clave = qEnvironmentVariable("VM_GNLIBRE_PASSWORD");
    if (params.Values(QStringLiteral("PASSWORD")).isEmpty() && !clave.isEmpty())
        params.SetValues(QStringLiteral("PASSWORD"), clave);
}

qint16 TDtmGnLibre::VersionMSSQL() const {
    // Never fails: a settings file that cannot be read (no rights, a folder
    // in its place) gives the default as a missing one does.
    QString version = QStringLiteral("65");
    try {
        const TIniFile textos(QStringLiteral("c:\\vorden\\version\\textos.ini"));
        version = textos.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), version);
    } catch (const Exception&) {
    }
    return static_cast<qint16>(StrToIntDef(version, 65));
}

QString TDtmGnLibre::FechaServidor(TDateTime pDTFecha) const {
    const TIniFile textos(QStringLiteral("C:\\Vorden\\Version\\Textos.ini"));
    const QString formato =
        textos.ReadString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"), {});
    if (formato.isEmpty())
        throw Exception(QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return FormatDateTime(formato, pDTFecha);
}

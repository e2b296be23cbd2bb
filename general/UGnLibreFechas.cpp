// TDtmGnLibre: dates and the commercial calendar.

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <cmath>

using namespace rtl;

// Calculates with dates in both the real calendar and a commercial one of 30-day months and
// 360-day years. Additions of months and years are normalized and clamped by EncodeDateC, and the
// month-end function is built on them. Day counts include both ends; the commercial ones first
// adjust the day numbers with the ValidarLim functions and then apply a single formula. The
// methods keep no state between calls.
bool TDtmGnLibre::EsFecha(const Variant& pVrFecha) const {
    // The conversion itself is the test and its result is dropped. An exception other than
    // EVariantError reaches the caller.
    try {
        (void)VarAsType(pVrFecha, varDate);
        return true;
    } catch (const EVariantError&) {
        return false;
    }
}

// The date is rebuilt from year, month and day, so any time of day is lost.
TDateTime TDtmGnLibre::PrimerDiaDelMes(TDateTime pDTFecha) const {
    quint16 ano, mes, dia;
    DecodeDate(pDTFecha, ano, mes, dia);
    return EncodeDate(ano, mes, 1);
}

// Steps to the next month, takes its first day and goes back one. From 31 January 2023 the step
// gives 28 February, then 1 February, then 31 January.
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

// Accepts a month outside 1..12 and carries it into the year: month 14 of 2023 becomes February
// 2024, and month 0 of 2024 becomes December 2023.
TDateTime TDtmGnLibre::EncodeDateC(qint16 pSmAno, qint16 pSmMes, qint16 pSmDia) const {
    const qint16 paso = pSmMes > 0 ? 1 : -1;
    while (pSmMes < 1 || pSmMes > 12) {
        pSmAno = static_cast<qint16>(pSmAno + paso);
        pSmMes = static_cast<qint16>(pSmMes - 12 * paso);
    }
    // Done once month and year are final, since the last valid day depends on both. A 31 that came
    // from a longer month becomes the month's last day instead of an error.
    if (pSmMes == 2 && pSmDia >= 29 && pSmDia <= 31)
        pSmDia = EsBisiesto(static_cast<quint16>(pSmAno)) ? 29 : 28;
    else if ((pSmMes == 4 || pSmMes == 6 || pSmMes == 9 || pSmMes == 11) && pSmDia == 31)
        pSmDia = 30;
    // Days outside 1..31 reach the encoder as they are and are refused there.
    return EncodeDate(static_cast<quint16>(pSmAno), static_cast<quint16>(pSmMes),
                      static_cast<quint16>(pSmDia));
}

// Units are A or Y for years, M for months, D for days and S for weeks, in either letter case.
// Years and months drop the time of day because the date is rebuilt; days and weeks keep it.
TDateTime TDtmGnLibre::SumaAFecha(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                  bool pBoAjusteUnDia) const {
    // The extra day goes in before the amount, so it can change the month from which the sum
    // starts.
    if (pBoAjusteUnDia)
        pTDFecha += 1;
    quint16 ano, mes, dia;
    switch (pChUnidad.toUpper().unicode()) {
    case u'A':
    case u'Y':
        DecodeDate(pTDFecha, ano, mes, dia);
        return EncodeDateC(static_cast<qint16>(ano + pSmCantidad), static_cast<qint16>(mes),
                           static_cast<qint16>(dia));
    // 31 January 2023 plus one month asks for 31 February, which EncodeDateC turns into 28
    // February.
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

// The commercial rule applies just to days with calendar type 'C'; other combinations go to
// SumaAFecha.
TDateTime TDtmGnLibre::SumaAFechaComerc(qint16 pSmCantidad, QChar pChUnidad, TDateTime pTDFecha,
                                        bool pBoAjusteUnDia, QChar pChTipoCalen) const {
    if (pChUnidad.toUpper() != u'D' || pChTipoCalen != u'C')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    if (pBoAjusteUnDia)
        pTDFecha += 1;
    // A commercial month has no day 31: each one in the span adds a day.
    int dias31 = 0;
    // Both the start date and the plain end date are examined. For 30 January plus 5, the span
    // reaches 4 February and meets one day 31, so the result is 5 February.
    for (int i = 0; i <= pSmCantidad; ++i) {
        if (Day(pTDFecha + i) == 31)
            ++dias31;
    }
    return pTDFecha + pSmCantidad + dias31;
}

// Brings a month's last day to 30, so every month can count as 30 days. In a leap year 28 February
// stays 28, as the month ends on 29. Only pWoDay is changed.
void TDtmGnLibre::ValidarLimFecCalCom(quint16& pWoYear, quint16& pWoMonth, quint16& pWoDay) const {
    if (pWoMonth == 2) {
        const quint16 finDeFebrero = EsBisiesto(pWoYear) ? 29 : 28;
        if (pWoDay == finDeFebrero)
            pWoDay = 30;
    } else if (pWoDay == 31) {
        pWoDay = 30;
    }
}

// The variant for initial dates lowers 31 to 30 but leaves the end of February as it is.
void TDtmGnLibre::ValidarLimFecCalComInic(quint16& /*pWoYear*/, quint16& /*pWoMonth*/,
                                          quint16& pWoDay) const {
    if (pWoDay == 31)
        pWoDay = 30;
}

// Counts days with 30-day months, both ends included: 15 January to 14 February gives 30 - 1 + 1 =
// 30. reglaInicial chooses how the first date is adjusted.
qint16 TDtmGnLibre::diasComerciales(TDateTime ini, TDateTime fin, bool reglaInicial) const {
    quint16 y1, m1, d1, y2, m2, d2;
    DecodeDate(ini, y1, m1, d1);
    DecodeDate(fin, y2, m2, d2);
    // True when the span starts on the last day of a February and ends on the day before the last
    // of a February. The equality with ini needs a date without time of day.
    const bool finDeFebrero =
        m1 == 2 && m2 == 2 && UltimoDiaDelMes(ini) == ini && UltimoDiaDelMes(fin + 1) == fin + 1;
    int ajuste = 1;
    if (finDeFebrero) {
        // The end moves to the last day of February, so the usual extra day is not added. With
        // reglaInicial false, 28 February 2022 to 27 February 2023 has both days turned into 30
        // and gives exactly 360.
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
    // The end date gets the full rule in both variants, so 1 to 28 February 2023 counts 29 + 1 =
    // 30 days.
    ValidarLimFecCalCom(y2, m2, d2);
    const int dias = 360 * (y2 - y1) + 30 * (m2 - m1) + (d2 - d1) + ajuste;
    return static_cast<qint16>(dias);
}

// The first character of the type decides, in upper case: 'A' for real days, 'C' for commercial
// ones. Anything else, an empty text included, gives 0.
qint16 TDtmGnLibre::DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin,
                              const QString& pStTipoDeCalentario) const {
    const QChar tipo = pStTipoDeCalentario.isEmpty() ? QChar() : pStTipoDeCalentario.at(0);
    // The absolute difference makes the order of the dates irrelevant: the 5th to the 10th gives 6
    // days, and so does the 10th to the 5th.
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
    // Unlike DiasEntre, the sign is kept: from the 10th back to the 5th gives -5 + 1 = -4.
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
    // An impossible month gives an empty name rather than an error.
    if (pSmMes < 1 || pSmMes > 12)
        return {};
    const QString nombre = QString::fromLatin1(completos[pSmMes - 1]);
    // Type 'C' gives the whole name and any other the first three letters: month 9 is SEPTIEMBRE
    // or SEP.
    return pChTipo == u'C' ? nombre : nombre.left(3);
}

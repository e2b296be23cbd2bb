// TDtmGnLibre: the stopwatches and elapsed time.

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

using namespace rtl;

TDateTime gDtCronometros[6] = {};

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

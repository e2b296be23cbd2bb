// TDtmGnLibre: rounding, number and date formatting, ranges and words.

#include "general/UGnLibre.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

using namespace rtl;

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

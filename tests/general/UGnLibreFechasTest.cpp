// Date services and the commercial calendar of the utility data module.

#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Gives a whole number of days with no time part, so results can be compared for exact equality. A
// date that does not exist raises EConvertError here.
TDateTime D(int y, int m, int d) {
    return EncodeDate(quint16(y), quint16(m), quint16(d));
}

class Fechas : public ::testing::Test {
protected:
    TDtmGnLibre gn;
};

// Text is read with the global format settings, so day-first order is fixed before the checks.
// "31/02/2021" has the right shape but names no real day, and it must give false rather than an
// exception.
TEST_F(Fechas, EsFechaAceptaFechasYRechazaTextoSinError) {
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings().DateSeparator = u'/';
    EXPECT_TRUE(gn.EsFecha(Variant(QStringLiteral("05/03/2021"))));
    EXPECT_TRUE(gn.EsFecha(Variant::FromDate(D(2021, 3, 5))));
    EXPECT_FALSE(gn.EsFecha(Variant(QStringLiteral("no es fecha"))));
    EXPECT_FALSE(gn.EsFecha(Variant(QStringLiteral("31/02/2021"))));
    EXPECT_FALSE(gn.EsFecha(Variant::Null()));
}

// Adding 0.75 means 18:00, and equality with whole dates proves that the time is dropped. February
// comes out as 29 or 28 by year, and a date already on the last day, such as 31 January, stays
// put.
TEST_F(Fechas, LimitesDeMesYAnoSinHora) {
    const TDateTime conHora = D(2024, 2, 10) + 0.75;
    EXPECT_EQ(gn.PrimerDiaDelMes(conHora), D(2024, 2, 1));
    EXPECT_EQ(gn.UltimoDiaDelMes(conHora), D(2024, 2, 29));
    EXPECT_EQ(gn.UltimoDiaDelMes(D(2023, 2, 3)), D(2023, 2, 28));
    EXPECT_EQ(gn.UltimoDiaDelMes(D(2023, 12, 15)), D(2023, 12, 31));
    EXPECT_EQ(gn.UltimoDiaDelMes(D(2023, 1, 31)), D(2023, 1, 31));
    EXPECT_EQ(gn.EneroPrimero(conHora), D(2024, 1, 1));
    EXPECT_EQ(gn.DiciembreUltimo(conHora), D(2024, 12, 31));
    EXPECT_EQ(gn.Year(conHora), 2024);
    EXPECT_EQ(gn.Month(conHora), 2);
    EXPECT_EQ(gn.Day(conHora), 10);
}

// A January date fails here because the calculation passes through February: the day is cut to 29
// for the supposed leap year, and that date cannot be encoded.
TEST_F(Fechas, UltimoDiaDeEneroDe2100FallaEnLaCodificacion) {
    // The suite's leap rule says 2100 is leap; the calendar refuses 29 Feb 2100.
    EXPECT_THROW(gn.UltimoDiaDelMes(D(2100, 1, 30)), EConvertError);
}

// Divisibility by four is the whole rule, so 1900 and 2100 count as leap years. EncodeDateC and
// UltimoDiaDelMes fail for February 2100 as a consequence.
TEST_F(Fechas, BisiestoCadaCuatroAnosSinExcepcionDeSiglo) {
    for (quint16 ano : {1900, 2000, 2024, 2100})
        EXPECT_TRUE(gn.EsBisiesto(ano)) << ano;
    for (quint16 ano : {1999, 2023, 2101})
        EXPECT_FALSE(gn.EsBisiesto(ano)) << ano;
}

// The first three fields go in, possibly out of range; `y`, `m` and `d` are the real date expected
// back.
struct CasoEncode {
    int ano, mes, dia;
    int y, m, d;
};

// The month is normalised first and carries into the year: 13 is January of the next year, 0 is
// December of the previous one, -12 is December two years back, and 25 is January two years on.
// The day is then cut to the length of the resulting month, so 31 February 2024 gives the 29th.
TEST_F(Fechas, EncodeDateCNormalizaMesYRecortaDia) {
    const CasoEncode casos[] = {
        {2023, 13, 5, 2024, 1, 5},   {2023, 0, 5, 2022, 12, 5},    {2023, -12, 5, 2021, 12, 5},
        {2023, 25, 31, 2025, 1, 31}, {2024, 2, 31, 2024, 2, 29},   {2023, 2, 30, 2023, 2, 28},
        {2023, 4, 31, 2023, 4, 30},  {2023, 11, 31, 2023, 11, 30},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gn.EncodeDateC(c.ano, c.mes, c.dia), D(c.y, c.m, c.d))
            << c.ano << "-" << c.mes << "-" << c.dia;
}

// The cut applies to February and the 30-day months, so day 32 of January goes to the encoder and
// fails. Day 0 is not raised to 1. For 30 February 2100 the cut stops at 29, which does not exist.
TEST_F(Fechas, EncodeDateCRechazaDiasFueraDelRecorte) {
    EXPECT_THROW(gn.EncodeDateC(2023, 1, 32), EConvertError);
    EXPECT_THROW(gn.EncodeDateC(2023, 1, 0), EConvertError);
    EXPECT_THROW(gn.EncodeDateC(2100, 2, 30), EConvertError);
}

// Unit letters work in either case. Months and years cut the day to the target month and drop the
// time, while days and weeks keep it, so 10:30 survives in the `base + 1` and `base + 14` checks.
TEST_F(Fechas, SumaAFechaPorUnidad) {
    const TDateTime base = D(2023, 1, 31) + 0.4375; // 10:30
    EXPECT_EQ(gn.SumaAFecha(1, u'm', base, false), D(2023, 2, 28));
    EXPECT_EQ(gn.SumaAFecha(1, u'M', D(2024, 1, 31), false), D(2024, 2, 29));
    EXPECT_EQ(gn.SumaAFecha(1, u'A', D(2024, 2, 29), false), D(2025, 2, 28));
    EXPECT_EQ(gn.SumaAFecha(-1, u'y', D(2024, 3, 1), false), D(2023, 3, 1));
    EXPECT_DOUBLE_EQ(gn.SumaAFecha(1, u'D', base, false), base + 1);
    EXPECT_DOUBLE_EQ(gn.SumaAFecha(2, u's', base, false), base + 14);
    EXPECT_EQ(gn.SumaAFecha(0, u'D', D(2023, 5, 1), true), D(2023, 5, 2));
    // The extra day goes in before the month: 30 January becomes the 31st, and a month later that
    // is cut to 28 February. Added afterwards, it would have given 1 March.
    EXPECT_EQ(gn.SumaAFecha(1, u'M', D(2023, 1, 30), true), D(2023, 2, 28));
}

// A letter outside the known units raises the message instead of returning the date unchanged.
// ADD_FAILURE lets the loop go on to the remaining letters, where FAIL would leave the test.
TEST_F(Fechas, SumaAFechaRechazaUnidadDesconocida) {
    for (QChar unidad : {u'X', u'h', u' '}) {
        try {
            gn.SumaAFecha(1, unidad, D(2023, 1, 1), false);
            ADD_FAILURE() << "sin excepción";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unidad de Tiempo inválida para la función "
                                                  "SumaAFecha"));
        }
    }
    EXPECT_THROW(gn.SumaAFechaComerc(1, u'Q', D(2023, 1, 1), false, u'C'), Exception);
}

// In a commercial month the 31st does not count. 1 March plus 30 days lands on 31 March, so one
// more day is added and the result is 1 April. This needs a capital 'C'; 'c' and 'A' give plain
// calendar days. The backward case shows no adjustment: 1 April minus 5 is 27 March.
TEST_F(Fechas, SumaAFechaComercSaltaLosDias31) {
    EXPECT_EQ(gn.SumaAFechaComerc(30, u'D', D(2023, 3, 1), false, u'C'), D(2023, 4, 1));
    EXPECT_EQ(gn.SumaAFechaComerc(1, u'd', D(2023, 1, 30), false, u'C'), D(2023, 2, 1));
    EXPECT_EQ(gn.SumaAFechaComerc(30, u'D', D(2023, 3, 1), false, u'c'), D(2023, 3, 31));
    EXPECT_EQ(gn.SumaAFechaComerc(30, u'D', D(2023, 3, 1), false, u'A'), D(2023, 3, 31));
    EXPECT_EQ(gn.SumaAFechaComerc(-5, u'D', D(2023, 4, 1), false, u'C'), D(2023, 3, 27));
    // The one-day adjustment applies once: 31 Mar is then inside the span.
    EXPECT_EQ(gn.SumaAFechaComerc(1, u'D', D(2023, 3, 29), true, u'C'), D(2023, 4, 1));
    EXPECT_EQ(gn.SumaAFechaComerc(1, u'M', D(2023, 1, 31), false, u'C'), D(2023, 2, 28));
}

// `completa` is the day expected from ValidarLimFecCalCom, `inicial` the one from
// ValidarLimFecCalComInic.
struct CasoRegla {
    quint16 y, m, d;
    quint16 completa, inicial;
};

// Both methods change the day in place. A 31 becomes 30 in both, but the last day of February
// becomes 30 in the first and is left alone in the second. 28 February 2024 is not the month's
// end, so it stays 28.
TEST_F(Fechas, ReglasDeFinDeMesComercial) {
    const CasoRegla casos[] = {
        {2024, 2, 29, 30, 29}, {2024, 2, 28, 28, 28}, {2023, 2, 28, 30, 28},
        {2023, 1, 31, 30, 30}, {2023, 4, 30, 30, 30}, {2023, 2, 27, 27, 27},
    };
    for (const auto& c : casos) {
        quint16 y = c.y, m = c.m, d = c.d;
        gn.ValidarLimFecCalCom(y, m, d);
        EXPECT_EQ(d, c.completa) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        // The first call has overwritten `d`, so the original day must be put back before trying
        // the second rule.
        d = c.d;
        gn.ValidarLimFecCalComInic(y, m, d);
        EXPECT_EQ(d, c.inicial) << c.y << "-" << c.m << "-" << c.d;
    }
}

// `entre` is the result expected from DiasEntre and `consol` the one from DiasEntreConsol, for the
// same dates and type.
struct CasoDias {
    TDateTime ini, fin;
    const char* tipo;
    int entre, consol;
};

// Both ends count. Commercially, 15 January to 14 February is 30 + 14 - 15 + 1 = 30, and 28
// February to 31 March is 30 + 30 - 28 + 1 = 33. A start on 29 February is a special case in which
// the two methods differ. With "A" and reversed dates DiasEntre still gives 31, while
// DiasEntreConsol gives -30 + 1 = -29. Unknown types, lower-case "a" included, give 0.
TEST_F(Fechas, DiasEntreYConsolidado) {
    const CasoDias casos[] = {
        {D(2023, 1, 1), D(2023, 1, 31), "C", 30, 30},
        {D(2023, 2, 1), D(2023, 2, 28), "C", 30, 30},
        {D(2024, 2, 1), D(2024, 2, 28), "C", 28, 28},
        {D(2023, 1, 15), D(2023, 2, 14), "C", 30, 30},
        {D(2023, 1, 31), D(2023, 2, 28), "C", 31, 31},
        {D(2024, 2, 29), D(2025, 2, 27), "C", 360, 361},
        {D(2023, 2, 28), D(2023, 3, 31), "Comercial", 33, 33},
        {D(2023, 1, 1), D(2023, 1, 31), "A", 31, 31},
        {D(2023, 1, 31), D(2023, 1, 1), "A", 31, -29},
        {D(2023, 1, 1), D(2023, 1, 31) + 0.5, "A", 31, 31},
        {D(2023, 1, 1), D(2023, 1, 31), "a", 0, 0},
        {D(2023, 1, 1), D(2023, 1, 31), "X", 0, 0},
        {D(2023, 1, 1), D(2023, 1, 31), "", 0, 0},
    };
    for (const auto& c : casos) {
        const QString tipo = QString::fromLatin1(c.tipo);
        EXPECT_EQ(gn.DiasEntre(c.ini, c.fin, tipo), c.entre)
            << FormatDateTime("yyyy-mm-dd", c.ini).toStdString() << " " << c.tipo;
        EXPECT_EQ(gn.DiasEntreConsol(c.ini, c.fin, tipo), c.consol)
            << FormatDateTime("yyyy-mm-dd", c.ini).toStdString() << " " << c.tipo;
    }
}

// The plain count is 360 + 27 - 29 + 1 = 359, one less than the same dates give without the time.
TEST_F(Fechas, FinDeFebreroConHoraNoEsElCasoEspecial) {
    // A time of day on the start keeps it from being "exactly" the month's end.
    EXPECT_EQ(gn.DiasEntre(D(2024, 2, 29) + 0.5, D(2025, 2, 27), QStringLiteral("C")), 359);
}

// The span is 36525 days, 36526 with both ends counted, and as a signed 16-bit number that is
// 36526 - 65536 = -29010.
TEST_F(Fechas, DiasEntreCortaA16Bits) {
    // 100 years of actual days do not fit a signed 16-bit count.
    const int dias = static_cast<int>(D(2100, 1, 1) - D(2000, 1, 1)) + 1;
    EXPECT_EQ(gn.DiasEntre(D(2000, 1, 1), D(2100, 1, 1), QStringLiteral("A")),
              static_cast<qint16>(dias));
}

// Capital 'C' gives the full name, and the other letters tried give the three-letter form. A month
// outside 1 to 12 yields an empty string in both forms, not an error.
TEST_F(Fechas, NombreMes) {
    EXPECT_EQ(gn.NombreMes(9, u'C'), QStringLiteral("SEPTIEMBRE"));
    EXPECT_EQ(gn.NombreMes(9, u'c'), QStringLiteral("SEP"));
    EXPECT_EQ(gn.NombreMes(1, u'C'), QStringLiteral("ENERO"));
    EXPECT_EQ(gn.NombreMes(12, u'x'), QStringLiteral("DIC"));
    for (qint16 mes : {0, 13, -1})
        for (QChar tipo : {u'C', u'c'})
            EXPECT_TRUE(gn.NombreMes(mes, tipo).isEmpty());
}

} // namespace

// Rounding, number and date formatting, ranges and words.

#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Checks the module's pure functions on an object built directly, without its stored definition or
// a connection. Number and date formatting depends on the global FormatSettings, so the separators
// are fixed before each test and the previous ones put back afterwards.
class Formatos : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as a copy, since the lines that follow change the global object itself.
        guardado = FormatSettings();
        FormatSettings().DecimalSeparator = u'.';
        FormatSettings().ThousandSeparator = u',';
        FormatSettings().DateSeparator = u'/';
    }
    void TearDown() override { FormatSettings() = guardado; }
    TFormatSettings guardado;
    TDtmGnLibre gn;
};

// potencia is the power of ten of the rounding step: 2 rounds to hundreds, 0 to units, -2 to
// hundredths.
struct CasoFloat {
    long double numero;
    qint16 potencia;
    long double esperado;
};

TEST_F(Formatos, RedondearFloatConPasoDeSimplePrecision) {
    // Halves go up, towards positive infinity: 1250 / 100 = 12.5 gives 13, so 1300, but -12.5
    // gives -12, so -1200. A step larger than the number can leave zero, as with 7 and thousands.
    const CasoFloat casos[] = {
        {1250, 2, 1300}, {1249, 2, 1200}, {-1250, 2, -1200}, {0.5L, 0, 1},
        {-0.5L, 0, 0},   {2.4999L, 0, 2}, {7, 3, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gn.RedondearFloat(c.numero, c.potencia), c.esperado) << double(c.numero);
    // The step 10^-2 is the single-precision 0.0099999998.
    EXPECT_NEAR(double(gn.RedondearFloat(1.005L, -2)), 1.0099999774, 1e-10);
    // 2.675 divided by that step is slightly above 267.5, so it rounds to 268, and 268 times the
    // step is 2.67999994, not 2.68.
    EXPECT_NEAR(double(gn.RedondearFloat(2.675L, -2)), 2.6799999401, 1e-10);
    // Guards the low precision: a step of exactly 0.01 would give 1.01 and change results.
    EXPECT_NE(double(gn.RedondearFloat(1.005L, -2)), 1.01);
}

// Here the second argument is the step itself, 100, not a power of ten. Only trNormal looks at the
// distance: 1201 goes to 1200 with it but to 1300 with trPorArriba. Exact multiples stay put, and
// the negative number comes back unrounded in all three modes.
TEST_F(Formatos, RedondearValorPorDireccion) {
    struct Caso {
        long double numero;
        long double normal, arriba, abajo;
    } casos[] = {
        {1250, 1300, 1300, 1200},
        {1201, 1200, 1300, 1200},
        {1200, 1200, 1200, 1200},
        {-1250, -1250, -1250, -1250},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(gn.RedondearValor(c.numero, 100, trNormal), c.normal) << double(c.numero);
        EXPECT_EQ(gn.RedondearValor(c.numero, 100, trPorArriba), c.arriba) << double(c.numero);
        EXPECT_EQ(gn.RedondearValor(c.numero, 100, trPorAbajo), c.abajo) << double(c.numero);
    }
}

TEST_F(Formatos, RedondearVenezACentavos) {
    // The expected values match rounding twice, to thousandths and then to cents, with halves
    // going up: 1.2346 becomes 1.235 and then 1.24, where a single rounding would give 1.23.
    // 1.2344 becomes 1.234 and stays at 1.23; -1.2346 becomes -1.235 and then -1.23.
    const std::pair<long double, double> casos[] = {
        {1.2346L, 1.24},   {1.2349L, 1.24}, {1.2344L, 1.23}, {10.9951L, 11.00},
        {-1.2346L, -1.23}, {3.10L, 3.10},   {0.4549L, 0.46}, {0, 0},
    };
    for (const auto& [numero, esperado] : casos)
        EXPECT_NEAR(double(gn.RedondearVenez(numero)), esperado, 1e-9) << double(numero);
}

// The result is the number read back from the formatted text, so the pattern decides the
// precision. A pattern with thousands yields "12,345.50", whose comma cannot be read back, hence
// the exception.
TEST_F(Formatos, FormatearFloatLeeLoQueMuestraElPatron) {
    EXPECT_DOUBLE_EQ(double(gn.FormatearFloat(QStringLiteral("0.00"), 2.345L)), 2.35);
    EXPECT_DOUBLE_EQ(double(gn.FormatearFloat(QStringLiteral("0"), 2.5L)), 3);
    EXPECT_THROW(gn.FormatearFloat(QStringLiteral("#,##0.00"), 12345.5L), EConvertError);
}

TEST_F(Formatos, FormatFloatDefUsaElDefectoSiNoEsNumero) {
    // Numbers and numeric text are formatted; other text, Null, Empty and booleans take the
    // default, which goes through the pattern too. True does not count as 1.
    EXPECT_EQ(gn.FormatFloatDef(QStringLiteral("0.0"), Variant(2.25), 9), QStringLiteral("2.3"));
    EXPECT_EQ(gn.FormatFloatDef(QStringLiteral("0.0"), Variant(QStringLiteral("4.5")), 9),
              QStringLiteral("4.5"));
    EXPECT_EQ(gn.FormatFloatDef(QStringLiteral("0.0"), Variant(QStringLiteral("abc")), 9),
              QStringLiteral("9.0"));
    EXPECT_EQ(gn.FormatFloatDef(QStringLiteral("0.0"), Variant::Null(), 1), QStringLiteral("1.0"));
    EXPECT_EQ(gn.FormatFloatDef(QStringLiteral("0.0"), Variant::Empty(), 9), QStringLiteral("9.0"));
    EXPECT_EQ(gn.FormatFloatDef(QStringLiteral("0.0"), Variant(true), 9), QStringLiteral("9.0"));
}

TEST_F(Formatos, FStFormatearFlotanteSiempreConPunto) {
    EXPECT_EQ(gn.FStFormatearFlotante(1234.5L), QStringLiteral("1234.5"));
    // The separators are swapped to show that the output ignores them: still a point, and no
    // thousands mark.
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    EXPECT_EQ(gn.FStFormatearFlotante(1234.5L), QStringLiteral("1234.5"));
    EXPECT_EQ(gn.FStFormatearFlotante(-0.25L), QStringLiteral("-0.25"));
}

// truncar says which end loses characters when the text is too long, justificar which side the
// text rests on when it is too short.
struct CasoLongitud {
    const char* texto;
    qint16 largo;
    char truncar, justificar;
    const char* esperado;
};

TEST_F(Formatos, CorregirLongitud) {
    // With 'D' the cut falls on the right, ABCDEF to ABCD, and the filler goes on the left, --ABC;
    // 'I' does the opposite. Only the letter for the needed change matters: any other, lower case
    // included, gives an empty text, while a text of the exact length passes with any letters.
    // Zero or negative lengths give an empty text.
    const CasoLongitud casos[] = {
        {"ABC", 5, 'X', 'D', "--ABC"},   {"ABC", 5, 'X', 'I', "ABC--"},
        {"ABC", 5, 'D', 'X', ""},        {"ABCDEF", 4, 'D', 'X', "ABCD"},
        {"ABCDEF", 4, 'I', 'X', "CDEF"}, {"ABCDEF", 4, 'X', 'D', ""},
        {"ABC", 3, 'x', 'x', "ABC"},     {"ABC", 5, 'D', 'd', ""},
        {"ABCDEF", 4, 'd', 'D', ""},     {"ABC", 0, 'D', 'D', ""},
        {"ABC", -2, 'I', 'D', ""},       {"", 0, 'X', 'X', ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gn.CorregirLongitud(c.largo, QString::fromLatin1(c.texto), QChar(c.truncar), u'-',
                                      QChar(c.justificar)),
                  QString::fromLatin1(c.esperado))
            << c.texto << " " << c.largo << c.truncar << c.justificar;
}

TEST_F(Formatos, FormatearFechaEnCualquierCaja) {
    const TDateTime fecha = EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 0, 0);
    EXPECT_EQ(gn.FormatearFecha(fecha, QStringLiteral("DD/MM/YYYY")), QStringLiteral("05/03/2021"));
    EXPECT_EQ(gn.FormatearFecha(fecha, QStringLiteral("dd/mm/yyyy")), QStringLiteral("05/03/2021"));
    EXPECT_EQ(gn.FormatearFecha(fecha, QStringLiteral("YYYY")), QStringLiteral("2021"));
    // MM is the month in a date, but after HH it means minutes: 07 here, not 03.
    EXPECT_EQ(gn.FormatearFecha(fecha, QStringLiteral("HH:MM")), QStringLiteral("14:07"));
}

TEST_F(Formatos, FormatearNumero) {
    struct Caso {
        long double numero;
        const char* separador;
        qint16 decimales;
        const char* texto;
    } casos[] = {
        {12.05L, ".", 2, "12.05"},  {12.5L, ",", 2, "12,50"},  {12, "", 2, "1200"},
        {7.25L, ".", 3, "7.250"},   {0.07L, ".", 2, "0.07"},   {12.999L, ".", 2, "13.00"},
        {-12.5L, ".", 2, "-12.50"}, {-0.001L, ".", 2, "0.00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gn.FormatearNumero(c.numero, QString::fromLatin1(c.separador), c.decimales),
                  QString::fromLatin1(c.texto))
            << double(c.numero);
}

TEST_F(Formatos, EsNumero) {
    // The shifted value, 2 to the power 40, does not fit in 32 bits and must still count as a
    // number.
    for (const Variant& v : {Variant(3), Variant(2.5), Variant(QStringLiteral("12.5")),
                             Variant::FromCurrency(1.25), Variant(qint64(1) << 40)})
        EXPECT_TRUE(gn.EsNumero(v)) << VarToStr(v).toStdString();
    // Booleans are refused although they could be converted, and so is text with a thousands
    // separator.
    for (const Variant& v :
         {Variant(QStringLiteral("doce")), Variant::Null(), Variant(QStringLiteral("1,234.5")),
          Variant::Empty(), Variant(true), Variant(false), VarArrayOf({Variant(1)})})
        EXPECT_FALSE(gn.EsNumero(v)) << VarToStr(v).toStdString();
}

TEST_F(Formatos, IntersecRangNum) {
    auto inter = [&](Variant a, Variant b, Variant c, Variant d) {
        return gn.IntersecRangNum(a, b, c, d);
    };
    // The result runs from the larger start to the smaller end: 1..10 and 5..20 share 5..10. Both
    // ends are included, so ranges that only touch at 5 give 5..5; ranges apart give two Nulls.
    TArrayVar r = inter(1, 10, 5, 20);
    EXPECT_EQ(r[0].ToInteger(), 5);
    EXPECT_EQ(r[1].ToInteger(), 10);
    r = inter(1, 5, 5, 9);
    EXPECT_EQ(r[0].ToInteger(), 5);
    EXPECT_EQ(r[1].ToInteger(), 5);
    r = inter(1, 4, 5, 9);
    EXPECT_TRUE(r[0].IsNull());
    EXPECT_TRUE(r[1].IsNull());
    r = inter(3, 8, 3, 8);
    EXPECT_EQ(r[0].ToInteger(), 3);
    EXPECT_EQ(r[1].ToInteger(), 8);
    // Bounds are compared by their own type, so text and dates work like numbers.
    r = inter(QStringLiteral("b"), QStringLiteral("m"), QStringLiteral("d"), QStringLiteral("z"));
    EXPECT_EQ(r[0].ToString(), QStringLiteral("d"));
    EXPECT_EQ(r[1].ToString(), QStringLiteral("m"));
    const TDateTime d1 = EncodeDate(2023, 1, 1), d2 = EncodeDate(2023, 6, 30);
    r = inter(Variant::FromDate(d1), Variant::FromDate(d2), Variant::FromDate(d1 + 10),
              Variant::FromDate(d2 + 10));
    EXPECT_DOUBLE_EQ(r[0].ToDateTime(), d1 + 10);
    EXPECT_DOUBLE_EQ(r[1].ToDateTime(), d2);
}

TEST_F(Formatos, SepararPalabras) {
    // Runs of blanks, also at the ends, produce no empty words.
    EXPECT_EQ(gn.SepararPalabras(QStringLiteral("  uno  dos tres  ")),
              (QStringList{"uno", "dos", "tres"}));
    EXPECT_EQ(gn.SepararPalabras(QStringLiteral("palabra")), QStringList{"palabra"});
    EXPECT_TRUE(gn.SepararPalabras(QString()).isEmpty());
    EXPECT_TRUE(gn.SepararPalabras(QStringLiteral("    ")).isEmpty());
    // Only the blank separates; a lone tab is dropped, a tab before letters kept.
    EXPECT_EQ(gn.SepararPalabras(QStringLiteral("a \t \tb c\n")), (QStringList{"a", "\tb", "c\n"}));
}

} // namespace

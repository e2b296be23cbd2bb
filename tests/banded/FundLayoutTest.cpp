// The per-fund layout: concept amounts, fund totals rounded half to even,
// the grand total from the unrounded fund totals, the employee count.

#include "BandedFixture.h"

#include "vcl/StdCtrls.h"

namespace {

class FundLayout : public BandedFixture {
protected:
    TRptNmZelbo* rpt = nullptr;

    void SetUp() override {
        BandedFixture::SetUp();
        rpt = vcl::CreateInstance<TRptNmZelbo>(nullptr);
    }
    void TearDown() override {
        delete rpt;
        BandedFixture::TearDown();
    }

    // One fund per contribution, each with one concept.
    void FundsWith(const QList<double>& aportes) {
        // Codes run 10, 20, 30 and tax numbers 800010, 800020, 800030, so two equal contributions
        // still make two separate funds. The tax number is a map key of type double; these whole
        // numbers are held exactly, so the lookup matches. Existing rows stay, so callers that
        // reuse the fixture must clear first.
        int code = 10;
        for (double aporte : aportes) {
            const double nit = 800000.0 + code;
            AddEntid(code, nit, 1, QStringLiteral("CAJA COMPENSACION"));
            sumasPorFondo[{1, nit}] = {V(aporte * 25), V(aporte)};
            code += 10;
        }
    }

    QStringList Texts(const char* name) const {
        return TextsOf(*rpt->QCKReporte, QLatin1String(name));
    }
};

// One generation: the contribution of each fund, the rounded text expected for each in the same
// order, and the grand total.
struct TotalCase {
    QList<double> aportes;
    QStringList fondos;
    QString granTotal;
};

TEST_F(FundLayout, FundAndGrandTotalsRoundHalfToEven) {
    const TotalCase cases[] = {
        {{2.5}, {"2.00"}, "2.00"},
        {{3.5}, {"4.00"}, "4.00"},
        {{1234.4}, {"1,234.00"}, "1,234.00"},
        // 10.4 + 10.4: each fund shows 10, the grand total rounds 20.8.
        {{10.4, 10.4}, {"10.00", "10.00"}, "21.00"},
        {{0.0}, {".00"}, ".00"},
    };
    for (const TotalCase& c : cases) {
        // One report object serves all the cases, so rows and sums of the previous case must go,
        // or its funds would print again.
        entid->EmptyDataSet();
        sumasPorFondo.clear();
        FundsWith(c.aportes);
        ASSERT_TRUE(rpt->QCKReporte->Prepare());
        // The expected grand total in the message tells which case failed.
        EXPECT_EQ(Texts("QRLTotAporte"), c.fondos) << c.granTotal.toStdString();
        EXPECT_EQ(Texts("QRLGTotAporte"), QStringList{c.granTotal});
    }
}

TEST_F(FundLayout, ConceptRowsShowUnroundedSumsAndNullSumsAsZero) {
    AddEntid(10, 800100.0, 1, QStringLiteral("CAJA"));
    AddEntid(10, 800100.0, 2, QStringLiteral("SENA"));
    AddEntid(10, 800100.0, 3, QStringLiteral("ICBF"));
    sumasPorFondo[{1, 800100.0}] = {V(1000.25), V(40.5)};
    sumasPorFondo[{2, 800100.0}] = {Nulo(), Nulo()}; // after a row with amounts
    sumasPorFondo[{3, 800100.0}] = {V(0.5), V(0.5)};
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRLBase"), (QStringList{"1,000.25", ".00", ".50"}));
    EXPECT_EQ(Texts("QRLblAporte"), (QStringList{"40.50", ".00", ".50"}));
    // The fund total adds the unrounded sums, 40.5 + 0 + 0.5. Rounding each concept first would
    // give 40 + 0 + 0 and print 40.00.
    EXPECT_EQ(Texts("QRLTotAporte"), QStringList{"41.00"}); // 41.0
    EXPECT_EQ(Texts("QRDBText1"), (QStringList{"1", "2", "3"}));
    // The sub-query gets company, concept, tax number, dates, plan and sequence.
    const auto& [name, values] = parametros.llamadas.last();
    // The last query of the run belongs to the last row, so the values below are those of concept
    // 3.
    EXPECT_EQ(name, QStringLiteral("QryNmPropa"));
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[0].ToInteger(), kEmpresa);
    EXPECT_EQ(values[1].ToInteger(), 3);
    EXPECT_DOUBLE_EQ(values[2].ToDouble(), 800100.0);
    EXPECT_DOUBLE_EQ(values[3].ToDateTime(), rtl::EncodeDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(values[4].ToDateTime(), rtl::EncodeDate(2024, 3, 31));
    EXPECT_EQ(values[5].ToString(), QStringLiteral("N"));
    EXPECT_EQ(values[6].ToInteger(), 1);
}

TEST_F(FundLayout, EmployeeCountPerTaxNumberOrPerFirstConcept) {
    AddEntid(10, 800100.0, 1, QStringLiteral("CAJA"));
    AddEntid(10, 800100.0, 2, QStringLiteral("SENA"));
    AddEntid(20, 800200.0, 1, QStringLiteral("CAJA"));
    AddEntid(20, 800200.0, 2, QStringLiteral("SENA"));
    empleadosPorNit[800100.0] = 3; // fund 20: nobody in the range
    filasPorConcepto[{1, 800100.0}] = 5;
    filasPorConcepto[{2, 800200.0}] = 4; // not its first concept

    // Counts are now looked up by tax number alone: 800100 gives 3, and 800200 has no entry.
    parametros.porCedula = true;
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRLCanEmpl"), (QStringList{"3", ""})); // blank, not "0"

    // The same report object picks up the changed setting on its next run. Counts now go by the
    // fund's first concept and tax number: {1, 800100} gives 5, while the 4 entered under concept
    // 2 must not appear for fund 20.
    parametros.porCedula = false;
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRLCanEmpl"), (QStringList{"5", ""}));
    // Company, the fund's first concept, tax number and both dates.
    const rtl::VariantList values = parametros.UltimaLlamada(QStringLiteral("QryCantEmple"));
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[0].ToInteger(), kEmpresa);
    // Fund 20 was asked last, and its first concept is 1.
    EXPECT_EQ(values[1].ToInteger(), 1);
    EXPECT_DOUBLE_EQ(values[2].ToDouble(), 800200.0);
}

TEST_F(FundLayout, GeneratingTwiceGivesTheSameTotals) {
    // The unrounded sum is 10.4 + 12.6 = 23.0. A grand total carried into the second run would
    // reach 46.00.
    FundsWith({10.4, 12.6});
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    const QStringList first = Texts("QRLTotAporte") + Texts("QRLGTotAporte");
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRLTotAporte") + Texts("QRLGTotAporte"), first);
    EXPECT_EQ(first, (QStringList{"10.00", "13.00", "23.00"}));
}

TEST_F(FundLayout, InvalidDateTextFailsTheGeneration) {
    // A row is needed because an empty selection ends the run with false before any band handler
    // runs.
    AddEntid(10, 800100.0, 1, QStringLiteral("CAJA"));
    parametros.fecInicText = QStringLiteral("no es fecha");
    EXPECT_THROW(rpt->QCKReporte->Prepare(), rtl::EConvertError);
}

TEST(FundFormat, AmountMaskAndHalfEvenRounding) {
    // The mask has no obligatory digit before the point, so amounts below one start with the point
    // itself.
    const std::pair<long double, const char*> formats[] = {
        {0, ".00"}, {0.5L, ".50"}, {1234567.891L, "1,234,567.89"}, {-12.5L, "-12.50"}};
    for (const auto& [value, text] : formats)
        EXPECT_EQ(rptbanded::FormatoMonto(value), QLatin1String(text));
    // Ties go to the even neighbour on both sides of zero, so -2.5 gives -2; 2.4999 is no tie and
    // simply rounds down.
    const std::pair<long double, long double> roundings[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {2.4999L, 2}, {20.8L, 21}};
    for (const auto& [value, rounded] : roundings)
        EXPECT_EQ(rptbanded::RedondearPar(value), rounded);
}

} // namespace

namespace {

// The shape of the module's parameter form, as far as the layouts read it.
struct FormaPrueba {
    // The struct owns its three controls and deletes them in its destructor.
    vcl::TEdit* EdtFecInic = new vcl::TEdit();
    vcl::TEdit* EdtFecFina = new vcl::TEdit();
    vcl::TCheckBox* ChkNroEmpl = new vcl::TCheckBox();
    QString gStTipPlan = QStringLiteral("C");
    int gInSecuencial = 3;
    ~FormaPrueba() {
        delete EdtFecInic;
        delete EdtFecFina;
        delete ChkNroEmpl;
    }
};

TEST(FormParameters, ReadTheFormAsItStandsAndRefuseWithoutIt) {
    FormaPrueba* forma = nullptr;
    rtl::TDateTime inicio = 0, fin = 0;
    // Built while the form pointer is still null and the dates are zero. The reader must refer to
    // these variables, not copy them, because the values assigned further down are expected back
    // from this same object.
    TRptParametrosDeForma<FormaPrueba> parametros(forma, inicio, fin);
    EXPECT_THROW(parametros.TextoFecInic(), rtl::Exception);
    FormaPrueba real;
    forma = &real;
    real.EdtFecInic->SetText(QStringLiteral("01/03/2024"));
    real.ChkNroEmpl->SetChecked(true);
    // The date comes from this variable and not from the edit's text, which names a different day.
    inicio = 45000;
    EXPECT_EQ(parametros.TextoFecInic(), QStringLiteral("01/03/2024"));
    EXPECT_TRUE(parametros.NroEmplPorCedula());
    EXPECT_EQ(parametros.TipPlan(), QStringLiteral("C"));
    EXPECT_EQ(parametros.Secuencial(), 3);
    EXPECT_DOUBLE_EQ(parametros.FecInic(), 45000);
}

} // namespace

// The per-concept layout: one line per concept with the lowest tax number and
// the whole concept's sums, no detail line, unrounded totals.

#include "BandedFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Generates the per-concept report from rows entered by the fixture and checks the texts it
// printed. SetUp enters four rows and the sums of two concepts; a test then calls Prepare, which
// runs the sum query concept by concept, and reads the printed texts back by component name.
// Changes to the input have to come before Prepare, since the texts belong to the latest
// generation. The last test goes through the text export instead and reads the written file.
class ConceptLayout : public BandedFixture {
protected:
    TRptNmDrusk1* rpt = nullptr;

    void SetUp() override {
        BandedFixture::SetUp();
        // Created after the base set-up because the layout's create handler binds its dataset at
        // creation; TearDown goes in the reverse order.
        rpt = vcl::CreateInstance<TRptNmDrusk1>(nullptr);
        AddRepor1(1, QStringLiteral("800100"), QStringLiteral("CAJA"));
        AddRepor1(1, QStringLiteral("800200"), QStringLiteral("CAJA"));
        AddRepor1(2, QStringLiteral("899999"), QStringLiteral("SENA"));
        AddRepor1(3, QStringLiteral("811111"), QStringLiteral("ICBF"));
        sumasPorConcepto[1] = {V(100.0), V(1.25)};
        sumasPorConcepto[2] = {V(50.0), V(1.25)};
        // concept 3 has no liquidation rows: null sums
    }
    void TearDown() override {
        delete rpt;
        BandedFixture::TearDown();
    }

    QStringList Texts(const char* name) const {
        return TextsOf(*rpt->QCKReporte, QLatin1String(name));
    }
};

TEST_F(ConceptLayout, OneLinePerConceptWithItsLowestTaxNumberAndWholeSums) {
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRDBText2"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Texts("QRDBText1"), (QStringList{"800100", "899999", "811111"}));
    EXPECT_EQ(Texts("QRLblBase"), (QStringList{"100.00", "50.00", ".00"}));
    // Concept 3 comes right after a line with 1.25 and still shows .00, so a null sum must not
    // leave the previous amount standing.
    EXPECT_EQ(Texts("QRLblAporte"), (QStringList{"1.25", "1.25", ".00"}));
    EXPECT_EQ(Texts("QRBLTotBase"), QStringList{"150.00"});
    EXPECT_EQ(Texts("QRLBlApor"), QStringList{"2.50"}); // unrounded
    // The sum query ran once per concept, with its parameters by name.
    EXPECT_EQ(aporteBase->Aperturas, 3);
    // The parameters keep the values of the last opening, hence concept 3 below.
    const db::TParams& p = aporteBase->Params();
    EXPECT_EQ(p.ParamByName(QStringLiteral("P_COD_EMPR")).AsInteger(), kEmpresa);
    EXPECT_EQ(p.ParamByName(QStringLiteral("P_COD_PROV")).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(p.ParamByName(QStringLiteral("P_FEC_INIC")).AsDateTime(),
                     rtl::EncodeDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(p.ParamByName(QStringLiteral("P_FEC_FINA")).AsDateTime(),
                     rtl::EncodeDate(2024, 3, 31));
    EXPECT_EQ(p.ParamByName(QStringLiteral("P_TIP_LIQU")).AsString(), QStringLiteral("N"));
    EXPECT_EQ(p.ParamByName(QStringLiteral("P_RMT_PROP")).AsInteger(), 1);
}

TEST_F(ConceptLayout, NoDetailLineEverPrints) {
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    const QStringList all = rpt->QCKReporte->PrintedTexts();
    EXPECT_FALSE(all.contains(QStringLiteral("800200"))); // only a detail row has it
    EXPECT_EQ(rpt->QCKReporte->DetailCount(), 0);
}

TEST_F(ConceptLayout, GeneratingTwiceGivesTheSameTotals) {
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    // Totals must be cleared as a run starts: gDoTotAporte still holds 2.5 after the first one,
    // and carrying both totals over would print 300.00 and 5.00.
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRBLTotBase"), QStringList{"150.00"});
    EXPECT_EQ(Texts("QRLBlApor"), QStringList{"2.50"});
    EXPECT_DOUBLE_EQ(gDoTotAporte, 2.5); // kept after the summary
}

TEST_F(ConceptLayout, EmptyDatasetGeneratesNothingAndNullTotalsShowZero) {
    repor1->EmptyDataSet();
    EXPECT_FALSE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(aporteBase->Aperturas, 0);
    // This concept has no sums, so its line prints but neither total has anything to add.
    AddRepor1(3, QStringLiteral("811111"), QStringLiteral("ICBF"));
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    EXPECT_EQ(Texts("QRBLTotBase"), QStringList{".00"});
    EXPECT_EQ(Texts("QRLBlApor"), QStringList{".00"});
}

TEST_F(ConceptLayout, DateWithATimePartIsRefused) {
    // The text now holds a date and a time, which the conversion rejects; the exception leaves
    // Prepare.
    parametros.fecInicText += QStringLiteral(" 10:30");
    EXPECT_THROW(rpt->QCKReporte->Prepare(), rtl::EConvertError);
}

} // namespace

namespace {

TEST_F(ConceptLayout, TextFilterOfTheMasterExportsTheConceptLines) {
    QTemporaryDir dir;
    report::TfrxCustomExportFilter& filter = rpt->QRTextFilter1->Filter();
    filter.FileName = dir.filePath(QStringLiteral("conceptos.txt"));
    // Prepare is not called here, so the export has to generate the report itself.
    rpt->QCKReporte->ExportToFilter(filter);
    QFile file(filter.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("899999")));
    EXPECT_TRUE(text.contains(QStringLiteral("2.50")));
    EXPECT_FALSE(text.contains(QStringLiteral("800200")));
}

} // namespace

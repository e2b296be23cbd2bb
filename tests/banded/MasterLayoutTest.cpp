// The master layout's stored settings and what every derived layout
// inherits from it: header on the first page, footer on the last, fixed
// footer captions, empty company texts, hooks replaced by the derived ones.

#include "BandedFixture.h"

#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h"

#include <QPrinterInfo>

namespace {

// Checks the settings stored in the master definition, and what a derived layout makes of them,
// with the per-fund layout as the example. The fixture adds one fund row, enough for a single
// page; tests add rows for more pages or empty the dataset, then call Prepare and inspect the
// prepared pages or the texts by component name. Two tests work without the fixture, because they
// only load a definition: one the master's own, the other a short text that must be rejected.
class MasterLayout : public BandedFixture {
protected:
    TRptNmZelbo* rpt = nullptr;

    void SetUp() override {
        BandedFixture::SetUp();
        AddEntid(10, 800100.0, 1, QStringLiteral("CAJA"));
        rpt = vcl::CreateInstance<TRptNmZelbo>(nullptr);
    }
    void TearDown() override {
        delete rpt;
        BandedFixture::TearDown();
    }
};

TEST(MasterDefinition, LoadsThePageSetupQueriesAndFilters) {
    // The master is created by itself, with no rows or parameters, so the values below come from
    // its definition and not from a run.
    std::unique_ptr<TRptReporteMaestro> master(vcl::CreateInstance<TRptReporteMaestro>(nullptr));
    const report::qr::TQuickRep& rep = *master->QCKReporte;
    // Letter paper, 8.5 by 11 inches, in millimetres.
    EXPECT_DOUBLE_EQ(rep.Page.PaperWidth, 215.9);
    EXPECT_DOUBLE_EQ(rep.Page.PaperLength, 279.4);
    EXPECT_EQ(rep.Page.Orientation, report::poPortrait);
    for (double margin :
         {rep.Page.LeftMargin, rep.Page.TopMargin, rep.Page.RightMargin, rep.Page.BottomMargin})
        EXPECT_DOUBLE_EQ(margin, 10.0);
    EXPECT_TRUE(rep.Options.FirstPageHeader);
    EXPECT_TRUE(rep.Options.LastPageFooter);
    // With this off, Prepare returns false on an empty selection instead of printing a blank
    // report.
    EXPECT_FALSE(rep.PrintIfEmpty);
    EXPECT_TRUE(rep.ReportTitle.isEmpty());
    EXPECT_EQ(rep.Bands().size(), 5);
    EXPECT_EQ(master->QryEmpresa->ProviderName(), QStringLiteral("DtsPEmpresa"));
    // Only the ends are trimmed; the double spaces inside belong to the stored text and must
    // match.
    EXPECT_EQ(master->QryEmpresa->SQL().Text().trimmed(),
              QStringLiteral("SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR "
                             "= :CODEMPR"));
    EXPECT_EQ(master->QryTemp->ProviderName(), QStringLiteral("DtsPTemporal"));
    EXPECT_EQ(master->QRCSVFilter1->Separator, QStringLiteral(","));
    EXPECT_EQ(master->QRHTMLFilter1->TextEncoding, QStringLiteral("AnsiEncoding"));
    // The four trailing spaces are part of the stored caption, which is compared untrimmed.
    EXPECT_EQ(master->QRLblDescripcion->Caption(), QStringLiteral("Descripcion Informe    "));
}

TEST_F(MasterLayout, HeaderOnTheFirstPageAndFixedFooterCaptionsOnTheLast) {
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    const auto& pages = rpt->QCKReporte->PreparedPages().pages;
    // Asserted first, because the single-element lists below hold only when header and footer each
    // print once.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(TextsOf(*rpt->QCKReporte, QStringLiteral("QRSysDatReportTitle")),
              QStringList{QStringLiteral("REPORTES DE NOMINA")});
    EXPECT_EQ(TextsOf(*rpt->QCKReporte, QStringLiteral("QRSysDatPagina")),
              QStringList{QStringLiteral("1")});
    // The footer prints as stored: nothing fills in program, user or format.
    const std::pair<const char*, const char*> captions[] = {
        {"QRLblVordeN", "VordeN:"},        {"QRLblNomProg", "Programa "},
        {"QRLblUsuario", "Usuario:"},      {"QRLblNomUsua", "Nombre Usuario"},
        {"QRLblFFecha", "Formato Fecha:"}, {"QRLblForFecha", "Formato Fecha"}};
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(TextsOf(*rpt->QCKReporte, QLatin1String(name)),
                  QStringList{QString::fromUtf8(caption)})
            << name;
    }
}

TEST_F(MasterLayout, EveryPageFromTheFirstToTheLastHasHeaderAndFooter) {
    // Starts at 2 because SetUp already added the first fund with code 10; codes 20 to 400 bring
    // the selection to 40 funds.
    for (int fund = 2; fund <= 40; ++fund)
        AddEntid(fund * 10, 800000.0 + fund, 1, QStringLiteral("CAJA"));
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    const int pages = int(rpt->QCKReporte->PreparedPages().pages.size());
    // Three pages guarantee a middle one that is neither first nor last, where a missing header or
    // footer would show.
    ASSERT_GE(pages, 3);
    QStringList numbers;
    for (int page = 1; page <= pages; ++page)
        numbers << QString::number(page);
    // One page number per header, so the list 1, 2, 3 and so on proves that no page lacks it and
    // that the order is right.
    EXPECT_EQ(TextsOf(*rpt->QCKReporte, QStringLiteral("QRSysDatPagina")), numbers);
    EXPECT_EQ(TextsOf(*rpt->QCKReporte, QStringLiteral("QRLblVordeN")).size(), pages);
    // Unlike the header and footer texts, this one prints once in the whole report, however many
    // pages there are.
    EXPECT_EQ(TextsOf(*rpt->QCKReporte, QStringLiteral("QRLblRegistros")).size(), 1);
}

TEST(BandedDefinitions, RefuseUnitsOtherThanMillimetresWithFileAndLine) {
    vcl::TForm form;
    // A plain try block is used instead of EXPECT_THROW because the message is checked too: it
    // must name the source, the line and the accepted unit. The offending Units entry is the third
    // line of the text.
    try {
        vcl::LoadInstanceFrom(
            form, {{QStringLiteral("Prueba.dfm"), QStringLiteral("object Prueba: TForm\n"
                                                                 "  object Rep: TQuickRep\n"
                                                                 "    Units = Inches\n"
                                                                 "  end\n"
                                                                 "end\n")}});
        // Reached only when loading throws nothing.
        FAIL() << "the definition was accepted";
    } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Prueba.dfm")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("3"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("milímetros")));
    }
}

TEST_F(MasterLayout, CompanyAndAuditTextsStayEmpty) {
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    for (const char* name : {"QRDBTxtNOM_EMPR", "QRDBTxtNIT_EMPR", "QRDBTxtACT_USUA",
                             "QRDBTxtACT_HORA", "QRDBTxtACT_ESTA"})
        for (const QString& text : TextsOf(*rpt->QCKReporte, QLatin1String(name))) {
            EXPECT_TRUE(text.isEmpty()) << name;
        }
}

TEST_F(MasterLayout, DerivedHandlersReplaceTheHooksAndLetTheReportGoOn) {
    // The per-fund layout's report start fills the description; the master's
    // hook alone would leave the stored caption.
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    // The description repeats both date texts as they were entered, without reformatting them.
    EXPECT_EQ(TextsOf(*rpt->QCKReporte, QStringLiteral("QRLblDescripcion")),
              QStringList{QStringLiteral("Reporte Parafiscales X Caja de Compensación De ") +
                          parametros.fecInicText + QStringLiteral(" al ") +
                          parametros.fecFinaText});
    // The per-concept layout's create handler bound its dataset at creation.
    std::unique_ptr<TRptNmDrusk1> drusk(vcl::CreateInstance<TRptNmDrusk1>(nullptr));
    // Both layouts exist at the same time here, and each must keep its own dataset.
    EXPECT_EQ(drusk->QCKReporte->DataSet(), repor1);
    EXPECT_EQ(rpt->QCKReporte->DataSet(), entid);
}

TEST_F(MasterLayout, EmptySelectionGeneratesNothing) {
    // Removes the row that SetUp added.
    entid->EmptyDataSet();
    EXPECT_FALSE(rpt->QCKReporte->Prepare());
    EXPECT_TRUE(rpt->QCKReporte->PreparedPages().pages.empty());
    EXPECT_TRUE(parametros.llamadas.isEmpty()); // no band handler ran
}

TEST_F(MasterLayout, OrientationFollowsTheDefaultPrinterOrPortrait) {
    // Starts from landscape so that portrait, expected when there is no printer, can only come
    // from the call below.
    rpt->QCKReporte->Page.Orientation = report::poLandscape;
    AjustarOrientacionRptNmZelbo(*rpt);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // With a printer the result depends on the machine, so a fixed orientation is expected only
    // without one.
    if (printer.isNull()) {
        EXPECT_EQ(rpt->QCKReporte->Page.Orientation, report::poPortrait);
    }
    ASSERT_TRUE(rpt->QCKReporte->Prepare());
    const auto& page = rpt->QCKReporte->PreparedPages().pages.front();
    // Compares two yes-or-no answers, so it holds for either orientation: a page 215.9 wide and
    // 279.4 high is narrower than high, which must go with portrait.
    EXPECT_EQ(page.widthMm < page.heightMm,
              rpt->QCKReporte->Page.Orientation == report::poPortrait);
}

} // namespace

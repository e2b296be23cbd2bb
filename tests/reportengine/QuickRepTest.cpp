/*
 * Prepares whole banded reports and checks the resulting pages as plain text. The fixture builds
 * one layout over three in-memory rows in two funds, and its band handlers fill captions and share
 * a running total, so the results depend on the order in which the engine calls them. Tests change
 * options, handlers or rows first, call Prepare, and then read PreparedPages. The last test builds
 * a smaller layout over a client dataset and also records its scroll events.
 */
#include "reportengine/QuickRep.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace report;

namespace {

// A layout in the shape of the per-fund banded report: page header with
// system data, fund group with footer, detail rows whose handler fills the
// amounts, summary with the detail count, page footer.
class FundLayout : public ::testing::Test {
protected:
    // Declared before rep, which is given its address, so it is destroyed after it.
    MemoryReportData entid{{u"cod_enti"_qs, u"nom_enti"_qs, u"cod_prov"_qs, u"aporte"_qs}};
    TQuickRep rep;
    // Both label pointers are taken from the references AddControl returns, and the handlers write
    // captions through them while the report is being prepared.
    TQRLabel* lblAporte = nullptr;
    TQRLabel* lblTotal = nullptr;
    // Shared by three handlers: the report start clears it, each detail adds to it, and each
    // footer prints it and clears it again.
    long double total = 0;
    QStringList events;

    void SetUp() override {
        entid.addRow({Value(10), Value(u"COMFAMA"_qs), Value(1), Value(40.0)});
        entid.addRow({Value(10), Value(u"COMFAMA"_qs), Value(2), Value(60.5)});
        entid.addRow({Value(20), Value(u"CAFAM"_qs), Value(1), Value(12.0)});
        rep.ReportTitle = u"REPORTES DE NOMINA"_qs;
        rep.SetDataSet(u"QryNmEntid"_qs, &entid);
        // Runs at the start of each Prepare, so a report prepared several times never starts from
        // an old total.
        rep.BeforePrint = [this](TQuickRep&, bool&) {
            events << u"report"_qs;
            total = 0;
        };
        auto& header = rep.AddBand(u"PageHeaderBand1"_qs, 24.6, rbPageHeader);
        rep.AddControl<TQRSysData>(header, u"QRSysDatReportTitle"_qs, 21.2, 9.3, 18.3, 4.2)
            .SetData(qrsReportTitle);
        auto& page = rep.AddControl<TQRSysData>(header, u"QRSysDatPagina"_qs, 174.9, 1.3, 8.7, 3.4);
        page.SetData(qrsPageNumber);
        // The text goes in front of the number and its brackets have no special meaning: page 1
        // prints as "Página [n] 1".
        page.SetText(u"Página [n] "_qs);
        auto& detail = rep.AddBand(u"DetailBand1"_qs, 5.0, rbDetail);
        auto& footer = rep.AddBand(u"QRBPieEntidad"_qs, 7.1, rbGroupFooter);
        // Added after the detail and the footer because it points to both. The order of adding
        // does not set the printing order: the group still prints ahead of its details.
        auto& group = rep.AddGroup(u"QRGroup1"_qs, 5.6);
        // A change in this value closes one group and opens the next, so the codes 10, 10, 20 give
        // two groups.
        group.Expression = u"QryNmEntid.cod_enti"_qs;
        group.FooterBand = &footer;
        group.LinkBand = &detail;
        auto& code = rep.AddControl<TQRDBText>(group, u"QRDBText3"_qs, 12.2, 0.5, 14.6, 4.5);
        code.SetDataSet(u"QryNmEntid"_qs);
        code.SetDataField(u"cod_enti"_qs);
        rep.AddControl<TQRLabel>(group, u"QRLabel6"_qs, 2.4, 0.5, 17.2, 4.5)
            .SetCaption(u"ENTIDAD :"_qs);
        lblAporte = &rep.AddControl<TQRLabel>(detail, u"QRLblAporte"_qs, 143.1, 0.5, 16.7, 4.0);
        lblAporte->SetAlignment(HAlign::Right);
        // Runs before the band's texts are taken, so the caption set here is the one printed for
        // the current row. For fund 10 the captions are 40.00 and 60.50, and the total goes from 0
        // to 40 to 100.5.
        detail.BeforePrint = [this](TQRCustomBand&, bool&) {
            const long double aporte = entid.fieldValue(u"aporte"_qs).toFloat();
            lblAporte->SetCaption(formatValue(Value(aporte), u"%2.2n"_qs, {}));
            total += aporte;
        };
        lblTotal = &rep.AddControl<TQRLabel>(footer, u"QRLTotAporte"_qs, 137.6, 1.3, 22.2, 4.0);
        // The caption must be set before the total is cleared. Fund 10 prints 100.50, and fund 20
        // then starts from 0 and prints 12.00; without the reset it would print 112.50.
        footer.BeforePrint = [this](TQRCustomBand&, bool&) {
            events << u"footer "_qs + entid.fieldValue(u"cod_enti"_qs).toText();
            lblTotal->SetCaption(formatValue(Value(total), u"%2.2n"_qs, {}));
            total = 0;
        };
        auto& summary = rep.AddBand(u"SmmBndResumen"_qs, 7.1, rbSummary);
        rep.AddControl<TQRLabel>(summary, u"QRLblRegistros"_qs, 113.8, 1.3, 50, 4.5)
            .SetCaption(u"Número de Registros de Detalle:"_qs);
        rep.AddControl<TQRSysData>(summary, u"QRSysDatRegistros"_qs, 166.2, 1.3, 20.6, 4.5)
            .SetData(qrsDetailCount);
        auto& pageFooter = rep.AddBand(u"PageFooterBand1"_qs, 10.8, rbPageFooter);
        auto& vorden = rep.AddControl<TQRLabel>(pageFooter, u"QRLblVordeN"_qs, 3.2, 1.9, 13.2, 4.0);
        vorden.SetCaption(u"VordeN:"_qs);
        vorden.font.name = u"Courier New"_qs;
        vorden.font.sizePt = 8;
    }

    // Flattens the pages in page order, keeping the order in which page.texts() hands out each
    // page's texts.
    QStringList texts() {
        QStringList out;
        for (const PreparedPage& page : rep.PreparedPages().pages)
            for (const PreparedText* t : page.texts())
                out << t->plainText;
        return out;
    }
};

} // namespace

TEST_F(FundLayout, PrintsBandsInOrderWithHandlerCaptionsAndTheCount) {
    ASSERT_TRUE(rep.Prepare());
    // Texts come by position, not by order of adding: the page number at top 1.3 precedes the
    // title at 9.3, and "ENTIDAD :" at left 2.4 precedes the code at 12.2, though both were added
    // later.
    EXPECT_EQ(
        texts(),
        (QStringList{u"Página [n] 1"_qs, u"REPORTES DE NOMINA"_qs, u"ENTIDAD :"_qs, u"10"_qs,
                     u"40.00"_qs, u"60.50"_qs, u"100.50"_qs, u"ENTIDAD :"_qs, u"20"_qs, u"12.00"_qs,
                     u"12.00"_qs, u"Número de Registros de Detalle:"_qs, u"3"_qs, u"VordeN:"_qs}));
    // Each footer runs on its group's last row.
    EXPECT_EQ(events, (QStringList{u"report"_qs, u"footer 10"_qs, u"footer 20"_qs}));
    EXPECT_EQ(rep.DetailCount(), 3);
}

TEST_F(FundLayout, SuppressedDetailsStillMoveTheDatasetAndGroups) {
    rep.FindBand(u"DetailBand1"_qs)->beforePrint = [](Band&, bool& print) { print = false; };
    ASSERT_TRUE(rep.Prepare());
    const QStringList out = texts();
    // Both group heads print, so the change from 10 to 20 was reached although no detail was
    // printed.
    EXPECT_EQ(out.count(u"ENTIDAD :"_qs), 2);
    EXPECT_FALSE(out.contains(u"40.00"_qs));
    // The count follows the detail bands printed, not the rows read: three rows give 0 here.
    EXPECT_EQ(rep.DetailCount(), 0);
}

TEST_F(FundLayout, EmptyDataOrACancelledStartGiveNoPage) {
    rep.PrintIfEmpty = false;
    entid.clear();
    EXPECT_FALSE(rep.Prepare());
    EXPECT_TRUE(rep.PreparedPages().isEmpty());
    SetUp(); // rows again
    // Must come after SetUp, which installs its own BeforePrint. The data has rows again, so this
    // refusal comes from the cancelled start and not from empty data.
    rep.BeforePrint = [](TQuickRep&, bool& print) { print = false; };
    EXPECT_FALSE(rep.Prepare());
}

TEST_F(FundLayout, FirstPageHeaderAndLastPageFooterOptionsAreHonoured) {
    // The three rows fit on one page, which is therefore both the first and the last, so each
    // option removes its band from that same page.
    rep.Options.FirstPageHeader = false;
    rep.Options.LastPageFooter = false;
    ASSERT_TRUE(rep.Prepare());
    const QStringList out = texts();
    EXPECT_FALSE(out.contains(u"REPORTES DE NOMINA"_qs));
    EXPECT_FALSE(out.contains(u"VordeN:"_qs));
}

TEST_F(FundLayout, LandscapeAndFiltersWriteTheirFiles) {
    rep.SetOrientation(poLandscape);
    ASSERT_TRUE(rep.Prepare());
    // The orientation must reach the prepared page itself: its width is now the long side.
    EXPECT_DOUBLE_EQ(rep.PreparedPages().pages[0].widthMm, 279.4);
    QTemporaryDir dir;
    TQRCSVFilter csv;
    csv.FileName = dir.filePath(u"r.csv"_qs);
    rep.ExportToFilter(csv);
    QFile file(csv.FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The label and the code have the same top in the group band, so they become two cells of one
    // line, which ends in CR LF.
    EXPECT_TRUE(file.readAll().contains("ENTIDAD :,10\r\n"));
    TQRHTMLFilter html;
    EXPECT_THROW(rep.ExportToFilter(html), ReportError); // no file name given
}

// Whether some page opens (after its page header) with the fund footer alone:
// the footer's total printed with no detail amount before it on that page.
bool FooterOpensAPage(TQuickRep& rep, const QString& total) {
    for (const PreparedPage& page : rep.PreparedPages().pages) {
        // Starts again for each page, since a detail on an earlier page does not keep the footer
        // company.
        bool detailSeen = false;
        for (const PreparedText* t : page.texts()) {
            // Works only because the calling test gives each row the amount 1.0. The totals there
            // start at 36.00, so a total is never taken for a detail.
            if (t->plainText == u"1.00"_qs)
                detailSeen = true;
            if (t->plainText == total && !detailSeen)
                return true;
        }
    }
    return false;
}

TEST_F(FundLayout, ADetailLinkedToTheFooterNeverLeavesTheFooterAloneOnAPage) {
    // Some row count puts the fund's last detail at the foot of the first
    // page; linked, that detail moves to the next page with the footer.
    bool orphanWithoutLink = false;
    // Each step adds one detail 5.0 high while the footer needs 7.1, so some count in a long
    // enough run leaves room for the last detail but not for the footer.
    for (int rows = 36; rows <= 48; ++rows) {
        SCOPED_TRACE(rows);
        entid.clear();
        for (int i = 0; i < rows; ++i)
            entid.addRow({Value(10), Value(u"COMFAMA"_qs), Value(i), Value(1.0)});
        // Uses the footer handler's own format, so 36 rows give the caption "36.00" to search for.
        const QString total = formatValue(Value(double(rows)), u"%2.2n"_qs, {});
        auto* detail = static_cast<TQRCustomBand*>(rep.FindBand(u"DetailBand1"_qs));
        // The previous round left the link set, so it is cleared before the unlinked run.
        detail->LinkBand = nullptr;
        ASSERT_TRUE(rep.Prepare());
        // One orphan in the whole range is enough. If none ever appeared, the linked runs would
        // pass without proving anything, hence the check after the loop.
        orphanWithoutLink = orphanWithoutLink || FooterOpensAPage(rep, total);
        detail->LinkBand = static_cast<TQRCustomBand*>(rep.FindBand(u"QRBPieEntidad"_qs));
        ASSERT_TRUE(rep.Prepare());
        EXPECT_FALSE(FooterOpensAPage(rep, total));
        // Moving the last detail to the next page must not count it twice.
        EXPECT_EQ(rep.DetailCount(), rows);
    }
    EXPECT_TRUE(orphanWithoutLink) << "the row counts must reach the page's end";
}

TEST(ConceptLayout, RunsOverAPlatformDatasetWithItsScrollEvents) {
    db::TClientDataSet repor1;
    // SetDataSet is later given only the object, so the group expression and the text boxes refer
    // to the data by this name.
    repor1.SetName(u"QryRepor1"_qs);
    repor1.FieldDefs().Add(u"cod_prov"_qs, db::ftInteger);
    repor1.FieldDefs().Add(u"nit_bene"_qs, db::ftString, 20);
    repor1.CreateDataSet();
    repor1.AppendRecord({rtl::Variant(1), rtl::Variant(u"800100"_qs)});
    repor1.AppendRecord({rtl::Variant(1), rtl::Variant(u"800200"_qs)});
    repor1.AppendRecord({rtl::Variant(2), rtl::Variant(u"899999"_qs)});
    QStringList scrolled;
    // Set after the rows are appended, so only the scrolls that follow are recorded.
    repor1.AfterScroll = [&](db::TDataSet* ds) {
        scrolled << ds->FieldByName(u"nit_bene"_qs)->AsString();
    };
    TQuickRep rep;
    rep.PrintIfEmpty = false;
    rep.SetDataSet(repor1);
    auto& detail = rep.AddBand(u"DetailBand1"_qs, 4.2, rbDetail);
    // No detail prints, which leaves one group line for each run of equal codes.
    detail.BeforePrint = [](TQRCustomBand&, bool& print) { print = false; };
    auto& group = rep.AddGroup(u"QRGroup1"_qs, 5.3);
    // The field was defined as cod_prov, so names in expressions match without regard to case.
    group.Expression = u"QryRepor1.COD_PROV"_qs;
    group.LinkBand = &detail;
    for (auto [name, field, left] : {std::tuple{u"QRDBText2"_qs, u"cod_prov"_qs, 12.7},
                                     std::tuple{u"QRDBText1"_qs, u"nit_bene"_qs, 29.6}}) {
        auto& text = rep.AddControl<TQRDBText>(group, name, left, 0.8, 13.8, 4.5);
        text.SetDataSet(u"QryRepor1"_qs);
        text.SetDataField(field);
    }
    ASSERT_TRUE(rep.Prepare());
    QStringList texts;
    for (const PreparedText* t : rep.PreparedPages().pages[0].texts())
        texts << t->plainText;
    // One line per concept, with the group's first row (the lowest tax number).
    EXPECT_EQ(texts, (QStringList{u"1"_qs, u"800100"_qs, u"2"_qs, u"899999"_qs}));
    // The report goes to the first row by itself: the first scroll shows 800100, not the last row
    // appended.
    EXPECT_EQ(scrolled.first(), u"800100"_qs);
    // Preparing leaves the dataset open, so it can be emptied and prepared again.
    EXPECT_TRUE(repor1.Active());
    repor1.EmptyDataSet();
    EXPECT_FALSE(rep.Prepare()); // PrintIfEmpty False: no page
}

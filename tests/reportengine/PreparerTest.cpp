/*
 * Builds small report layouts over rows held in memory, runs PrepareReport and checks the prepared
 * pages: which texts come out, in what order, and where they lie in millimetres. A test first ties
 * a layout to its datasets, because the pages are filled by PrepareReport, and then reads
 * PreparedPages and LastResult. CcfReport shares one grouped layout whose handler records the
 * variable names it is asked for, and StretchLayout shares one growing, splittable band. The other
 * tests assemble their own report to cover summed lines, page breaks, unknown references, pictures
 * and block alignment.
 */
#include "LayoutFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace report;
using fixtures::allTexts;

namespace {

// The "CCF" layout over two entities: entity 10 with two concepts, entity 20
// with one concept whose sums are null.
class CcfReport : public ::testing::Test {
protected:
    void SetUp() override {
        data.addRow(10, u"COMFAMA"_qs, 1, u"CAJA"_qs, Value(1000.0), Value(40.0));
        data.addRow(10, u"COMFAMA"_qs, 2, u"SENA"_qs, Value(2000.0), Value(60.5));
        data.addRow(20, u"CAFAM"_qs, 1, u"CAJA"_qs, Value(), Value());
        fixtures::buildCcf(report, data);
        // gStCanEmpl answers with the dataset's position plus 5, so the printed figure shows which
        // row was current when it was asked: row 0 gives 5 for entity 10, row 2 gives 7 for entity
        // 20. A name that matches no branch is still recorded, and its value is left as it came.
        report.OnGetValue = [this](const QString& name, rtl::Variant& value) {
            asked << name;
            if (name == u"gStRangFec")
                value = rtl::Variant(u"01/01/2026 al 31/01/2026"_qs);
            else if (name == u"gStCanEmpl")
                value = rtl::Variant(QString::number(data.entid->currentRow() + 5));
            else if (name == u"gStNomProg")
                value = rtl::Variant(u"VNmZelbo"_qs);
            else if (name == u"gStCodUsua")
                value = rtl::Variant(u"ADMIN"_qs);
        };
    }

    // Members are destroyed in reverse order, so the report goes before the data its layout was
    // built on. Keep data declared first.
    fixtures::CcfData data;
    TfrxReport report;
    QStringList asked;
};

} // namespace

TEST_F(CcfReport, PrintsGroupsTotalsAndTheDetailCount) {
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.PreparedPages().pageCount(), 1);
    const QStringList texts = allTexts(report.PreparedPages());
    const QStringList expectedInOrder = {
        u"EMPRESA DEMO S.A."_qs,
        u"Página: 1"_qs,
        u"Reporte Parafiscales X Caja de Compensación De 01/01/2026 al 31/01/2026"_qs,
        u"10 COMFAMA"_qs,
        u"5"_qs, // the count computed on the entity's first row
        u"1"_qs,
        u"CAJA"_qs,
        u"1,000.00"_qs,
        u"4.0%"_qs,
        u"40.00"_qs,
        u"2"_qs,
        u"SENA"_qs,
        u"2,000.00"_qs,
        u"4.0%"_qs,
        u"60.50"_qs,
        u"100.50"_qs, // total of entity 10
        u"20 CAFAM"_qs,
        u"7"_qs,
        u"0.00"_qs,
        u"4.0%"_qs,
        u"0.00"_qs,   // null sums print as zero
        u"0.00"_qs,   // entity 20's own total: reset after the first footer
        u"100.50"_qs, // grand total
        u"Número de Registros de Detalle: 3"_qs,
        u"VordeN: VNmZelbo"_qs,
        u"Usuario: ADMIN"_qs,
    };
    // Each search starts just after the previous match, so repeated texts such as the three "0.00"
    // of entity 20 need three separate boxes. Texts that are not listed may stand in between.
    qsizetype from = 0;
    for (const QString& expected : expectedInOrder) {
        const qsizetype at = texts.indexOf(expected, from);
        // The assertion has to stop the test here: a miss gives -1, which would set from back to 0
        // and let later texts match out of order.
        ASSERT_GE(at, 0) << "missing in order: " << expected.toStdString() << "\n"
                         << texts.join(u" | "_qs).toStdString();
        from = at + 1;
    }
    EXPECT_EQ(report.LastResult().detailCount, 3);
}

TEST_F(CcfReport, AsksTheProgramOnlyForItsOwnVariablesAsWritten) {
    report.PrepareReport();
    // The same variable may be asked for many times, so duplicates go and the names are sorted;
    // the check covers which names arrive, not how often or when. A dataset field or an expression
    // passed to the handler would show up as an extra name.
    asked.removeDuplicates();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{u"gStCanEmpl"_qs, u"gStCodUsua"_qs, u"gStNomProg"_qs,
                                  u"gStRangFec"_qs}));
}

TEST_F(CcfReport, MovesTheDatasetSoItsScrollEventRunsBeforeEachRow) {
    report.PrepareReport();
    // first + two moves: the group footer reads its last row from a copy, so
    // the dataset never steps back (each row's sub-queries run once).
    EXPECT_EQ(data.scrolls, 3);
    // The run leaves the dataset past its last row, so a caller that needs a row afterwards has to
    // position it again.
    EXPECT_TRUE(data.entid->eof());
}

TEST_F(CcfReport, PreparingAgainStartsTheTotalsAfreshAndDropsOldPages) {
    report.PrepareReport();
    const QStringList first = allTexts(report.PreparedPages());
    // This run begins with the dataset at its end and must rewind it. A grand total carried over
    // from the first run would print 201.00 instead of 100.50 and break the comparison of texts
    // below.
    report.PrepareReport();
    EXPECT_EQ(report.PreparedPages().pageCount(), 1);
    EXPECT_EQ(allTexts(report.PreparedPages()), first);
    // Passing false keeps the pages already prepared and appends the new one, hence 1 + 1 = 2.
    report.PrepareReport(false);
    EXPECT_EQ(report.PreparedPages().pageCount(), 2);
}

TEST_F(CcfReport, AnEmptySelectionGivesNoPageUnlessPrintIfEmpty) {
    data.entid->clear();
    // With no rows the flag decides the result: false makes PrepareReport return false and leave
    // no page, true prints a page with a detail count of 0 and totals of 0.00 but without the
    // "ENTIDAD :" text.
    report.PrintIfEmpty = false;
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(report.PreparedPages().pageCount(), 0);
    report.PrintIfEmpty = true;
    ASSERT_TRUE(report.PrepareReport());
    const QStringList texts = allTexts(report.PreparedPages());
    EXPECT_TRUE(texts.contains(u"Número de Registros de Detalle: 0"_qs));
    EXPECT_TRUE(texts.contains(u"0.00"_qs));
    EXPECT_FALSE(texts.contains(u"ENTIDAD :"_qs));
}

TEST_F(CcfReport, ALongSelectionBreaksAcrossPagesWithoutTouchingTheFooter) {
    // The rows from SetUp must go first, or the count of 150 would be off. The new rows form
    // entities 10 to 17 by i / 20: seven groups of 20 rows and a last one of 10, so page breaks
    // have to cope with group headers and footers as well as rows.
    data.entid->clear();
    data.sums.clear();
    for (int i = 0; i < 150; ++i)
        data.addRow(10 + i / 20, u"ENTIDAD %1"_qs.arg(i / 20), i, u"CONCEPTO %1"_qs.arg(i),
                    Value(10.0), Value(1.0));
    ASSERT_TRUE(report.PrepareReport());
    const PreparedReport& prepared = report.PreparedPages();
    ASSERT_GT(prepared.pageCount(), 2);
    const ReportPage& page = *report.Pages().front();
    // The page footer takes the last 4 mm of the printable height. Its boxes must start exactly
    // here on every page, and the other texts must end above it.
    const double footerTop = page.topMargin + page.printableHeightMm() - 4.0;
    int concepts = 0;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        const QStringList texts = fixtures::pageTexts(prepared.pages[p]);
        EXPECT_TRUE(texts.contains(u"Página: %1"_qs.arg(p + 1)));
        EXPECT_TRUE(texts.contains(u"VordeN: VNmZelbo"_qs)) << "page " << p + 1;
        for (const PreparedText* text : prepared.pages[p].texts()) {
            if (text->objectName == u"Memo30" || text->objectName == u"Memo31") {
                EXPECT_NEAR(text->rect.top(), footerTop, 0.01); // the footer itself
                continue;
            }
            EXPECT_LE(text->rect.bottom(), footerTop + 0.01) << text->plainText.toStdString();
            if (text->plainText.startsWith(u"CONCEPTO "_qs))
                ++concepts;
        }
    }
    // A row dropped or printed twice at a page break would change this sum over all pages.
    EXPECT_EQ(concepts, 150);
    EXPECT_TRUE(fixtures::pageTexts(prepared.pages.back())
                    .contains(u"Número de Registros de Detalle: 150"_qs));
}

TEST_F(CcfReport, ProgressCanCancelALongReport) {
    for (int i = 0; i < 150; ++i)
        data.addRow(30, u"OTRA"_qs, i, u"C"_qs, Value(1.0), Value(1.0));
    // The callback returns true to go on and false to stop. It refuses as soon as one page is
    // reported, so a single call shows both that progress is told after the first page and that
    // nothing more is asked once the answer was false.
    int calls = 0;
    report.OnProgress = [&](int pages) {
        ++calls;
        return pages < 1;
    };
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(report.LastResult().cancelled);
    EXPECT_EQ(calls, 1);
}

TEST(UniReport, SumsEachConceptIntoOneLineWithItsLastRow) {
    auto empresa = std::make_shared<MemoryReportData>(QStringList{u"NOM_EMPR"_qs, u"NIT_EMPR"_qs});
    empresa->addRow({Value(u"DEMO"_qs), Value(u"1"_qs)});
    auto repor1 = std::make_shared<MemoryReportData>(QStringList{
        u"COD_PROV"_qs, u"NIT_BENE"_qs, u"NOM_PROV"_qs, u"BAS_LIQU"_qs, u"VAL_LIQU"_qs});
    // Both rows of concept 1 collapse into one line: 1000 + 500 = 1,500.00 and 40 + 20 = 60.00,
    // with the NIT_BENE of the later row, 800200. The null sums of concept 2 print as 0.00 and add
    // nothing to the total.
    repor1->addRow({Value(1), Value(u"800100"_qs), Value(u"CAJA"_qs), Value(1000.0), Value(40.0)});
    repor1->addRow({Value(1), Value(u"800200"_qs), Value(u"CAJA"_qs), Value(500.0), Value(20.0)});
    repor1->addRow({Value(2), Value(u"899999"_qs), Value(u"ICBF"_qs), Value(), Value()});
    TfrxReport report;
    fixtures::buildUni(report, repor1, empresa);
    ASSERT_TRUE(report.PrepareReport());
    const QStringList texts = allTexts(report.PreparedPages());
    const QStringList expected = {u"1"_qs,     u"800200"_qs, u"CAJA"_qs,   u"1,500.00"_qs,
                                  u"60.00"_qs, u"2"_qs,      u"899999"_qs, u"ICBF"_qs,
                                  u"0.00"_qs,  u"0.00"_qs,   u"Total"_qs,  u"1,500.00"_qs,
                                  u"60.00"_qs};
    const qsizetype start = texts.indexOf(u"1"_qs);
    ASSERT_GE(start, 0);
    // The slice has to match without gaps, unlike the ordered search in CcfReport, so a separate
    // line for 800100 would fail here.
    EXPECT_EQ(texts.mid(start, expected.size()), expected);
}

namespace {

// One band with a growing text above a box that shifts, and a splittable
// band of many lines.
struct StretchLayout {
    TfrxReport report;
    std::shared_ptr<MemoryReportData> rows =
        std::make_shared<MemoryReportData>(QStringList{u"TXT_ERRO"_qs});
    // Both pointers refer to objects inside the report's own layout, so they are valid only while
    // this struct's report lives.
    TextObject* grow = nullptr;
    TextObject* below = nullptr;

    StretchLayout() {
        report.AddDataSet(u"CdsRptErrores"_qs, rows);
        ReportPage& page = report.AddPage();
        page.addBand(BandKind::PageFooter, u"PageFooter1"_qs, 4).add<TextObject>(u"Pie"_qs).text =
            u"pie"_qs;
        Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, 6);
        master.dataSet = u"CdsRptErrores"_qs;
        // stretch lets the band outgrow its 6 mm, and allowSplit lets it continue on the next page
        // when it does not fit on one.
        master.stretch = true;
        master.allowSplit = true;
        grow = &fixtures::addText(master, u"Memo1"_qs, 0, 1, 60, 5,
                                  u"[CdsRptErrores.\"TXT_ERRO\"]"_qs, 10);
        grow->stretch = TextObject::Stretch::Grow;
        grow->allowHtmlTags = true;
        grow->highlightCondition = u"(<LINE> MOD 2)<>0"_qs;
        grow->highlightFill = QColor(233, 233, 233);
        // Memo1 covers 1 to 6 mm of the band and this box starts at 6, so they touch without
        // overlapping until Memo1 grows. The box ends at 10 mm, below the band's designed height,
        // so even a short row makes the band stretch.
        below = &fixtures::addText(master, u"Memo2"_qs, 10, 6, 40, 4, u"debajo"_qs);
        below->shift = TextObject::Shift::WhenOverlapped;
    }
    // Returns the texts of a single page, in the order they were prepared, so the index matches
    // the row when each row prints the object once.
    std::vector<const PreparedText*> named(const QString& name, int page = 0) {
        std::vector<const PreparedText*> out;
        for (const PreparedText* t : report.PreparedPages().pages.at(page).texts())
            if (t->objectName == name)
                out.push_back(t);
        return out;
    }
};

} // namespace

TEST(StretchedBands, AGrowingTextPushesTheObjectsBelowIt) {
    StretchLayout layout;
    layout.rows->addRow({Value(u"corto"_qs)});
    layout.rows->addRow({Value(QString(u"palabra "_qs).repeated(40))});
    ASSERT_TRUE(layout.report.PrepareReport());
    const auto texts = layout.named(u"Memo1"_qs);
    const auto belows = layout.named(u"Memo2"_qs);
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(belows.size(), 2u);
    EXPECT_NEAR(texts[0]->rect.height(), 5.0, 0.01);
    EXPECT_GT(texts[1]->rect.height(), 15.0);
    // The first band grew to hold its lower box; the second starts right after it.
    EXPECT_NEAR(texts[1]->rect.top() - 1.0, belows[0]->rect.bottom(), 0.01);
    // The pushed box keeps its designed distance to the text above it, which is 6 - (1 + 5) = 0.
    EXPECT_NEAR(belows[1]->rect.top() - texts[1]->rect.bottom(), 0.0, 0.01);
    EXPECT_GE(belows[1]->rect.top(), texts[1]->rect.bottom() - 0.01);
}

TEST(StretchedBands, OddLinesAreShadedAndBoldTagsBecomeBoldRuns) {
    StretchLayout layout;
    for (int i = 0; i < 3; ++i)
        layout.rows->addRow({Value(u"<b>%1</b>  mensaje"_qs.arg(i + 12))});
    ASSERT_TRUE(layout.report.PrepareReport());
    const PreparedPage& page = layout.report.PreparedPages().pages[0];
    int fills = 0;
    for (const auto& item : page.items)
        fills += std::holds_alternative<PreparedFill>(item) ? 1 : 0;
    EXPECT_EQ(fills, 2); // lines 1 and 3
    const PreparedText* first = layout.named(u"Memo1"_qs).front();
    // The tags vanish from the plain text, but both spaces after the closing tag must survive.
    EXPECT_EQ(first->plainText, u"12  mensaje"_qs);
    ASSERT_GE(first->runs.size(), 2u);
    EXPECT_TRUE(first->runs[0].font.bold);
    EXPECT_EQ(first->runs[0].text, u"12"_qs);
    EXPECT_FALSE(first->runs[1].font.bold);
}

TEST(StretchedBands, ATextLongerThanAPageSplitsWithoutLosingLines) {
    StretchLayout layout;
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << u"línea %1"_qs.arg(i);
    layout.rows->addRow({Value(lines.join(u'\n'))});
    ASSERT_TRUE(layout.report.PrepareReport());
    const PreparedReport& prepared = layout.report.PreparedPages();
    ASSERT_GE(prepared.pageCount(), 2);
    QStringList printed;
    for (int p = 0; p < prepared.pageCount(); ++p) {
        for (const PreparedText* t : layout.named(u"Memo1"_qs, p)) {
            // The lowest edge allowed is 279.4 - 10 - 4 = 265.4 mm; the final 4 mm subtracted are
            // the height of PageFooter1.
            EXPECT_LE(t->rect.bottom(), 279.4 - 10 - 4 + 0.01);
            for (const TextRun& run : t->runs)
                printed << run.text;
        }
    }
    // Each short line comes out as one run, so comparing the whole list catches a line lost,
    // repeated, cut in two or moved at a page break.
    EXPECT_EQ(printed, lines);
}

TEST(Pagination, HeadersThatFillThePageDoNotLoopForever) {
    TfrxReport report;
    auto rows = std::make_shared<MemoryReportData>(QStringList{u"N"_qs});
    rows->addRow({Value(1)});
    rows->addRow({Value(2)});
    report.AddDataSet(u"Rows"_qs, rows);
    ReportPage& page = report.AddPage();
    // A 300 mm header leaves no room for any row on the page. The engine must still place each row
    // instead of opening new pages forever, so both rows are counted and the pages stay within
    // three.
    page.addBand(BandKind::PageHeader, u"PageHeader1"_qs, 300);
    Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, 5);
    master.dataSet = u"Rows"_qs;
    fixtures::addText(master, u"Memo1"_qs, 0, 0, 20, 5, u"[Rows.\"N\"]"_qs);
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_LE(report.PreparedPages().pageCount(), 3);
    EXPECT_EQ(report.LastResult().detailCount, 2);
}

TEST(Pagination, UnknownDatasetsAndFieldsAreReportedNotPrintedBlank) {
    TfrxReport report;
    ReportPage& page = report.AddPage();
    Band& title = page.addBand(BandKind::ReportTitle, u"ReportTitle1"_qs, 5);
    TextObject& text = fixtures::addText(title, u"Memo1"_qs, 0, 0, 20, 5, u"[Nada.\"X\"]"_qs);
    // The exception is caught by hand because its message is checked too; FAIL is reached only
    // when nothing was thrown.
    try {
        report.PrepareReport();
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.Message().contains(u"Conjunto de datos desconocido"_qs));
    }
    auto rows = std::make_shared<MemoryReportData>(QStringList{u"N"_qs});
    // The dataset now exists but has neither a field X nor any row, so the unknown field must be
    // reported even when there is no value to read.
    report.AddDataSet(u"Nada"_qs, rows);
    text.text = u"[Nada.\"X\"]"_qs;
    EXPECT_THROW(report.PrepareReport(), ReportError);
}

TEST(Pictures, ABlobFieldImageIsFittedCentredWithItsProportions) {
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    auto empresa = std::make_shared<MemoryReportData>(QStringList{u"BMP_REPO"_qs});
    empresa->addRow({Value::fromBlob(png)});
    TfrxReport report;
    report.AddDataSet(u"QryGnEmpre"_qs, empresa);
    Band& header = report.AddPage().addBand(BandKind::ReportTitle, u"ReportTitle1"_qs, 25);
    PictureObject& picture = header.add<PictureObject>(u"Picture1"_qs);
    picture.width = 40;
    picture.height = 25;
    picture.dataSet = u"QryGnEmpre"_qs;
    picture.dataField = u"BMP_REPO"_qs;
    ASSERT_TRUE(report.PrepareReport());
    // This points into the prepared pages, so it must not be used after the second PrepareReport
    // below, which replaces them.
    const PreparedImage* image = nullptr;
    for (const auto& item : report.PreparedPages().pages[0].items)
        if (const auto* i = std::get_if<PreparedImage>(&item))
            image = i;
    ASSERT_NE(image, nullptr);
    // 40 x 20 mm keeps 2:1 inside 40 x 25, centred vertically in the box.
    EXPECT_NEAR(image->rect.width(), 40, 0.01);
    EXPECT_NEAR(image->rect.height(), 20, 0.01);
    EXPECT_NEAR(image->rect.top(), 10 + 2.5, 0.01);
    empresa->clear();
    empresa->addRow({Value::fromBlob("no es una imagen")});
    ASSERT_TRUE(report.PrepareReport()); // a bad picture prints nothing, and nothing fails
}

TEST(Alignment, BlockTextFillsTheBoxWidthExceptOnItsLastLine) {
    TfrxReport report;
    Band& title = report.AddPage().addBand(BandKind::ReportTitle, u"ReportTitle1"_qs, 30);
    TextObject& text =
        fixtures::addText(title, u"Memo1"_qs, 0, 0, 50, 30,
                          QString(u"uno dos tres cuatro "_qs).repeated(6).trimmed(), 10);
    text.hAlign = HAlign::Block;
    ASSERT_TRUE(report.PrepareReport());
    const PreparedText* prepared = report.PreparedPages().pages[0].texts().front();
    const double right = 10 + 50 - text.gapXMm;
    // Runs of one line are grouped by their exact baseline value, and the map keeps the lines from
    // top to bottom, which makes its final entry the last line of the text.
    std::map<double, double> lineEnds; // baseline -> right edge of its last word
    for (const TextRun& run : prepared->runs)
        lineEnds[run.baseline] = std::max(lineEnds[run.baseline], run.x + run.width);
    ASSERT_GT(lineEnds.size(), 2u);
    // The loop stops one entry early because the last line is not justified; it must end more than
    // 1 mm short of the edge.
    for (auto it = lineEnds.begin(); std::next(it) != lineEnds.end(); ++it)
        EXPECT_NEAR(it->second, right, 0.05);
    EXPECT_LT(lineEnds.rbegin()->second, right - 1);
}

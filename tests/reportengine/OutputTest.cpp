/*
 * Checks what a prepared report turns into: PDF, page image, saved page file, text, CSV, HTML and
 * printer output. A shared fixture builds a small two-entity layout over in-memory rows and
 * prepares it before each of its tests, so those tests start from finished pages and hand them to
 * an output path. The PDF and printer checks read the written file back through the external
 * programs pdfinfo and pdftotext, which must be installed. Files go to a temporary folder that
 * disappears with the fixture, except the page image, which is kept.
 */
#include "LayoutFixtures.h"

#include "reportengine/PageRenderer.h"
#include "reportengine/ReportExporters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace report;

namespace {

// Gives back a null string when the program does not start, runs past 30 seconds or ends with a
// non-zero code. A caller can therefore tell a failed tool from a wrong document by checking for
// an empty result first.
QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The environment variable picks the folder and the system's temporary folder is the fallback.
// mkpath creates missing parents and does no harm when the folder exists.
QString artifactsDir() {
    const QString dir = qEnvironmentVariable("VM_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

class PreparedCcf : public ::testing::Test {
protected:
    void SetUp() override {
        // The amounts of entity 10 add up to 40.00 + 60.50 = 100.50 and entity 20 has 12.00, which
        // makes a grand total of 112.50. The PDF test looks for these three figures, so a change
        // here must be carried over there.
        data.addRow(10, u"COMFAMA"_qs, 1, u"CAJA"_qs, Value(1000.0), Value(40.0));
        data.addRow(10, u"COMFAMA"_qs, 2, u"SENA"_qs, Value(2000.0), Value(60.5));
        data.addRow(20, u"CAFAM"_qs, 1, u"CAJA"_qs, Value(300.0), Value(12.0));
        fixtures::buildCcf(report, data);
        report.ReportTitle = u"Resumen de Aportes Parafiscales X Caja"_qs;
        // Must be set before PrepareReport, because the variables are resolved while the pages are
        // built. Names other than gStNomProg leave the value untouched.
        report.OnGetValue = [](const QString& name, rtl::Variant& value) {
            if (name == u"gStNomProg")
                value = rtl::Variant(u"VNmZelbo"_qs);
        };
        ASSERT_TRUE(report.PrepareReport());
        ASSERT_TRUE(dir.isValid());
    }
    fixtures::CcfData data;
    // Declared after data, so it is destroyed first and the rows outlive the report built over
    // them.
    TfrxReport report;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PreparedCcf, PdfHasItsMetadataAndTheLinesInOrder) {
    const QString file = dir.filePath(u"ccf.pdf"_qs);
    TfrxPDFExport pdf;
    pdf.FileName = file;
    report.Export(pdf);
    const QString info = run(u"pdfinfo"_qs, {file});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo failed";
    EXPECT_TRUE(
        info.contains(QRegularExpression(u"Title:\\s+Resumen de Aportes Parafiscales X Caja"_qs)));
    EXPECT_TRUE(info.contains(QRegularExpression(u"Author:\\s+FastReport"_qs)));
    EXPECT_TRUE(info.contains(QRegularExpression(u"Subject:\\s+FastReport PDF export"_qs)));
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+1"_qs)));
    EXPECT_TRUE(info.contains(u"612 x 792"_qs)); // Letter, in points
    // -layout keeps the columns of a row on one text line, which the patterns below need, and the
    // final dash sends the text to standard output.
    const QString text = run(u"pdftotext"_qs, {u"-layout"_qs, file, u"-"_qs});
    const QStringList expected = {
        u"EMPRESA DEMO S.A."_qs,
        u"Aporte\\s+Base Liquidación\\s+%\\s+V/r. Liquidado"_qs,
        u"ENTIDAD :\\s+10 COMFAMA\\s+EMPLEADOS :"_qs,
        u"1\\s+CAJA\\s+1,000.00\\s+4.0%\\s+40.00"_qs,
        u"2\\s+SENA\\s+2,000.00\\s+4.0%\\s+60.50"_qs,
        u"TOTAL APORTES PARAFISCALES ENTIDAD\\.+\\s+100.50"_qs,
        u"ENTIDAD :\\s+20 CAFAM"_qs,
        u"TOTAL APORTES PARAFISCALES ENTIDAD\\.+\\s+12.00"_qs,
        u"GRAN TOTAL APORTES PARAFISCALES\\.+\\s+112.50"_qs,
        u"Número de Registros de Detalle: 3"_qs,
        u"VordeN: VNmZelbo"_qs,
    };
    // Each search starts where the last match ended, so a line that is printed but in the wrong
    // place fails as well.
    qsizetype from = 0;
    for (const QString& pattern : expected) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text, from);
        ASSERT_TRUE(m.hasMatch()) << "not found in order: " << pattern.toStdString() << "\n"
                                  << text.toStdString();
        from = m.capturedEnd();
    }
}

TEST_F(PreparedCcf, PageRendersToAnImageKeptAsArtefact) {
    const QImage image = renderPageToImage(report.PreparedPages().pages[0], 100);
    // 215.9 mm is 8.5 inches, which is 850 pixels at 100 dpi before rounding up.
    EXPECT_EQ(image.width(), qCeil(215.9 / 25.4 * 100));
    // The grey column heads are painted where the layout puts them.
    const double pxPerMm = 100 / 25.4;
    // Samples 1 mm in from the 10 mm margin and 0.4 mm below the top of the heads, which is pixel
    // (43, 178).
    const QColor head =
        image.pixelColor(qRound((10 + 1) * pxPerMm), qRound((10 + 34.9 + 0.4) * pxPerMm));
    EXPECT_EQ(head, QColor(233, 233, 233));
    EXPECT_TRUE(image.save(QDir(artifactsDir()).filePath(u"reportengine_ccf_page1.png"_qs), "PNG"));
}

TEST_F(PreparedCcf, SavedPagesLoadBackUnchanged) {
    const QString file = dir.filePath(u"ccf.vrp"_qs);
    PreparedReport& prepared = report.PreparedPages();
    prepared.saveToFile(file);
    PreparedReport loaded;
    loaded.loadFromFile(file);
    EXPECT_EQ(loaded.toJson(), prepared.toJson());
    EXPECT_EQ(fixtures::allTexts(loaded), fixtures::allTexts(prepared));

    // Well-formed JSON with a wrong format value, so a parse error cannot be what makes the load
    // fail.
    QFile junk(dir.filePath(u"junk.vrp"_qs));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("{\"format\": \"otro\"}");
    junk.close();
    EXPECT_THROW(loaded.loadFromFile(junk.fileName()), ReportError);
    EXPECT_EQ(loaded.pageCount(), 1); // a bad file leaves the pages as they were
    EXPECT_THROW(loaded.loadFromFile(dir.filePath(u"no-existe.vrp"_qs)), ReportError);
}

TEST_F(PreparedCcf, TextHtmlAndCsvExportsHoldTheRows) {
    const PreparedReport& prepared = report.PreparedPages();
    const QString text = exportToText(prepared);
    EXPECT_TRUE(text.contains(QRegularExpression(u"1\\s+CAJA\\s+1,000.00\\s+4.0%\\s+40.00"_qs)))
        << text.toStdString();
    const QString csv = exportToCsv(prepared);
    // The base holds a comma and so must be quoted, while the plain fields stay bare. The row ends
    // in CR LF.
    EXPECT_TRUE(csv.contains(u"1,CAJA,\"1,000.00\",4.0%,40.00\r\n"_qs)) << csv.toStdString();
    const QString html = exportToHtml(prepared);
    EXPECT_TRUE(html.contains(u"<td>Base Liquidación</td>"_qs));
    EXPECT_TRUE(html.contains(u"<title>Resumen de Aportes Parafiscales X Caja</title>"_qs));
}

TEST(PdfExport, ReportsAFileThatCannotBeWritten) {
    PreparedReport prepared;
    // One blank page, so that the error comes from the missing folder and not from a report
    // without pages.
    prepared.pages.push_back({});
    EXPECT_THROW(exportToPdf(prepared, u"/no/such/folder/x.pdf"_qs), ReportError);
}

TEST_F(PreparedCcf, PrintsThroughAConfiguredPrinter) {
    const QString file = dir.filePath(u"impreso.pdf"_qs);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printReport(report.PreparedPages(), printer, 1, 5); // the range is cut to the pages there are
    const QString info = run(u"pdfinfo"_qs, {file});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+1"_qs))) << info.toStdString();
    EXPECT_TRUE(run(u"pdftotext"_qs, {file, u"-"_qs}).contains(u"EMPRESA DEMO S.A."_qs));
}

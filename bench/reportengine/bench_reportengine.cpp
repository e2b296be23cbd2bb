// A 10,000-line contributions report (groups every 25 lines, running totals
// in the layout script) prepared and written to PDF, against painting the
// same texts straight to a PDF writer. Prints both times, the pages and the
// peak memory of each phase.
//
//   QT_QPA_PLATFORM=offscreen bench_reportengine [lines]

#include "LayoutFixtures.h"

#include "reportengine/TextLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace report;

namespace {

// Reads the process's high-water mark of resident memory, which Linux reports in KiB. It never
// falls, so main can only show how far each phase pushed it up.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void fillRows(fixtures::CcfData& data, int lines) {
    for (int i = 0; i < lines; ++i)
        data.addRow(100 + i / 25, QStringLiteral("ENTIDAD %1").arg(i / 25), i % 25 + 1,
                    QStringLiteral("CONCEPTO %1").arg(i % 25 + 1), Value(1000.0 + i),
                    Value(40.0 + i % 7));
}

// The same texts painted without the engine: page header and footer, group
// header and footer lines, detail lines, with the page breaks the engine makes.
int paintDirect(const QString& fileName, fixtures::CcfData& data) {
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // At 1200 dpi one millimetre is 1200 / 25.4, about 47.2 dots. Dividing by kUnitsPerMm makes
    // one painter unit one engine unit, so the lambda below can take positions in millimetres.
    const double scale = 1200 / 25.4 / kUnitsPerMm;
    painter.scale(scale, scale);
    FontSpec regular, bold;
    regular.sizePt = 8;
    bold.sizePt = 8;
    bold.bold = true;
    const QFont regularFont = makeQFont(regular), boldFont = makeQFont(bold);
    const auto text = [&](double x, double y, const QString& s) {
        painter.drawText(QPointF(x * kUnitsPerMm, y * kUnitsPerMm), s);
    };
    ValueFormat format;
    auto& rows = *data.entid;
    // 265.4 mm: the Letter height of 279.4 less the 10 and 4 mm kept free at the foot, where
    // startPage paints its two footer texts.
    const double bodyBottom = 279.4 - 10 - 4;
    int pages = 0;
    double y = 0;
    const auto startPage = [&] {
        // The writer already stands on its first page, so only later calls ask for a new one.
        if (pages++ > 0)
            writer.newPage();
        painter.setFont(boldFont);
        text(50, 16, u"EMPRESA DEMO S.A."_qs);
        text(120, 26, u"NIT: 900123456"_qs);
        text(50, 34, u"Reporte Parafiscales X Caja de Compensación De "_qs);
        text(180, 21, u"Página: %1"_qs.arg(pages));
        text(180, 25, u"Fecha: 26/12/2026"_qs);
        text(180, 29, u"Hora: 01:00:00"_qs);
        for (const char* head : {"Aporte", "Base Liquidación", "% ", "V/r. Liquidado"})
            text(40, 48, QString::fromUtf8(head));
        painter.setFont(regularFont);
        text(10, bodyBottom + 3, u"VordeN: VNmZelbo"_qs);
        text(70, bodyBottom + 3, u"Usuario: ADMIN"_qs);
        y = 10 + 43;
    };
    // Breaks the page when a block of this height would cross bodyBottom. Callers set their font
    // after it, because startPage leaves the regular font active.
    const auto need = [&](double height) {
        if (y + height > bodyBottom)
            startPage();
    };
    startPage();
    long double total = 0;
    Value group;
    for (rows.first(); !rows.eof(); rows.next()) {
        const Value code = rows.fieldValue(u"COD_ENTI"_qs);
        if (!(code == group)) {
            // group starts out null, so the first row opens a group without painting a total
            // before it.
            if (!group.isNull()) {
                need(6.3);
                painter.setFont(boldFont);
                text(63, y + 4, u"TOTAL APORTES PARAFISCALES ENTIDAD"_qs);
                text(160, y + 4, formatValue(Value(total), u"%2.2n"_qs, format));
                y += 6.3;
                total = 0;
            }
            group = code;
            // Asks for the header and one detail line together, so a header is not left alone at
            // the foot. At y = 258 the header would fit (263.3) but the line after it would not
            // (267.5), so both move to the next page.
            need(5.3 + 4.2);
            painter.setFont(boldFont);
            text(10, y + 3, u"ENTIDAD :"_qs);
            text(31, y + 3, code.toText() + u' ' + rows.fieldDisplayText(u"NOM_ENTI"_qs));
            text(160, y + 3, u"EMPLEADOS :"_qs);
            y += 5.3;
        }
        need(4.2);
        painter.setFont(regularFont);
        text(10, y + 3, rows.fieldDisplayText(u"COD_PROV"_qs));
        text(20.6, y + 3, rows.fieldDisplayText(u"NOM_PROV"_qs));
        text(95, y + 3, formatValue(data.propa->fieldValue(u"BASE"_qs), u"%2.2n"_qs, format));
        text(135, y + 3, rows.fieldDisplayText(u"POR_PROV"_qs));
        text(160, y + 3, formatValue(data.propa->fieldValue(u"APORTE"_qs), u"%2.2n"_qs, format));
        total += data.propa->fieldValue(u"APORTE"_qs).toFloat();
        y += 4.2;
    }
    // Ending the painter completes the PDF, so the caller's timer covers the finished document.
    painter.end();
    return pages;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the clamp turns that into a run of one line.
    const int lines = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    // Taken before the rows exist, so the engine's figure includes its data as well as its pages.
    const long startKb = peakKilobytes();

    fixtures::CcfData engineData;
    fillRows(engineData, lines);
    TfrxReport report;
    fixtures::buildCcf(report, engineData);
    QElapsedTimer timer;
    // Started after the data and the layout are built, so neither counts as engine time.
    timer.start();
    report.PrepareReport();
    const qint64 prepareMs = timer.elapsed();
    exportToPdf(report.PreparedPages(), dir.filePath(u"engine.pdf"_qs));
    // The timer was not restarted, so this covers preparing and exporting; the export alone is
    // engineMs - prepareMs.
    const qint64 engineMs = timer.elapsed();
    const long engineKb = peakKilobytes();

    fixtures::CcfData directData;
    fillRows(directData, lines);
    timer.restart();
    const int directPages = paintDirect(dir.filePath(u"direct.pdf"_qs), directData);
    const qint64 directMs = timer.elapsed();
    // Adds nothing when direct painting stays within the peak the engine phase already reached.
    const long directKb = peakKilobytes();

    std::printf("lines %d\n", lines);
    std::printf("engine: prepare %lld ms, prepare+pdf %lld ms, %d pages, peak +%ld KiB\n",
                static_cast<long long>(prepareMs), static_cast<long long>(engineMs),
                report.PreparedPages().pageCount(), engineKb - startKb);
    std::printf("direct: pdf %lld ms, %d pages, peak +%ld KiB (beyond the engine's)\n",
                static_cast<long long>(directMs), directPages, directKb - engineKb);
    // A direct run under one millisecond reads as 0, so the ratio prints 0.00 instead of dividing
    // by it.
    std::printf("ratio engine/direct: %.2f\n",
                directMs > 0 ? double(engineMs) / double(directMs) : 0.0);
    return 0;
}

// A grouped listing prepared and written to PDF by the engine, against
// painting the same texts at the same places straight to a PDF writer.
// Twenty detail lines per group, a group header, a group footer with two
// sums, a page header with "Página N de M". Run one side per process so
// that /usr/bin/time -v gives each side's own peak memory:
//
//   QT_QPA_PLATFORM=offscreen bench_report_pages engine|direct [rows]

#include "reportengine/FrxReport.h"
#include "reportengine/PageRenderer.h"
#include "reportengine/TextLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using namespace report;

namespace {

// Both sides depend on this number: makeRows changes GRUPO after this many rows, and pagesFor
// counts group breaks from the row index alone. With 20, rows 0 to 19 get key 1000 and row 40 gets
// 1002.
constexpr int kRowsPerGroup = 20;
constexpr double kMargin = 10, kPageHeight = 279.4, kPageWidth = 215.9;
// Millimetres, like the page sizes. A full group takes 6 + 20 * 4.5 + 7 = 103 mm.
constexpr double kHeaderHeight = 20, kGroupHeight = 6, kDetailHeight = 4.5, kFooterHeight = 7;
constexpr double kGap = 0.5, kTextHeight = 4;

// The process's high-water mark, which Linux gives in KiB. It does not fall when memory is
// released, so a later reading includes earlier peaks.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::shared_ptr<MemoryReportData> makeRows(int rows) {
    auto data = std::make_shared<MemoryReportData>(QStringList{
        u"GRUPO"_qs, u"NOMBRE"_qs, u"CODIGO"_qs, u"DETALLE"_qs, u"BASE"_qs, u"VALOR"_qs});
    for (int i = 0; i < rows; ++i) {
        const int group = i / kRowsPerGroup;
        // The values follow from the row index alone, so both sides print the same texts. Row i =
        // 1 has BASE 1000 + 37 / 7.0, about 1005.29, and VALOR 53.
        data->addRow({Value(1000 + group), Value(QStringLiteral("ENTIDAD NÚMERO %1").arg(group)),
                      Value(i + 1), Value(QStringLiteral("EMPLEADO %1 DE LA LISTA").arg(i % 977)),
                      Value(1000.0 + (i * 37) % 100000 / 7.0), Value(40.0 + (i * 13) % 997)});
    }
    return data;
}

// Sums kept by the layout script, as the module's layouts keep theirs.
const QString kScript = QStringLiteral(R"(var
  gBase, gValor: Extended;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  gBase := gBase + <Filas."BASE">;
  gValor := gValor + <Filas."VALOR">;
end;

procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);
begin
  gBase := 0;
  gValor := 0;
end;

begin
  gBase := 0;
  gValor := 0;
end.
)");

// Where each text stands: the layout and the direct painter share these.
struct Place {
    // Millimetres from the left margin, not from the paper's edge.
    double left, width;
    HAlign align;
};
const Place kTitle{0, 140, HAlign::Left}, kPageOf{150, 45.9, HAlign::Right};
const Place kGroupLabel{0, 20, HAlign::Left}, kGroupName{20, 100, HAlign::Left};
const Place kCode{0, 15, HAlign::Right}, kDetail{17, 80, HAlign::Left};
// The right edge, 150 + 45.9 = 195.9 mm, is the paper width less both margins.
const Place kBase{100, 45, HAlign::Right}, kValue{150, 45.9, HAlign::Right};
const Place kTotalLabel{40, 55, HAlign::Left};

// Positions are relative to the band. The direct painter passes the same top offsets to text(), so
// an offset changed here must be changed there too.
TextObject& addText(Band& band, const QString& name, const Place& place, double top,
                    const QString& text, bool bold = false, const QString& format = {}) {
    TextObject& t = band.add<TextObject>(name);
    t.left = place.left;
    t.top = top;
    t.width = place.width;
    t.height = kTextHeight;
    t.text = text;
    t.hAlign = place.align;
    t.font.sizePt = 8;
    t.font.bold = bold;
    t.displayFormat = format;
    return t;
}

void buildLayout(TfrxReport& report, std::shared_ptr<MemoryReportData> rows) {
    report.PlatformFormat = false;
    report.AddDataSet(u"Filas"_qs, std::move(rows));
    report.SetScriptText(kScript);
    ReportPage& page = report.AddPage();
    page.leftMargin = page.rightMargin = page.topMargin = page.bottomMargin = kMargin;
    Band& header = page.addBand(BandKind::PageHeader, u"PageHeader1"_qs, kHeaderHeight);
    addText(header, u"Titulo"_qs, kTitle, 2, u"LISTADO DE APORTES POR ENTIDAD"_qs, true);
    addText(header, u"Pagina"_qs, kPageOf, 2, u"Página [PAGE#] de [TOTALPAGES#]"_qs);
    Band& group = page.addBand(BandKind::GroupHeader, u"GroupHeader1"_qs, kGroupHeight);
    // The direct painter starts a group on a change of this same field. Rows must therefore arrive
    // with equal GRUPO values together, as makeRows adds them.
    group.condition = u"<Filas.\"GRUPO\">"_qs;
    addText(group, u"Etiqueta"_qs, kGroupLabel, 1, u"ENTIDAD :"_qs, true);
    addText(group, u"Entidad"_qs, kGroupName, 1, u"[Filas.\"GRUPO\"] [Filas.\"NOMBRE\"]"_qs, true);
    Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, kDetailHeight);
    master.dataSet = u"Filas"_qs;
    // Adds the current row to gBase and gValor, which the group footer prints.
    master.onBeforePrint = u"MasterData1OnBeforePrint"_qs;
    addText(master, u"Codigo"_qs, kCode, 0, u"[Filas.\"CODIGO\"]"_qs);
    addText(master, u"Detalle"_qs, kDetail, 0, u"[Filas.\"DETALLE\"]"_qs);
    addText(master, u"Base"_qs, kBase, 0, u"[Filas.\"BASE\"]"_qs, false, u"%2.2n"_qs);
    addText(master, u"Valor"_qs, kValue, 0, u"[Filas.\"VALOR\"]"_qs, false, u"%2.2n"_qs);
    Band& footer = page.addBand(BandKind::GroupFooter, u"GroupFooter1"_qs, kFooterHeight);
    // The sums are zeroed after the footer has printed. Zeroing them before would make the footer
    // show 0.
    footer.onAfterPrint = u"GroupFooter1OnAfterPrint"_qs;
    addText(footer, u"Total"_qs, kTotalLabel, 1, u"TOTAL ENTIDAD"_qs, true);
    addText(footer, u"SumaBase"_qs, kBase, 1, u"[gBase]"_qs, true, u"%2.2n"_qs);
    addText(footer, u"SumaValor"_qs, kValue, 1, u"[gValor]"_qs, true, u"%2.2n"_qs);
}

// The engine's side: preparation, then the PDF.
int runEngine(const QString& fileName, std::shared_ptr<MemoryReportData> rows) {
    TfrxReport report;
    buildLayout(report, std::move(rows));
    QElapsedTimer timer;
    timer.start();
    // Zero pages stands for failure, and main turns it into exit status 1.
    if (!report.PrepareReport())
        return 0;
    // Printed before the export, so this time and peak cover preparation without the PDF. The
    // total in main covers the export and the page reads below as well.
    std::printf("engine: prepared in %lld ms, peak %ld KiB\n",
                static_cast<long long>(timer.elapsed()), peakKilobytes());
    exportToPdf(report.PreparedPages(), fileName);
    // What the preview pays to move to another page: reading it from the store.
    const PreparedPageList& pages = report.PreparedPages().pages;
    timer.restart();
    size_t items = 0;
    // At most 200 reads. With no pages the loop does not run, so the modulo inside it never
    // divides by zero, and the average is printed as 0.
    const size_t reads = std::min<size_t>(pages.size(), 200);
    // The stride of 7919 scatters the reads instead of walking through neighbouring pages. With
    // 500 pages the first ones read are 0, 419 and 338.
    for (size_t i = 0; i < reads; ++i)
        items += pages[(i * 7919) % pages.size()].items.size();
    std::printf("engine: a page read from the store in %.3f ms (%zu items read)\n",
                reads ? double(timer.nsecsElapsed()) / 1e6 / double(reads) : 0.0, items);
    return report.PreparedPages().pageCount();
}

// The direct side: the same texts at the same places, the page breaks
// worked out as the bands' heights give them, the total counted first.
class DirectPainter {
public:
    explicit DirectPainter(const QString& fileName) : m_writer(fileName) {
        m_writer.setResolution(1200);
        m_writer.setPageSize(QPageSize(QPageSize::Letter));
        // With no writer margins the origin is the corner of the paper, and text() adds kMargin
        // itself.
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        FontSpec spec;
        spec.sizePt = 8;
        m_regular = makeQFont(spec);
        spec.bold = true;
        m_bold = makeQFont(spec);
    }

    // Walks the rows once and draws as it goes. Each band first calls need() with its height, then
    // draws at m_y, then moves m_y down. These steps must keep the order and heights used in
    // pagesFor, or the printed total will differ from the real page count.
    int paint(MemoryReportData& rows) {
        const int total = pagesFor(rows.recordCount());
        QPainter painter(&m_writer);
        m_painter = &painter;
        // Turns layout units into dots: 1200 / 25.4 is about 47.24 dots per mm. The 1200 must
        // match the resolution set in the constructor.
        const double scale = 1200 / 25.4 / kUnitsPerMm;
        painter.scale(scale, scale);
        long double base = 0, value = 0;
        Value group;
        int pages = 0;
        // Only breaks the page and leaves m_y for the caller to advance, unlike its namesake in
        // pagesFor. The 0.01 mm keeps a band that ends at the bottom from being pushed over by
        // rounding.
        const auto need = [&](double height) {
            if (m_y + height > bodyBottom() + 0.01) {
                m_writer.newPage();
                startPage(++pages, total);
            }
        };
        startPage(++pages, total);
        for (rows.first(); !rows.eof(); rows.next()) {
            const Value code = rows.fieldValue(u"GRUPO"_qs);
            if (!(code == group)) {
                // A null group means that no row has been seen yet, so there is no earlier group
                // to close.
                if (!group.isNull()) {
                    need(kFooterHeight);
                    groupFooter(base, value);
                    base = value = 0;
                }
                group = code;
                need(kGroupHeight);
                // Set after need(), because a new page's header changes the painter's font. The
                // same holds for the detail font below.
                painter.setFont(m_bold);
                text(kGroupLabel, 1, u"ENTIDAD :"_qs);
                text(kGroupName, 1, code.toText() + u' ' + rows.fieldDisplayText(u"NOMBRE"_qs));
                m_y += kGroupHeight;
            }
            need(kDetailHeight);
            painter.setFont(m_regular);
            const Value b = rows.fieldValue(u"BASE"_qs), v = rows.fieldValue(u"VALOR"_qs);
            text(kCode, 0, rows.fieldDisplayText(u"CODIGO"_qs));
            text(kDetail, 0, rows.fieldDisplayText(u"DETALLE"_qs));
            text(kBase, 0, formatValue(b, u"%2.2n"_qs, m_format));
            text(kValue, 0, formatValue(v, u"%2.2n"_qs, m_format));
            base += b.toFloat();
            value += v.toFloat();
            m_y += kDetailHeight;
        }
        // The loop closes a group only when the next one starts, so the last group is closed here.
        // Without rows the result is one page with just its header.
        if (!group.isNull()) {
            need(kFooterHeight);
            groupFooter(base, value);
        }
        painter.end();
        return pages;
    }

private:
    // Measured from the top margin, as m_y is: 279.4 - 20 = 259.4 mm.
    static double bodyBottom() { return kPageHeight - 2 * kMargin; }

    // The page count the bands' heights give, as the engine breaks pages.
    static int pagesFor(int rows) {
        int pages = 1;
        double y = kHeaderHeight;
        // Page one holds two full groups (20 + 2 * 103 = 226 mm), a third header (232) and six
        // details (259). The seventh would reach 263.5, past 259.4, and opens page two.
        const auto need = [&](double height) {
            if (y + height > bodyBottom() + 0.01) {
                ++pages;
                y = kHeaderHeight;
            }
            y += height;
        };
        for (int i = 0; i < rows; ++i) {
            if (i % kRowsPerGroup == 0) {
                if (i > 0)
                    need(kFooterHeight);
                need(kGroupHeight);
            }
            need(kDetailHeight);
        }
        if (rows > 0)
            need(kFooterHeight);
        return pages;
    }

    void startPage(int page, int total) {
        // The header is drawn from the top of the body, and then m_y is set below it for the first
        // band.
        m_y = 0;
        m_painter->setFont(m_bold);
        text(kTitle, 2, u"LISTADO DE APORTES POR ENTIDAD"_qs);
        m_painter->setFont(m_regular);
        text(kPageOf, 2, u"Página %1 de %2"_qs.arg(page).arg(total));
        m_y = kHeaderHeight;
    }

    void groupFooter(long double base, long double value) {
        m_painter->setFont(m_bold);
        text(kTotalLabel, 1, u"TOTAL ENTIDAD"_qs);
        text(kBase, 1, formatValue(Value(base), u"%2.2n"_qs, m_format));
        text(kValue, 1, formatValue(Value(value), u"%2.2n"_qs, m_format));
        m_y += kFooterHeight;
    }

    // One line in its box, aligned as the layout aligns it.
    void text(const Place& place, double top, const QString& s) {
        double x = kMargin + place.left + kGap;
        // Right-aligned text is placed by its measured width. In kBase it ends at 10 + 100 + 45 -
        // 0.5 = 154.5 mm, whatever its length.
        if (place.align == HAlign::Right) {
            const QFontMetricsF metrics(m_painter->font());
            x = kMargin + place.left + place.width - kGap -
                metrics.horizontalAdvance(s) / kUnitsPerMm;
        }
        // drawText takes the baseline, not the top of the text, so the font's ascent is added.
        const double baseline = kMargin + m_y + top + kGap + ascentMm();
        m_painter->drawText(QPointF(x * kUnitsPerMm, baseline * kUnitsPerMm), s);
    }

    double ascentMm() const { return QFontMetricsF(m_painter->font()).ascent() / kUnitsPerMm; }

    QPdfWriter m_writer;
    // Points to the local painter of paint(), so the drawing helpers can be called only while
    // paint() runs.
    QPainter* m_painter = nullptr;
    QFont m_regular, m_bold;
    ValueFormat m_format;
    // Top of the next band, in millimetres below the top margin.
    double m_y = 0;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Any other first argument, or none, runs the engine.
    const bool direct = argc > 1 && std::strcmp(argv[1], "direct") == 0;
    // Text that is not a number counts as 0 and is raised to 1 row.
    const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;
    // The PDFs go here and are deleted with the directory when main ends.
    QTemporaryDir dir;
    // Taken before the rows are built, so the growth printed at the end includes them. The timer
    // starts after them, so the time does not.
    const long startKb = peakKilobytes();
    QElapsedTimer timer;
    int pages = 0;
    auto data = makeRows(rows);
    timer.start();
    if (direct)
        pages = DirectPainter(dir.filePath(u"direct.pdf"_qs)).paint(*data);
    else
        pages = runEngine(dir.filePath(u"engine.pdf"_qs), std::move(data));
    const qint64 ms = timer.elapsed();
    std::printf("%s: %d rows, %d pages, %lld ms, peak %ld KiB (+%ld KiB)\n",
                direct ? "direct" : "engine", rows, pages, static_cast<long long>(ms),
                peakKilobytes(), peakKilobytes() - startKb);
    return pages > 0 ? 0 : 1;
}

/*
 * Paints prepared pages, whose items are measured in millimetres, onto an image, a PDF or a
 * printer. The three outputs share paintPage and differ only in the pixels per millimetre they
 * pass and in how they set up and change pages. Items are dispatched by type to ItemPainter, which
 * converts millimetres to the painter's units. PDF export has a second pass: once the writer has
 * closed the document, addPdfInfo reads the file back and adds author and subject.
 */
#include "reportengine/PageRenderer.h"

#include "reportengine/TextLayout.h"
#include "rtl/FileLocks.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

namespace report {

namespace {

// Painting works in hundredths of a millimetre, the unit the fonts are sized in.
struct ItemPainter {
    QPainter& p;

    static QRectF units(const QRectF& mm) {
        return {mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm,
                mm.height() * kUnitsPerMm};
    }
    static QPointF units(const QPointF& mm) { return mm * kUnitsPerMm; }

    // Widths below 0.05 mm are raised to it, so a width of zero still gives a line in proportion
    // to the page. Flat caps end a line exactly at its end points, where Qt's default square cap
    // would run on by half the width.
    QPen pen(double widthMm, const QColor& color) const {
        QPen pen(color, std::max(widthMm, 0.05) * kUnitsPerMm);
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    void operator()(const PreparedFill& f) const { p.fillRect(units(f.rect), f.color); }

    // sides is a bit mask, and each side is a separate line centred on the rectangle's edge, so
    // half its width falls outside the rectangle.
    void operator()(const PreparedFrame& f) const {
        p.setPen(pen(f.widthMm, f.color));
        const QRectF r = units(f.rect);
        if (f.sides & FrameTop)
            p.drawLine(r.topLeft(), r.topRight());
        if (f.sides & FrameBottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
        if (f.sides & FrameLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (f.sides & FrameRight)
            p.drawLine(r.topRight(), r.bottomRight());
    }

    void operator()(const PreparedLine& l) const {
        p.setPen(pen(l.widthMm, l.color));
        p.drawLine(units(l.from), units(l.to));
    }

    void operator()(const PreparedImage& i) const { p.drawImage(units(i.rect), i.image); }

    void operator()(const PreparedText& t) const {
        // The position is the left end of the run's baseline, not a top corner. Setting the pen
        // for each run lets one text mix colours.
        for (const TextRun& run : t.runs) {
            p.setPen(run.font.color);
            drawTextRun(p, QPointF(run.x * kUnitsPerMm, run.baseline * kUnitsPerMm), run);
        }
    }
};

} // namespace

void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm,
               const std::vector<QRectF>& highlights) {
    // Exports call this for page after page on one painter. Without save and restore the scale
    // below would multiply from page to page.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
    painter.fillRect(QRectF(0, 0, page.widthMm * kUnitsPerMm, page.heightMm * kUnitsPerMm),
                     Qt::white);
    // Marks go over the white paper but under the items, so text stays readable on them, while an
    // item with its own fill covers them.
    for (const QRectF& mark : highlights)
        painter.fillRect(ItemPainter::units(mark), QColor(255, 230, 0, 160));
    const ItemPainter itemPainter{painter};
    // Items are painted in list order, so a later one covers an earlier one where they overlap.
    for (const PreparedItem& item : page.items)
        std::visit(itemPainter, item);
    painter.restore();
}

QImage renderPageToImage(const PreparedPage& page, double dotsPerInch) {
    const double pixelsPerMm = dotsPerInch / 25.4;
    // Rounding up keeps the page's edge in the image: A4 at 96 dpi is 793.7 by 1122.5 pixels and
    // becomes 794 by 1123.
    QImage image(qCeil(page.widthMm * pixelsPerMm), qCeil(page.heightMm * pixelsPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(pixelsPerMm * 1000));
    image.setDotsPerMeterY(qRound(pixelsPerMm * 1000));
    // A new QImage starts with undefined pixels, and the page may cover only part of the last
    // column and row.
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, pixelsPerMm);
    return image;
}

namespace {

// A PDF text string in UTF-16 with its byte-order mark, written in hex so
// that no character of the text can end the string early.
QByteArray pdfTextString(const QString& text) {
    QByteArray hex = "<FEFF";
    // Each UTF-16 unit needs exactly four digits, so short ones are padded: 'ñ' becomes 00F1. A
    // character outside the basic plane is written as its two surrogates.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

} // namespace

// The PDF writer has no author or subject of its own: both are added to the
// document's information dictionary afterwards, moving the cross-reference
// offsets that follow the insertion.
void addPdfInfo(const QString& fileName, const QString& author, const QString& subject) {
    // The document must already be closed by its writer, since the trailer and the cross-reference
    // table are searched for at its end.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se pudo leer el archivo PDF \"%1\"").arg(fileName));
    QByteArray pdf = file.readAll();
    file.close();
    const QRegularExpression infoRef(QStringLiteral("/Info (\\d+) 0 R"));
    const auto infoMatch = infoRef.match(QString::fromLatin1(pdf.right(300)));
    // The leading line break keeps this from matching the tail of 'startxref'.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (!infoMatch.hasMatch() || xref < 0 || startxref < 0)
        throw ReportError(
            QStringLiteral("El archivo PDF \"%1\" no tiene el formato esperado").arg(fileName));
    // The leading line break matters here too: without it, a search for object 2 would also match
    // '12 0 obj'.
    const QByteArray objectHead = "\n" + infoMatch.captured(1).toLatin1() + " 0 obj\n<<";
    const qsizetype object = pdf.indexOf(objectHead);
    if (object < 0 || object > xref)
        throw ReportError(
            QStringLiteral("El archivo PDF \"%1\" no tiene el formato esperado").arg(fileName));
    const qsizetype insertAt = object + objectHead.size();
    const QByteArray entries =
        "\n/Author " + pdfTextString(author) + "\n/Subject " + pdfTextString(subject);
    // Offsets in the table are ten digits, so the table keeps its length.
    const qsizetype tableStart = pdf.indexOf('\n', pdf.indexOf('\n', xref + 1) + 1) + 1;
    // An entry takes 20 bytes: ten digits of offset, a space, five of generation, a space, 'n' for
    // in use or 'f' for free, and two end-of-line bytes. With an insertion of 120 bytes at 1000,
    // offset 1500 becomes 1620 and 900 stays. The information object starts before the insertion,
    // so its own offset stays too.
    for (qsizetype line = tableStart; line + 20 <= startxref && pdf.at(line + 10) == ' ';
         line += 20) {
        const qint64 offset = pdf.mid(line, 10).toLongLong();
        if (pdf.at(line + 17) == 'n' && offset > insertAt)
            pdf.replace(line, 10,
                        QByteArray::number(offset + entries.size()).rightJustified(10, '0'));
    }
    // 'startxref' and its line break are ten bytes, so the number starts here. It needs no
    // comparison, because the table was checked to lie after the insertion.
    const qsizetype numberStart = startxref + 10;
    const qsizetype numberEnd = pdf.indexOf('\n', numberStart);
    const qint64 xrefOffset = pdf.mid(numberStart, numberEnd - numberStart).trimmed().toLongLong();
    pdf.replace(numberStart, numberEnd - numberStart,
                QByteArray::number(xrefOffset + entries.size()) + ' ');
    // The insertion comes last, because the positions found above hold only while the bytes before
    // them have not moved.
    pdf.insert(insertAt, entries);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size())
        throw ReportError(
            QStringLiteral("No se pudo escribir el archivo PDF \"%1\"").arg(fileName));
}

// ExactMatch keeps the given size instead of snapping to a standard one close to it. Landscape
// needs no flag, as it is simply a width greater than the height.
static QPageSize pageSizeOf(const PreparedPage& page) {
    return QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
}

void exportToPdf(const PreparedReport& report, const QString& fileName,
                 const PdfSettings& settings) {
    // Held until the document is complete, so other programs see it in use.
    const rtl::TFileWriteLock lock(fileName);
    if (!lock.Locked())
        throw ReportError(QStringLiteral("No se pudo crear el archivo PDF \"%1\": %2")
                              .arg(fileName, lock.ErrorString()));
    QPdfWriter writer(fileName);
    writer.setResolution(settings.resolution);
    writer.setTitle(settings.title.isEmpty() ? report.title : settings.title);
    writer.setCreator(settings.creator);
    // With no margins the painter's origin is the corner of the paper, which is where the page's
    // millimetres are counted from.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!report.pages.empty())
        writer.setPageSize(pageSizeOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("No se pudo crear el archivo PDF \"%1\"").arg(fileName));
    const double pixelsPerMm = settings.resolution / 25.4;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            // A new size applies from the next page on, so it is set before newPage; the first
            // page's size is set before painting begins.
            writer.setPageSize(pageSizeOf(report.pages[i]));
            writer.newPage();
        }
        paintPage(painter, report.pages[i], pixelsPerMm);
    }
    // Ending the painter completes the file, which addPdfInfo needs before it can read it back.
    if (!painter.end())
        throw ReportError(
            QStringLiteral("No se pudo escribir el archivo PDF \"%1\"").arg(fileName));
    addPdfInfo(fileName, settings.author, settings.subject);
}

// Pages count from 1, and zero or less means the first or the last page. With ten pages, 0 to 0
// prints them all, 8 to 3 prints only page 8, and a start of 15 becomes 10. The early return for
// an empty report also keeps the clamps from getting an upper limit below the lower one.
void printReport(const PreparedReport& report, QPrinter& printer, int fromPage, int toPage) {
    if (report.pages.empty())
        return;
    const int last = static_cast<int>(report.pages.size());
    const int first = std::clamp(fromPage <= 0 ? 1 : fromPage, 1, last);
    const int end = std::clamp(toPage <= 0 ? last : toPage, first, last);
    // Moves the origin from the printable area to the corner of the paper, so positions match
    // those in the PDF.
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(report.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("No se pudo iniciar la impresión"));
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int i = first; i <= end; ++i) {
        if (i > first)
            printer.newPage();
        paintPage(painter, report.pages[i - 1], pixelsPerMm);
    }
    painter.end();
}

} // namespace report

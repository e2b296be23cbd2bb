#pragma once
// Paints prepared pages: on the preview, into images, to PDF and to the printer.

#include "reportengine/PreparedReport.h"

#include <QImage>

class QPainter;
class QPrinter;

namespace report {

// Paints one page with its top left corner at the painter's origin, at
// `pixelsPerMm`; `highlights` are page rectangles (mm) to mark, such as
// the matches of a search.
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm,
               const std::vector<QRectF>& highlights = {});

QImage renderPageToImage(const PreparedPage& page, double dotsPerInch);

struct PdfSettings {
    QString title;
    QString author = QStringLiteral("FastReport");
    QString subject = QStringLiteral("FastReport PDF export");
    QString creator = QStringLiteral("vreportengine");
    int resolution = 1200; // dots per inch: positions land within 0.02 mm
};

// Writes the pages to a PDF file with selectable text; raises ReportError
// when the file cannot be written.
void exportToPdf(const PreparedReport& report, const QString& fileName,
                 const PdfSettings& settings = {});

// Adds author and subject to the information dictionary of a PDF file
// written by the engine.
void addPdfInfo(const QString& fileName, const QString& author, const QString& subject);

// Prints pages (1-based, inclusive; 0 means the first or last) on a
// configured printer.
void printReport(const PreparedReport& report, QPrinter& printer, int fromPage = 0, int toPage = 0);

} // namespace report

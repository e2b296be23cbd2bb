#pragma once
// The report as the user gets it on paper or in a PDF: its text read back
// with pdftotext, flattened so that line wrapping does not matter, the
// figures written the way the layouts print them, and a page as a picture.

#include <QString>

namespace e2e {

// Text of a PDF (pdftotext -layout); empty when it cannot be read.
QString PdfText(const QString& pdfFile);
// Pages of a PDF as pdftotext separates them (form feeds).
int PdfPages(const QString& pdfText);
// First page rendered to PNG at 100 dpi (pdftoppm); false when it failed.
bool RenderFirstPage(const QString& pdfFile, const QString& pngFile);

// Every run of blanks and line breaks made one blank, trimmed.
QString Flattened(const QString& text);

// "%2.2n": thousands separators and two decimals, under the platform's separators.
QString Amount(double value);
// "#,##.0%": thousands separators, one decimal, a literal percent sign.
QString Percent(double value);
// A tax number as a whole number.
QString Nit(double value);

} // namespace e2e

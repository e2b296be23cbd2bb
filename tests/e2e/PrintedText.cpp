/*
 * Runs outside PDF tools to get a report's text and a picture of its first page, and formats
 * figures so they can be searched for in that text. The raw text goes to PdfPages before it is
 * flattened, because flattening turns the form feeds between pages into blanks. A tool that fails
 * gives an empty text or false, not an exception. Amounts and percentages share one grouping
 * routine, which takes its separators from the global format settings.
 */
#include "PrintedText.h"

#include "rtl/FormatSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace e2e {

namespace {

// Digits of a non-negative value with `decimals` places, grouped by thousands.
QString Grouped(double value, int decimals) {
    const rtl::TFormatSettings& fs = rtl::FormatSettings();
    // QString::number writes a point whatever the locale, so the split below is reliable. The sign
    // is left out here so that it does not count as a digit when grouping.
    const QString fixed = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype dot = fixed.indexOf(u'.');
    const QString whole = dot < 0 ? fixed : fixed.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from itself to
        // the end: 1234567 becomes 1,234,567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += fs.ThousandSeparator;
        grouped += whole[i];
    }
    if (dot >= 0)
        grouped += fs.DecimalSeparator + fixed.mid(dot + 1);
    // A negative value that rounds to zero loses its sign: -0.004 with two decimals gives "0.00",
    // while -0.01 keeps it.
    return (value < 0 && std::round(std::fabs(value) * 100) > 0 ? QStringLiteral("-") : QString()) +
           grouped;
}

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that is not installed, runs over 30 seconds or ends with an error code gives an
    // empty text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QString PdfText(const QString& pdfFile) {
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
}

int PdfPages(const QString& pdfText) {
    int pages = 0;
    // A form feed also follows the last page, which leaves an empty piece: "A\fB\f" splits into
    // three and counts as 2. Blank pages are not counted.
    for (const QString& page : pdfText.split(u'\f'))
        pages += page.trimmed().isEmpty() ? 0 : 1;
    return pages;
}

bool RenderFirstPage(const QString& pdfFile, const QString& pngFile) {
    // pdftoppm adds ".png" to the root it is given.
    QString root = pngFile;
    if (root.endsWith(QStringLiteral(".png")))
        root.chop(4);
    // The tool's result is not looked at, only the file, so a picture from an earlier run must not
    // be left to pass as a new one.
    QFile::remove(pngFile);
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                       QStringLiteral("1"), QStringLiteral("-singlefile"), pdfFile, root});
    return QFileInfo(pngFile).size() > 0;
}

QString Flattened(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

QString Amount(double value) {
    return Grouped(value, 2);
}

QString Percent(double value) {
    return Grouped(value, 1) + u'%';
}

QString Nit(double value) {
    // Neither separators nor an exponent: 800100200 prints as "800100200".
    return QString::number(value, 'f', 0);
}

} // namespace e2e

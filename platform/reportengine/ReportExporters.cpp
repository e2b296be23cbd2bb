/*
 * Turns prepared pages into plain text, HTML or CSV strings and writes a finished string to disk.
 * The three exports take their lines from rowsOf, which regroups a page's positioned texts into
 * rows, so they agree on what a row is and leave out blank texts. Each builds its whole result in
 * memory; writing it is a separate step.
 */
#include "reportengine/ReportExporters.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"

#include <QFile>

#include <cmath>

namespace report {

namespace {

using Row = std::vector<const PreparedText*>;

std::vector<Row> rowsOf(const PreparedPage& page) {
    std::vector<Row> rows;
    for (const PreparedText* text : page.texts()) {
        if (text->plainText.trimmed().isEmpty())
            continue;
        // Compared with the first text of the latest row, so small steps don't add up: with tops
        // 10.0, 10.4 and 10.8, the second joins the first and the third opens a new row.
        if (rows.empty() || std::abs(rows.back().front()->rect.top() - text->rect.top()) > 0.5)
            rows.push_back({});
        rows.back().push_back(text);
    }
    for (Row& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

QString oneLine(const QString& text) {
    return QString(text).replace(u'\n', u' ').trimmed();
}

} // namespace

QString exportToText(const PreparedReport& report) {
    // Columns at two characters per millimetre keep the layout recognisable.
    constexpr double kCharsPerMm = 0.5;
    QString out;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        // A form feed stands between pages, with none after the last.
        if (p > 0)
            out += u'\f';
        for (const Row& row : rowsOf(report.pages[p])) {
            QString line;
            for (const PreparedText* text : row) {
                const int column = static_cast<int>(text->rect.left() * kCharsPerMm);
                // A text at 40 mm starts at column 20. If the line already reaches that far, one
                // space keeps the texts apart, and later texts return to their own columns once
                // there is room.
                if (line.size() < column)
                    line = line.leftJustified(column);
                else if (!line.isEmpty())
                    line += u' ';
                line += oneLine(text->plainText);
            }
            out += line + u'\n';
        }
    }
    return out;
}

QString exportToHtml(const PreparedReport& report) {
    QString out =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n")
            .arg(report.title.toHtmlEscaped());
    for (size_t p = 0; p < report.pages.size(); ++p) {
        out += QStringLiteral("<table class=\"page\" id=\"page%1\">\n").arg(p + 1);
        for (const Row& row : rowsOf(report.pages[p])) {
            out += u"<tr>"_qs;
            for (const PreparedText* text : row) {
                // Escaping comes first; done after the replacement, it would turn the line break
                // tags into visible text.
                QString cell = text->plainText.toHtmlEscaped();
                cell.replace(u'\n', u"<br>"_qs);
                out += u"<td>"_qs + cell + u"</td>"_qs;
            }
            out += u"</tr>\n"_qs;
        }
        out += u"</table>\n"_qs;
    }
    return out + u"</body></html>\n"_qs;
}

QString exportToCsv(const PreparedReport& report, QChar separator) {
    QString out;
    for (const PreparedPage& page : report.pages) {
        for (const Row& row : rowsOf(page)) {
            QStringList cells;
            for (const PreparedText* text : row) {
                QString cell = oneLine(text->plainText);
                // Line feeds are already gone through oneLine, so the separator and quotes are
                // what call for quoting: 5" pipe becomes "5"" pipe".
                if (cell.contains(separator) || cell.contains(u'"'))
                    cell = u'"' + cell.replace(u"\""_qs, u"\"\""_qs) + u'"';
                cells << cell;
            }
            out += cells.join(separator) + u"\r\n"_qs;
        }
    }
    return out;
}

void writeTextFile(const QString& fileName, const QString& contents) {
    // Locked while it is written, so other programs see it in use.
    std::unique_ptr<QFile> file;
    try {
        file = rtl::OpenLockedForWriting(fileName, false, fileName);
    } catch (const rtl::EInOutError&) {
        file.reset();
    }
    // Flushing here brings out a failure to write buffered data while it can still be reported.
    if (!file || file->write(contents.toUtf8()) < 0 || !file->flush())
        throw ReportError(QStringLiteral("No se pudo escribir el archivo \"%1\"").arg(fileName));
}

} // namespace report

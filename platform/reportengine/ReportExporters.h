#pragma once
// Plain text, HTML and comma-separated exports of prepared pages. Text boxes
// whose tops are within half a millimetre form one line (one row in CSV),
// left to right.

#include "reportengine/PreparedReport.h"

namespace report {

QString exportToText(const PreparedReport& report);
QString exportToHtml(const PreparedReport& report);
QString exportToCsv(const PreparedReport& report, QChar separator = u',');

// Writes a text export in UTF-8; raises ReportError when the file cannot be written.
void writeTextFile(const QString& fileName, const QString& contents);

} // namespace report

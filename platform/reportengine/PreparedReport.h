#pragma once
// Prepared pages: everything a page shows, already positioned in millimetres
// from the page's top left corner. Renderers and exporters read only these,
// and they save to and load from a JSON file of the engine's own.

#include "reportengine/ReportModel.h"

#include <QRectF>

#include <variant>

namespace report {

// One run of text in one font on one line; `x` and `baseline` are page mm.
struct TextRun {
    double x = 0, baseline = 0, width = 0;
    QString text;
    FontSpec font;
};

struct PreparedText {
    QRectF rect;       // the box
    QString plainText; // the box's text without markup, lines joined by '\n'
    std::vector<TextRun> runs;
    QString objectName;
};

struct PreparedFill {
    QRectF rect;
    QColor color;
};

struct PreparedFrame {
    QRectF rect;
    unsigned sides = FrameAll;
    double widthMm = 0.26;
    QColor color = Qt::black;
};

struct PreparedLine {
    QPointF from, to;
    double widthMm = 0.26;
    QColor color = Qt::black;
};

struct PreparedImage {
    QRectF rect; // where the picture lands, already fitted
    QImage image;
};

using PreparedItem =
    std::variant<PreparedFill, PreparedFrame, PreparedLine, PreparedImage, PreparedText>;

struct PreparedPage {
    double widthMm = 215.9, heightMm = 279.4;
    std::vector<PreparedItem> items;
    // The page's texts, top to bottom and left to right.
    std::vector<const PreparedText*> texts() const;
};

class PreparedReport {
public:
    std::vector<PreparedPage> pages;
    QString title;

    bool isEmpty() const { return pages.empty(); }
    int pageCount() const { return static_cast<int>(pages.size()); }
    void clear() { pages.clear(); }

    // Saves to / loads from the engine's file; load raises ReportError on a
    // file that is not one and leaves the pages as they were.
    void saveToFile(const QString& fileName) const;
    void loadFromFile(const QString& fileName);
    QByteArray toJson() const;
    void fromJson(const QByteArray& json);
};

} // namespace report

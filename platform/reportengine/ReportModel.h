#pragma once
// The layout model shared by both front ends: a page with bands, and on the
// bands text boxes, pictures, lines and shapes. Every position and size is in
// millimetres from the band's top left corner; font sizes are in points.

#include "reportengine/Expression.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace report {

struct FontSpec {
    QString name = QStringLiteral("Arial");
    double sizePt = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool operator==(const FontSpec&) const = default;
};

enum class HAlign { Left, Center, Right, Block };
enum class VAlign { Top, Center, Bottom };

// Frame sides as flags, as the stored "Frame.Typ" sets them.
enum FrameSide : unsigned {
    FrameNone = 0,
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameAll = 15
};

class Band;

class ReportObject {
public:
    virtual ~ReportObject() = default;
    QString name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    // Script procedures run around the object's printing.
    QString onBeforePrint, onAfterPrint;
    // Program handler run before the object prints (banded-component layouts).
    std::function<void(ReportObject&)> beforePrint;
    Band* band = nullptr;
};

class TextObject : public ReportObject {
public:
    enum class Stretch { None, Grow, MaxHeight };
    enum class Shift { Never, Always, WhenOverlapped };

    QString text;              // with "[...]" inserts
    bool expandInserts = true; // False for captions printed as written
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    unsigned frameSides = FrameNone;
    double frameWidthMm = 0.26; // one pixel at 96 dpi
    QColor frameColor = Qt::black;
    QColor fillColor; // invalid: transparent
    bool wordWrap = true;
    bool autoWidth = false; // the box takes its text's width (labels with AutoSize)
    Stretch stretch = Stretch::None;
    Shift shift = Shift::Never;
    QString displayFormat; // "%2.2n", "%g"...; empty: the value's own text
    bool allowHtmlTags = false;
    double gapXMm = 0.5, gapYMm = 0.25;
    // Highlight: while the condition holds, the fill (and font colour when
    // valid) are replaced.
    QString highlightCondition;
    QColor highlightFill;
    QColor highlightFontColor;
    // Bound data: a text that shows one field (banded-component data texts).
    QString dataSet, dataField;
};

class PictureObject : public ReportObject {
public:
    QString dataSet, dataField; // a blob field with an image
    QImage picture;             // a fixed picture, when no field is bound
    bool stretched = true, keepAspect = true, center = true;
};

class LineObject : public ReportObject {
public:
    // From (left, top) to (left + width, top + height): a horizontal rule has
    // height 0.
    double penWidthMm = 0.26;
    QColor color = Qt::black;
};

class ShapeObject : public ReportObject {
public:
    enum class Kind { Rectangle, HorizontalLine, VerticalLine, Ellipse };
    Kind kind = Kind::Rectangle;
    double penWidthMm = 0.26;
    QColor penColor = Qt::black;
    QColor brushColor; // invalid: not filled
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    ReportSummary,
    PageFooter,
    Child
};

class Band {
public:
    virtual ~Band() = default;
    QString name;
    BandKind kind = BandKind::MasterData;
    double height = 0;
    bool stretch = false;    // grows with its stretched objects
    bool allowSplit = false; // may continue on the next page
    bool visible = true;
    QString dataSet;           // master data band: the dataset it runs over
    QString condition;         // group header: the value whose change starts a group
    bool keepWithData = false; // group header: kept on the page of the first detail
    // Detail: never left at a page's end without room for its group footer, so
    // a footer never opens a page alone (the footer's height is reserved after
    // every detail line, as the group's last line is only known after it).
    bool keepWithFooter = false;
    bool printOnFirstPage = true, printOnLastPage = true; // page header / footer
    Band* child = nullptr;                                // printed right after this band
    QString onBeforePrint, onAfterPrint;
    // Program handlers (banded-component layouts); the flag, True on entry,
    // suppresses the band when set to False.
    std::function<void(Band&, bool& printBand)> beforePrint;
    std::function<void(Band&)> afterPrint;
    std::vector<std::unique_ptr<ReportObject>> objects;

    template <typename T> T& add(const QString& objectName) {
        auto object = std::make_unique<T>();
        object->name = objectName;
        object->band = this;
        T& ref = *object;
        objects.push_back(std::move(object));
        return ref;
    }
};

struct PaperSize {
    double widthMm = 215.9;
    double heightMm = 279.4;
    static PaperSize letter() { return {215.9, 279.4}; }
    static PaperSize a4() { return {210.0, 297.0}; }
};

class ReportPage {
public:
    QString name = QStringLiteral("Page1");
    PaperSize paper;
    bool landscape = false;
    double leftMargin = 10, topMargin = 10, rightMargin = 10, bottomMargin = 10;
    // Bands in the order of the layout: a master band's group headers stand
    // right before it (outermost first) and its group footers right after
    // it (innermost first).
    std::vector<std::unique_ptr<Band>> bands;

    double pageWidthMm() const { return landscape ? paper.heightMm : paper.widthMm; }
    double pageHeightMm() const { return landscape ? paper.widthMm : paper.heightMm; }
    double printableWidthMm() const { return pageWidthMm() - leftMargin - rightMargin; }
    double printableHeightMm() const { return pageHeightMm() - topMargin - bottomMargin; }

    Band& addBand(BandKind kind, const QString& bandName, double heightMm);
    Band* findBand(const QString& bandName) const;
    ReportObject* findObject(const QString& objectName) const;
};

} // namespace report

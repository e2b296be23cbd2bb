/*
 * Turns a parsed definition tree into the pages, bands, objects, variables and script of a
 * TfrxReport. The tree is walked from the top down, root to page to band to object, and each
 * stored property is converted by a reader that checks the kind of its value. Everything is built
 * in a staged report first and moved into the caller's report only when the whole tree has been
 * accepted, so a failed build leaves the old layout untouched. Unknown classes stop the build with
 * the file name and line, while unknown properties are passed over.
 */
#include "reportengine/LayoutBuilder.h"

#include "rtl/Colors.h"
#include "rtl/Exceptions.h"
#include "vcl/Definitions.h"

#include <algorithm>

namespace report {

namespace {

using vcl::DefinitionNode;
using vcl::DefinitionProperty;
using vcl::DefinitionValue;

// A pixel is 1/96 inch here. Only frame widths and text gaps go through this factor; a frame width
// of 2 becomes about 0.53 mm. Positions, sizes and band heights are kept in the unit they are
// stored in.
constexpr double kMmPerPixel = 25.4 / 96.0;

// Serves a single build() call. The property readers either return a converted value or throw
// through fail(), so callers need no error checks of their own.
class Builder {
public:
    Builder(TfrxReport& report, QString fileName)
        : m_report(report), m_fileName(std::move(fileName)) {}

    // Works in two phases: read everything into a staged report, then commit. Any step that can
    // reject the definition belongs before ClearLayout(), or a bad layout would destroy the one in
    // use.
    void build(const DefinitionNode& root) {
        if (root.className.compare(u"TfrxReport"_qs, Qt::CaseInsensitive) != 0)
            fail(root.line, QStringLiteral("se esperaba un informe TfrxReport y se encontró %1")
                                .arg(root.className));
        TfrxReport staged;
        // The script is collected as text and compiled after the loops, so it does not matter
        // where it stands among the properties.
        QString script;
        for (const DefinitionProperty& p : root.properties)
            reportProperty(staged, p, script);
        // Pages are kept in the order they are stored. Data set wrappers, export filters and the
        // designer may stand beside them and are skipped, as they are no part of the layout.
        for (const DefinitionNode& child : root.children) {
            if (child.className.compare(u"TfrxReportPage"_qs, Qt::CaseInsensitive) == 0)
                buildPage(staged.AddPage(child.name), child);
            else if (!isDataComponent(child.className))
                fail(child.line,
                     QStringLiteral("clase desconocida en el informe: %1").arg(child.className));
        }
        try {
            staged.Script.setSource(script);
        } catch (const ReportError& e) {
            // The script error is raised again with the file and the line of the report node,
            // while its position within the script is kept.
            fail(root.line, QStringLiteral("guion del informe: %1").arg(e.Message()), e.Position());
        }
        // The commit starts here. Event handlers, data sets and prepared pages of the target are
        // not touched, so a report can be rebuilt while it stays wired to its program.
        m_report.ClearLayout();
        m_report.Name = root.name;
        m_report.PrintIfEmpty = staged.PrintIfEmpty;
        // A layout without a title keeps the one the program has set. PrintIfEmpty above has no
        // such exception: when the layout omits it, the default of a new report is restored.
        if (!staged.ReportTitle.isEmpty())
            m_report.ReportTitle = staged.ReportTitle;
        m_report.Variables = staged.Variables;
        m_report.OnStartReport = staged.OnStartReport;
        m_report.Script = std::move(staged.Script);
        // Moving the owning pointers leaves the pages at their addresses, so links between bands
        // made while staging remain valid.
        for (auto& page : staged.Pages())
            m_report.Pages().push_back(std::move(page));
    }

private:
    // Being noreturn, it can end a function that must return a value, as the readers below do. The
    // position is passed on only for script errors.
    [[noreturn]] void fail(int line, const QString& reason, int position = 0) const {
        throw ReportError::AtLine(m_fileName, line, reason, position);
    }

    // Property names are matched without regard to case, and in full: "Frame.Width" is one name,
    // not a path that is resolved.
    static bool is(const DefinitionProperty& p, const char* name) {
        return p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    }

    // ---- values

    double number(const DefinitionProperty& p) const {
        // Whole numbers and decimals are both accepted, so a width may be stored as 20 or 20.5. A
        // quoted '20' is refused.
        if (p.value.kind == DefinitionValue::Kind::Integer)
            return static_cast<double>(p.value.integer);
        if (p.value.kind == DefinitionValue::Kind::Float)
            return p.value.number;
        fail(p.line, QStringLiteral("%1 debe ser un número").arg(p.name));
    }

    // The value can arrive as a Boolean or as a bare identifier True or False in any case. Numbers
    // such as 0 and 1 are refused.
    bool boolean(const DefinitionProperty& p) const {
        if (p.value.kind == DefinitionValue::Kind::Boolean)
            return p.value.boolean;
        if (p.value.kind == DefinitionValue::Kind::Identifier) {
            if (p.value.text.compare(u"True"_qs, Qt::CaseInsensitive) == 0)
                return true;
            if (p.value.text.compare(u"False"_qs, Qt::CaseInsensitive) == 0)
                return false;
        }
        fail(p.line, QStringLiteral("%1 debe ser True o False").arg(p.name));
    }

    // Bare identifiers count as text because names of procedures, bands and enumeration values may
    // be written without quotes.
    QString text(const DefinitionProperty& p) const {
        if (p.value.kind == DefinitionValue::Kind::String ||
            p.value.kind == DefinitionValue::Kind::Identifier)
            return p.value.text;
        fail(p.line, QStringLiteral("%1 debe ser un texto").arg(p.name));
    }

    // Accepts one string or a list of strings. The list ('A' 'B') becomes "A", a line feed and
    // "B"; an empty list gives an empty text. One element of another kind rejects the whole
    // property.
    QString lines(const DefinitionProperty& p) const {
        if (p.value.kind == DefinitionValue::Kind::String)
            return p.value.text;
        if (p.value.kind != DefinitionValue::Kind::List)
            fail(p.line, QStringLiteral("%1 debe ser una lista de textos").arg(p.name));
        QStringList out;
        for (const DefinitionValue& v : p.value.list) {
            if (v.kind != DefinitionValue::Kind::String)
                fail(p.line, QStringLiteral("%1 debe ser una lista de textos").arg(p.name));
            out << v.text;
        }
        return out.join(u'\n');
    }

    QStringList set(const DefinitionProperty& p) const {
        if (p.value.kind != DefinitionValue::Kind::Set)
            fail(p.line, QStringLiteral("%1 debe ser un conjunto [..]").arg(p.name));
        return p.value.set;
    }

    // Maps an identifier to an enumeration value through the pairs given by the caller, ignoring
    // case. With {"haLeft", "haRight"} as names, "HARIGHT" matches the second; a name outside the
    // list is an error, not a default.
    template <typename E>
    E choice(const DefinitionProperty& p,
             std::initializer_list<std::pair<const char*, E>> names) const {
        const QString ident = text(p);
        for (const auto& [name, e] : names) {
            if (ident.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return e;
        }
        fail(p.line, QStringLiteral("valor desconocido '%1' para %2").arg(ident, p.name));
    }

    // Accepts a number or a colour name. The name clNone gives an invalid QColor, which stands for
    // no colour, so callers that need a real one must test isValid() as fontProperty() does.
    QColor color(const DefinitionProperty& p) const {
        rtl::TColor c = 0;
        if (p.value.kind == DefinitionValue::Kind::Integer) {
            c = static_cast<rtl::TColor>(p.value.integer);
        } else if (p.value.kind == DefinitionValue::Kind::Identifier) {
            if (p.value.text.compare(u"clNone"_qs, Qt::CaseInsensitive) == 0)
                return {};
            if (!rtl::IdentToColor(p.value.text, c))
                fail(p.line, QStringLiteral("color desconocido '%1'").arg(p.value.text));
        } else {
            fail(p.line, QStringLiteral("%1 debe ser un color").arg(p.name));
        }
        // System colours are resolved to plain ones before the bytes are split. Red is the lowest
        // byte, the reverse of the usual RRGGBB: 255 is pure red and 16711680 (0xFF0000) is pure
        // blue.
        const rtl::TColor rgb = rtl::ColorToRGB(c);
        return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    }

    // ---- report

    static bool isDataComponent(const QString& className) {
        // Dataset wrappers and export filters stored beside the layout.
        return className.startsWith(u"TfrxDB"_qs, Qt::CaseInsensitive) ||
               className.endsWith(u"Export"_qs, Qt::CaseInsensitive) ||
               className.compare(u"TfrxDesigner"_qs, Qt::CaseInsensitive) == 0;
    }

    // Names not listed here are ignored, so a layout with further settings still loads.
    // ReportTitle and ReportOptions.Name fill the same field, and the one stored later wins.
    void reportProperty(TfrxReport& report, const DefinitionProperty& p, QString& script) {
        if (is(p, "PrintIfEmpty"))
            report.PrintIfEmpty = boolean(p);
        else if (is(p, "ReportTitle") || is(p, "ReportOptions.Name"))
            report.ReportTitle = text(p);
        else if (is(p, "OnStartReport"))
            report.OnStartReport = text(p);
        else if (is(p, "ScriptText.Strings") || is(p, "ScriptText"))
            script = lines(p);
        else if (is(p, "Variables"))
            report.Variables = variables(p);
    }

    // Each item yields one entry in stored order. Duplicates are kept, and an item without a Name
    // gives an entry with an empty name.
    std::vector<ReportVariable> variables(const DefinitionProperty& p) const {
        if (p.value.kind != DefinitionValue::Kind::Collection)
            fail(p.line, QStringLiteral("Variables debe ser una colección <item ... end>"));
        std::vector<ReportVariable> out;
        for (const vcl::DefinitionItem& item : p.value.items) {
            ReportVariable v;
            for (const DefinitionProperty& ip : item.properties) {
                if (is(ip, "Name"))
                    v.name = text(ip);
                else if (is(ip, "Category"))
                    v.category = text(ip);
            }
            out.push_back(v);
        }
        return out;
    }

    // ---- page

    void buildPage(ReportPage& page, const DefinitionNode& node) {
        // Properties apply in stored order, which matters for the paper: PaperSize replaces both
        // dimensions, so PaperWidth and PaperHeight take effect only when they come after it. The
        // value 9 selects A4 and any other number starts from letter.
        for (const DefinitionProperty& p : node.properties) {
            if (is(p, "PaperSize"))
                page.paper = number(p) == 9 ? PaperSize::a4() : PaperSize::letter();
            else if (is(p, "PaperWidth"))
                page.paper.widthMm = number(p);
            else if (is(p, "PaperHeight"))
                page.paper.heightMm = number(p);
            else if (is(p, "Orientation"))
                page.landscape = choice<bool>(p, {{"poPortrait", false}, {"poLandscape", true}});
            else if (is(p, "LeftMargin"))
                page.leftMargin = number(p);
            else if (is(p, "TopMargin"))
                page.topMargin = number(p);
            else if (is(p, "RightMargin"))
                page.rightMargin = number(p);
            else if (is(p, "BottomMargin"))
                page.bottomMargin = number(p);
        }
        // Pairs a band's position with its node so that sorting does not disturb the tree. The
        // pointer refers into node.children, which stays unchanged during the build.
        struct Staged {
            double top;
            const DefinitionNode* node;
        };
        std::vector<Staged> bands;
        for (const DefinitionNode& child : node.children) {
            // A band without a Top counts as lying at 0.
            const DefinitionProperty* top = child.FindProperty(u"Top"_qs);
            bands.push_back({top ? number(*top) : 0.0, &child});
        }
        // Bands are added by their position on the page, not by their place in the file: Tops of
        // 120, 0 and 40 are built as 0, 40, 120. The sort is stable, so bands with equal Tops keep
        // their stored order.
        std::stable_sort(bands.begin(), bands.end(),
                         [](const Staged& a, const Staged& b) { return a.top < b.top; });
        // Holds band addresses across later addBand() calls, so addBand() must not relocate bands
        // that already exist.
        std::vector<std::pair<Band*, QString>> children;
        for (const Staged& staged : bands) {
            const DefinitionNode& child = *staged.node;
            Band& band = page.addBand(bandKind(child), child.name, 0);
            buildBand(band, child, children);
        }
        // Child links are resolved once all bands are there, because a band may name one that lies
        // further down. An unresolved name is reported at the page's line, as the band's own line
        // is not kept.
        for (const auto& [band, childName] : children) {
            band->child = page.findBand(childName);
            if (!band->child)
                fail(node.line, QStringLiteral("la banda hija %1 no existe").arg(childName));
        }
    }

    // Everything directly under a page must be one of these bands. A text box placed straight on
    // the page is therefore rejected here as an unknown band class.
    BandKind bandKind(const DefinitionNode& node) const {
        static const std::pair<const char*, BandKind> kinds[] = {
            {"TfrxReportTitle", BandKind::ReportTitle},
            {"TfrxPageHeader", BandKind::PageHeader},
            {"TfrxColumnHeader", BandKind::ColumnHeader},
            {"TfrxGroupHeader", BandKind::GroupHeader},
            {"TfrxMasterData", BandKind::MasterData},
            {"TfrxGroupFooter", BandKind::GroupFooter},
            {"TfrxReportSummary", BandKind::ReportSummary},
            {"TfrxPageFooter", BandKind::PageFooter},
            {"TfrxChild", BandKind::Child}};
        for (const auto& [name, kind] : kinds) {
            if (node.className.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return kind;
        }
        fail(node.line, QStringLiteral("clase de banda desconocida: %1").arg(node.className));
    }

    // Fills a band that addBand() has already given its kind and name. Top was used by buildPage()
    // for sorting and is ignored here, and the Child name is only noted down for linking later.
    void buildBand(Band& band, const DefinitionNode& node,
                   std::vector<std::pair<Band*, QString>>& children) {
        for (const DefinitionProperty& p : node.properties) {
            if (is(p, "Height"))
                band.height = number(p);
            else if (is(p, "Stretched"))
                band.stretch = boolean(p);
            else if (is(p, "AllowSplit"))
                band.allowSplit = boolean(p);
            else if (is(p, "Visible"))
                band.visible = boolean(p);
            else if (is(p, "DataSet") || is(p, "DataSetName"))
                band.dataSet = text(p);
            else if (is(p, "Condition"))
                band.condition = text(p);
            else if (is(p, "KeepWithData"))
                band.keepWithData = boolean(p);
            else if (is(p, "PrintOnFirstPage"))
                band.printOnFirstPage = boolean(p);
            else if (is(p, "PrintOnLastPage"))
                band.printOnLastPage = boolean(p);
            else if (is(p, "Child"))
                children.emplace_back(&band, text(p));
            else if (is(p, "OnBeforePrint"))
                band.onBeforePrint = text(p);
            else if (is(p, "OnAfterPrint"))
                band.onAfterPrint = text(p);
        }
        // Checked after the loop since Condition may stand anywhere among the properties. A
        // missing condition and an empty one are both refused.
        if (band.kind == BandKind::GroupHeader && band.condition.isEmpty())
            fail(node.line, QStringLiteral("el grupo %1 no tiene condición").arg(node.name));
        for (const DefinitionNode& child : node.children)
            buildObject(band, child);
    }

    // ---- objects

    void buildObject(Band& band, const DefinitionNode& node) {
        // The class name picks the object type, and fail() does not return, so the pointer is set
        // when the properties are read. Nodes nested inside an object are not visited.
        const QString cls = node.className;
        ReportObject* object = nullptr;
        if (cls.compare(u"TfrxMemoView"_qs, Qt::CaseInsensitive) == 0)
            object = &band.add<TextObject>(node.name);
        else if (cls.compare(u"TfrxPictureView"_qs, Qt::CaseInsensitive) == 0)
            object = &band.add<PictureObject>(node.name);
        else if (cls.compare(u"TfrxLineView"_qs, Qt::CaseInsensitive) == 0)
            object = &band.add<LineObject>(node.name);
        else if (cls.compare(u"TfrxShapeView"_qs, Qt::CaseInsensitive) == 0)
            object = &band.add<ShapeObject>(node.name);
        else
            fail(node.line, QStringLiteral("clase de objeto desconocida: %1").arg(cls));
        for (const DefinitionProperty& p : node.properties) {
            // Shared properties are tried first; only what commonProperty() does not recognise
            // reaches the reader of the object's own type.
            if (!commonProperty(*object, p))
                specificProperty(*object, p);
        }
    }

    // Returns whether the name was recognised. A recognised name with a value of the wrong kind
    // throws and does not return false, so it is never passed on to specificProperty().
    bool commonProperty(ReportObject& object, const DefinitionProperty& p) const {
        if (is(p, "Left"))
            object.left = number(p);
        else if (is(p, "Top"))
            object.top = number(p);
        else if (is(p, "Width"))
            object.width = number(p);
        else if (is(p, "Height"))
            object.height = number(p);
        else if (is(p, "Visible"))
            object.visible = boolean(p);
        else if (is(p, "OnBeforePrint"))
            object.onBeforePrint = text(p);
        else if (is(p, "OnAfterPrint"))
            object.onAfterPrint = text(p);
        else
            return false;
        return true;
    }

    // Dispatches on the actual object type. A class newly added to buildObject() needs a branch
    // here too, or its own properties are silently dropped.
    void specificProperty(ReportObject& object, const DefinitionProperty& p) const {
        if (auto* t = dynamic_cast<TextObject*>(&object))
            textProperty(*t, p);
        else if (auto* pic = dynamic_cast<PictureObject*>(&object))
            pictureProperty(*pic, p);
        else if (auto* line = dynamic_cast<LineObject*>(&object))
            lineProperty(*line, p);
        else if (auto* shape = dynamic_cast<ShapeObject*>(&object))
            shapeProperty(*shape, p);
    }

    // Expects the part after "font." already in lower case. Size is taken as points, while Height
    // is in pixels and its sign is dropped: -16 gives 16 * 72 / 96 = 12 points. When both are
    // stored, the later one wins.
    void fontProperty(FontSpec& font, const DefinitionProperty& p, const QString& sub) const {
        if (sub == u"name")
            font.name = text(p);
        else if (sub == u"size")
            font.sizePt = number(p);
        else if (sub == u"height")
            font.sizePt = std::abs(number(p)) * 72.0 / 96.0;
        else if (sub == u"color")
            font.color = color(p).isValid() ? color(p) : QColor(Qt::black);
        else if (sub == u"style") {
            // The set replaces all three flags, so [fsBold] also turns italic and underline off.
            // Other style names have no effect.
            const QStringList styles = set(p);
            font.bold = styles.contains(u"fsBold"_qs, Qt::CaseInsensitive);
            font.italic = styles.contains(u"fsItalic"_qs, Qt::CaseInsensitive);
            font.underline = styles.contains(u"fsUnderline"_qs, Qt::CaseInsensitive);
        }
    }

    void textProperty(TextObject& t, const DefinitionProperty& p) const {
        // The name is lowered once and then compared exactly, so a new branch must spell its
        // literal in lower case or it will never match.
        const QString name = p.name.toLower();
        // "Font.Size" is passed on as "size". "Highlight.Font.Color" does not begin with "font."
        // and so reaches its own branch further down.
        if (name.startsWith(u"font."_qs))
            fontProperty(t.font, p, name.mid(5));
        else if (name == u"memo.utf8" || name == u"memo.strings" || name == u"memo" ||
                 name == u"text")
            t.text = lines(p);
        else if (name == u"color")
            t.fillColor = color(p);
        else if (name == u"halign")
            t.hAlign = choice<HAlign>(p, {{"haLeft", HAlign::Left},
                                          {"haCenter", HAlign::Center},
                                          {"haRight", HAlign::Right},
                                          {"haBlock", HAlign::Block}});
        else if (name == u"valign")
            t.vAlign = choice<VAlign>(p, {{"vaTop", VAlign::Top},
                                          {"vaCenter", VAlign::Center},
                                          {"vaBottom", VAlign::Bottom}});
        else if (name == u"frame.typ")
            t.frameSides = frameSides(p);
        else if (name == u"frame.width")
            t.frameWidthMm = number(p) * kMmPerPixel;
        else if (name == u"frame.color")
            t.frameColor = color(p);
        else if (name == u"wordwrap")
            t.wordWrap = boolean(p);
        else if (name == u"stretchmode")
            t.stretch =
                choice<TextObject::Stretch>(p, {{"smDontStretch", TextObject::Stretch::None},
                                                {"smActualHeight", TextObject::Stretch::Grow},
                                                {"smMaxHeight", TextObject::Stretch::MaxHeight}});
        else if (name == u"shiftmode")
            t.shift = choice<TextObject::Shift>(
                p, {{"smDontShift", TextObject::Shift::Never},
                    {"smAlways", TextObject::Shift::Always},
                    {"smWhenOverlapped", TextObject::Shift::WhenOverlapped}});
        else if (name == u"displayformat.formatstr")
            t.displayFormat = text(p);
        else if (name == u"allowhtmltags")
            t.allowHtmlTags = boolean(p);
        else if (name == u"gapx")
            t.gapXMm = number(p) * kMmPerPixel;
        else if (name == u"gapy")
            t.gapYMm = number(p) * kMmPerPixel;
        else if (name == u"highlight.condition")
            t.highlightCondition = text(p);
        else if (name == u"highlight.color")
            t.highlightFill = color(p);
        else if (name == u"highlight.font.color")
            t.highlightFontColor = color(p);
        else if (name == u"dataset" || name == u"datasetname")
            t.dataSet = text(p);
        else if (name == u"datafield")
            t.dataField = text(p);
    }

    // Combines the named sides as bits: [ftLeft, ftTop] gives FrameLeft | FrameTop, and an empty
    // set gives no frame. Unlike choice(), an unknown side adds nothing and raises no error.
    unsigned frameSides(const DefinitionProperty& p) const {
        unsigned sides = FrameNone;
        for (const QString& side : set(p)) {
            sides |= side.compare(u"ftLeft"_qs, Qt::CaseInsensitive) == 0     ? FrameLeft
                     : side.compare(u"ftRight"_qs, Qt::CaseInsensitive) == 0  ? FrameRight
                     : side.compare(u"ftTop"_qs, Qt::CaseInsensitive) == 0    ? FrameTop
                     : side.compare(u"ftBottom"_qs, Qt::CaseInsensitive) == 0 ? FrameBottom
                                                                              : FrameNone;
        }
        return sides;
    }

    void pictureProperty(PictureObject& pic, const DefinitionProperty& p) const {
        if (is(p, "DataSet") || is(p, "DataSetName"))
            pic.dataSet = text(p);
        else if (is(p, "DataField"))
            pic.dataField = text(p);
        else if (is(p, "Stretched"))
            pic.stretched = boolean(p);
        else if (is(p, "KeepAspectRatio"))
            pic.keepAspect = boolean(p);
        else if (is(p, "Center"))
            pic.center = boolean(p);
    }

    // A line has a single colour, so Frame.Color and Color set the same field and the later one
    // applies.
    void lineProperty(LineObject& line, const DefinitionProperty& p) const {
        if (is(p, "Frame.Width"))
            line.penWidthMm = number(p) * kMmPerPixel;
        else if (is(p, "Frame.Color") || is(p, "Color"))
            line.color = color(p);
    }

    // Here the two colours are distinct: Frame.Color draws the outline and Color fills the shape.
    // Kinds other than the rectangle and the ellipse stop the build.
    void shapeProperty(ShapeObject& shape, const DefinitionProperty& p) const {
        if (is(p, "Frame.Width"))
            shape.penWidthMm = number(p) * kMmPerPixel;
        else if (is(p, "Frame.Color"))
            shape.penColor = color(p);
        else if (is(p, "Color"))
            shape.brushColor = color(p);
        else if (is(p, "Shape"))
            shape.kind =
                choice<ShapeObject::Kind>(p, {{"skRectangle", ShapeObject::Kind::Rectangle},
                                              {"skEllipse", ShapeObject::Kind::Ellipse}});
    }

    // Belongs to the caller and is written only in the commit part of build().
    TfrxReport& m_report;
    // Used only in error messages; nothing is opened under this name.
    QString m_fileName;
};

} // namespace

// For a tree that is already parsed. The file name only labels errors, and the node is not
// modified.
void BuildReportFromDefinition(TfrxReport& report, const vcl::DefinitionNode& node,
                               const QString& fileName) {
    Builder(report, fileName).build(node);
}

void BuildReportFromText(TfrxReport& report, const QString& text, const QString& fileName) {
    vcl::DefinitionNode root;
    try {
        root = vcl::ReadDefinition(text, fileName);
    } catch (const rtl::Exception& e) {
        // A parse failure is turned into a ReportError with the same message, so callers meet one
        // exception type for bad syntax and bad layout alike. The report has not been touched at
        // this point.
        throw ReportError(e.Message());
    }
    BuildReportFromDefinition(report, root, fileName);
}

} // namespace report

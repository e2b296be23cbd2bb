/*
 * Turns prepared reports into JSON and back, saves and loads that JSON as a file, and lists a
 * page's texts in reading order. On the way out, toJson() visits each item with ItemWriter, which
 * stamps it with a "kind"; on the way in, itemFrom() picks the item type from that word. The two
 * must agree on kinds and keys, so a new item type needs a change in both. fromJson() builds a
 * separate page list and hands it over only when every page has been accepted.
 */
#include "reportengine/PreparedReport.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace report {

// The pointers lead into `items`, so they hold only while the page lives and its items are not
// changed. For a page from a PreparedPageList, that means while it stays cached or is held through
// share().
std::vector<const PreparedText*> PreparedPage::texts() const {
    std::vector<const PreparedText*> list;
    for (const auto& item : items) {
        if (const auto* text = std::get_if<PreparedText>(&item))
            list.push_back(text);
    }
    // Tops no more than 0.05 mm apart count as one line: texts at 10.00 and 10.03 are ordered by
    // their left edges, texts at 10.00 and 10.10 by their tops. Texts equal in both keep their
    // item order.
    std::stable_sort(list.begin(), list.end(), [](const PreparedText* a, const PreparedText* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.05)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return list;
}

namespace {

// Written by toJson() and required by fromJson(); changing it makes files saved before unreadable.
const QString kFormatTag = QStringLiteral("vreportengine-prepared");
// Ten metres: far beyond any paper, well within what an image can hold.
constexpr double kMaxPageMm = 10000;
// Letters a page high and then some; the renderer makes fonts of that size.
constexpr double kMaxFontPt = 2000;

// The last two numbers are width and height, not the right and bottom edges; rectFrom() relies on
// that order.
QJsonArray rectJson(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}
// A value that is not an array, or is too short, gives zeros for what is missing instead of an
// error.
QRectF rectFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

QJsonObject fontJson(const FontSpec& f) {
    return {{"name", f.name},           {"size", f.sizePt},
            {"bold", f.bold},           {"italic", f.italic},
            {"underline", f.underline}, {"color", f.color.name(QColor::HexArgb)}};
}
FontSpec fontFrom(const QJsonObject& o) {
    FontSpec f;
    f.name = o.value("name").toString();
    f.sizePt = o.value("size").toDouble(10);
    // Written as a negated range so that a NaN would fail too. Sizes 0 and 2000.5 are refused,
    // 2000 passes, and a font without a size gets 10.
    if (!(f.sizePt > 0 && f.sizePt <= kMaxFontPt))
        throw ReportError(
            QStringLiteral("El informe guardado tiene un texto de tamaño de letra no válido"));
    f.bold = o.value("bold").toBool();
    f.italic = o.value("italic").toBool();
    f.underline = o.value("underline").toBool();
    f.color = QColor::fromString(o.value("color").toString());
    return f;
}

// PNG keeps the pixels without loss, and base64 makes them fit a JSON string at four characters
// for every three bytes. A null image gives an empty string, which itemFrom() reads back as a null
// image.
QString imageBase64(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Has one overload for each type of PreparedItem; std::visit does not compile if one is missing.
struct ItemWriter {
    QJsonObject operator()(const PreparedFill& f) const {
        return {
            {"kind", "fill"}, {"rect", rectJson(f.rect)}, {"color", f.color.name(QColor::HexArgb)}};
    }
    QJsonObject operator()(const PreparedFrame& f) const {
        return {{"kind", "frame"},
                {"rect", rectJson(f.rect)},
                {"sides", static_cast<int>(f.sides)},
                {"width", f.widthMm},
                {"color", f.color.name(QColor::HexArgb)}};
    }
    QJsonObject operator()(const PreparedLine& l) const {
        return {{"kind", "line"},
                {"from", QJsonArray{l.from.x(), l.from.y()}},
                {"to", QJsonArray{l.to.x(), l.to.y()}},
                {"width", l.widthMm},
                {"color", l.color.name(QColor::HexArgb)}};
    }
    QJsonObject operator()(const PreparedImage& i) const {
        return {{"kind", "image"}, {"rect", rectJson(i.rect)}, {"png", imageBase64(i.image)}};
    }
    QJsonObject operator()(const PreparedText& t) const {
        QJsonArray runs;
        for (const TextRun& r : t.runs) {
            runs.append(QJsonObject{{"x", r.x},
                                    {"baseline", r.baseline},
                                    {"width", r.width},
                                    {"text", r.text},
                                    {"font", fontJson(r.font)}});
        }
        return {{"kind", "text"},
                {"rect", rectJson(t.rect)},
                {"plain", t.plainText},
                {"name", t.objectName},
                {"runs", runs}};
    }
};

QPointF pointFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble()};
}

// Missing numbers and texts become zero or empty, but a missing or unknown "kind" raises
// ReportError, as there is no telling which item to build.
PreparedItem itemFrom(const QJsonObject& o) {
    const QString kind = o.value("kind").toString();
    if (kind == u"fill")
        return PreparedFill{rectFrom(o.value("rect")),
                            QColor::fromString(o.value("color").toString())};
    if (kind == u"frame")
        return PreparedFrame{
            // JSON numbers have no unsigned type in Qt, so ItemWriter stores the sides as an int
            // and this turns them back.
            rectFrom(o.value("rect")), static_cast<unsigned>(o.value("sides").toInt()),
            o.value("width").toDouble(), QColor::fromString(o.value("color").toString())};
    if (kind == u"line")
        return PreparedLine{pointFrom(o.value("from")), pointFrom(o.value("to")),
                            o.value("width").toDouble(),
                            QColor::fromString(o.value("color").toString())};
    if (kind == u"image") {
        QImage image;
        // Data that cannot be read as PNG leaves the image null; the item is still added.
        image.loadFromData(QByteArray::fromBase64(o.value("png").toString().toLatin1()), "PNG");
        return PreparedImage{rectFrom(o.value("rect")), image};
    }
    if (kind == u"text") {
        PreparedText t;
        t.rect = rectFrom(o.value("rect"));
        t.plainText = o.value("plain").toString();
        t.objectName = o.value("name").toString();
        for (const QJsonValue& rv : o.value("runs").toArray()) {
            const QJsonObject r = rv.toObject();
            t.runs.push_back({r.value("x").toDouble(), r.value("baseline").toDouble(),
                              r.value("width").toDouble(), r.value("text").toString(),
                              fontFrom(r.value("font").toObject())});
        }
        return t;
    }
    throw ReportError(QStringLiteral("Elemento desconocido en el informe guardado: %1").arg(kind));
}

} // namespace

// Late items are written with the value they have now, and the file does not mark them as late, so
// they must be settled before saving.
QByteArray PreparedReport::toJson() const {
    QJsonArray pageArray;
    // Each step decodes one page through the list's cache, so the pages are not all decoded at the
    // same time, though the whole JSON tree is built in memory.
    for (const PreparedPage& page : pages) {
        QJsonArray items;
        for (const auto& item : page.items)
            items.append(std::visit(ItemWriter{}, item));
        pageArray.append(
            QJsonObject{{"width", page.widthMm}, {"height", page.heightMm}, {"items", items}});
    }
    const QJsonObject root{
        {"format", kFormatTag}, {"version", 1}, {"title", title}, {"pages", pageArray}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void PreparedReport::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Gives an empty object when parsing failed or the top level is not an object, so the format
    // test below also refuses a valid JSON array.
    const QJsonObject root = doc.object();
    if (error.error != QJsonParseError::NoError || root.value("format").toString() != kFormatTag)
        throw ReportError(QStringLiteral("El archivo no es un informe preparado válido"));
    // Filled apart from `pages`, so an exception from any page or item leaves the report as it
    // was.
    PreparedPageList loaded;
    for (const QJsonValue& pv : root.value("pages").toArray()) {
        const QJsonObject po = pv.toObject();
        PreparedPage page;
        // A page without a size gets US Letter, the same default as PreparedPage; a size that is
        // present but zero or negative is refused below.
        page.widthMm = po.value("width").toDouble(215.9);
        page.heightMm = po.value("height").toDouble(279.4);
        // The preview and the printer make an image of the page's size.
        if (!(page.widthMm > 0 && page.widthMm <= kMaxPageMm && page.heightMm > 0 &&
              page.heightMm <= kMaxPageMm))
            throw ReportError(
                QStringLiteral("El informe guardado tiene una página de tamaño no válido"));
        for (const QJsonValue& iv : po.value("items").toArray())
            page.items.push_back(itemFrom(iv.toObject()));
        // Encodes the page at once, so only the page being read is held in full form.
        loaded.push_back(page);
    }
    // From here on nothing is refused any more. References to the report's earlier pages end here,
    // as their list is replaced.
    pages = std::move(loaded);
    title = root.value("title").toString();
}

void PreparedReport::saveToFile(const QString& fileName) const {
    QFile file(fileName);
    // The pages are encoded only if the file could be opened, since a failed open ends the test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(toJson()) < 0)
        throw ReportError(QStringLiteral("No se pudo guardar el informe en \"%1\"").arg(fileName));
}

void PreparedReport::loadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se pudo abrir el informe \"%1\"").arg(fileName));
    // Errors about the content come from fromJson() and pass through unchanged, so they do not
    // name the file.
    fromJson(file.readAll());
}

} // namespace report

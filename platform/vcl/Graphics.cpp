/*
 * Turns the colours, font settings and image bytes kept in definitions into Qt objects. The font
 * setters here store one value and then notify through a shared callback, while the QFont itself
 * is built afresh on request. Picture bytes are unwrapped in layers: first a class name, then a
 * length, then the image file, which Qt decodes. Bytes that fit no layout end as a null pixmap,
 * not as an exception.
 */
#include "vcl/Graphics.h"

#include "rtl/Exceptions.h"

#include <QtMath>

namespace vcl {

QColor ToQColor(TColor color) {
    if (color == rtl::clNone || color == rtl::clDefault)
        return {};
    const TColor rgb = rtl::ColorToRGB(color);
    return QColor(rtl::GetRValue(rgb), rtl::GetGValue(rgb), rtl::GetBValue(rgb));
}

TColor FromQColor(const QColor& color) {
    // Both clNone and clDefault become an invalid QColor, so clDefault comes back from a round
    // trip as clNone.
    if (!color.isValid())
        return rtl::clNone;
    return rtl::RGB(color.red(), color.green(), color.blue());
}

void TFont::SetName(const QString& name) {
    m_name = name;
    Changed();
}

int TFont::Size() const {
    // The default height -11 gives 11 * 72 / 96 = 8.25, so 8 points; a positive height gives a
    // negative size.
    return qRound(-m_height * 72.0 / kPixelsPerInch);
}

void TFont::SetSize(int points) {
    // 8 points give 10.67 pixels, stored as -11, which Size() reads back as 8.
    m_height = -qRound(points * double(kPixelsPerInch) / 72.0);
    Changed();
}

void TFont::SetHeight(int height) {
    m_height = height;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    m_style = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    m_color = color;
    Changed();
}

// OnChange is not copied: each font keeps its own listener.
void TFont::Assign(const TFont& other) {
    m_name = other.m_name;
    m_height = other.m_height;
    m_style = other.m_style;
    m_color = other.m_color;
    m_charset = other.m_charset;
    Changed();
}

QFont TFont::ToQFont() const {
    // Heights 11 and -11 both give 11 pixels; 0 is raised to 1 because Qt rejects pixel sizes
    // below 1.
    QFont font(FontFamilyFor(m_name));
    // A positive height includes the internal leading; close enough to use
    // it whole, as the definitions almost always store negative heights.
    font.setPixelSize(qMax(1, qAbs(m_height)));
    font.setBold(m_style & fsBold);
    font.setItalic(m_style & fsItalic);
    font.setUnderline(m_style & fsUnderline);
    font.setStrikeOut(m_style & fsStrikeOut);
    return font;
}

void TFont::Changed() {
    if (OnChange)
        OnChange();
}

QString FontFamilyFor(const QString& name) {
    struct Mapping {
        const char* platform;
        const char* installed;
    };
    static const Mapping mappings[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},
    };
    for (const Mapping& m : mappings)
        if (name.compare(QLatin1String(m.platform), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.installed);
    // Names outside the table pass through for Qt to match.
    return name;
}

TFontStyles FontStylesFromNames(const QStringList& names) {
    TFontStyles styles = 0;
    for (const QString& name : names) {
        if (name.compare(QLatin1String("fsBold"), Qt::CaseInsensitive) == 0)
            styles |= fsBold;
        else if (name.compare(QLatin1String("fsItalic"), Qt::CaseInsensitive) == 0)
            styles |= fsItalic;
        else if (name.compare(QLatin1String("fsUnderline"), Qt::CaseInsensitive) == 0)
            styles |= fsUnderline;
        else if (name.compare(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive) == 0)
            styles |= fsStrikeOut;
        else
            throw rtl::EConvertError(QStringLiteral("estilo de letra desconocido '%1'").arg(name));
    }
    return styles;
}

} // namespace vcl

#include <QImage>
#include <QtEndian>

namespace vcl {

namespace {

QPixmap DecodeImage(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap PixmapFromBitmapData(const QByteArray& data) {
    // Tested before the length, or the file's own signature would be read as one.
    if (data.startsWith("BM") || data.startsWith("\x89PNG"))
        return DecodeImage(data);
    if (data.size() > 4) {
        const quint32 length = qFromLittleEndian<quint32>(data.constData());
        const QByteArray image = data.mid(4);
        // Bytes after the stated length are cut off; a length beyond the data gives a null pixmap.
        if (length <= quint32(image.size()))
            return DecodeImage(image.left(qsizetype(length)));
    }
    return {};
}

QPixmap PixmapFromPictureData(const QByteArray& data) {
    if (data.isEmpty())
        return {};
    const int nameLength = quint8(data.at(0));
    // For "TBitmap" the first byte is 7 and the data starts at index 8. The limit of 64 keeps a
    // bare "BM" file out, as 'B' is 66.
    if (nameLength > 0 && nameLength < 64 && data.size() > nameLength + 1) {
        const QByteArray className = data.mid(1, nameLength);
        const QByteArray rest = data.mid(nameLength + 1);
        if (className == "TBitmap")
            return PixmapFromBitmapData(rest);
        if (className.startsWith('T'))
            return DecodeImage(rest);
    }
    return PixmapFromBitmapData(data);
}

QPixmap FirstGlyph(const QPixmap& glyphs, int count) {
    // A strip narrower than count would give glyphs of width 0, so it is returned whole.
    if (glyphs.isNull() || count <= 1 || glyphs.width() < count)
        return glyphs;
    return glyphs.copy(0, 0, glyphs.width() / count, glyphs.height());
}

} // namespace vcl

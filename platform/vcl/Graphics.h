#pragma once
// Colours and fonts as the definitions write them, turned into Qt's.

#include "rtl/Colors.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

namespace vcl {

using rtl::TColor;

// System colours resolve through rtl::ColorToRGB; clNone and clDefault give
// an invalid QColor (no colour of its own).
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// Points and pixels at the platform's usual 96 pixels per inch, the
// resolution the definitions were made at.
constexpr int kPixelsPerInch = 96;

// The platform's font: Height in pixels (negative: without internal
// leading, as the definitions store it), Size in points, derived from each
// other. Any change calls OnChange (the control applies it).
class TFont {
public:
    QString Name() const { return m_name; }
    void SetName(const QString& name);
    int Size() const;
    void SetSize(int points);
    int Height() const { return m_height; }
    void SetHeight(int height);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    int Charset() const { return m_charset; }
    void SetCharset(int charset) { m_charset = charset; }

    void Assign(const TFont& other); // all values, one OnChange
    QFont ToQFont() const;

    std::function<void()> OnChange;

private:
    void Changed();

    QString m_name = QStringLiteral("Tahoma");
    int m_height = -11;
    TFontStyles m_style = 0;
    TColor m_color = rtl::clWindowText;
    int m_charset = 1;
};

// The installed family that stands in for a font name of the platform:
// Arial, Times New Roman and Courier New come from Liberation (metrics
// compatible); the old bitmap fonts map to Liberation Sans.
QString FontFamilyFor(const QString& name);

// "[fsBold, fsItalic]" identifiers → style bits; rtl::EConvertError for others.
TFontStyles FontStylesFromNames(const QStringList& names);

} // namespace vcl

#include <QByteArray>
#include <QPixmap>

namespace vcl {

// Images stored in definitions: a bitmap's data (Glyph.Data, Bitmap.Data:
// a 32-bit length before the image file) or a picture's data (Picture.Data:
// the image class name first). Unknown data gives a null pixmap.
QPixmap PixmapFromBitmapData(const QByteArray& data);
QPixmap PixmapFromPictureData(const QByteArray& data);

// The first of `count` images laid side by side (glyphs with several states).
QPixmap FirstGlyph(const QPixmap& glyphs, int count);

} // namespace vcl

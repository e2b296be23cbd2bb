/*
 * Converts colour values to and from text, and resolves system colours to fixed RGB values. The
 * two text directions share one name table: ColorToString tries it first and falls back to
 * hexadecimal, while StringToColor tries it first and falls back to a number. ColorToRGB does not
 * use the names; it looks the low byte of a system colour up in the palette. Both tables are
 * constant, so the functions keep no state between calls.
 */
#include "rtl/Colors.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <array>

namespace rtl {

namespace {

// One row of the name table. The name is compared and returned exactly as spelled here, so its
// capitals decide what ColorToIdent answers.
struct ColorName {
    TColor color;
    const char* name;
};

// The platform's table of colour identifiers; the first entry of a value wins
// when a value has two names (clGray before clDkGray).
constexpr std::array<ColorName, 52> kColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
}};

// Fixed values for the system colours on this system (a light classic scheme).
constexpr std::array<TColor, 31> kSystemPalette{{
    0xC8C8C8, // clScrollBar
    0x000000, // clBackground
    0xD1B499, // clActiveCaption
    0xDBCDBF, // clInactiveCaption
    0xF0F0F0, // clMenu
    0xFFFFFF, // clWindow
    0x646464, // clWindowFrame
    0x000000, // clMenuText
    0x000000, // clWindowText
    0x000000, // clCaptionText
    0xB4B4B4, // clActiveBorder
    0xFCF7F4, // clInactiveBorder
    0xABABAB, // clAppWorkSpace
    0xD77800, // clHighlight
    0xFFFFFF, // clHighlightText
    0xF0F0F0, // clBtnFace
    0xA0A0A0, // clBtnShadow
    0x6D6D6D, // clGrayText
    0x000000, // clBtnText
    0x000000, // clInactiveCaptionText
    0xFFFFFF, // clBtnHighlight
    0x696969, // cl3DDkShadow
    0xE3E3E3, // cl3DLight
    0x000000, // clInfoText
    0xE1FFFF, // clInfoBk
    0xB5D5FF, // (25, unused on the platform)
    0xCC6600, // clHotLight
    0xEAD1B9, // clGradientActiveCaption
    0xF2E4D7, // clGradientInactiveCaption
    0xFF9933, // clMenuHighlight
    0xF0F0F0, // clMenuBar
}};

} // namespace

// Scans for an exact value match, so a system colour is found by its own code and not by the RGB
// it resolves to. On false, ident keeps its former content.
bool ColorToIdent(TColor color, QString& ident) {
    for (const ColorName& entry : kColorNames) {
        if (entry.color == color) {
            ident = QString::fromLatin1(entry.name);
            return true;
        }
    }
    return false;
}

bool IdentToColor(const QString& ident, TColor& color) {
    for (const ColorName& entry : kColorNames) {
        // SameText ignores case, so "CLRED" finds clRed.
        if (SameText(ident, QString::fromLatin1(entry.name))) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

QString ColorToString(TColor color) {
    QString ident;
    if (ColorToIdent(color, ident))
        return ident;
    // The cast to quint32 keeps a value with the top bit set from printing as a negative number.
    // Zero padding gives eight digits: 0x123456 becomes "$00123456".
    return QStringLiteral("$") +
           QStringLiteral("%1").arg(quint32(color), 8, 16, QChar(u'0')).toUpper();
}

TColor StringToColor(const QString& text) {
    TColor color = 0;
    // Names go first; only text that is no known name is read as a number.
    if (IdentToColor(Trim(text), color))
        return color;
    qint64 value = 0;
    // The range spans signed and unsigned 32-bit values, so both spellings of one bit pattern are
    // accepted: -1 and 4294967295 each give 0xFFFFFFFF. The parse must succeed before value is
    // compared.
    if (!TryStrToInt64(text, value) || value < std::numeric_limits<qint32>::min() ||
        value > std::numeric_limits<quint32>::max())
        throw EConvertError(QStringLiteral("'%1' no es un color válido").arg(text));
    return TColor(quint32(value));
}

TColor ColorToRGB(TColor color) {
    // Only the top byte marks a system colour. The low byte is the palette index, so the order of
    // kSystemPalette must not change: index 13 gives 0xD77800. An index of 31 or more gives black,
    // and other colours pass through unchanged.
    if ((quint32(color) & 0xFF000000u) == quint32(clSystemColor)) {
        const quint32 index = quint32(color) & 0xFFu;
        return index < kSystemPalette.size() ? kSystemPalette[index] : clBlack;
    }
    return color;
}

} // namespace rtl

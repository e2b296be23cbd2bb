// Colours, fonts, stored images and definitions compiled in as resources.
#include "vcl/Graphics.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

#include "QtPrinters.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vcl;

// System colours depend on the platform palette, so clBtnFace is checked for validity and not for
// a value, while clNone has to give an invalid QColor.
TEST(Colors, NamedAndSystemColoursBecomeQtColours) {
    EXPECT_EQ(ToQColor(rtl::clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(rtl::clBlue), QColor(0, 0, 255));
    EXPECT_TRUE(ToQColor(rtl::clBtnFace).isValid());
    EXPECT_FALSE(ToQColor(rtl::clNone).isValid());
    // Three different channel values make a swap of red and blue show up, which a grey would hide.
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), rtl::RGB(0x12, 0x34, 0x56));
}

// QFontInfo reports the family the system really picked, not the one asked for, so this passes
// where the Liberation fonts are installed.
TEST(Fonts, PlatformFontNamesResolveToTheMetricCompatibleFamilies) {
    struct Case {
        const char* name;
        const char* family;
    };
    const Case cases[] = {{"Arial", "Liberation Sans"},
                          {"Times New Roman", "Liberation Serif"},
                          {"Courier New", "Liberation Mono"},
                          {"MS Sans Serif", "Liberation Sans"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        font.SetName(QString::fromLatin1(c.name));
        EXPECT_EQ(QFontInfo(font.ToQFont()).family(), QString::fromLatin1(c.family));
    }
}

// At 96 pixels per inch a point is 96/72 pixels: size 8 gives 10.67, rounded to 11 and stored
// negative, and height -13 gives 13 * 72 / 96 = 9.75, rounded to size 10.
TEST(Fonts, SizeAndHeightFollowEachOtherAtNinetySixPixelsPerInch) {
    TFont font;
    int changes = 0;
    font.OnChange = [&] { ++changes; };
    font.SetSize(8);
    EXPECT_EQ(font.Height(), -11);
    font.SetHeight(-13);
    EXPECT_EQ(font.Size(), 10);
    font.SetStyle(FontStylesFromNames({"fsBold", "fsItalic"}));
    EXPECT_TRUE(font.ToQFont().bold());
    EXPECT_TRUE(font.ToQFont().italic());
    EXPECT_EQ(font.ToQFont().pixelSize(), 13);
    // One change each for the size, the height and the style; reading the font through ToQFont
    // must not count.
    EXPECT_EQ(changes, 3);
    // An unknown style name throws instead of being skipped.
    EXPECT_THROW(FontStylesFromNames({"fsWide"}), rtl::EConvertError);
}

// Returns a whole BMP file, header included, of 6 by 3 pixels. The unequal sides let the size
// checks notice swapped dimensions.
QByteArray BmpBytes() {
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST(StoredImages, BitmapAndPictureDataDecode) {
    const QByteArray bmp = BmpBytes();
    // Stored bitmap data is a 4-byte little-endian length followed by that many bytes of BMP file.
    QByteArray bitmapData(4, '\0');
    qToLittleEndian<quint32>(quint32(bmp.size()), bitmapData.data());
    bitmapData += bmp;
    EXPECT_EQ(PixmapFromBitmapData(bitmapData).size(), QSize(6, 3));
    // Picture data puts the class name in front as a counted string: the byte 7, then the seven
    // letters of TBitmap. The escape ends at the T because that is no hex digit.
    const QByteArray pictureData = QByteArray("\x07TBitmap") + bitmapData;
    EXPECT_EQ(PixmapFromPictureData(pictureData).size(), QSize(6, 3));
    // Read as a little-endian length, the first four bytes claim 0x04030201 bytes while one
    // follows. Bad data has to give a null pixmap, not an exception.
    EXPECT_TRUE(PixmapFromBitmapData(QByteArray("\x01\x02\x03\x04\x05", 5)).isNull());
    EXPECT_TRUE(PixmapFromPictureData({}).isNull());
    // Here the BMP goes in without its length prefix and must decode too. Two glyphs share the 6
    // pixel width, so the first is 3 by 3.
    EXPECT_EQ(FirstGlyph(PixmapFromBitmapData(bmp), 2).size(), QSize(3, 3));
}

TEST(ShortCuts, TextAndKeySequencesAgree) {
    EXPECT_EQ(TextToShortCut("Ctrl+Q"), scCtrl | 'Q');
    EXPECT_EQ(TextToShortCut("Alt+Q"), scAlt | 'Q');
    // 0x74 is the virtual-key code of F5; letters use their upper-case character code instead.
    EXPECT_EQ(TextToShortCut("Shift+F5"), scShift | 0x74);
    // Text that names no key gives 0, the value for no shortcut.
    EXPECT_EQ(TextToShortCut("nada de esto"), 0);
    // 16465 is 0x4051: the Ctrl bit 0x4000 plus 0x51, the code of Q. Definitions store shortcuts
    // in this numeric form.
    EXPECT_EQ(ShortCutToKeySequence(16465), QKeySequence("Ctrl+Q"));
}

class TDtmTestRes : public TDataModule {
    VCL_COMPONENT(TDtmTestRes, TDataModule)
public:
    explicit TDtmTestRes(TComponent* owner = nullptr) : TDataModule(owner) {}
};

TEST(CompiledDefinitions, ADataModuleIsBuiltFromItsResource) {
    RegisterDefinition<TDtmTestRes>("utestres"); // any case, as unit names are
    EXPECT_TRUE(LoadDefinitionText("UTESTRES").contains("TSaveDialog"));
    EXPECT_THROW(LoadDefinitionText("UNOEXISTE"), rtl::EResNotFound);
    std::unique_ptr<TDtmTestRes> module(CreateInstance<TDtmTestRes>(nullptr));
    // The class declares no fields for its components, so they are looked up by the names given in
    // the resource.
    auto* save = dynamic_cast<TSaveDialog*>(module->FindComponent("Exportar"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->DefaultExt, "txt");
    EXPECT_EQ(save->Title, "VordeN - Exportar ");
    auto* color = dynamic_cast<TColorDialog*>(module->FindComponent("ColorGrilla"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->Color, rtl::clInfoBk);

    RecordingDialogService recorder;
    // Declared after the recorder, so it is destroyed first and the recorder outlives its use as
    // the dialog service.
    ScopedDialogService scoped(recorder);
    recorder.colorAccepted = false;
    EXPECT_FALSE(color->Execute());
    EXPECT_EQ(color->Color, rtl::clInfoBk); // cancelled: unchanged
}

} // namespace

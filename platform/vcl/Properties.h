#pragma once
// Value conversions and property groups shared by the classes of every
// layer (see vcl/Classes.h for how properties are registered).

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

#include <QPixmap>

#include <functional>

namespace vcl {

// clBtnFace style identifiers or a number ($80000018, 16777215).
TColor ColorValue(const DefinitionValue& value);
TAlign AlignValue(const DefinitionValue& value);
TAnchors AnchorsValue(const DefinitionValue& value);
TBevelCut BevelValue(const DefinitionValue& value);
TAlignment AlignmentValue(const DefinitionValue& value);
TBorderStyle BorderStyleValue(const DefinitionValue& value);
// Glyph.Data, Bitmap.Data and Picture.Data; unreadable image data gives an
// empty image, as a blank glyph is no reason to refuse the definition.
QPixmap BitmapValue(const DefinitionValue& value);
QPixmap PictureValue(const DefinitionValue& value);

// Registers "<prefix>.Name", ".Size", ".Height", ".Style", ".Color",
// ".Charset", ".Pitch" for className; `font` gives the target's font.
void RegisterFontProperties(const QString& className, const QString& prefix,
                            std::function<TFont&(TComponent&)> font);

// Several design-only settings at once.
void RegisterIgnoredProperties(const QString& className, const QStringList& propertyNames);

// Registers the classes of this layer; runs at library load, callable again.
void RegisterStandardClasses();

} // namespace vcl

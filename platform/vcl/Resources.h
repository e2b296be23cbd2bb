#pragma once
// Named resources of the program: bitmaps and cursors compiled in as Qt
// resources (":/bitmaps/<name>.png", ":/cursors/<name>.png"; names are
// matched regardless of case, as on the original platform).

#include <QCursor>
#include <QPixmap>
#include <QString>

#include <optional>

namespace vcl {

// Raises rtl::EResNotFound ("Recurso <name> no encontrado") when missing.
QPixmap LoadBitmapResource(const QString& name);
bool HasBitmapResource(const QString& name);
// A missing cursor is no failure: the platform answers an empty handle.
std::optional<QCursor> LoadCursorResource(const QString& name);

} // namespace vcl

/*
 * Finds compiled-in PNG files by name and loads them as pixmaps or cursors. The folder is listed
 * again at each lookup, so nothing is cached between calls.
 */
#include "vcl/Resources.h"

#include "rtl/Exceptions.h"

#include <QDir>

namespace vcl {

namespace {

QString FindResource(const QString& folder, const QString& name) {
    const QString wanted = name + QStringLiteral(".png");
    const QDir dir(folder);
    // Qt resource paths are case-sensitive, so the folder's own spelling goes into the path:
    // "notas" finds "NOTAS.png".
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

} // namespace

QPixmap LoadBitmapResource(const QString& name) {
    const QString path = FindResource(QStringLiteral(":/bitmaps"), name);
    QPixmap pixmap;
    if (path.isEmpty() || !pixmap.load(path))
        throw rtl::EResNotFound(QStringLiteral("Recurso %1 no encontrado").arg(name));
    return pixmap;
}

// Answers for the name alone; the image is not decoded here.
bool HasBitmapResource(const QString& name) {
    return !FindResource(QStringLiteral(":/bitmaps"), name).isEmpty();
}

std::optional<QCursor> LoadCursorResource(const QString& name) {
    const QString path = FindResource(QStringLiteral(":/cursors"), name);
    QPixmap pixmap;
    if (path.isEmpty() || !pixmap.load(path))
        return std::nullopt;
    return QCursor(pixmap);
}

} // namespace vcl

// Draws the program's small bitmaps (28 x 28 glyph pairs: normal and
// disabled side by side, 56 x 28) into the folder given as argument. Run
// by hand when a bitmap is added; the PNGs are kept with the sources.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Draws the same shape twice, in its tint and in grey, and writes the pair as one PNG. The drawing
// works in its own 28 x 28 square and is not clipped, so anything wider would run into the
// neighbouring half.
void Save(const QString& folder, const char* name, const QColor& tint, const Drawing& draw) {
    QImage image(56, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int half = 0; half < 2; ++half) {
        painter.save();
        // Moves the origin, so the second pass draws at x = 28 to 55 with unchanged coordinates.
        painter.translate(half * 28, 0);
        const QColor color = half == 0 ? tint : QColor(150, 150, 150);
        // The outline is derived from the fill, so a new bitmap needs just one colour.
        painter.setPen(QPen(color.darker(160), 1.5));
        painter.setBrush(color);
        draw(painter);
        painter.restore();
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Shared by NOTAS and NOTASB; it uses the pen and brush that Save has set.
void Note(QPainter& p) {
    p.drawRect(6, 4, 16, 20);
    p.drawLine(9, 10, 19, 10);
    p.drawLine(9, 14, 19, 14);
    p.drawLine(9, 18, 16, 18);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: MakeBitmaps <carpeta>\n");
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too, since saving an image does not.
    QDir().mkpath(out);
    Save(out, "NOTAS", QColor(250, 230, 120), Note);
    Save(out, "NOTASB", QColor(240, 120, 60), [](QPainter& p) {
        Note(p);
        // Drawn after the note, so that it covers the upper right corner.
        p.drawEllipse(16, 2, 10, 10);
    });
    Save(out, "Fecha", QColor(120, 170, 240), [](QPainter& p) {
        p.drawRect(4, 6, 20, 18);
        p.drawLine(4, 11, 24, 11);
        p.drawLine(9, 3, 9, 8);
        p.drawLine(19, 3, 19, 8);
    });
    Save(out, "QBE", QColor(120, 200, 120), [](QPainter& p) {
        p.drawEllipse(4, 4, 14, 14);
        // Starts on the rim of the circle: centre 11, radius 7, so the diagonal point lies near
        // 16, 16.
        p.drawLine(16, 16, 24, 24);
    });
    Save(out, "VPFIELD", QColor(200, 160, 230), [](QPainter& p) {
        p.drawRect(3, 9, 22, 10);
        p.drawLine(7, 12, 7, 16);
    });
    Save(out, "VPQUERY", QColor(230, 180, 120), [](QPainter& p) {
        // The order makes the cylinder: the rectangle covers the lower half of the top ellipse,
        // and the last ellipse covers the rectangle's bottom edge.
        p.drawEllipse(5, 4, 18, 8);
        p.drawRect(5, 8, 18, 14);
        p.drawEllipse(5, 18, 18, 8);
    });
    Save(out, "VnDivPol", QColor(140, 210, 200), [](QPainter& p) {
        QPainterPath path;
        path.moveTo(4, 8);
        path.lineTo(14, 4);
        path.lineTo(24, 9);
        path.lineTo(21, 23);
        path.lineTo(7, 24);
        path.closeSubpath();
        p.drawPath(path);
    });
    Save(out, "VnHora", QColor(240, 240, 240), [](QPainter& p) {
        p.drawEllipse(4, 4, 20, 20);
        // Both hands start at the centre of the circle, 4 + 20 / 2 = 14.
        p.drawLine(14, 14, 14, 7);
        p.drawLine(14, 14, 19, 16);
    });
    Save(out, "VNivel", QColor(230, 120, 140), [](QPainter& p) {
        // The three bars share a base line at y = 24: 18 + 6, 12 + 12 and 6 + 18.
        p.drawRect(4, 18, 5, 6);
        p.drawRect(11, 12, 5, 12);
        p.drawRect(18, 6, 5, 18);
    });
    Save(out, "VORDEN", QColor(60, 110, 200), [](QPainter& p) {
        QPainterPath path;
        path.moveTo(4, 5);
        path.lineTo(14, 23);
        path.lineTo(24, 5);
        path.lineTo(19, 5);
        path.lineTo(14, 15);
        path.lineTo(9, 5);
        path.closeSubpath();
        p.drawPath(path);
    });
    return 0;
}

/*
 * Overloads that GoogleTest calls to show Qt values in failure messages, instead of dumping their
 * bytes.
 */
#pragma once
// Readable QString values in test failure messages.
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

// Argument-dependent lookup finds PrintTo in the namespace of its argument's type.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
// Position, then size: (8,40 100x21).
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}
QT_END_NAMESPACE

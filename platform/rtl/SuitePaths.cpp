#include "rtl/SuitePaths.h"

#include <QDir>
#include <QFileInfo>

namespace rtl {

namespace {

bool hasDriveLetter(const QString& path) {
    return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter();
}

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

QStringList components(const QString& path) {
    QStringList parts;
    QString part;
    for (const QChar c : path) {
        if (isSeparator(c)) {
            if (!part.isEmpty())
                parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.isEmpty())
        parts << part;
    return parts;
}

} // namespace

QString SuiteRoot() {
    const QString configured = qEnvironmentVariable("VORDEN_ROOT");
    if (!configured.isEmpty())
        return QDir::cleanPath(configured);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share/vorden"));
}

QString TSuitePathResolver::matchEntry(const QString& folder, const QString& component) {
    const QString exact = folder + u'/' + component;
    if (QFileInfo::exists(exact))
        return component;
    auto listed = m_listings.find(folder);
    if (listed == m_listings.end()) {
        QHash<QString, QString> names;
        const QStringList entries = QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // Walked backwards, so the first spelling in sorted order stays.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            names.insert(it->toCaseFolded(), *it);
        listed = m_listings.emplace(folder, std::move(names)).first;
    }
    return listed->second.value(component.toCaseFolded());
}

QString TSuitePathResolver::Resolve(const QString& windowsPath) {
    QString path = windowsPath;
    if (hasDriveLetter(path))
        path = path.mid(2);
    else if (path.startsWith(u'/') && !path.contains(u'\\'))
        return path; // already a path of this system
    QString current = SuiteRoot();
    bool matching = true;
    for (const QString& component : components(path)) {
        // Nothing may climb out of the root.
        if (component == QStringLiteral(".") || component == QStringLiteral(".."))
            return {};
        QString name;
        if (matching) {
            name = matchEntry(current, component);
            matching = !name.isEmpty();
        }
        current += u'/' + (name.isEmpty() ? component : name);
    }
    return current;
}

QString TSuitePathResolver::ResolveEntry(const QString& localFolder, const QString& name) {
    const QString found = matchEntry(localFolder, name);
    return localFolder + u'/' + (found.isEmpty() ? name : found);
}

QString TSuitePathResolver::LocalFileName(const QString& path) {
    return IsSuitePath(path) ? Resolve(path) : path;
}

bool IsSuitePath(const QString& path) {
    return hasDriveLetter(path) || path.contains(u'\\');
}

QString SuitePath(const QString& windowsPath) {
    return TSuitePathResolver().Resolve(windowsPath);
}

QString LocalFileName(const QString& path) {
    return TSuitePathResolver().LocalFileName(path);
}

} // namespace rtl

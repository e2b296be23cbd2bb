/*
 * Keeps a registry in one INI file, where each key path is a section and each value a line made of
 * '@', the escaped name, '=', a type tag and the text. Only HKEY_CURRENT_USER is backed by the
 * file; under another root, opening fails and writing raises an error. An object remembers just
 * its root, the current path and whether that key is open and read-only, so a key must be opened
 * before its values are used. Reads load the store anew, and each change loads, edits and saves it
 * before returning.
 */
#include "rtl/Registry.h"

#include "rtl/Exceptions.h"
#include "rtl/IniDocument.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>

namespace rtl {

namespace {

// Value names and texts may hold any character; the ones that would break an
// INI line are written as %XX.
QString escape(const QString& s, bool isName) {
    QString out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // '%' itself is escaped so that unescape can tell it from an escape. Blanks are escaped
        // because the INI reader trims the ends of names and values. The name "a b=1" becomes
        // "a%20b%3D1". All characters caught here have codes below 128, so two hex digits are
        // enough.
        if (u == u'%' || u < u' ' ||
            (isName && (u == u'=' || u == u'[' || u == u';' || u == u'#')) ||
            (!isName && (u == u'"' || u == u'\'')) || u == u' ') {
            out += u'%' + QString::number(int(u), 16).rightJustified(2, u'0').toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

QString unescape(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands, so "5%" stays "5%".
        if (s[i] == u'%' && i + 2 < s.size()) {
            bool ok = false;
            const int code = s.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Every stored name starts with '@', so the unnamed (default) value has a line too.
QString storedName(const QString& name) {
    return u'@' + escape(name, true);
}

QString shownName(const QString& stored) {
    return unescape(stored.mid(1));
}

// The values of the root itself live in the section "\".
QString sectionOf(const QString& path) {
    // The INI layer refuses an empty section name, and "\" cannot clash with a real key because
    // normalizedKey leaves no separator at either end.
    return path.isEmpty() ? QStringLiteral("\\") : path;
}

QString normalizedKey(const QString& key) {
    // "\Software/ Vorden \" becomes "Software\Vorden". Parts that turn empty only after trimming
    // are removed in a second step.
    QStringList parts = QString(key).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    for (QString& p : parts)
        p = Trim(p);
    parts.removeAll(QString());
    return parts.join(u'\\');
}

IniDocument loadStore() {
    return IniDocument::Load(TRegistry::StoreFileName());
}

void saveStore(const IniDocument& doc) {
    const QString file = TRegistry::StoreFileName();
    // Save refuses a missing folder, so the first write has to create it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    doc.Save(file, file);
}

struct StoredValue {
    TRegDataType type = TRegDataType::rdUnknown;
    QString text;
};

StoredValue readStored(const IniDocument& doc, const QString& key, const QString& name) {
    StoredValue v;
    const auto raw = doc.Value(sectionOf(key), storedName(name));
    // A missing value and one with an unknown tag both end as rdUnknown, which callers treat as
    // absent.
    if (!raw)
        return v;
    // "I:42" splits into the tag "I:" and the text "42". The write methods here produce only "S:"
    // and "I:".
    const QString tag = raw->left(2);
    v.text = unescape(raw->mid(2));
    if (tag == QStringLiteral("S:"))
        v.type = TRegDataType::rdString;
    else if (tag == QStringLiteral("E:"))
        v.type = TRegDataType::rdExpandString;
    else if (tag == QStringLiteral("I:"))
        v.type = TRegDataType::rdInteger;
    else if (tag == QStringLiteral("B:"))
        v.type = TRegDataType::rdBinary;
    return v;
}

[[noreturn]] void raiseDataType(const QString& name) {
    throw ERegistryException(QStringLiteral("Tipo de dato no válido para '%1'").arg(name));
}

} // namespace

TRegistry::TRegistry() = default;
// There is nothing to flush, since each change has already been saved.
TRegistry::~TRegistry() = default;

QString TRegistry::StoreFileName() {
    return SuiteRoot() + QStringLiteral("/registry/HKCU.ini");
}

void TRegistry::SetRootKey(HKEY root) {
    // The current path belongs to the old root, so it is dropped with it.
    CloseKey();
    m_root = root;
}

QString TRegistry::absoluteKey(const QString& key) const {
    const QString k = normalizedKey(key);
    // A leading separator makes the key absolute. With "A\B" open, "C" gives "A\B\C", "\C" gives
    // "C", and an empty key gives "A\B".
    if (key.startsWith(u'\\') || key.startsWith(u'/') || m_currentPath.isEmpty())
        return k;
    return k.isEmpty() ? m_currentPath : m_currentPath + u'\\' + k;
}

bool TRegistry::KeyExists(const QString& key) const {
    if (m_root != HKEY_CURRENT_USER)
        return false;
    const QString path = absoluteKey(key);
    if (path.isEmpty())
        return true; // the root itself
    const IniDocument doc = loadStore();
    const QString prefix = path + u'\\';
    for (const QString& section : doc.SectionNames()) {
        // A key also exists when only something below it is stored: "A" exists through "A\B". The
        // separator at the end of the prefix keeps "AB\C" from counting as a child of "A".
        if (SameText(section, path) ||
            (section.size() > prefix.size() && SameText(section.left(prefix.size()), prefix)))
            return true;
    }
    return false;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    if (m_root != HKEY_CURRENT_USER)
        return false;
    const QString path = absoluteKey(key);
    // path is already absolute; the leading separator keeps KeyExists from joining it to the
    // current path a second time. An empty path always exists, so AddSection is never given an
    // empty name.
    if (!KeyExists(QStringLiteral("\\") + path)) {
        if (!canCreate)
            return false;
        IniDocument doc = loadStore();
        doc.AddSection(path);
        saveStore(doc);
    }
    // State changes only from here on, so a failed open or a failed save leaves the previously
    // open key current.
    m_currentPath = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    if (!OpenKey(key, false))
        return false;
    // Must follow OpenKey, which resets the flag.
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    m_currentPath.clear();
    m_open = false;
    m_readOnly = false;
}

bool TRegistry::ValueExists(const QString& name) const {
    return m_open && GetDataType(name) != TRegDataType::rdUnknown;
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    if (!m_open)
        return TRegDataType::rdUnknown;
    return readStored(loadStore(), m_currentPath, name).type;
}

QStringList TRegistry::GetValueNames() const {
    QStringList names;
    if (!m_open)
        return names;
    for (const QString& raw : loadStore().Keys(sectionOf(m_currentPath)))
        names << shownName(raw);
    return names;
}

QStringList TRegistry::GetKeyNames() const {
    QStringList names;
    if (m_root != HKEY_CURRENT_USER)
        return names;
    const QString prefix = m_currentPath.isEmpty() ? QString() : m_currentPath + u'\\';
    for (const QString& section : loadStore().SectionNames()) {
        if (section.size() <= prefix.size() || !SameText(section.left(prefix.size()), prefix))
            continue;
        // With "A" open, the section "A\B\C" leaves "B\C" and so the child "B".
        const QString child = section.mid(prefix.size()).section(u'\\', 0, 0);
        // Several sections can share one child, as "A\B" and "A\B\C" do, so names already listed
        // are skipped without regard to case.
        bool seen = false;
        for (const QString& n : names)
            seen = seen || SameText(n, child);
        if (!seen)
            names << child;
    }
    return names;
}

// A missing value or a closed key gives an empty text, but a value of a non-text type raises
// ERegistryException.
QString TRegistry::ReadString(const QString& name) const {
    if (!m_open)
        return {};
    const StoredValue v = readStored(loadStore(), m_currentPath, name);
    if (v.type == TRegDataType::rdUnknown)
        return {};
    if (v.type != TRegDataType::rdString && v.type != TRegDataType::rdExpandString)
        raiseDataType(name);
    return v.text;
}

int TRegistry::ReadInteger(const QString& name) const {
    const StoredValue v = m_open ? readStored(loadStore(), m_currentPath, name) : StoredValue{};
    int value = 0;
    // Unlike ReadString, this also raises for a missing value or a closed key, because no integer
    // could signal absence.
    if (v.type != TRegDataType::rdInteger || !TryStrToInt(v.text, value))
        raiseDataType(name);
    return value;
}

// Called first by the methods that change values, before the store is loaded, so a refused write
// touches no file.
void TRegistry::requireWritable() const {
    if (m_root != HKEY_CURRENT_USER || !m_open || m_readOnly)
        throw ERegistryException(
            QStringLiteral("No se puede escribir en la clave del registro '%1'")
                .arg(m_currentPath));
}

void TRegistry::WriteString(const QString& name, const QString& value) {
    requireWritable();
    IniDocument doc = loadStore();
    // The value is escaped before it reaches SetValue, which would otherwise turn its line breaks
    // into blanks.
    doc.SetValue(sectionOf(m_currentPath), storedName(name),
                 QStringLiteral("S:") + escape(value, false));
    saveStore(doc);
}

void TRegistry::WriteInteger(const QString& name, int value) {
    requireWritable();
    IniDocument doc = loadStore();
    doc.SetValue(sectionOf(m_currentPath), storedName(name),
                 QStringLiteral("I:") + QString::number(value));
    saveStore(doc);
}

bool TRegistry::DeleteValue(const QString& name) {
    requireWritable();
    IniDocument doc = loadStore();
    if (!doc.RemoveKey(sectionOf(m_currentPath), storedName(name)))
        return false;
    saveStore(doc);
    return true;
}

bool TRegistry::DeleteKey(const QString& key) {
    if (m_root != HKEY_CURRENT_USER)
        return false;
    const QString path = absoluteKey(key);
    // The root itself cannot be deleted.
    if (path.isEmpty())
        return false;
    IniDocument doc = loadStore();
    const QString prefix = path + u'\\';
    bool removed = false;
    // SectionNames returns a separate list, so removing sections does not disturb the loop.
    for (const QString& section : doc.SectionNames()) {
        if (SameText(section, path) ||
            (section.size() > prefix.size() && SameText(section.left(prefix.size()), prefix)))
            removed = doc.RemoveSection(section) || removed;
    }
    if (removed)
        saveStore(doc);
    // Closes the current key if it is the deleted one or lies below it: with "A\B" open, deleting
    // "A" closes it.
    if (SameText(m_currentPath, path) || SameText(m_currentPath.left(prefix.size()), prefix))
        CloseKey();
    return removed;
}

} // namespace rtl

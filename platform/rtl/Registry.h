#pragma once
// The current user's registry as a per-user settings file,
// SuiteRoot()/registry/HKCU.ini: one section per key path (e.g.
// "Software\Vorden\Menu"), values stored with a type tag so a value's kind is
// kept ("S:" text, "I:" integer). Key paths and value names are
// case-insensitive; characters that would break a line of the file are
// stored as %XX, so any name and text round-trip.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace rtl {

using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum class TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
    TRegistry();
    ~TRegistry();

    // Only HKEY_CURRENT_USER has a store; any other root has no keys and
    // refuses writes with ERegistryException.
    HKEY RootKey() const { return m_root; }
    void SetRootKey(HKEY root);

    // A leading '\' is absolute from the root; otherwise relative to the open key.
    // False when the key is missing and canCreate is false.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    QString CurrentPath() const { return m_currentPath; }

    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;

    // Empty text when the value is missing (the launch check relies on it);
    // ERegistryException when the value is of another kind.
    QString ReadString(const QString& name) const;
    // ERegistryException when missing or not an integer.
    int ReadInteger(const QString& name) const;

    // Writes refuse with ERegistryException when no key is open or it was
    // opened read-only.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    bool DeleteValue(const QString& name);
    // Deletes the key and all keys below it.
    bool DeleteKey(const QString& key);

    // Path of the backing file (for tests and diagnostics).
    static QString StoreFileName();

private:
    HKEY m_root = HKEY_CURRENT_USER;
    QString m_currentPath; // without leading '\'
    bool m_open = false;
    bool m_readOnly = false;

    QString absoluteKey(const QString& key) const;
    void requireWritable() const;
};

} // namespace rtl

#pragma once
// Internal to vrtl: the lines of one INI file, edited in place so that
// comments, order and line ends survive a write. Used by TIniFile and by the
// registry store.

#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <optional>

namespace rtl {

class IniDocument {
public:
    // A missing file gives an empty document; an unreadable one raises EInOutError.
    static IniDocument Load(const QString& localPath);
    // Replaces the file atomically; the folder must exist (else EInOutError).
    void Save(const QString& localPath, const QString& shownName) const;

    QStringList SectionNames() const;
    bool HasSection(const QString& section) const;
    QStringList Keys(const QString& section) const;
    std::optional<QString> Value(const QString& section, const QString& key) const;

    void AddSection(const QString& section);
    void SetValue(const QString& section, const QString& key, const QString& value);
    bool RemoveKey(const QString& section, const QString& key);
    bool RemoveSection(const QString& section);

private:
    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_ansi = false;
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    bool m_bom = false;

    qsizetype findSection(const QString& section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString& key) const;
};

} // namespace rtl

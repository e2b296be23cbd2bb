#pragma once
// Settings files in the platform's INI form. Their names are suite paths
// (SuitePaths.h).

#include "rtl/SuitePaths.h"

#include <QString>
#include <QStringList>

namespace rtl {

// INI file: [Section] headers and Key=Value lines; section and key names are
// case-insensitive (a–z). Reads see the file as it is at each call; writes
// rewrite it keeping every other line (comments, order) and its line ends
// (CR LF unless the file used LF only). The file name goes through
// LocalFileName. A missing file reads as a file without entries.
class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return m_fileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal or $hex integer; def when missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // "0" is false, any other integer true; def when missing or not a number.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Creates the file, the section and the key as needed. The folder must
    // exist: otherwise EInOutError naming the file. Line breaks in a value
    // become blanks (they would start new keys); a section name with ']' or a
    // key name with '=' or a line break is refused with EInOutError.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // key names
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

private:
    QString m_fileName;
};

} // namespace rtl

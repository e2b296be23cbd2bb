/*
 * Reads and edits INI settings files as a list of text lines, so whatever is not touched keeps its
 * place. IniDocument decodes a file into lines, searches them afresh on each request and encodes
 * them again on saving, remembering the encoding, byte-order mark and line end found at load.
 * TIniFile holds just a file name: each read loads the whole document, and each change is a load,
 * an edit and a save. Section and key names are compared through SameText after trimming, and the
 * first match wins.
 */
#include "rtl/IniFiles.h"

#include "rtl/Exceptions.h"
#include "rtl/IniDocument.h"
#include "rtl/SysUtils.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

namespace rtl {

namespace {

// Expects trimmed text. The closing bracket may stand anywhere, so "[Red] nota" is a header, while
// "[Red" is not.
bool isSectionHeader(const QString& trimmed) {
    return trimmed.startsWith(u'[') && trimmed.contains(u']');
}

// Call it on a line isSectionHeader accepted. For "[ Red ]" the bracket is at index 6, so five
// characters from index 1 are taken and trimmed to "Red".
QString headerName(const QString& trimmed) {
    return Trim(trimmed.mid(1, trimmed.indexOf(u']') - 1));
}

// Blank lines count as comments too; SetValue relies on this when it looks for the place of a new
// key.
bool isComment(const QString& trimmed) {
    return trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// Key and value of a "key=value" line; values lose surrounding blanks and one
// pair of matching quotes, as the platform's reader does.
bool splitEntry(const QString& line, QString& key, QString& value) {
    const QString trimmed = Trim(line);
    if (isComment(trimmed) || isSectionHeader(trimmed))
        return false;
    const qsizetype eq = trimmed.indexOf(u'=');
    // Rejects both a line without '=' (-1) and one that starts with it (0). The first '=' divides,
    // so "a=b=c" gives key "a" and value "b=c".
    if (eq <= 0)
        return false;
    key = Trim(trimmed.left(eq));
    value = Trim(trimmed.mid(eq + 1));
    // The size test keeps a lone quote from being taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return !key.isEmpty();
}

QString decodeAnsi(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    // The codec may not be available in the Qt build in use; Latin-1 then serves as fallback, as
    // it maps each byte to a character and cannot fail.
    if (decoder.isValid()) {
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

QByteArray encodeAnsi(const QString& text) {
    QStringEncoder encoder("windows-1252");
    if (encoder.isValid()) {
        const QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return bytes;
    }
    return text.toLatin1();
}

// A line break would split the entry over two lines, ']' would end a section name early and '='
// would end a key early. Names that are blank after trimming are refused as well.
void checkName(const QString& name, bool isSection) {
    bool bad = Trim(name).isEmpty();
    for (const QChar c : name) {
        if (c == u'\r' || c == u'\n' || (isSection ? c == u']' : c == u'='))
            bad = true;
    }
    if (bad) {
        throw EInOutError(
            QStringLiteral("Nombre de %1 no válido en el archivo de configuración: '%2'")
                .arg(isSection ? QStringLiteral("sección") : QStringLiteral("clave"), name));
    }
}

} // namespace

// ---- IniDocument --------------------------------------------------------------

IniDocument IniDocument::Load(const QString& localPath) {
    IniDocument doc;
    QFile file(localPath);
    // The empty document keeps the field defaults, so a file created from it is UTF-8 without a
    // mark and has CRLF line ends.
    if (!file.exists())
        return doc;
    if (!file.open(QIODevice::ReadOnly)) {
        throw EInOutError(QStringLiteral("No se puede leer el archivo de configuración \"%1\": %2")
                              .arg(localPath, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own. Without this test a partly read file could later
    // be saved back as if it were whole.
    if (file.error() != QFileDevice::NoError) {
        throw EInOutError(QStringLiteral("No se puede leer el archivo de configuración \"%1\": %2")
                              .arg(localPath, file.errorString()));
    }
    QString text;
    // A byte-order mark names the encoding (editors on the suite's platform
    // save "Unicode" settings files as UTF-16 with one); without one the
    // file is UTF-8 when it decodes as such, else ANSI.
    if (const auto bom = QStringConverter::encodingForData(bytes);
        bom && (*bom == QStringConverter::Utf16LE || *bom == QStringConverter::Utf16BE ||
                *bom == QStringConverter::Utf8)) {
        // This flag hands the mark through as a character, which is dropped below so that it does
        // not become part of the first line.
        QStringDecoder decoder(*bom, QStringDecoder::Flag::ConvertInitialBom);
        text = decoder.decode(bytes);
        if (!text.isEmpty() && text.front() == QChar(0xFEFF))
            text.remove(0, 1);
        doc.m_encoding = *bom;
        doc.m_bom = true;
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        // An ANSI "ño" is the bytes F1 6F, which is not valid UTF-8 and leads here. A plain ASCII
        // file passes as UTF-8, so accented text added later is written as UTF-8.
        if (utf8.hasError()) {
            text = decodeAnsi(bytes);
            doc.m_ansi = true;
        }
    }
    // Must run before the line ends are unified below. One CRLF anywhere keeps the CRLF default,
    // so a file with mixed ends is saved with CRLF throughout.
    if (text.contains(u'\n') && !text.contains(QStringLiteral("\r\n")))
        doc.m_lineEnd = QStringLiteral("\n");
    // Pairs go first; replacing the single '\r' beforehand would turn each CRLF into two breaks
    // and add blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    doc.m_lines = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece. Save puts a line end after each line, so
    // keeping that piece would add a blank line on each save.
    if (!doc.m_lines.isEmpty() && doc.m_lines.back().isEmpty())
        doc.m_lines.removeLast(); // the final line end
    return doc;
}

void IniDocument::Save(const QString& localPath, const QString& shownName) const {
    const QFileInfo info(localPath);
    if (localPath.isEmpty() || !info.absoluteDir().exists()) {
        throw EInOutError(
            QStringLiteral(
                "No se puede escribir el archivo de configuración \"%1\": la carpeta no existe")
                .arg(shownName));
    }
    QString text;
    for (const QString& line : m_lines)
        text += line + m_lineEnd;
    QSaveFile file(localPath);
    QByteArray bytes;
    if (m_ansi) {
        bytes = encodeAnsi(text);
    } else {
        // Written back in the encoding it was read in, with its mark.
        QStringEncoder encoder(m_encoding, m_bom ? QStringEncoder::Flag::WriteBom
                                                 : QStringEncoder::Flag::Default);
        bytes = encoder.encode(text);
    }
    // The order matters: QSaveFile writes to a temporary file and replaces the target in commit().
    // A failed open or short write skips the commit, and the old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EInOutError(
            QStringLiteral("No se puede escribir el archivo de configuración \"%1\": %2")
                .arg(shownName, file.errorString()));
    }
}

qsizetype IniDocument::findSection(const QString& section) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString trimmed = Trim(m_lines[i]);
        if (isSectionHeader(trimmed) && SameText(headerName(trimmed), Trim(section)))
            return i;
    }
    return -1;
}

// Gives the index one past the section's last line: the next header, or the line count for the
// last section.
qsizetype IniDocument::sectionEnd(qsizetype header) const {
    qsizetype i = header + 1;
    while (i < m_lines.size() && !isSectionHeader(Trim(m_lines[i])))
        ++i;
    return i;
}

// Accepts the -1 of a failed findSection, so callers can nest the two calls and test a single
// result.
qsizetype IniDocument::findKey(qsizetype header, const QString& key) const {
    if (header < 0)
        return -1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (splitEntry(m_lines[i], k, v) && SameText(k, Trim(key)))
            return i;
    }
    return -1;
}

// Names come in file order, and a section written twice is listed twice, though lookups reach just
// the first.
QStringList IniDocument::SectionNames() const {
    QStringList names;
    for (const QString& line : m_lines) {
        const QString trimmed = Trim(line);
        if (isSectionHeader(trimmed))
            names << headerName(trimmed);
    }
    return names;
}

bool IniDocument::HasSection(const QString& section) const {
    return findSection(section) >= 0;
}

QStringList IniDocument::Keys(const QString& section) const {
    QStringList keys;
    const qsizetype header = findSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k, v;
        if (splitEntry(m_lines[i], k, v))
            keys << k;
    }
    return keys;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const qsizetype line = findKey(findSection(section), key);
    if (line < 0)
        return std::nullopt;
    QString k, v;
    // The result needs no test, since findKey returned this line because it splits. A line "a="
    // gives an empty string, which differs from the nullopt of an absent key.
    splitEntry(m_lines[line], k, v);
    return v;
}

void IniDocument::AddSection(const QString& section) {
    if (HasSection(section))
        return;
    checkName(section, true);
    m_lines << QStringLiteral("[%1]").arg(Trim(section));
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    // Both names are checked before any line changes, so a refused key does not leave a new empty
    // section behind.
    checkName(section, true);
    checkName(key, false);
    // A line break in a value would smuggle in further keys or sections.
    QString flat = value;
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    qsizetype header = findSection(section);
    if (header < 0) {
        AddSection(section);
        // AddSection appends the header, so it is now the last line.
        header = m_lines.size() - 1;
    }
    const qsizetype line = findKey(header, key);
    if (line >= 0) {
        QString k, v;
        splitEntry(m_lines[line], k, v);
        // The key keeps the spelling it has in the file; blanks around '=' and quotes around the
        // old value are not kept.
        m_lines[line] = k + u'=' + flat;
        return;
    }
    // After the section's last entry, before trailing blank lines or comments.
    qsizetype insertAt = sectionEnd(header);
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, insertAt goes from
    // 3 to 2. It stops right below the header when the section has no entries.
    while (insertAt > header + 1 && isComment(Trim(m_lines[insertAt - 1])))
        --insertAt;
    m_lines.insert(insertAt, Trim(key) + u'=' + flat);
}

bool IniDocument::RemoveKey(const QString& section, const QString& key) {
    const qsizetype line = findKey(findSection(section), key);
    if (line < 0)
        return false;
    m_lines.removeAt(line);
    return true;
}

bool IniDocument::RemoveSection(const QString& section) {
    const qsizetype header = findSection(section);
    if (header < 0)
        return false;
    // Comments and blank lines up to the next header go too: a header at 2 with its end at 5
    // removes three lines.
    m_lines.remove(header, sectionEnd(header) - header);
    return true;
}

// ---- TIniFile -------------------------------------------------------------------

TIniFile::TIniFile(const QString& fileName) : m_fileName(fileName) {}

namespace {
// Nothing is cached between calls, so a read sees what is in the file at that moment, at the cost
// of parsing it again.
IniDocument loadIni(const QString& fileName) {
    return IniDocument::Load(LocalFileName(fileName));
}
} // namespace

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    return loadIni(m_fileName).Value(section, key).value_or(def);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const auto text = loadIni(m_fileName).Value(section, key);
    // The default serves both for an absent key and as the fallback given to StrToIntDef.
    return text ? StrToIntDef(*text, def) : def;
}

// The default travels as 1 or 0 through the integer reader, and a stored number other than 0, such
// as 2 or -1, reads as true.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // The translated path is used for file access, while the name given by the caller is the one
    // shown if saving fails.
    const QString local = LocalFileName(m_fileName);
    IniDocument doc = IniDocument::Load(local);
    doc.SetValue(section, key, value);
    doc.Save(local, m_fileName);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    // As on the platform: a section counts when it holds at least one key.
    return !loadIni(m_fileName).Keys(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    return loadIni(m_fileName).Value(section, key).has_value();
}

QStringList TIniFile::ReadSections() const {
    return loadIni(m_fileName).SectionNames();
}

QStringList TIniFile::ReadSection(const QString& section) const {
    return loadIni(m_fileName).Keys(section);
}

void TIniFile::EraseSection(const QString& section) {
    const QString local = LocalFileName(m_fileName);
    IniDocument doc = IniDocument::Load(local);
    // Saving only after a real removal means that erasing an absent section neither rewrites the
    // file nor creates a missing one.
    if (doc.RemoveSection(section))
        doc.Save(local, m_fileName);
}

// The header stays when its last key goes: SectionExists then answers false, while ReadSections
// still lists the name.
void TIniFile::DeleteKey(const QString& section, const QString& key) {
    const QString local = LocalFileName(m_fileName);
    IniDocument doc = IniDocument::Load(local);
    if (doc.RemoveKey(section, key))
        doc.Save(local, m_fileName);
}

} // namespace rtl

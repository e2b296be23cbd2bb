// Integers, text and file-name part of SysUtils.

#include "rtl/SysUtils.h"

#include "rtl/Exceptions.h"
#include "rtl/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace rtl {

namespace {

// Converts integers to and from text, trims, compares and quotes strings, splits path names and
// wraps a few file operations. The integer readers share parseInteger: the Try forms pass on its
// answer, the StrTo forms turn a failure into EConvertError through raiseNotInteger, and the Def
// forms return the caller's fallback. The functions that split a path rely on lastDelimiter and
// look at the text alone. The file-system functions first map the path with LocalFileName and
// report false when that gives an empty name.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

// The platform's integer reading: leading blanks, a sign, decimal digits or
// a "$", "0x" or "x" hexadecimal prefix, and nothing after the digits.
bool parseInteger(const QString& text, qint64 low, qint64 high, qint64& result) {
    // The text is read strictly left to right, so the sign comes before any prefix ("-$10" is -16)
    // and a blank after the sign or after the digits makes it fail. result is written only on
    // success.
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    // Rejects empty text, a lone sign and a prefix without digits such as "$" or "0x".
    if (i >= text.size())
        return false;
    // Hexadecimal texts may fill all 64 bits ($FFFFFFFF reads as -1 for 32 bits).
    const quint64 limit = base == 16 ? std::numeric_limits<quint64>::max()
                                     : quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return false;
        // Tests for overflow before multiplying, because the unsigned product would wrap silently.
        // For decimals the limit is 2^63: 922337203685477580 may still take an 8 but not a 9.
        if (magnitude > (limit - quint64(d)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(d);
    }
    qint64 value = 0;
    if (base == 16) {
        // Hexadecimal: the bit pattern of the target width.
        if (high <= std::numeric_limits<qint32>::max()) {
            // The upper bound tells the target width. For 32 bits, $FFFFFFFF becomes -1 through
            // the qint32 cast, while $100000000 does not fit and fails.
            if (magnitude > 0xFFFFFFFFull)
                return false;
            value = qint64(qint32(quint32(magnitude)));
        } else {
            value = qint64(magnitude);
        }
        if (negative)
            value = -value;
    } else {
        // The decimal limit admits 2^63 so that the lowest qint64 can be read; without a minus
        // sign that magnitude is one too large.
        if (!negative && magnitude > quint64(std::numeric_limits<qint64>::max()))
            return false;
        // Negates while still unsigned, since 2^63 has no positive qint64 counterpart.
        value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    }
    // Narrows to the caller's range; a decimal such as 3000000000 passes the 64-bit steps and is
    // refused here for an int.
    if (value < low || value > high)
        return false;
    result = value;
    return true;
}

[[noreturn]] void raiseNotInteger(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' no es un valor entero válido").arg(text));
}

bool isPathDelimiter(QChar c) {
    return c == u'\\' || c == u'/';
}

// Answers -1 when nothing matches, so callers can add 1 and get either the start of the name or 0.
qsizetype lastDelimiter(const QString& path, bool withDrive) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isPathDelimiter(path[i]) || (withDrive && path[i] == u':'))
            return i;
    }
    return -1;
}

char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

// ---- Integers -------------------------------------------------------------

QString IntToStr(qint64 value) {
    return QString::number(value);
}

QString IntToHex(qint64 value, int digits) {
    // The cast to unsigned shows negative values as 64-bit two's complement, so -1 gives sixteen
    // F's even when digits is 8. digits is a minimum width: longer results are not cut.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, u'0');
}

bool TryStrToInt(const QString& text, int& value) {
    qint64 v = 0;
    if (!parseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return false;
    // The cast loses nothing because parseInteger has already held v to the int range.
    value = int(v);
    return true;
}

bool TryStrToInt64(const QString& text, qint64& value) {
    return parseInteger(text, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max(), value);
}

int StrToInt(const QString& text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        raiseNotInteger(text);
    return value;
}

qint64 StrToInt64(const QString& text) {
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        raiseNotInteger(text);
    return value;
}

int StrToIntDef(const QString& text, int def) {
    int value = 0;
    return TryStrToInt(text, value) ? value : def;
}

qint64 StrToInt64Def(const QString& text, qint64 def) {
    qint64 value = 0;
    return TryStrToInt64(text, value) ? value : def;
}

// ---- Text -----------------------------------------------------------------

QString Trim(const QString& s) {
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && s[first].unicode() <= u' ')
        ++first;
    // Stopping at first keeps the length from going negative when the text is all blanks; the
    // result is then empty.
    while (last > first && s[last - 1].unicode() <= u' ')
        --last;
    return s.mid(first, last - first);
}

QString TrimLeft(const QString& s) {
    qsizetype first = 0;
    while (first < s.size() && s[first].unicode() <= u' ')
        ++first;
    return s.mid(first);
}

QString TrimRight(const QString& s) {
    qsizetype last = s.size();
    while (last > 0 && s[last - 1].unicode() <= u' ')
        --last;
    return s.left(last);
}

QString UpperCase(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = QChar(asciiUpper(c.unicode()));
    return out;
}

QString LowerCase(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + 32));
    }
    return out;
}

QString AnsiUpperCase(const QString& s) {
    return s.toUpper();
}

QString AnsiLowerCase(const QString& s) {
    return s.toLower();
}

int CompareStr(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive);
}

int CompareText(const QString& a, const QString& b) {
    // Folds to upper case before comparing code units, so '_' (95) sorts after letters (65 to 90).
    // Folding to lower case would put it before them.
    return QString::compare(UpperCase(a), UpperCase(b), Qt::CaseSensitive);
}

bool SameText(const QString& a, const QString& b) {
    // Folding a–z never changes the length, so texts of different size cannot match and skip the
    // two copies.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int AnsiCompareText(const QString& a, const QString& b) {
    // Orders by the locale's collation rather than by code unit, so the result suits lists shown
    // to the user and can differ from CompareText.
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

bool AnsiSameText(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString AnsiQuotedStr(const QString& s, QChar quote) {
    QString out(quote);
    for (const QChar c : s) {
        out += c;
        if (c == quote)
            out += c;
    }
    out += quote;
    return out;
}

QString QuotedStr(const QString& s, QChar quote) {
    return AnsiQuotedStr(s, quote);
}

QString AnsiDequotedStr(const QString& s, QChar quote) {
    if (s.isEmpty() || s[0] != quote)
        return s;
    QString out;
    qsizetype i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            // A doubled quote stands for one character of the text; a single one ends it. 'a''b'x
            // gives a'b, and a text without a closing quote gives everything after the opening
            // one.
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            return out; // closing quote: the rest is dropped
        }
        out += s[i++];
    }
    return out;
}

QString StringOfChar(QChar c, int count) {
    return count > 0 ? QString(count, c) : QString();
}

int Pos(const QString& sub, const QString& s) {
    // indexOf finds an empty text at 0, which would come out as position 1.
    if (sub.isEmpty())
        return 0;
    return int(s.indexOf(sub)) + 1;
}

QString Copy(const QString& s, int index, int count) {
    // Raising the index does not shorten count: Copy("abc", -1, 2) gives "ab". A count past the
    // end is cut by mid.
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, count);
}

QString StringReplaceAll(const QString& s, const QString& from, const QString& to,
                         bool ignoreCase) {
    // QString::replace with an empty search text would insert the replacement around every
    // character.
    if (from.isEmpty())
        return s;
    QString out = s;
    return out.replace(from, to, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// ---- Files ----------------------------------------------------------------

QString ExtractFileName(const QString& path) {
    // Without a delimiter this is mid(0), the whole path; "c:a.txt" gives "a.txt".
    return path.mid(lastDelimiter(path, true) + 1);
}

QString ExtractFilePath(const QString& path) {
    return path.left(lastDelimiter(path, true) + 1);
}

QString ExtractFileDir(const QString& path) {
    const qsizetype i = lastDelimiter(path, true);
    if (i < 0)
        return {};
    // Keep the root delimiter ("c:\", "/") rather than leaving a bare drive.
    if (i > 0 && isPathDelimiter(path[i]) && path[i - 1] != u':' && !isPathDelimiter(path[i - 1]))
        return path.left(i);
    // Reached for a root, a drive or doubled delimiters, where the last delimiter stays: "c:\a"
    // gives "c:\", "c:a" gives "c:" and "/a" gives "/". An ordinary "c:\a\b" has already returned
    // "c:\a".
    return path.left(i + 1);
}

QString ExtractFileExt(const QString& path) {
    const qsizetype start = lastDelimiter(path, true) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts only inside the name: "c:\a.b\c" has no extension. A missing dot is -1 and
    // fails the test too. For ".ini" the whole name is the extension.
    return dot >= start ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString& path, const QString& ext) {
    const qsizetype start = lastDelimiter(path, true) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // ext is appended as given, so it must bring its own dot; an empty ext removes the old
    // extension.
    return (dot >= start ? path.left(dot) : path) + ext;
}

QString IncludeTrailingPathDelimiter(const QString& path) {
    if (!path.isEmpty() && isPathDelimiter(path.back()))
        return path;
    // Follows the style already in the path: "c:\a" gets '\', while a path without any '\', even
    // an empty one, gets '/'.
    const QChar delimiter = path.contains(u'\\') ? QChar(u'\\') : QChar(u'/');
    return path + delimiter;
}

QString ExcludeTrailingPathDelimiter(const QString& path) {
    if (!path.isEmpty() && isPathDelimiter(path.back()))
        return path.left(path.size() - 1);
    return path;
}

bool FileExists(const QString& path) {
    const QString local = LocalFileName(path);
    if (local.isEmpty())
        return false;
    const QFileInfo info(local);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path) {
    const QString local = LocalFileName(path);
    return !local.isEmpty() && QFileInfo(local).isDir();
}

bool ForceDirectories(const QString& path) {
    const QString local = LocalFileName(path);
    // mkpath creates missing parents as well and succeeds when the folder already exists.
    return !local.isEmpty() && QDir().mkpath(local);
}

bool DeleteFile(const QString& path) {
    const QString local = LocalFileName(path);
    return !local.isEmpty() && QFile::remove(local);
}

bool RenameFile(const QString& oldName, const QString& newName) {
    const QString from = LocalFileName(oldName);
    const QString to = LocalFileName(newName);
    // An existing target, file or folder, makes this fail; nothing is overwritten.
    return !from.isEmpty() && !to.isEmpty() && !QFileInfo::exists(to) && QFile::rename(from, to);
}

} // namespace rtl

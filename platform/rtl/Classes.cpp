/*
 * Keeps a list of strings, optionally sorted, and turns it to and from line text, delimited text
 * and files. One compare() serves sorting, searching and name lookup, because the halving in Find
 * is right only while the items stand in the order that same comparison gives. Both parsers empty
 * the list and refill it through Add, so a sorted list receives the items in order and under its
 * duplicates rule. Files are written as one ANSI text, while reading works out the encoding from
 * the bytes.
 */
#include "rtl/Classes.h"

#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"

#include <QFile>
#include <QStringConverter>
#include <algorithm>

namespace rtl {

namespace {

// Windows-1252 where Qt's converter knows it, else Latin-1 (the same for
// every character outside 0x80–0x9F).
QByteArray encodeAnsi(const QString& text) {
    QStringEncoder encoder("windows-1252");
    if (encoder.isValid()) {
        // encode() is lazy: storing its result in a QByteArray runs the conversion, so hasError()
        // means something only after this line. An error sends the whole text to Latin-1, not just
        // the character concerned.
        QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError())
            return bytes;
    }
    return text.toLatin1();
}

QString decodeAnsi(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid()) {
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

QString decodeFileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Tried before the ANSI code page because that one would accept UTF-8 bytes as wrong letters.
    // The other way round the test works: "année" in ANSI has the byte E9 followed by a plain "e",
    // which is not valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeAnsi(bytes);
}

} // namespace

void TStringList::checkIndex(int index, bool allowEnd) const {
    // Insert may name the place after the last item, hence allowEnd. In an empty list the limit is
    // otherwise -1 and no index passes.
    const int limit = allowEnd ? Count() : Count() - 1;
    if (index < 0 || index > limit)
        throw EStringListError(QStringLiteral("Índice de lista fuera de límites (%1)").arg(index));
}

int TStringList::compare(const QString& a, const QString& b) const {
    return m_caseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

const QString& TStringList::operator[](int index) const {
    checkIndex(index);
    return m_items[index];
}

void TStringList::SetStrings(int index, const QString& value) {
    // Writing at a chosen place could break the order Find depends on, so a sorted list refuses it
    // before the index is looked at.
    if (m_sorted)
        throw EStringListError(
            QStringLiteral("No se permite esta operación en una lista ordenada"));
    checkIndex(index);
    m_items[index] = value;
}

int TStringList::Add(const QString& s) {
    if (!m_sorted) {
        m_items.append(s);
        return Count() - 1;
    }
    int index = 0;
    // Find sets the index in both cases: the first equal item, or the place to insert. Adding "b"
    // to "a", "c" gives 1; an accepted duplicate goes in front of its equals. An unsorted list
    // does not get here, so the duplicates setting has no effect on it.
    if (Find(s, index)) {
        if (m_duplicates == TDuplicates::dupIgnore)
            return index;
        if (m_duplicates == TDuplicates::dupError)
            throw EStringListError(QStringLiteral("La lista no permite duplicados"));
    }
    m_items.insert(index, s);
    return index;
}

void TStringList::AddStrings(const QStringList& items) {
    for (const QString& s : items)
        Add(s);
}

void TStringList::Insert(int index, const QString& s) {
    if (m_sorted)
        throw EStringListError(
            QStringLiteral("No se permite esta operación en una lista ordenada"));
    checkIndex(index, true);
    m_items.insert(index, s);
}

void TStringList::Delete(int index) {
    checkIndex(index);
    m_items.removeAt(index);
}

void TStringList::Clear() {
    m_items.clear();
}

void TStringList::Exchange(int a, int b) {
    checkIndex(a);
    checkIndex(b);
    m_items.swapItemsAt(a, b);
}

void TStringList::Move(int from, int to) {
    checkIndex(from);
    checkIndex(to);
    // `to` is the final index: moving 0 to 2 in a, b, c, d gives b, c, a, d.
    m_items.move(from, to);
}

int TStringList::IndexOf(const QString& s) const {
    if (m_sorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (compare(m_items[i], s) == 0)
            return i;
    }
    return -1;
}

bool TStringList::Find(const QString& s, int& index) const {
    // Lower bound: the first item not less than s.
    int low = 0;
    // One past the end, so a text greater than all items gets Count() as its place. For "d" in a,
    // c, e: item 1 is less, so low becomes 2; item 2 is not, so high becomes 2; the index is 2 and
    // the answer false.
    int high = Count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (compare(m_items[mid], s) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    index = low;
    return low < Count() && compare(m_items[low], s) == 0;
}

void TStringList::SetSorted(bool v) {
    if (v && !m_sorted)
        Sort();
    m_sorted = v;
}

void TStringList::SetCaseSensitive(bool v) {
    m_caseSensitive = v;
    // The new comparison can ask for another order, and Find could miss items left in the old one.
    if (m_sorted)
        Sort();
}

void TStringList::Sort() {
    // Stable, so items that differ only in case keep their relative order when case is ignored.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const QString& a, const QString& b) { return compare(a, b) < 0; });
}

QString TStringList::Names(int index) const {
    const QString& item = (*this)[index];
    const qsizetype eq = item.indexOf(u'=');
    // The first = divides name and value: "a=b=c" has the name "a" and the value "b=c".
    return eq < 0 ? QString() : item.left(eq);
}

int TStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const qsizetype eq = m_items[i].indexOf(u'=');
        if (eq >= 0 && compare(m_items[i].left(eq), name) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    // An absent name and an empty value both answer an empty text; IndexOfName tells them apart.
    return i < 0 ? QString() : ValueFromIndex(i);
}

QString TStringList::ValueFromIndex(int index) const {
    const QString& item = (*this)[index];
    const qsizetype eq = item.indexOf(u'=');
    return eq < 0 ? QString() : item.mid(eq + 1);
}

void TStringList::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i >= 0)
        m_items[i] = name + u'=' + value;
    else
        Add(name + u'=' + value);
}

QString TStringList::Text() const {
    qsizetype size = 0;
    for (const QString& s : m_items)
        size += s.size() + 2;
    QString out;
    out.reserve(size); // a statement's lines are joined for every request it sends
    for (const QString& s : m_items) {
        out += s;
        out += u"\r\n";
    }
    return out;
}

void TStringList::SetText(const QString& text) {
    m_items.clear();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            Add(text.mid(start, i - start));
            // In "a\r\nb" the CR adds "a" and the LF is stepped over; otherwise the LF would add
            // an empty item.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    // Text after the last break is an item too; a text that ends with a break gets no extra empty
    // one.
    if (start < text.size())
        Add(text.mid(start));
}

QString TStringList::delimitedText(QChar delimiter, QChar quote, bool strict) const {
    // A single empty item is written as a quoted empty text so it survives.
    if (Count() == 1 && m_items[0].isEmpty())
        return QString(quote) + quote;
    QString out;
    for (int i = 0; i < Count(); ++i) {
        const QString& s = m_items[i];
        bool needsQuotes = false;
        for (const QChar c : s) {
            // In CommaText the item a b becomes "a b" and x"y becomes "x""y". A space calls for
            // quotes only when not strict, since the strict reader does not split at it.
            if (c == quote || c == delimiter || (!strict && c.unicode() <= u' ') ||
                c.unicode() < u' ') {
                needsQuotes = true;
                break;
            }
        }
        if (i > 0)
            out += delimiter;
        out += needsQuotes ? AnsiQuotedStr(s, quote) : s;
    }
    return out;
}

void TStringList::setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict) {
    m_items.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype at) { return !strict && text[at].unicode() <= u' '; };
    while (i < n && isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        // A quote opens a quoted item only as its first character; inside an unquoted item it is
        // plain text. Without a closing quote the item runs to the end of the text.
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != delimiter && !isBlank(i))
                item += text[i++];
        }
        // No delimiter is required after an item, so unless strict a b gives two items. In "a,,b"
        // the second pass stops at once on the delimiter and adds the empty item here.
        Add(item);
        while (i < n && isBlank(i))
            ++i;
        if (i < n && text[i] == delimiter) {
            ++i;
            // A delimiter at the very end stands for one more, empty item.
            if (i == n)
                Add(QString());
            while (i < n && isBlank(i))
                ++i;
        }
    }
}

QString TStringList::DelimitedText() const {
    return delimitedText(m_delimiter, m_quote, m_strict);
}

void TStringList::SetDelimitedText(const QString& text) {
    setDelimitedText(text, m_delimiter, m_quote, m_strict);
}

QString TStringList::CommaText() const {
    return delimitedText(u',', u'"', false);
}

void TStringList::SetCommaText(const QString& text) {
    setDelimitedText(text, u',', u'"', false);
}

void TStringList::SaveToFile(const QString& fileName) const {
    const QString local = LocalFileName(fileName);
    // Locked while it is written, so other programs see it in use.
    TFileWriteLock lock(local);
    if (!lock.Locked()) {
        throw EFileStreamError(QStringLiteral("No se puede crear el archivo \"%1\". %2")
                                   .arg(fileName, lock.ErrorString()));
    }
    QFile file(local);
    // Opening on a handle does not empty the file, so resize(0) drops the old content, and only
    // once the lock is held. DontCloseHandle leaves the handle to the lock, which was declared
    // first and so outlives the file object.
    if (!file.open(lock.Handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle) ||
        !file.resize(0)) {
        throw EFileStreamError(QStringLiteral("No se puede crear el archivo \"%1\". %2")
                                   .arg(fileName, file.errorString()));
    }
    const QByteArray bytes = encodeAnsi(Text());
    // flush() is part of the test because write() may only fill the buffer; a full disk would
    // otherwise show up in the destructor, which cannot report it.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw EFileStreamError(QStringLiteral("Error al escribir el archivo \"%1\". %2")
                                   .arg(fileName, file.errorString()));
    }
}

void TStringList::LoadFromFile(const QString& fileName) {
    const QString local = LocalFileName(fileName);
    QFile file(local);
    if (local.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        throw EFileStreamError(QStringLiteral("No se puede abrir el archivo \"%1\". %2")
                                   .arg(fileName, file.errorString()));
    }
    // Reached only after the open succeeded, so a failed open leaves the former items in place.
    SetText(decodeFileText(file.readAll()));
}

} // namespace rtl

#pragma once
// The platform's string list with its text forms (Text, CommaText,
// DelimitedText) and file I/O in the ANSI code page.

#include <QString>
#include <QStringList>

namespace rtl {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& items) : m_items(items) {}

    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    // Out-of-range indexes raise EStringListError ("Índice de lista fuera de límites (%d)").
    const QString& operator[](int index) const;
    QString Strings(int index) const { return (*this)[index]; }
    void SetStrings(int index, const QString& value);

    // Add answers the index of the new item (its sorted place when Sorted).
    int Add(const QString& s);
    void AddStrings(const QStringList& items);
    void Insert(int index, const QString& s);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    // Case-insensitive (a–z) unless CaseSensitive; -1 when absent.
    int IndexOf(const QString& s) const;
    bool Find(const QString& s, int& index) const; // binary search, Sorted only

    // name=value items.
    QString Names(int index) const;
    QString Values(const QString& name) const;
    void SetValues(const QString& name, const QString& value);
    QString ValueFromIndex(int index) const;
    int IndexOfName(const QString& name) const;

    // Items joined by CR LF, each followed by it. Setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString& text);

    // Items separated by Delimiter; an item that holds a blank (unless
    // StrictDelimiter), a control character, the quote or the delimiter is
    // quoted with QuoteChar and inner quotes doubled; a list of one empty item
    // is written as two quotes. Setting:
    // quoted items run to the closing quote (a doubled quote is one quote);
    // unquoted items end at the delimiter or, unless StrictDelimiter, at a
    // blank; blanks between items are skipped; a delimiter at the very end
    // adds one empty item.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    // DelimitedText with ',' and '"', not strict.
    QString CommaText() const;
    void SetCommaText(const QString& text);

    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QChar QuoteChar() const { return m_quote; }
    void SetQuoteChar(QChar c) { m_quote = c; }
    bool StrictDelimiter() const { return m_strict; }
    void SetStrictDelimiter(bool v) { m_strict = v; }

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool v);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool v);
    void Sort();

    // Windows-1252 text (Latin-1 when the converter is missing), no byte-order
    // mark, CR LF after every item. Failures raise EFileStreamError.
    void SaveToFile(const QString& fileName) const;
    // Reads UTF-8 when the file starts with its byte-order mark or is valid
    // UTF-8, else Windows-1252.
    void LoadFromFile(const QString& fileName);

    const QStringList& Items() const { return m_items; }
    QStringList& Items() { return m_items; }

private:
    QStringList m_items;
    QChar m_delimiter = u',';
    QChar m_quote = u'"';
    bool m_strict = false;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    TDuplicates m_duplicates = TDuplicates::dupIgnore;

    void checkIndex(int index, bool allowEnd = false) const;
    int compare(const QString& a, const QString& b) const;
    QString delimitedText(QChar delimiter, QChar quote, bool strict) const;
    void setDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict);
};

} // namespace rtl

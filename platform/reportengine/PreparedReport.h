#pragma once
// Prepared pages: everything a page shows, already positioned in millimetres
// from the page's top left corner. Renderers and exporters read only these,
// and they save to and load from a JSON file of the engine's own.

#include "reportengine/ReportModel.h"

#include <QRectF>

#include <iterator>
#include <memory>
#include <variant>

namespace report {

// One run of text in one font on one line; `x` and `baseline` are page mm.
struct TextRun {
    double x = 0, baseline = 0, width = 0;
    QString text;
    FontSpec font;
};

struct PreparedText {
    QRectF rect;       // the box
    QString plainText; // the box's text without markup, lines joined by '\n'
    std::vector<TextRun> runs;
    QString objectName;
};

struct PreparedFill {
    QRectF rect;
    QColor color;
};

struct PreparedFrame {
    QRectF rect;
    unsigned sides = FrameAll;
    double widthMm = 0.26;
    QColor color = Qt::black;
};

struct PreparedLine {
    QPointF from, to;
    double widthMm = 0.26;
    QColor color = Qt::black;
};

struct PreparedImage {
    QRectF rect; // where the picture lands, already fitted
    QImage image;
};

using PreparedItem =
    std::variant<PreparedFill, PreparedFrame, PreparedLine, PreparedImage, PreparedText>;

struct PreparedPage {
    double widthMm = 215.9, heightMm = 279.4;
    std::vector<PreparedItem> items;
    // The page's texts, top to bottom and left to right.
    std::vector<const PreparedText*> texts() const;
};

// The pages of a prepared report, held compactly: a stored page is encoded
// into bytes, its fonts and object names shared with the report's other
// pages and its pictures kept once; past a bound the bytes go on to a
// temporary file. Reading a page decodes it, and the last few pages read
// stay decoded, so reading the same page again costs nothing.
class PreparedPageList {
public:
    // Bytes of encoded pages kept in memory before the rest goes to a file.
    static inline qint64 spillBoundBytes = qint64(48) << 20;
    // Pages kept decoded: a page read stays valid while fewer than this
    // many other pages are read; share() holds one for as long as needed.
    static constexpr size_t kDecodedPages = 8;

    PreparedPageList();
    ~PreparedPageList();
    PreparedPageList(const PreparedPageList& other);
    PreparedPageList& operator=(const PreparedPageList& other);
    PreparedPageList(PreparedPageList&& other) noexcept;
    PreparedPageList& operator=(PreparedPageList&& other) noexcept;

    size_t size() const { return m_pages.size(); }
    bool empty() const { return m_pages.empty(); }
    const PreparedPage& operator[](size_t index) const { return *decoded(index); }
    const PreparedPage& at(size_t index) const;
    const PreparedPage& front() const { return (*this)[0]; }
    const PreparedPage& back() const { return (*this)[size() - 1]; }
    std::shared_ptr<const PreparedPage> share(size_t index) const { return decoded(index); }

    void push_back(const PreparedPage& page);
    // Stores a page whose items at `lateItems` are settled only later
    // (texts that show the total page count); returns the slot of the first,
    // the others following in order.
    size_t pushWithLateItems(const PreparedPage& page, const std::vector<size_t>& lateItems);
    const PreparedItem& lateItem(size_t slot) const;
    void setLateItem(size_t slot, PreparedItem item);
    void clear();
    // Drops the pages past `count`, or adds empty pages up to it.
    void resize(size_t count);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PreparedPage;
        using difference_type = std::ptrdiff_t;
        using pointer = const PreparedPage*;
        using reference = const PreparedPage&;
        const_iterator() = default;
        const_iterator(const PreparedPageList* list, size_t index) : m_list(list), m_index(index) {}
        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const PreparedPageList* m_list = nullptr;
        size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Store;
    std::shared_ptr<const PreparedPage> decoded(size_t index) const;
    void store(const PreparedPage& page, std::vector<std::pair<size_t, size_t>> late);

    std::shared_ptr<Store> m_store;
    std::vector<size_t> m_pages; // records of the store, in page order
    struct Decoded {
        size_t index;
        std::shared_ptr<const PreparedPage> page;
        quint64 lastUse;
    };
    mutable std::vector<Decoded> m_decoded;
    mutable quint64 m_uses = 0;
};

class PreparedReport {
public:
    PreparedPageList pages;
    QString title;

    bool isEmpty() const { return pages.empty(); }
    int pageCount() const { return static_cast<int>(pages.size()); }
    void clear() { pages.clear(); }

    // Saves to / loads from the engine's file; load raises ReportError on a
    // file that is not one and leaves the pages as they were.
    void saveToFile(const QString& fileName) const;
    void loadFromFile(const QString& fileName);
    QByteArray toJson() const;
    void fromJson(const QByteArray& json);
};

} // namespace report

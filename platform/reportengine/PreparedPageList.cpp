/*
 * Stores report pages as compact byte records and turns them back into page objects on demand.
 * store() encodes a page with Writer, puts its fonts, object names, pictures and late items in
 * tables of the shared Store, and leaves only their indexes in the bytes; keep() then chooses
 * between memory and the spill file. decoded() goes the other way through Reader, behind a small
 * cache of recent pages. Copies of a list share one Store but own their page order and cache, so
 * records and table entries must keep their positions while a list refers to them.
 */
#include "reportengine/PreparedReport.h"

#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace report {

// What the pages of a list (and of its copies) share. Records are only ever
// added, so copies of a list that keep storing pages share one store.
struct PreparedPageList::Store {
    // A record holds its page either in `bytes` or in the file; a negative `fileOffset` is what
    // sends bytesOf() to `bytes`.
    struct Record {
        QByteArray bytes;       // while in memory
        qint64 fileOffset = -1; // once in the spill file
        qsizetype fileSize = 0;
        std::vector<std::pair<size_t, size_t>> late; // item index, slot
    };
    std::vector<Record> records;
    // Encoded pages refer to fonts, names, images and late items by position, so these tables may
    // grow, and a late item may be replaced in place, but nothing in them can be erased or
    // reordered.
    std::vector<FontSpec> fonts;
    size_t lastFont = 0;
    QStringList names;
    QHash<QString, quint32> nameIndex;
    std::vector<QImage> images;
    std::vector<PreparedItem> lateItems;
    // Counts only the encoded bytes of records kept in memory. Pictures, fonts, names and late
    // items are neither counted nor spilled.
    qint64 bytesInMemory = 0;
    // Lives as long as the store, so until the last list sharing it lets go; Qt then deletes the
    // file.
    std::unique_ptr<QTemporaryFile> spill;
    // Once set it stays set: later pages remain in memory, while pages already spilled are still
    // read from the file.
    bool spillFailed = false;

    // Tries the font returned last before searching the table, so a row of runs in one font costs
    // one comparison each. With fonts A and B stored, the runs B, B, A, C get 1, 1, 0 and 2, C
    // being appended.
    quint32 fontIndex(const FontSpec& font) {
        if (lastFont < fonts.size() && fonts[lastFont] == font)
            return static_cast<quint32>(lastFont);
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i] == font) {
                lastFont = i;
                return static_cast<quint32>(i);
            }
        }
        fonts.push_back(font);
        lastFont = fonts.size() - 1;
        return static_cast<quint32>(lastFont);
    }

    // The hash finds the number of a name and the list finds the name of a number, so both must
    // grow together. Equal names, the empty one included, share one number.
    quint32 nameOf(const QString& name) {
        auto it = nameIndex.constFind(name);
        if (it != nameIndex.constEnd())
            return *it;
        const auto index = static_cast<quint32>(names.size());
        names << name;
        nameIndex.insert(name, index);
        return index;
    }

    // Past the bound, a page's bytes go to the spill file; when no file can
    // be made they stay in memory.
    void keep(Record& record) {
        // The test is made for each page by itself. With the bound at 50331648 and 50331000 bytes
        // held, a page of 1000 bytes goes to the file, yet a later one of 600 still fits in
        // memory.
        if (bytesInMemory + record.bytes.size() > PreparedPageList::spillBoundBytes &&
            !spillFailed) {
            if (!spill) {
                spill = std::make_unique<QTemporaryFile>();
                spillFailed = !spill->open();
            }
            // Reading a spilled page moves the file position, so it has to go back to the end
            // before writing or an earlier page would be overwritten.
            if (!spillFailed && spill->seek(spill->size()) &&
                spill->write(record.bytes) == record.bytes.size()) {
                record.fileOffset = spill->pos() - record.bytes.size();
                record.fileSize = record.bytes.size();
                record.bytes = QByteArray();
                return;
            }
            // Reached when opening, seeking or writing failed, or the write fell short. The record
            // still has its `bytes` and no file offset, so it falls through and is kept in memory.
            spillFailed = true;
        }
        bytesInMemory += record.bytes.size();
    }

    QByteArray bytesOf(const Record& record) const {
        if (record.fileOffset < 0)
            return record.bytes;
        QByteArray bytes;
        if (spill && spill->seek(record.fileOffset))
            bytes = spill->read(record.fileSize);
        // A failed seek leaves `bytes` empty, so this one size test catches it as well as a short
        // read.
        if (bytes.size() != record.fileSize)
            throw ReportError(
                QStringLiteral("No se pudo leer una página del informe del archivo temporal"));
        return bytes;
    }
};

namespace {

// The byte in front of each encoded item. For every kind, the fields store() writes and decoded()
// reads must agree in order and width, because the bytes carry no field marks.
enum class ItemKind : quint8 { Fill, Frame, Line, Image, Text, Late };

class Writer {
public:
    explicit Writer(QByteArray& out) : m_out(out) {}
    // Copies the value's memory as it is, in the machine's own byte order and without padding
    // between values, so T must be trivially copyable. The result is meant for Reader in the same
    // process, not as a file format.
    template <typename T> void raw(const T& value) {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void u8(quint8 v) { raw(v); }
    void u32(quint32 v) { raw(v); }
    void f64(double v) { raw(v); }
    // The length counts UTF-16 units, not bytes: "AB" is stored as the number 2 and four bytes of
    // text.
    void text(const QString& s) {
        u32(static_cast<quint32>(s.size()));
        m_out.append(reinterpret_cast<const char*>(s.constData()), s.size() * 2);
    }
    void rect(const QRectF& r) {
        f64(r.x());
        f64(r.y());
        f64(r.width());
        f64(r.height());
    }
    void point(const QPointF& p) {
        f64(p.x());
        f64(p.y());
    }
    // An invalid colour takes one byte and comes back invalid; a valid one takes nine, with 16
    // bits for each channel.
    void color(const QColor& c) {
        u8(c.isValid() ? 1 : 0);
        if (c.isValid())
            raw(c.rgba64());
    }

private:
    QByteArray& m_out;
};

class Reader {
public:
    // Keeps bare pointers into the array, which must outlive the reader and stay unchanged.
    explicit Reader(const QByteArray& in)
        : m_at(in.constData()), m_end(in.constData() + in.size()) {}
    template <typename T> T raw() {
        if (m_end - m_at < static_cast<std::ptrdiff_t>(sizeof(T)))
            throw ReportError(QStringLiteral("Página del informe dañada"));
        T value;
        // Values lie unpadded one after another, so `m_at` may not be aligned for T; copying
        // avoids a misaligned read.
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    quint8 u8() { return raw<quint8>(); }
    quint32 u32() { return raw<quint32>(); }
    double f64() { return raw<double>(); }
    QString text() {
        const quint32 size = u32();
        if (static_cast<quint64>(m_end - m_at) < quint64(size) * 2)
            throw ReportError(QStringLiteral("Página del informe dañada"));
        QString s(reinterpret_cast<const QChar*>(m_at), size);
        m_at += size * 2;
        return s;
    }
    QRectF rect() {
        const double x = f64(), y = f64(), w = f64(), h = f64();
        return {x, y, w, h};
    }
    QPointF point() {
        const double x = f64(), y = f64();
        return {x, y};
    }
    QColor color() { return u8() ? QColor::fromRgba64(raw<QRgba64>()) : QColor(); }

private:
    const char* m_at;
    const char* m_end;
};

// Turns an index read from page bytes into a table entry, raising ReportError instead of reading
// past the table.
template <typename T> const T& checkedAt(const std::vector<T>& table, quint32 index) {
    if (index >= table.size())
        throw ReportError(QStringLiteral("Página del informe dañada"));
    return table[index];
}

} // namespace

PreparedPageList::PreparedPageList() : m_store(std::make_shared<Store>()) {}
PreparedPageList::~PreparedPageList() = default;
// Copying is cheap: the store is shared and only the page order is copied. The cache starts empty
// and fills as the copy is read.
PreparedPageList::PreparedPageList(const PreparedPageList& other)
    : m_store(other.m_store), m_pages(other.m_pages) {}
PreparedPageList& PreparedPageList::operator=(const PreparedPageList& other) {
    if (this != &other) {
        m_store = other.m_store;
        m_pages = other.m_pages;
        // Cached pages are found by page index alone, and the indexes now mean other pages.
        m_decoded.clear();
    }
    return *this;
}
// The source gets a new empty store in exchange, because the other methods use `m_store` without a
// null check.
PreparedPageList::PreparedPageList(PreparedPageList&& other) noexcept
    : m_store(std::exchange(other.m_store, std::make_shared<Store>())),
      m_pages(std::move(other.m_pages)), m_decoded(std::move(other.m_decoded)) {
    // An index left behind would point at a record the source's new store does not have.
    other.m_pages.clear();
    other.m_decoded.clear();
}
PreparedPageList& PreparedPageList::operator=(PreparedPageList&& other) noexcept {
    if (this != &other) {
        m_store = std::exchange(other.m_store, std::make_shared<Store>());
        m_pages = std::move(other.m_pages);
        m_decoded = std::move(other.m_decoded);
        other.m_pages.clear();
        other.m_decoded.clear();
    }
    return *this;
}

const PreparedPage& PreparedPageList::at(size_t index) const {
    if (index >= size())
        throw std::out_of_range("prepared page");
    return (*this)[index];
}

void PreparedPageList::push_back(const PreparedPage& page) {
    store(page, {});
}

// Each late item gets the next free slot in the order given. With 10 slots taken and `lateItems`
// {4, 2}, item 4 gets slot 10, item 2 gets slot 11, and 10 is returned. An index past the page's
// items raises std::out_of_range before the page is stored.
size_t PreparedPageList::pushWithLateItems(const PreparedPage& page,
                                           const std::vector<size_t>& lateItems) {
    const size_t first = m_store->lateItems.size();
    std::vector<std::pair<size_t, size_t>> late;
    for (size_t item : lateItems) {
        late.emplace_back(item, m_store->lateItems.size());
        m_store->lateItems.push_back(page.items.at(item));
    }
    store(page, std::move(late));
    return first;
}

const PreparedItem& PreparedPageList::lateItem(size_t slot) const {
    return m_store->lateItems.at(slot);
}

void PreparedPageList::setLateItem(size_t slot, PreparedItem item) {
    m_store->lateItems.at(slot) = std::move(item);
    // Decoded pages hold their own copy of the late item, so they have to be decoded again to show
    // the new one.
    m_decoded.clear();
}

void PreparedPageList::clear() {
    // Takes a new store rather than emptying the old one, which copies of this list may still be
    // using.
    m_store = std::make_shared<Store>();
    m_pages.clear();
    m_decoded.clear();
}

void PreparedPageList::resize(size_t count) {
    if (count < m_pages.size()) {
        m_pages.resize(count);
        // Without this, a page pushed later under a dropped index would be answered with the old
        // page. The records themselves stay in the store.
        std::erase_if(m_decoded, [&](const Decoded& d) { return d.index >= count; });
    }
    while (m_pages.size() < count)
        push_back(PreparedPage{});
}

void PreparedPageList::store(const PreparedPage& page,
                             std::vector<std::pair<size_t, size_t>> late) {
    Store& s = *m_store;
    Store::Record record;
    // The loop below walks items and late entries side by side, so the entries must be in item
    // order. An index must not occur twice: the cursor would stop at the repeat and encode later
    // late items as ordinary ones.
    std::sort(late.begin(), late.end());
    record.late = std::move(late);
    QByteArray& bytes = record.bytes;
    // Only a first guess to save reallocations, 1024 bytes for ten items; the array grows if
    // needed and is trimmed before it is kept.
    bytes.reserve(64 + static_cast<qsizetype>(page.items.size()) * 96);
    Writer w(bytes);
    w.f64(page.widthMm);
    w.f64(page.heightMm);
    w.u32(static_cast<quint32>(page.items.size()));
    size_t nextLate = 0;
    for (size_t i = 0; i < page.items.size(); ++i) {
        if (nextLate < record.late.size() && record.late[nextLate].first == i) {
            w.u8(quint8(ItemKind::Late));
            w.u32(static_cast<quint32>(record.late[nextLate++].second));
            continue;
        }
        std::visit(
            [&](const auto& item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, PreparedFill>) {
                    w.u8(quint8(ItemKind::Fill));
                    w.rect(item.rect);
                    w.color(item.color);
                } else if constexpr (std::is_same_v<T, PreparedFrame>) {
                    w.u8(quint8(ItemKind::Frame));
                    w.rect(item.rect);
                    w.u32(item.sides);
                    w.f64(item.widthMm);
                    w.color(item.color);
                } else if constexpr (std::is_same_v<T, PreparedLine>) {
                    w.u8(quint8(ItemKind::Line));
                    w.point(item.from);
                    w.point(item.to);
                    w.f64(item.widthMm);
                    w.color(item.color);
                } else if constexpr (std::is_same_v<T, PreparedImage>) {
                    w.u8(quint8(ItemKind::Image));
                    w.rect(item.rect);
                    // The number has to be written before the picture is appended, as the current
                    // size is the index it will get.
                    w.u32(static_cast<quint32>(s.images.size()));
                    s.images.push_back(item.image);
                } else {
                    w.u8(quint8(ItemKind::Text));
                    w.rect(item.rect);
                    w.u32(s.nameOf(item.objectName));
                    // Most texts are one run whose text is the plain text.
                    const bool plainIsRun =
                        item.runs.size() == 1 && item.runs.front().text == item.plainText;
                    w.u8(plainIsRun ? 1 : 0);
                    if (!plainIsRun)
                        w.text(item.plainText);
                    w.u32(static_cast<quint32>(item.runs.size()));
                    for (const TextRun& run : item.runs) {
                        w.f64(run.x);
                        w.f64(run.baseline);
                        w.f64(run.width);
                        w.u32(s.fontIndex(run.font));
                        w.text(run.text);
                    }
                }
            },
            page.items[i]);
    }
    bytes.squeeze();
    s.keep(record);
    // Takes the index the record is about to get. If a list of three pages is copied and each list
    // then pushes one page, their orders are 0, 1, 2, 3 and 0, 1, 2, 4 over the same store.
    m_pages.push_back(s.records.size());
    s.records.push_back(std::move(record));
}

// Looks in the cache first and decodes only on a miss. Although const, it changes the cache and,
// for a spilled page, the position of a file shared with copies, so use from several threads needs
// a lock around it.
std::shared_ptr<const PreparedPage> PreparedPageList::decoded(size_t index) const {
    for (Decoded& d : m_decoded) {
        if (d.index == index) {
            d.lastUse = ++m_uses;
            return d.page;
        }
    }
    const Store& s = *m_store;
    const Store::Record& record = s.records.at(m_pages.at(index));
    // Held in a local because the reader points into it.
    const QByteArray bytes = s.bytesOf(record);
    Reader r(bytes);
    auto page = std::make_shared<PreparedPage>();
    page->widthMm = r.f64();
    page->heightMm = r.f64();
    const quint32 count = r.u32();
    page->items.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        switch (static_cast<ItemKind>(r.u8())) {
        case ItemKind::Fill: {
            const QRectF rect = r.rect();
            page->items.emplace_back(PreparedFill{rect, r.color()});
            break;
        }
        case ItemKind::Frame: {
            PreparedFrame frame;
            frame.rect = r.rect();
            frame.sides = r.u32();
            frame.widthMm = r.f64();
            frame.color = r.color();
            page->items.emplace_back(frame);
            break;
        }
        case ItemKind::Line: {
            PreparedLine line;
            line.from = r.point();
            line.to = r.point();
            line.widthMm = r.f64();
            line.color = r.color();
            page->items.emplace_back(line);
            break;
        }
        case ItemKind::Image: {
            const QRectF rect = r.rect();
            page->items.emplace_back(PreparedImage{rect, checkedAt(s.images, r.u32())});
            break;
        }
        case ItemKind::Text: {
            PreparedText text;
            text.rect = r.rect();
            const quint32 name = r.u32();
            if (name >= static_cast<quint32>(s.names.size()))
                throw ReportError(QStringLiteral("Página del informe dañada"));
            text.objectName = s.names[name];
            const bool plainIsRun = r.u8() != 0;
            if (!plainIsRun)
                text.plainText = r.text();
            const quint32 runs = r.u32();
            text.runs.reserve(runs);
            for (quint32 k = 0; k < runs; ++k) {
                TextRun run;
                run.x = r.f64();
                run.baseline = r.f64();
                run.width = r.f64();
                run.font = checkedAt(s.fonts, r.u32());
                run.text = r.text();
                text.runs.push_back(std::move(run));
            }
            // The plain text was left out of the bytes as it equals the only run's text, so it can
            // be filled in only after the runs are read.
            if (plainIsRun && !text.runs.empty())
                text.plainText = text.runs.front().text;
            page->items.emplace_back(std::move(text));
            break;
        }
        case ItemKind::Late:
            // The slot is looked up at decoding time, which is how a value set after the page was
            // stored still reaches it.
            page->items.push_back(checkedAt(s.lateItems, r.u32()));
            break;
        default:
            throw ReportError(QStringLiteral("Página del informe dañada"));
        }
    }
    // Drops the page used longest ago. After reading pages 0 to 7 and then 0 again, reading page 8
    // drops page 1. This comes after decoding, so a page that fails to decode costs no cached one.
    if (m_decoded.size() >= kDecodedPages) {
        auto oldest = std::min_element(
            m_decoded.begin(), m_decoded.end(),
            [](const Decoded& a, const Decoded& b) { return a.lastUse < b.lastUse; });
        m_decoded.erase(oldest);
    }
    m_decoded.push_back({index, page, ++m_uses});
    return page;
}

} // namespace report

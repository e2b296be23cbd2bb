// The total page count and the store of prepared pages: a layout that only
// shows the count runs its data and script once and still prints the right
// number; one that computes with it gets it right too; pages that went on
// to the temporary file read back exactly as pages kept in memory, and a
// page handed out stays whole while other pages are read.

#include "LayoutFixtures.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// "CCF" over `rows` selection rows, four to a group, with the page header's
// page number box showing `pageText`.
struct CcfWithPageText {
    fixtures::CcfData data;
    TfrxReport report;

    CcfWithPageText(int rows, const QString& pageText) {
        for (int i = 0; i < rows; ++i)
            data.addRow(10 + i / 4, u"ENTIDAD %1"_qs.arg(i / 4), i % 4 + 1, u"CONCEPTO"_qs,
                        Value(100.0 + i), Value(4.0));
        fixtures::buildCcf(report, data);
        auto* box = dynamic_cast<TextObject*>(report.Pages().front()->findObject(u"Memo4"_qs));
        box->text = pageText;
    }

    QStringList pageTexts() {
        QStringList texts;
        for (const PreparedPage& page : report.PreparedPages().pages) {
            for (const PreparedText* text : page.texts()) {
                if (text->objectName == u"Memo4")
                    texts << text->plainText;
            }
        }
        return texts;
    }
};

// Restores the bound whatever the test does.
struct SpillBound {
    explicit SpillBound(qint64 bytes) : saved(PreparedPageList::spillBoundBytes) {
        PreparedPageList::spillBoundBytes = bytes;
    }
    ~SpillBound() { PreparedPageList::spillBoundBytes = saved; }
    qint64 saved;
};

} // namespace

TEST(TotalPages, ShownByAnInsertTheDataIsReadOnceAndEveryPageHasTheCount) {
    CcfWithPageText ccf(120, u"Página [PAGE#] de [TOTALPAGES#]"_qs);
    ASSERT_TRUE(ccf.report.PrepareReport());
    EXPECT_EQ(ccf.data.scrolls, 120); // one pass over the rows
    const int pages = ccf.report.PreparedPages().pageCount();
    ASSERT_GT(pages, 2);
    QStringList expected;
    for (int p = 1; p <= pages; ++p)
        expected << u"Página %1 de %2"_qs.arg(p).arg(pages);
    EXPECT_EQ(ccf.pageTexts(), expected);
}

TEST(TotalPages, ComputedWithInAnExpressionIsKnownWhilePreparing) {
    CcfWithPageText ccf(120, u"Faltan [TOTALPAGES# - PAGE#]"_qs);
    ASSERT_TRUE(ccf.report.PrepareReport());
    const int pages = ccf.report.PreparedPages().pageCount();
    QStringList expected;
    for (int p = 1; p <= pages; ++p)
        expected << u"Faltan %1"_qs.arg(pages - p);
    EXPECT_EQ(ccf.pageTexts(), expected);
}

TEST(PageStore, PagesInTheTemporaryFileReadBackAsPagesInMemory) {
    CcfWithPageText inMemory(150, u"[PAGE#]/[TOTALPAGES#]"_qs);
    ASSERT_TRUE(inMemory.report.PrepareReport());
    const SpillBound everythingToFile(0);
    CcfWithPageText spilled(150, u"[PAGE#]/[TOTALPAGES#]"_qs);
    ASSERT_TRUE(spilled.report.PrepareReport());
    const PreparedReport& a = inMemory.report.PreparedPages();
    const PreparedReport& b = spilled.report.PreparedPages();
    ASSERT_EQ(a.pageCount(), b.pageCount());
    // Read back to front, past the pages kept decoded, and compared whole.
    EXPECT_EQ(a.toJson(), b.toJson());
    for (size_t p = b.pages.size(); p-- > 0;)
        EXPECT_EQ(fixtures::pageTexts(b.pages[p]), fixtures::pageTexts(a.pages[p])) << p;
}

TEST(PageStore, ASharedPageOutlivesReadingEveryOtherPage) {
    const SpillBound everythingToFile(0);
    CcfWithPageText ccf(400, u"[PAGE#]"_qs);
    ASSERT_TRUE(ccf.report.PrepareReport());
    const PreparedPageList& pages = ccf.report.PreparedPages().pages;
    ASSERT_GT(pages.size(), PreparedPageList::kDecodedPages);
    const std::shared_ptr<const PreparedPage> first = pages.share(0);
    const QStringList before = fixtures::pageTexts(*first);
    for (const PreparedPage& page : pages)
        EXPECT_FALSE(page.items.empty());
    EXPECT_EQ(fixtures::pageTexts(*first), before);
    EXPECT_EQ(fixtures::pageTexts(pages.front()), before);
    EXPECT_THROW(pages.at(pages.size()), std::out_of_range);
}

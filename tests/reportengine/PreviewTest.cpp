/*
 * Drives the preview window as a user would, with clicks, typed keys and triggered actions on a
 * three-page report, and checks the resulting page, zoom, search matches, files and error
 * messages. Widgets and actions are looked up by object name, so renaming one breaks these tests.
 * Handlers set on the window stand in for file dialogs and error messages, which keeps the tests
 * from waiting for input. The last test works without that window and cancels a running ShowReport
 * from a timer.
 */
#include "LayoutFixtures.h"

#include "reportengine/ReportPreview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace report;

namespace {

// A three-page report whose pages say which they are.
PreparedReport threePages() {
    PreparedReport report;
    for (int p = 1; p <= 3; ++p) {
        PreparedPage page;
        PreparedText text;
        text.rect = QRectF(10, 10, 100, 5);
        // Page 2 alone has a different text, so a search for it can end on no other page.
        text.plainText = p == 2 ? u"Total del fondo"_qs : u"Página %1"_qs.arg(p);
        text.runs.push_back({11, 14, 50, text.plainText, FontSpec{}});
        page.items.emplace_back(text);
        report.pages.push_back(page);
    }
    return report;
}

class PreviewWindow : public ::testing::Test {
protected:
    // Declared before the preview because it is passed to the preview's constructor. The tests
    // also change these pages directly and expect the window to follow.
    PreparedReport prepared = threePages();
    ReportPreview preview{prepared};
    QStringList errors;

    void SetUp() override {
        preview.setErrorHandler([this](const QString& m) { errors << m; });
        preview.show();
        // Showing a window takes effect through the event loop, so the clicks and size checks must
        // wait until it is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }
    // Toolbar buttons share the ending of their action's name: "actNext" loses its first three
    // letters and becomes "btnNext". A missing button ends just this helper, and the calling test
    // carries on with its own checks.
    void click(const QString& action) {
        auto* button = preview.findChild<QToolButton*>(u"btn"_qs + action.mid(3));
        ASSERT_NE(button, nullptr) << action.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace

TEST_F(PreviewWindow, NavigatorMovesBetweenPages) {
    auto* number = preview.findChild<QSpinBox*>(u"edtPageNumber"_qs);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(preview.currentPage(), 0);
    click(u"actNext"_qs);
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(number->value(), 2);
    click(u"actLast"_qs);
    EXPECT_EQ(preview.currentPage(), 2);
    click(u"actNext"_qs); // stays on the last page
    EXPECT_EQ(preview.currentPage(), 2);
    click(u"actPrior"_qs);
    EXPECT_EQ(preview.currentPage(), 1);
    click(u"actFirst"_qs);
    EXPECT_EQ(preview.currentPage(), 0);
    // Selecting the old number makes the typed 3 replace it. The box counts pages from 1 and
    // currentPage from 0, hence the 2 below.
    number->selectAll();
    QTest::keyClicks(number, u"3"_qs);
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST_F(PreviewWindow, ZoomButtonsChangeThePageSize) {
    QWidget* view = preview.findChild<QWidget*>(u"pageView"_qs);
    ASSERT_NE(view, nullptr);
    const int full = view->width();
    // At 100 percent the page has its real width: 8.5 inches times the screen's dpi, so 816 pixels
    // at 96 dpi, give or take 2 for rounding.
    EXPECT_NEAR(full, 215.9 / 25.4 * preview.logicalDpiX(), 2);
    click(u"actZoomIn"_qs);
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.25);
    EXPECT_GT(view->width(), full);
    click(u"actZoomWholePage"_qs);
    EXPECT_TRUE(preview.wholePage());
    EXPECT_LE(view->height(), preview.findChild<QWidget*>(u"scrPages"_qs)->height());
    click(u"actZoom100"_qs);
    EXPECT_EQ(view->width(), full);
}

TEST_F(PreviewWindow, FindGoesToTheMatchAndMarksIt) {
    auto* find = preview.findChild<QLineEdit*>(u"edtFind"_qs);
    ASSERT_NE(find, nullptr);
    // Typed in lower case while the page says "Total", so the search has to ignore case.
    QTest::keyClicks(find, u"total"_qs);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(preview.currentPage(), 1);
    ASSERT_EQ(preview.matches().size(), 1u);
    EXPECT_EQ(preview.matches().front(), QRectF(10, 10, 100, 5));
    find->clear();
    // A search without a hit must also clear the marks left by the one before. This one starts
    // from the button, the first from the Return key.
    QTest::keyClicks(find, u"no aparece"_qs);
    click(u"actFind"_qs);
    EXPECT_TRUE(preview.matches().empty());
}

TEST_F(PreviewWindow, ExportActionsWriteFilesWithoutDialogs) {
    QTemporaryDir dir;
    QString answer = dir.filePath(u"vista.pdf"_qs);
    // Captures answer by reference, so giving it a new path below changes where the next export
    // goes.
    preview.setFileNameProvider([&](const QString&, const QString&, bool save) {
        EXPECT_TRUE(save);
        return answer;
    });
    click(u"actQuickExport"_qs);
    QProcess info;
    info.start(u"pdfinfo"_qs, {answer});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(u"Pages:\\s+3"_qs)));
    answer = dir.filePath(u"vista.csv"_qs);
    preview.findChild<QAction*>(u"actExportCsv"_qs)->trigger();
    QFile csv(answer);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("Total del fondo"));
    answer = u"/no/such/folder/x.pdf"_qs;
    click(u"actQuickExport"_qs);
    // Exactly one message also shows that the two earlier exports reported nothing.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(u"No se pudo"_qs));
}

TEST_F(PreviewWindow, SaveAndLoadKeepThePages) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"guardado.vrp"_qs);
    // Ignores its arguments, so saving and loading use the same file.
    preview.setFileNameProvider([&](const QString&, const QString&, bool) { return file; });
    preview.findChild<QAction*>(u"actSave"_qs)->trigger();
    // Cuts the previewed report down to one page, so that three pages after loading can only have
    // come from the file.
    prepared.pages.resize(1);
    preview.findChild<QAction*>(u"actLoad"_qs)->trigger();
    EXPECT_EQ(preview.pageCount(), 3);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PreviewWindow, EveryToolbarCommandIsThere) {
    for (const char* name :
         {"actPrint", "actLoad", "actSave", "actExport", "actExportPdf", "actQuickExport",
          "actZoomIn", "actZoomOut", "actZoom100", "actZoomWholePage", "actFind", "actOutline",
          "actPageSetup", "actTools", "actEdit", "actFirst", "actPrior", "actNext", "actLast"})
        EXPECT_NE(preview.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(preview.findChild<QAction*>(u"actEdit"_qs)->isEnabled()); // no layout to edit
}

TEST_F(PreviewWindow, EditOpensTheLayoutTextAndAppliesTheChange) {
    QStringList applied;
    // Refuses a text containing "roto" by throwing, and the message must then reach the error
    // handler. A text that is accepted cuts the report to one page, which makes it visible whether
    // the window picks up the new pages.
    preview.setLayoutEditor(u"object R: TfrxReport\nend"_qs, [&](const QString& text) {
        if (text.contains(u"roto"_qs))
            throw ReportError(u"diseño inválido"_qs);
        applied << text;
        prepared.pages.resize(1);
    });
    ASSERT_TRUE(preview.findChild<QAction*>(u"actEdit"_qs)->isEnabled());
    // The editor is modal: drive it once it is up.
    const auto edit = [](const QString& extra, bool accept) {
        // The click on actEdit does not return while the editor is open, so this has to be queued
        // before it and then runs in the editor's own event loop. The arguments are captured by
        // value because edit has returned by then.
        QTimer::singleShot(0, [extra, accept] {
            QWidget* editor = QApplication::activeModalWidget();
            ASSERT_NE(editor, nullptr);
            auto* text = editor->findChild<QPlainTextEdit*>(u"edtLayoutText"_qs);
            ASSERT_NE(text, nullptr);
            text->moveCursor(QTextCursor::End);
            QTest::keyClicks(text, extra);
            auto* buttons = editor->findChild<QDialogButtonBox*>(u"btnLayoutButtons"_qs);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // A refused text leaves the editor open after OK, and without this Cancel the click
            // that opened it would never return.
            if (!accept)
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    };
    edit(u" roto"_qs, false);
    click(u"actEdit"_qs);
    EXPECT_EQ(errors, QStringList{u"diseño inválido"_qs});
    EXPECT_TRUE(applied.isEmpty());
    // The added blank goes to the very end of the layout text, where the comparison below expects
    // it.
    edit(u" "_qs, true);
    click(u"actEdit"_qs);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied.front(), u"object R: TfrxReport\nend "_qs);
    EXPECT_EQ(preview.pageCount(), 1);
}

TEST(ShowReport, ALongPreparationShowsItsProgressAndCanBeCancelled) {
    TfrxReport report;
    fixtures::CcfData data;
    // 3000 rows in 150 entities of 20 keep the preparation busy long enough for the timer to step
    // in.
    for (int i = 0; i < 3000; ++i)
        data.addRow(10 + i / 20, u"CAJA"_qs, i % 20, u"APORTE"_qs, Value(100.0), Value(4.0));
    fixtures::buildCcf(report, data);
    // The delay is static and shared by all reports, so it is put back after the run. At 0 the
    // progress window does not wait before it appears.
    const int delay = TfrxReport::ProgressDelayMs;
    TfrxReport::ProgressDelayMs = 0;
    bool progressSeen = false, previewSeen = false;
    QTimer watcher;
    // ShowReport blocks, so the watching is done by a timer that fires while it handles events. A
    // preview that appears against expectation is closed at once, which lets the test fail instead
    // of hang.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"dlgProgresoReporte"_qs && w->isVisible()) {
                progressSeen = true;
                QMetaObject::invokeMethod(w, "cancel");
            } else if (qobject_cast<ReportPreview*>(w) && w->isVisible()) {
                previewSeen = true;
                w->close();
            }
        }
    });
    watcher.start(1);
    report.ShowReport();
    watcher.stop();
    TfrxReport::ProgressDelayMs = delay;
    EXPECT_TRUE(progressSeen);
    EXPECT_FALSE(previewSeen) << "a cancelled report shows no preview";
    EXPECT_TRUE(report.LastResult().cancelled);
    EXPECT_FALSE(report.OnProgress) << "the window's progress hook is gone afterwards";
}

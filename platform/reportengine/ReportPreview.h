#pragma once
// The modal preview of prepared pages. Every action and control carries an
// object name so that tests and scripts can drive it:
//   actPrint actLoad actSave actExport actExportPdf actExportText actExportHtml
//   actExportCsv actQuickExport actZoomIn actZoomOut actZoom100 actZoomWholePage
//   actFind actOutline actPageSetup actTools actEdit actFirst actPrior actNext
//   actLast; edtFind, edtPageNumber, lblPageCount, scrPages, pageView, treOutline.
// File names come from a settable provider (a file dialog by default), so
// exports run without a dialog under tests.

#include "reportengine/PreparedReport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QTreeWidget;

namespace report {

class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // caption, file filter, true when saving; an empty answer cancels.
    using FileNameProvider =
        std::function<QString(const QString& caption, const QString& filter, bool save)>;
    void setFileNameProvider(FileNameProvider provider) { m_fileNames = std::move(provider); }
    // Shows failures to the user (a message box by default).
    void setErrorHandler(std::function<void(const QString&)> handler) {
        m_showError = std::move(handler);
    }
    // Enables the edit button: the text is shown in an editor and, when
    // accepted, handed to `apply`, which rebuilds and prepares the report.
    void setLayoutEditor(const QString& layoutText, std::function<void(const QString&)> apply);

    // The buttons of the window's title bar, as the platform's border icons:
    // the system menu (with the close button), minimise and maximise.
    enum BorderIcon { SystemMenu = 0x1, Minimize = 0x2, Maximize = 0x4 };
    int borderIcons() const { return m_borderIcons; }
    void setBorderIcons(int icons);

    int currentPage() const { return m_page; } // 0-based
    int pageCount() const { return m_report.pageCount(); }
    double zoom() const { return m_zoom; }
    bool wholePage() const { return m_wholePage; }
    void setZoom(double zoom);
    void setWholePage();
    void goToPage(int index);
    // Finds the next page with the text and marks every match on it; false when none.
    bool findText(const QString& text);
    const std::vector<QRectF>& matches() const { return m_matches; }

    void exportToPdf(const QString& fileName);
    void exportToText(const QString& fileName);
    void exportToHtml(const QString& fileName);
    void exportToCsv(const QString& fileName);
    void saveToFile(const QString& fileName);
    void loadFromFile(const QString& fileName);

protected:
    // "Whole page" follows the window's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    QAction* addAction(const QString& objectName, const QString& text, const QString& tip);
    void refresh();
    void runSafely(const std::function<void()>& work);
    void exportWith(const QString& filter, const std::function<void(const QString&)>& writer);
    void print();
    void pageSetup();
    void editLayout();
    void markMatchesOnPage(const QString& text);

    PreparedReport& m_report;
    int m_borderIcons = 0;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_wholePage = false;
    QString m_findText;
    std::vector<QRectF> m_matches;
    FileNameProvider m_fileNames;
    std::function<void(const QString&)> m_showError;
    QString m_layoutText;
    std::function<void(const QString&)> m_applyLayout;
    std::unique_ptr<QPrinter> m_printer;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSpinBox* m_pageNumber = nullptr;
    QLabel* m_pageCount = nullptr;
    QLineEdit* m_find = nullptr;
    QTreeWidget* m_outline = nullptr;
    QAction* m_edit = nullptr;
};

} // namespace report

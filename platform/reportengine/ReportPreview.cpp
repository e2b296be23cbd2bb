/*
 * Shows a prepared report page by page in a modal dialog and lets the user search, zoom, print,
 * save, load, export and edit its layout. Toolbar actions change the state held in ReportPreview
 * (page, zoom, matches), and refresh() then brings the view, the page box and the count into line
 * with it. PageView does the painting from a shared page and a pointer to the dialog's match list.
 * File commands ask m_fileNames for a name first and run their work inside runSafely, which turns
 * exceptions into messages. The report belongs to the caller, and loading a file replaces its
 * content.
 */
#include "reportengine/ReportPreview.h"

#include "reportengine/PageRenderer.h"
#include "reportengine/ReportExporters.h"
#include "vcl/Forms.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

// Paints the current page at the preview's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pageView"));
    }

    // Holds the page it shows: the report's list keeps only the last pages read.
    void show(std::shared_ptr<const PreparedPage> page, double pixelsPerMm,
              const std::vector<QRectF>* marks) {
        m_page = std::move(page);
        m_pixelsPerMm = pixelsPerMm;
        m_marks = marks;
        // The size is rounded up so that the last part of a pixel is not cut off: 210 mm at 96 dpi
        // and zoom 1 is 793.7 pixels, so 794. Without a page the view shrinks to one pixel, as a
        // null page has no size to read.
        const QSize size = m_page ? QSize(qCeil(m_page->widthMm * pixelsPerMm),
                                          qCeil(m_page->heightMm * pixelsPerMm))
                                  : QSize(1, 1);
        setFixedSize(size);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Also covers a paint before the first show(), when m_marks is still null; the marks are
        // read just when there is a page.
        if (!m_page) {
            painter.fillRect(rect(), palette().window());
            return;
        }
        paintPage(painter, *m_page, m_pixelsPerMm, *m_marks);
    }

private:
    std::shared_ptr<const PreparedPage> m_page;
    double m_pixelsPerMm = 1;
    // Not owned: it points at the dialog's m_matches, so the list must live as long as the view
    // paints, and a change to it appears at the next repaint.
    const std::vector<QRectF>* m_marks = nullptr;
};

// Keeps a reference to the report, which must outlive the dialog. The one printer lives as long as
// the dialog, so choices made in page setup still hold when printing.
ReportPreview::ReportPreview(PreparedReport& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>()) {
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Vista previa") : report.title);
    setModal(true);
    setBorderIcons(SystemMenu | Minimize | Maximize);
    resize(900, 700);
    // Default provider and error display; both can be replaced through the setters, which is why
    // the commands call these members and never a dialog directly.
    m_fileNames = [this](const QString& caption, const QString& filter, bool save) {
        return save ? QFileDialog::getSaveFileName(this, caption, QString(), filter)
                    : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    };
    m_showError = [this](const QString& message) {
        QMessageBox::warning(this, windowTitle(), message);
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tlbPreview"));
    layout->addWidget(toolbar);
    auto* body = new QHBoxLayout;
    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("treOutline"));
    m_outline->setHeaderLabel(QStringLiteral("Esquema"));
    m_outline->setVisible(false);
    m_outline->setMaximumWidth(220);
    body->addWidget(m_outline);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    body->addWidget(m_scroll, 1);
    layout->addLayout(body, 1);

    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName(QStringLiteral("edtPageNumber"));
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edtFind"));
    m_find->setPlaceholderText(QStringLiteral("Buscar"));
    m_find->setMaximumWidth(160);

    // Needs m_outline to exist already, since an action is connected to it, and must come before
    // the toolbar is filled, because it creates the actions copied there.
    buildToolbar();
    toolbar->addActions(actions());
    // Each widget goes in just before the named action, so two inserts before actNext read:
    // previous, page number, page count, next.
    toolbar->insertWidget(findChild<QAction*>(QStringLiteral("actNext")), m_pageNumber);
    toolbar->insertWidget(findChild<QAction*>(QStringLiteral("actNext")), m_pageCount);
    toolbar->insertWidget(findChild<QAction*>(QStringLiteral("actFind")), m_find);
    // Goes over the dialog's own actions; the widgets inserted above belong to the toolbar's list
    // and are not visited. The button name swaps the three-letter prefix, so actPrint gives
    // btnPrint.
    for (QAction* action : actions()) {
        if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
            button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
            // Without this mode a plain click would trigger the action, which has no handler of
            // its own, instead of opening its menu.
            if (action->menu())
                button->setPopupMode(QToolButton::InstantPopup);
        }
    }
    // The box counts from 1 and goToPage from 0.
    connect(m_pageNumber, &QSpinBox::valueChanged, this,
            [this](int value) { goToPage(value - 1); });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { findText(m_find->text()); });
    refresh();
}

// Defined here, where QPrinter is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ReportPreview::~ReportPreview() = default;

void ReportPreview::setBorderIcons(int icons) {
    m_borderIcons = icons;
    // CustomizeWindowHint turns off the default title bar buttons, so the ones not asked for below
    // stay away.
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (icons & SystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & Minimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons & Maximize)
        flags |= Qt::WindowMaximizeButtonHint;
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) // changing the flags hides a shown window
        show();
}

// Registers the action with the dialog, whose list the constructor copies to the toolbar: the
// order of calls is the order of the buttons. The object name is what findChild looks for later.
QAction* ReportPreview::addAction(const QString& objectName, const QString& text,
                                  const QString& tip) {
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    action->setToolTip(tip);
    QWidget::addAction(action);
    return action;
}

void ReportPreview::buildToolbar() {
    connect(addAction(u"actPrint"_qs, u"Imprimir"_qs, u"Imprimir el informe"_qs),
            &QAction::triggered, this, [this] { runSafely([this] { print(); }); });
    connect(addAction(u"actLoad"_qs, u"Abrir"_qs, u"Abrir un informe guardado"_qs),
            &QAction::triggered, this, [this] {
                const QString name =
                    m_fileNames(u"Abrir informe"_qs, u"Informe preparado (*.vrp)"_qs, false);
                if (!name.isEmpty())
                    runSafely([&] { loadFromFile(name); });
            });
    connect(addAction(u"actSave"_qs, u"Guardar"_qs, u"Guardar el informe preparado"_qs),
            &QAction::triggered, this, [this] {
                const QString name =
                    m_fileNames(u"Guardar informe"_qs, u"Informe preparado (*.vrp)"_qs, true);
                if (!name.isEmpty())
                    runSafely([&] { saveToFile(name); });
            });
    QAction* exportAction = addAction(u"actExport"_qs, u"Exportar"_qs, u"Exportar el informe"_qs);
    auto* exportMenu = new QMenu(this);
    exportMenu->setObjectName(QStringLiteral("mnuExport"));
    const auto addExport = [&](const QString& name, const QString& text, const QString& filter,
                               void (ReportPreview::*writer)(const QString&)) {
        QAction* action = addAction(name, text, text);
        // Takes the action off the dialog's list so that it gets no toolbar button and appears in
        // the menu alone. It remains a child of the dialog and can still be found by name.
        QWidget::removeAction(action);
        exportMenu->addAction(action);
        // The filter and the member pointer are captured by value because the handler runs long
        // after buildToolbar has returned.
        connect(action, &QAction::triggered, this, [this, filter, writer] {
            exportWith(filter, [this, writer](const QString& f) { (this->*writer)(f); });
        });
    };
    addExport(u"actExportPdf"_qs, u"Archivo PDF"_qs, u"Archivo PDF (*.pdf)"_qs,
              &ReportPreview::exportToPdf);
    addExport(u"actExportText"_qs, u"Texto"_qs, u"Texto (*.txt)"_qs, &ReportPreview::exportToText);
    addExport(u"actExportHtml"_qs, u"Documento HTML"_qs, u"Documento HTML (*.html)"_qs,
              &ReportPreview::exportToHtml);
    addExport(u"actExportCsv"_qs, u"Valores separados por comas"_qs, u"CSV (*.csv)"_qs,
              &ReportPreview::exportToCsv);
    // setMenu does not take ownership; the dialog, as the menu's parent, deletes it.
    exportAction->setMenu(exportMenu);
    connect(addAction(u"actQuickExport"_qs, u"PDF"_qs, u"Exportación rápida a PDF"_qs),
            &QAction::triggered, this, [this] {
                exportWith(u"Archivo PDF (*.pdf)"_qs, [this](const QString& f) { exportToPdf(f); });
            });
    // Zoom in and out use the same factor, so one undoes the other (1.0, 1.25, 1.0) until
    // setZoom's limits cut in.
    connect(addAction(u"actZoomIn"_qs, u"+"_qs, u"Acercar"_qs), &QAction::triggered, this,
            [this] { setZoom(m_zoom * 1.25); });
    connect(addAction(u"actZoomOut"_qs, u"-"_qs, u"Alejar"_qs), &QAction::triggered, this,
            [this] { setZoom(m_zoom / 1.25); });
    connect(addAction(u"actZoom100"_qs, u"100 %"_qs, u"Tamaño real"_qs), &QAction::triggered, this,
            [this] { setZoom(1.0); });
    connect(addAction(u"actZoomWholePage"_qs, u"Página completa"_qs, u"Ver la página completa"_qs),
            &QAction::triggered, this, [this] { setWholePage(); });
    connect(addAction(u"actFind"_qs, u"Buscar"_qs, u"Buscar texto"_qs), &QAction::triggered, this,
            [this] { findText(m_find->text()); });
    QAction* outline = addAction(u"actOutline"_qs, u"Esquema"_qs, u"Mostrar el esquema"_qs);
    outline->setCheckable(true);
    connect(outline, &QAction::toggled, m_outline, &QWidget::setVisible);
    connect(addAction(u"actPageSetup"_qs, u"Página"_qs, u"Configurar la página"_qs),
            &QAction::triggered, this, [this] { pageSetup(); });
    QAction* tools = addAction(u"actTools"_qs, u"Herramientas"_qs, u"Herramientas"_qs);
    auto* toolsMenu = new QMenu(this);
    toolsMenu->setObjectName(QStringLiteral("mnuTools"));
    QAction* image = toolsMenu->addAction(QStringLiteral("Guardar la página como imagen"));
    image->setObjectName(QStringLiteral("actSavePageImage"));
    connect(image, &QAction::triggered, this, [this] {
        const QString name = m_fileNames(u"Guardar imagen"_qs, u"Imagen PNG (*.png)"_qs, true);
        // With no pages m_page is 0 and so is the count, so this test keeps the page list from
        // being read.
        if (!name.isEmpty() && m_page < pageCount())
            runSafely([&] {
                // A failed save is reported by a false result, so it is turned into an exception
                // for runSafely to show.
                if (!renderPageToImage(m_report.pages[m_page], 150).save(name, "PNG"))
                    throw ReportError(
                        QStringLiteral("No se pudo guardar la imagen \"%1\"").arg(name));
            });
    });
    tools->setMenu(toolsMenu);
    m_edit = addAction(u"actEdit"_qs, u"Editar"_qs, u"Editar el diseño del informe"_qs);
    // Stays disabled until setLayoutEditor supplies a function; editLayout calls that function
    // without testing it.
    m_edit->setEnabled(false);
    connect(m_edit, &QAction::triggered, this, [this] { editLayout(); });
    connect(addAction(u"actFirst"_qs, u"|<"_qs, u"Primera página"_qs), &QAction::triggered, this,
            [this] { goToPage(0); });
    // Stepping past either end is harmless, as goToPage clamps the index.
    connect(addAction(u"actPrior"_qs, u"<"_qs, u"Página anterior"_qs), &QAction::triggered, this,
            [this] { goToPage(m_page - 1); });
    connect(addAction(u"actNext"_qs, u">"_qs, u"Página siguiente"_qs), &QAction::triggered, this,
            [this] { goToPage(m_page + 1); });
    connect(addAction(u"actLast"_qs, u">|"_qs, u"Última página"_qs), &QAction::triggered, this,
            [this] { goToPage(pageCount() - 1); });
}

void ReportPreview::setLayoutEditor(const QString& layoutText,
                                    std::function<void(const QString&)> apply) {
    m_layoutText = layoutText;
    m_applyLayout = std::move(apply);
    m_edit->setEnabled(static_cast<bool>(m_applyLayout));
}

// Choosing a zoom leaves whole-page mode; otherwise refresh() would at once replace the value with
// the fitted one.
void ReportPreview::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_wholePage = false;
    refresh();
}

void ReportPreview::setWholePage() {
    m_wholePage = true;
    refresh();
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_wholePage)
        refresh();
}

void ReportPreview::goToPage(int index) {
    if (pageCount() == 0)
        return;
    const int page = std::clamp(index, 0, pageCount() - 1);
    // Returns early only when the page box agrees too; if it shows another number, the refresh
    // below puts it right.
    if (page == m_page && m_pageNumber->value() == page + 1)
        return;
    m_page = page;
    // The matches belong to one page, so a remembered search is run again on the new page before
    // it is drawn.
    if (!m_findText.isEmpty())
        markMatchesOnPage(m_findText);
    refresh();
}

// Brings every visible part into line with the state. It clamps m_page first, since the report may
// have been replaced by one with fewer pages, and falls back to 0 when there is none.
void ReportPreview::refresh() {
    const bool hasPages = pageCount() > 0;
    m_page = hasPages ? std::clamp(m_page, 0, pageCount() - 1) : 0;
    const std::shared_ptr<const PreparedPage> page =
        hasPages ? m_report.pages.share(static_cast<size_t>(m_page)) : nullptr;
    // Zoom 1 is real size: logical dots per inch over 25.4 gives pixels per millimetre, about 3.78
    // at 96 dpi.
    double pixelsPerMm = m_zoom * logicalDpiX() / 25.4;
    if (m_wholePage && page) {
        // The spare 4 pixels leave room for the rounding up in PageView, so that a fitted page
        // does not bring up scroll bars.
        const QSize area = m_scroll->viewport()->size() - QSize(4, 4);
        // The tighter direction decides: for 800 x 600 pixels and a 210 x 297 mm page, the smaller
        // of 3.81 and 2.02 is used.
        pixelsPerMm = std::min(area.width() / page->widthMm, area.height() / page->heightMm);
        // Stores the fitted scale as the zoom (2.02 pixels per millimetre is about 0.53 at 96
        // dpi), so the zoom buttons go on from what is on screen.
        m_zoom = pixelsPerMm * 25.4 / logicalDpiX();
    }
    m_view->show(page, pixelsPerMm, &m_matches);
    // Both setRange and setValue can emit valueChanged, which would call goToPage and come back
    // here in the middle of the update.
    const QSignalBlocker block(m_pageNumber);
    m_pageNumber->setRange(hasPages ? 1 : 0, std::max(1, pageCount()));
    m_pageNumber->setValue(m_page + 1);
    m_pageCount->setText(QStringLiteral(" de %1 ").arg(pageCount()));
}

// Rebuilds the marks for the current page, ignoring case. A text item gives one rectangle however
// often it contains the text.
void ReportPreview::markMatchesOnPage(const QString& text) {
    m_matches.clear();
    if (m_page >= pageCount())
        return;
    for (const PreparedText* item : m_report.pages[m_page].texts()) {
        if (item->plainText.contains(text, Qt::CaseInsensitive))
            m_matches.push_back(item->rect);
    }
}

// Looks at each page at most once, wrapping at the end, and stops at the first with a match. With
// five pages and a match showing on index 3, a repeated search visits 4, 0, 1, 2 and then 3 again,
// so a lone match is found anew. A new text, or a repeated one with no match on the current page,
// starts on the current page itself.
bool ReportPreview::findText(const QString& text) {
    if (text.isEmpty() || pageCount() == 0)
        return false;
    // Searching the same text again goes on from the page after the current one.
    const int start = text.compare(m_findText, Qt::CaseInsensitive) == 0 && !m_matches.empty()
                          ? m_page + 1
                          : m_page;
    m_findText = text;
    for (int step = 0; step < pageCount(); ++step) {
        const int index = (start + step) % pageCount();
        // markMatchesOnPage reads m_page, so the page has to be set before the call.
        m_page = index;
        markMatchesOnPage(text);
        if (!m_matches.empty()) {
            refresh();
            return true;
        }
    }
    refresh();
    return false;
}

// Runs a command started from a signal. Qt does not support exceptions passing out of a slot into
// its event loop, so they are caught here and shown as messages.
void ReportPreview::runSafely(const std::function<void()>& work) {
    try {
        work();
    } catch (const ReportError& e) {
        m_showError(e.Message());
    } catch (const std::exception& e) {
        m_showError(QString::fromLocal8Bit(e.what()));
    }
}

// An empty name means the user cancelled, and the writer is then not called.
void ReportPreview::exportWith(const QString& filter,
                               const std::function<void(const QString&)>& writer) {
    const QString name = m_fileNames(QStringLiteral("Exportar"), filter, true);
    if (!name.isEmpty())
        runSafely([&] { writer(name); });
}

void ReportPreview::exportToPdf(const QString& fileName) {
    PdfSettings settings;
    settings.title = m_report.title;
    // The namespace is spelled out because the member function of the same name hides the free
    // one; the other exports do the same.
    report::exportToPdf(m_report, fileName, settings);
}

void ReportPreview::exportToText(const QString& fileName) {
    writeTextFile(fileName, report::exportToText(m_report));
}
void ReportPreview::exportToHtml(const QString& fileName) {
    writeTextFile(fileName, report::exportToHtml(m_report));
}
void ReportPreview::exportToCsv(const QString& fileName) {
    writeTextFile(fileName, report::exportToCsv(m_report));
}

void ReportPreview::saveToFile(const QString& fileName) {
    m_report.saveToFile(fileName);
}

// If loading throws, the lines after it do not run, and the page number and marks stay as they
// were. On success the old marks must go, as they hold positions from the former pages.
void ReportPreview::loadFromFile(const QString& fileName) {
    m_report.loadFromFile(fileName);
    m_page = 0;
    m_matches.clear();
    refresh();
}

void ReportPreview::print() {
    QPrintDialog dialog(m_printer.get(), this);
    // The upper limit is kept at 1 or more, so the range stays valid for a report without pages.
    dialog.setMinMax(1, std::max(1, pageCount()));
    {
        // The inner block ends the modal scope with the dialog, before printing starts.
        vcl::TModalScope modal;
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Page numbers are passed on just for a chosen range, counted from 1: pages 2 to 4 give 2 and
    // 4. Otherwise both are 0.
    const bool range = m_printer->printRange() == QPrinter::PageRange;
    printReport(m_report, *m_printer, range ? m_printer->fromPage() : 0,
                range ? m_printer->toPage() : 0);
}

void ReportPreview::pageSetup() {
    QPageSetupDialog dialog(m_printer.get(), this);
    vcl::TModalScope modal;
    dialog.exec();
}

// Lets the user edit the layout text and applies it while the editor is still open. The handler's
// captures by reference hold because exec() does not return before the editor closes.
void ReportPreview::editLayout() {
    QDialog editor(this);
    editor.setObjectName(QStringLiteral("frmLayoutEditor"));
    editor.setWindowTitle(QStringLiteral("Diseño del informe"));
    auto* layout = new QVBoxLayout(&editor);
    auto* text = new QPlainTextEdit(m_layoutText, &editor);
    text->setObjectName(QStringLiteral("edtLayoutText"));
    text->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &editor);
    buttons->setObjectName(QStringLiteral("btnLayoutButtons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &editor, [&] {
        try {
            // When this throws, neither of the next two lines runs: the editor stays open with the
            // user's text, and m_layoutText keeps the last layout that was applied.
            m_applyLayout(text->toPlainText());
            m_layoutText = text->toPlainText();
            editor.accept();
        } catch (const ReportError& e) {
            m_showError(e.Message());
        } catch (const std::exception& e) {
            m_showError(QString::fromLocal8Bit(e.what()));
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, &editor, &QDialog::reject);
    editor.resize(700, 500);
    bool accepted = false;
    {
        vcl::TModalScope modal;
        accepted = editor.exec() == QDialog::Accepted;
    }
    // A successful apply may have changed the pages, so the view starts again at the first one
    // without the old marks. After a cancel nothing is touched.
    if (accepted) {
        m_page = 0;
        m_matches.clear();
        refresh();
    }
}

} // namespace report

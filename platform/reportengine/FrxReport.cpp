/*
 * Runs a report from layout to output: pages, script, named data and events are gathered into a
 * PrepareSetup, prepareReport() fills m_prepared, and the preview and the export filters read from
 * there. ShowReport() prepares anew each time, while Export() reuses the prepared pages and
 * prepares only when there are none. Editing the layout in the preview rebuilds it and prepares
 * into the same m_prepared.
 */
#include "reportengine/FrxReport.h"

#include "reportengine/LayoutBuilder.h"
#include "reportengine/ReportExporters.h"
#include "reportengine/ReportPreview.h"
#include "vcl/Forms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScopeGuard>

#include <optional>

namespace report {

void TfrxPDFExport::Export(const PreparedReport& report, const QString& fileName) {
    exportToPdf(report, fileName, Settings);
}

void TfrxSimpleTextExport::Export(const PreparedReport& report, const QString& fileName) {
    writeTextFile(fileName, exportToText(report));
}

void TfrxHTMLExport::Export(const PreparedReport& report, const QString& fileName) {
    writeTextFile(fileName, exportToHtml(report));
}

void TfrxCSVExport::Export(const PreparedReport& report, const QString& fileName) {
    writeTextFile(fileName, exportToCsv(report, Separator));
}

TfrxReport::TfrxReport() = default;
TfrxReport::~TfrxReport() = default;

// Each page has its own heap allocation, so the returned reference stays valid as further pages
// are added, until ClearLayout().
ReportPage& TfrxReport::AddPage(const QString& pageName) {
    m_pages.push_back(std::make_unique<ReportPage>());
    m_pages.back()->name = pageName;
    return *m_pages.back();
}

ReportPage* TfrxReport::FindPage(const QString& pageName) const {
    for (const auto& page : m_pages) {
        if (page->name.compare(pageName, Qt::CaseInsensitive) == 0)
            return page.get();
    }
    return nullptr;
}

// Data sets, event handlers, prepared pages, Name and ReportTitle survive, so a rebuilt layout
// finds its data again.
void TfrxReport::ClearLayout() {
    m_pages.clear();
    Variables.clear();
    Script = LayoutScript();
    OnStartReport.clear();
}

// The pointer is not owned here. "Ventas" and "VENTAS" share the key "ventas", and the later one
// replaces the earlier.
void TfrxReport::AddDataSet(const QString& name, IReportData* data) {
    m_data.insert(name.toLower(), data);
}

void TfrxReport::AddDataSet(const QString& name, std::shared_ptr<IReportData> data) {
    // m_data holds bare pointers; this list is what keeps the object alive.
    m_ownedData.push_back(data);
    AddDataSet(name, data.get());
}

void TfrxReport::AddDataSet(const QString& name, db::TDataSet& dataSet) {
    AddDataSet(name, std::make_shared<DataSetView>(dataSet));
}

IReportData* TfrxReport::FindDataSet(const QString& name) const {
    return m_data.value(name.toLower());
}

bool TfrxReport::PrepareReport(bool clearLast) {
    PrepareSetup setup;
    for (const auto& page : m_pages)
        setup.pages.push_back(page.get());
    setup.findData = [this](const QString& name) { return FindDataSet(name); };
    setup.script = &Script;
    // With no handler the value is left as the preparer passed it.
    setup.getValue = [this](const QString& name, Value& value) {
        if (!OnGetValue)
            return;
        rtl::Variant answer;
        OnGetValue(name, answer);
        value = valueFromVariant(answer);
    };
    setup.format = PlatformFormat ? ValueFormat::platform() : Format;
    setup.printIfEmpty = PrintIfEmpty;
    setup.startProcedure = OnStartReport;
    setup.progress = OnProgress;
    setup.footersFromSnapshot = true;
    setup.title = ReportTitle.isEmpty() ? Name : ReportTitle;
    if (clearLast) {
        m_prepared.clear();
        m_lastResult = prepareReport(setup, m_prepared);
    } else {
        // Appended pages are prepared apart, then copied behind the existing ones; the newer title
        // wins.
        PreparedReport more;
        m_lastResult = prepareReport(setup, more);
        for (const PreparedPage& page : more.pages)
            m_prepared.pages.push_back(page);
        m_prepared.title = more.title;
    }
    return !m_lastResult.cancelled && !m_prepared.isEmpty();
}

void TfrxReport::ShowReport(QWidget* parent) {
    // A caller's own OnProgress replaces the progress window. An empty report is still previewed;
    // only a cancelled one is not.
    if (OnProgress) {
        if (PrepareReport(true) || !m_lastResult.cancelled)
            ShowPreparedReport(parent);
        return;
    }
    // A long preparation shows its progress and can be cancelled; a
    // cancelled report shows no preview.
    QProgressDialog progress(QStringLiteral("Preparando el reporte..."), QStringLiteral("Cancelar"),
                             0, 0, parent);
    progress.setObjectName(QStringLiteral("dlgProgresoReporte"));
    progress.setWindowTitle(ReportTitle.isEmpty() ? Name : ReportTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.reset(); // hidden until the delay has passed
    QElapsedTimer elapsed;
    elapsed.start();
    std::optional<vcl::TModalScope> modal; // while the progress window is up
    OnProgress = [&](int pagesDone) {
        if (elapsed.elapsed() >= ProgressDelayMs) {
            if (!progress.isVisible()) {
                modal.emplace();
                progress.show();
            }
            progress.setLabelText(
                QStringLiteral("Preparando el reporte: página %1").arg(pagesDone));
        }
        // Lets the window repaint and the cancel click arrive, since preparation runs on this same
        // thread.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    bool prepared = false;
    try {
        prepared = PrepareReport(true);
    } catch (...) {
        // The handler captures locals of this call by reference, so it must be gone before they
        // are, on failure too.
        OnProgress = nullptr;
        throw;
    }
    OnProgress = nullptr;
    progress.close();
    modal.reset();
    if (prepared || !m_lastResult.cancelled)
        ShowPreparedReport(parent);
}

void TfrxReport::ShowPreparedReport(QWidget* parent) {
    ReportPreview preview(m_prepared, parent);
    if (OnLayoutEdited || !LayoutText.isEmpty()) {
        // LayoutText changes only after the rebuild succeeds, so a text that throws leaves the
        // stored one in place.
        preview.setLayoutEditor(LayoutText, [this](const QString& text) {
            if (OnLayoutEdited)
                OnLayoutEdited(text);
            else
                BuildReportFromText(*this, text, Name);
            LayoutText = text;
            PrepareReport(true);
        });
    }
    m_previewForm = &preview;
    // The preview lives on the stack; the guard, declared after it, clears the pointer before the
    // window is destroyed, even when a handler throws.
    const auto forget = qScopeGuard([this] { m_previewForm = nullptr; });
    if (OnPreview)
        OnPreview();
    vcl::TModalScope modal;
    preview.exec();
}

void TfrxReport::Export(TfrxCustomExportFilter& filter) {
    // Pages already prepared are written as they stand; layout changes made since then need a new
    // PrepareReport() to appear.
    if (m_prepared.isEmpty())
        PrepareReport(true);
    if (filter.FileName.isEmpty())
        throw ReportError(QStringLiteral("No se indicó el archivo de la exportación"));
    filter.Export(m_prepared, filter.FileName);
}

} // namespace report

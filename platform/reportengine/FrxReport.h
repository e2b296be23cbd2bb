#pragma once
// The report-engine front end: a report with pages, dataset wrappers by
// name, declared variables, the layout script and the value event; it
// prepares pages, shows them in the preview and exports them.

#include "reportengine/DataSetView.h"
#include "reportengine/PageRenderer.h"
#include "reportengine/ReportPreparer.h"

#include <QHash>

class QWidget;

namespace report {

class TfrxReport;
class ReportPreview;

// Export filters: a file name (empty: asked in the preview) and the output.
class TfrxCustomExportFilter {
public:
    virtual ~TfrxCustomExportFilter() = default;
    QString FileName;
    virtual QString DefaultExt() const = 0;
    virtual QString FilterDescription() const = 0;
    virtual void Export(const PreparedReport& report, const QString& fileName) = 0;
};

class TfrxPDFExport : public TfrxCustomExportFilter {
public:
    PdfSettings Settings;
    QString DefaultExt() const override { return QStringLiteral(".pdf"); }
    QString FilterDescription() const override { return QStringLiteral("Archivo PDF (*.pdf)"); }
    void Export(const PreparedReport& report, const QString& fileName) override;
};

class TfrxSimpleTextExport : public TfrxCustomExportFilter {
public:
    QString DefaultExt() const override { return QStringLiteral(".txt"); }
    QString FilterDescription() const override { return QStringLiteral("Texto (*.txt)"); }
    void Export(const PreparedReport& report, const QString& fileName) override;
};

class TfrxHTMLExport : public TfrxCustomExportFilter {
public:
    QString DefaultExt() const override { return QStringLiteral(".html"); }
    QString FilterDescription() const override { return QStringLiteral("Documento HTML (*.html)"); }
    void Export(const PreparedReport& report, const QString& fileName) override;
};

class TfrxCSVExport : public TfrxCustomExportFilter {
public:
    QChar Separator = u',';
    QString DefaultExt() const override { return QStringLiteral(".csv"); }
    QString FilterDescription() const override {
        return QStringLiteral("Valores separados por comas (*.csv)");
    }
    void Export(const PreparedReport& report, const QString& fileName) override;
};

struct ReportVariable {
    QString category; // " Globales", " Reporte"...
    QString name;
};

class TfrxReport {
public:
    TfrxReport();
    ~TfrxReport();

    QString Name;
    QString ReportTitle;
    bool PrintIfEmpty = true;
    // Number and date texts: the platform's settings in force when the
    // report is prepared, unless PlatformFormat is cleared to use Format.
    bool PlatformFormat = true;
    ValueFormat Format;
    LayoutScript Script;
    QString OnStartReport; // script procedure run when a report starts
    std::vector<ReportVariable> Variables;
    // The value event: a name as written in the layout, and the value to
    // fill; it comes Empty, and a name left unanswered prints nothing.
    std::function<void(const QString& VarName, rtl::Variant& Value)> OnGetValue;
    // Progress of long reports: pages done; return false to cancel.
    std::function<bool(int pagesDone)> OnProgress;
    // ShowReport without an OnProgress of the program shows a progress window
    // with a cancel button once preparing takes longer than this.
    static inline int ProgressDelayMs = 500;
    // The layout's stored text, shown by the preview's edit button; an
    // edited text rebuilds the layout (through the handler when set, else
    // from the text as a definition) and prepares the report again.
    QString LayoutText;
    std::function<void(const QString& layoutText)> OnLayoutEdited;
    // Raised when the modal preview window has been made, before it shows;
    // PreviewForm() is that window while it is up.
    std::function<void()> OnPreview;
    ReportPreview* PreviewForm() const { return m_previewForm; }

    ReportPage& AddPage(const QString& pageName = QStringLiteral("Page1"));
    std::vector<std::unique_ptr<ReportPage>>& Pages() { return m_pages; }
    ReportPage* FindPage(const QString& pageName) const;
    void ClearLayout();

    // A dataset wrapper: a view of a dataset the report never closes.
    void AddDataSet(const QString& name, IReportData* data);
    void AddDataSet(const QString& name, std::shared_ptr<IReportData> data);
    void AddDataSet(const QString& name, db::TDataSet& dataSet);
    IReportData* FindDataSet(const QString& name) const;

    void SetScriptText(const QString& source) { Script.setSource(source); }

    // Prepares anew (clearLast) or appends to the prepared pages; false when
    // nothing was prepared or the preparation was cancelled.
    bool PrepareReport(bool clearLast = true);
    PreparedReport& PreparedPages() { return m_prepared; }
    const PrepareResult& LastResult() const { return m_lastResult; }

    // Prepares and shows the modal preview; ShowPreparedReport shows what is prepared.
    void ShowReport(QWidget* parent = nullptr);
    void ShowPreparedReport(QWidget* parent = nullptr);
    // Exports the prepared pages (preparing first when nothing is prepared).
    void Export(TfrxCustomExportFilter& filter);

private:
    std::vector<std::unique_ptr<ReportPage>> m_pages;
    QHash<QString, IReportData*> m_data; // by lower-case name
    std::vector<std::shared_ptr<IReportData>> m_ownedData;
    PreparedReport m_prepared;
    PrepareResult m_lastResult;
    ReportPreview* m_previewForm = nullptr;
};

} // namespace report

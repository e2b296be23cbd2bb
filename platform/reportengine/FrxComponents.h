#pragma once
// The report-engine components as a data module's stored definition names
// them: the layout (TfrxReport, which reads its pages, bands, text boxes,
// script and variables itself), the dataset wrappers (TfrxDBDataset), the
// PDF export filter (TfrxPDFExport) and the designer (TfrxDesigner). Each is
// a vcl component owned by the data module; the layout's value event is bound
// by name to a handler of the module like any other event.

#include "db/DataSet.h"
#include "reportengine/FrxReport.h"
#include "rtl/Variant.h"
#include "vcl/Component.h"
#include "vcl/Events.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vcl {
struct DefinitionNode;
}

namespace frx {

// The engine's view of one dataset of the module, under the name layouts use.
class TfrxDBDataset : public vcl::TComponent {
    VCL_COMPONENT(TfrxDBDataset, vcl::TComponent)
public:
    explicit TfrxDBDataset(vcl::TComponent* owner = nullptr);

    QString UserName;
    // The layout never closes the dataset after a report unless this is set.
    bool CloseDataSource = false;

    db::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(db::TDataSet* dataSet) { m_dataSet = dataSet; }

private:
    QPointer<db::TDataSet> m_dataSet;
};

// The PDF export filter with its stored settings; author and subject reach
// the file's information, the rest are the reader's options the engine's
// writer does not offer.
class TfrxPDFExport : public vcl::TComponent {
    VCL_COMPONENT(TfrxPDFExport, vcl::TComponent)
public:
    explicit TfrxPDFExport(vcl::TComponent* owner = nullptr);

    report::TfrxPDFExport& Filter() { return m_filter; }
    QString FileName() const { return m_filter.FileName; }
    void SetFileName(const QString& fileName) { m_filter.FileName = fileName; }
    QString Author() const { return m_filter.Settings.author; }
    void SetAuthor(const QString& author) { m_filter.Settings.author = author; }
    QString Subject() const { return m_filter.Settings.subject; }
    void SetSubject(const QString& subject) { m_filter.Settings.subject = subject; }

    bool UseFileCache = true;
    bool ShowProgress = true;
    bool OverwritePrompt = false;
    bool DataOnly = false;
    bool PrintOptimized = false;
    bool Outline = false;
    bool Background = false;
    bool HTMLTags = true;
    int Quality = 95;
    bool Transparency = false;
    bool PdfA = false;

private:
    report::TfrxPDFExport m_filter;
};

// The designer's defaults for new layouts. Its presence in a module enables
// the preview's edit button, which opens the layout's stored text.
class TfrxDesigner : public vcl::TComponent {
    VCL_COMPONENT(TfrxDesigner, vcl::TComponent)
public:
    explicit TfrxDesigner(vcl::TComponent* owner = nullptr);

    QString DefaultScriptLanguage = QStringLiteral("PascalScript");
    QString DefaultFontName = QStringLiteral("Arial");
    double DefaultFontSize = 10;
    double DefaultLeftMargin = 10;
    double DefaultRightMargin = 10;
    double DefaultTopMargin = 10;
    double DefaultBottomMargin = 10;
    int DefaultPaperSize = 9; // A4
    bool DefaultLandscape = false;
    QString TemplateExt = QStringLiteral("fr3");
    QStringList Restrictions;
    bool RTLLanguage = false;
    bool MemoParentFont = false;
};

// A report-engine layout stored inside a data module.
class TfrxReport : public vcl::TComponent {
    VCL_COMPONENT(TfrxReport, vcl::TComponent)
public:
    using TfrxGetValueEvent = std::function<void(const QString& VarName, rtl::Variant& Value)>;

    explicit TfrxReport(vcl::TComponent* owner = nullptr);
    ~TfrxReport() override;

    report::TfrxReport& Engine() { return m_report; }
    const report::TfrxReport& Engine() const { return m_report; }

    // Asked for every variable the layout names and the script does not hold.
    TfrxGetValueEvent OnGetValue;
    // Raised with this report when its own modal preview window has been
    // made and is about to show (PreviewForm() then answers it).
    vcl::TNotifyEvent OnPreview;
    // The report's own preview window while it is up; null otherwise.
    report::ReportPreview* PreviewForm() const { return m_report.PreviewForm(); }

    // Names of the dataset wrappers the layout lists (its DataSets).
    const QStringList& DataSetNames() const { return m_dataSetNames; }
    // The layout as stored, the text the designer opens.
    QString LayoutText() const { return m_layoutText; }

    // Failures of the engine are raised as rtl::Exception with its message.
    // Prepares the pages anew; false when nothing was prepared.
    bool PrepareReport(bool clearLast = true);
    // Prepares and shows the modal preview.
    void ShowReport(QWidget* parent = nullptr);
    // Exports the prepared pages (prepared first when there are none).
    void Export(TfrxPDFExport& filter);
    void Export(report::TfrxCustomExportFilter& filter);

    bool ReadNestedDefinition(const vcl::DefinitionNode& node, vcl::LoadContext& context) override;

private:
    void ReadLayout(const vcl::DefinitionNode& node, const QString& fileName);
    void ApplyEditedLayout(const QString& text);
    void AttachDataSets();
    bool HasDesigner() const;

    report::TfrxReport m_report;
    QStringList m_dataSetNames;
    QString m_layoutText;
    // What each wrapper name points at in the engine, to re-attach only on change.
    QHash<QString, db::TDataSet*> m_attached;
};

// The stored text of a definition node, as the reader accepts it back.
QString DefinitionNodeText(const vcl::DefinitionNode& node, int indent = 0);

} // namespace frx

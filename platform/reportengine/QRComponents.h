#pragma once
// Banded-layout components that a stored definition can describe: the
// report component with its page setup, bands nested in it, printable
// controls nested in the bands, and the export filters.
//
// The components only keep their settings; every generation builds a fresh
// engine layout (reportengine/QuickRep.h) from them, so a definition read
// over a base one, or a change made in code between two runs, always shows.
// While a report is generated each control is tied to its engine object, so
// a band handler that sets a caption changes what that band prints.
//
// Sizes and positions are millimetres, as the layouts are drawn in them.

#include "reportengine/QuickRep.h"

#include "vcl/Component.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

namespace db {
class TDataSet;
}

namespace report::qr {

class TQuickRep;
class TQRCustomBand;
using TCustomQuickRep = TQuickRep;

using TQRReportEvent = std::function<void(TCustomQuickRep* Sender, bool& PrintReport)>;
using TQRBandEvent = std::function<void(TQRCustomBand* Sender, bool& PrintBand)>;

// ---- printable controls ---------------------------------------------------------

class TQRPrintable : public vcl::TComponent {
    VCL_COMPONENT(TQRPrintable, vcl::TComponent)
public:
    explicit TQRPrintable(vcl::TComponent* owner = nullptr);
    ~TQRPrintable() override;

    double Left = 0, Top = 0, Width = 0, Height = 0;
    vcl::TAlignment Alignment = vcl::taLeftJustify;
    bool AutoSize = true;
    bool AutoStretch = false; // the height grows with the text
    bool Transparent = false;
    vcl::TColor Color = rtl::clWhite;
    bool ParentFont = true;
    vcl::TFont& Font() { return m_font; }

    TQRCustomBand* ParentBand() const { return m_band; }
    void SetParentComponent(vcl::TComponent* parent) override;

    // Builds this control's engine object in `band`.
    virtual void BuildInto(report::TQuickRep& engine, report::Band& band) = 0;
    // The engine object is gone (a new generation or the report freed).
    virtual void Unbind() {}

protected:
    // The text settings every text control shares.
    void ApplyTextSettings(report::TQuickRep& engine, report::TextObject& text) const;

private:
    QPointer<TQRCustomBand> m_band;
    vcl::TFont m_font;
};

class TQRLabel : public TQRPrintable {
    VCL_COMPONENT(TQRLabel, TQRPrintable)
public:
    explicit TQRLabel(vcl::TComponent* owner = nullptr);

    QString Caption() const { return m_caption; }
    // Also changes what the band prints when called from a band handler.
    void SetCaption(const QString& caption);

    void BuildInto(report::TQuickRep& engine, report::Band& band) override;
    void Unbind() override { m_live = nullptr; }

private:
    QString m_caption;
    report::TQRLabel* m_live = nullptr;
};

class TQRDBText : public TQRPrintable {
    VCL_COMPONENT(TQRDBText, TQRPrintable)
public:
    explicit TQRDBText(vcl::TComponent* owner = nullptr);

    db::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(db::TDataSet* dataSet) { m_dataSet = dataSet; }
    QString DataField;

    void BuildInto(report::TQuickRep& engine, report::Band& band) override;

private:
    QPointer<db::TDataSet> m_dataSet;
};

class TQRSysData : public TQRPrintable {
    VCL_COMPONENT(TQRSysData, TQRPrintable)
public:
    explicit TQRSysData(vcl::TComponent* owner = nullptr);

    report::TQRSysDataType Data = report::qrsTime;
    QString Text; // printed before the value

    void BuildInto(report::TQuickRep& engine, report::Band& band) override;
};

class TQRShape : public TQRPrintable {
    VCL_COMPONENT(TQRShape, TQRPrintable)
public:
    explicit TQRShape(vcl::TComponent* owner = nullptr);

    report::TQRShapeType Shape = report::qrsRectangle;
    int PenWidth = 1; // screen pixels
    vcl::TColor BrushColor = rtl::clWhite;

    void BuildInto(report::TQuickRep& engine, report::Band& band) override;
};

class TQRDBImage : public TQRPrintable {
    VCL_COMPONENT(TQRDBImage, TQRPrintable)
public:
    explicit TQRDBImage(vcl::TComponent* owner = nullptr);

    db::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(db::TDataSet* dataSet) { m_dataSet = dataSet; }
    QString DataField;

    void BuildInto(report::TQuickRep& engine, report::Band& band) override;

private:
    QPointer<db::TDataSet> m_dataSet;
};

// ---- bands -------------------------------------------------------------------

class TQRCustomBand : public vcl::TComponent {
    VCL_COMPONENT(TQRCustomBand, vcl::TComponent)
public:
    explicit TQRCustomBand(vcl::TComponent* owner = nullptr);
    ~TQRCustomBand() override;

    report::TQRBandType BandType = report::rbTitle;
    double Height = 0; // Size.Height
    TQRBandEvent BeforePrint;

    TQRCustomBand* LinkBand() const { return m_linkBand; }
    void SetLinkBand(TQRCustomBand* band) { m_linkBand = band; }

    TQuickRep* ParentReport() const { return m_report; }
    void SetParentComponent(vcl::TComponent* parent) override;

    const QList<TQRPrintable*>& Controls() const { return m_controls; }
    void InsertControl(TQRPrintable* control);
    void RemoveControl(TQRPrintable* control);

    // Builds the engine band with its controls.
    virtual report::TQRCustomBand& BuildInto(report::TQuickRep& engine);

protected:
    void BuildControls(report::TQuickRep& engine, report::Band& band);

private:
    QPointer<TQuickRep> m_report;
    QPointer<TQRCustomBand> m_linkBand;
    QList<TQRPrintable*> m_controls;
};

class TQRBand : public TQRCustomBand {
    VCL_COMPONENT(TQRBand, TQRCustomBand)
public:
    explicit TQRBand(vcl::TComponent* owner = nullptr) : TQRCustomBand(owner) {}
};

class TQRGroup : public TQRCustomBand {
    VCL_COMPONENT(TQRGroup, TQRCustomBand)
public:
    explicit TQRGroup(vcl::TComponent* owner = nullptr);

    QString Expression; // "QryNmEntid.cod_enti": a new group when it changes
    bool ReprintOnNewPage = false;
    TQRCustomBand* FooterBand() const { return m_footer; }
    void SetFooterBand(TQRCustomBand* band) { m_footer = band; }
    TQuickRep* Master() const { return m_master; }
    void SetMaster(TQuickRep* master) { m_master = master; }

    report::TQRCustomBand& BuildInto(report::TQuickRep& engine) override;

private:
    QPointer<TQRCustomBand> m_footer;
    QPointer<TQuickRep> m_master;
};

// ---- the report ------------------------------------------------------------------

struct TQRPage {
    double PaperWidth = 215.9, PaperLength = 279.4; // Letter
    report::TPrinterOrientation Orientation = report::poPortrait;
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
    int Columns = 1;
    double ColumnSpace = 0;
    bool Continuous = false;
};

class TQuickRep : public vcl::TComponent {
    VCL_COMPONENT(TQuickRep, vcl::TComponent)
public:
    explicit TQuickRep(vcl::TComponent* owner = nullptr);
    ~TQuickRep() override;

    TQRPage Page;
    report::TQuickRepOptions Options{false, false};
    bool PrintIfEmpty = true;
    QString ReportTitle;
    vcl::TFont& Font() { return m_font; }
    TQRReportEvent BeforePrint;

    db::TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(db::TDataSet* dataSet) { m_dataSet = dataSet; }

    const QList<TQRCustomBand*>& Bands() const { return m_bands; }
    void InsertBand(TQRCustomBand* band);
    void RemoveBand(TQRCustomBand* band);
    TQRCustomBand* FindBand(const QString& bandName) const;

    // Generates the report; false when it was cancelled or made no page
    // (an empty dataset with PrintIfEmpty off).
    bool Prepare();
    // The pages of the last generation.
    const PreparedReport& PreparedPages() const;
    // Plain text of every printed box of the last generation, page by page.
    QStringList PrintedTexts() const;
    int DetailCount() const;
    // Generates the report and writes it through the filter to its file.
    void ExportToFilter(report::TfrxCustomExportFilter& filter);
    void Preview(QWidget* parent = nullptr);

    // The report's font as the engine takes it.
    report::FontSpec EngineFont() const;

private:
    void Build();
    void UnbindControls();
    void AddDataSetOnce(db::TDataSet* dataSet, QList<db::TDataSet*>& added);

    vcl::TFont m_font;
    QPointer<db::TDataSet> m_dataSet;
    QList<TQRCustomBand*> m_bands;
    std::unique_ptr<report::TQuickRep> m_engine;
};

// ---- export filters ----------------------------------------------------------

class TQRExportFilter : public vcl::TComponent {
    VCL_COMPONENT(TQRExportFilter, vcl::TComponent)
public:
    explicit TQRExportFilter(vcl::TComponent* owner = nullptr) : vcl::TComponent(owner) {}
    QString TextEncoding;
    virtual report::TfrxCustomExportFilter& Filter() = 0;
};

class TQRTextFilter : public TQRExportFilter {
    VCL_COMPONENT(TQRTextFilter, TQRExportFilter)
public:
    explicit TQRTextFilter(vcl::TComponent* owner = nullptr);
    report::TfrxCustomExportFilter& Filter() override { return m_filter; }

private:
    report::TQRTextFilter m_filter;
};

class TQRHTMLFilter : public TQRExportFilter {
    VCL_COMPONENT(TQRHTMLFilter, TQRExportFilter)
public:
    explicit TQRHTMLFilter(vcl::TComponent* owner = nullptr);
    report::TfrxCustomExportFilter& Filter() override { return m_filter; }

    bool MultiPage = false, PageLinks = false, FirstLastLinks = false, Concat = false;
    int FinalPage = 0, ConcatCount = 1;
    QString LinkFontName = QStringLiteral("Arial");
    int LinkFontSize = 12;

private:
    report::TQRHTMLFilter m_filter;
};

class TQRCSVFilter : public TQRExportFilter {
    VCL_COMPONENT(TQRCSVFilter, TQRExportFilter)
public:
    explicit TQRCSVFilter(vcl::TComponent* owner = nullptr);
    report::TfrxCustomExportFilter& Filter() override;

    QString Separator = QStringLiteral(",");

private:
    report::TQRCSVFilter m_filter;
};

// Registers the classes above; runs at library load, callable again.
void RegisterQRComponents();

} // namespace report::qr

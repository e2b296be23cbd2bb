#pragma once
// The banded-component front end: a report component with bands by type,
// labels, data-bound texts, system data, shapes and images, whose band
// handlers are C++ functions of the layout class. It runs on the same
// preparation and rendering core as the report-engine layouts.

#include "reportengine/FrxReport.h"

namespace report {

enum TQRBandType {
    rbTitle,
    rbPageHeader,
    rbColumnHeader,
    rbDetail,
    rbGroupHeader,
    rbGroupFooter,
    rbSummary,
    rbPageFooter,
    rbChild
};
enum TQRSysDataType {
    qrsTime,
    qrsDate,
    qrsDateTime,
    qrsPageNumber,
    qrsReportTitle,
    qrsDetailCount,
    qrsDetailNo
};
enum TQRShapeType {
    qrsRectangle,
    qrsCircle,
    qrsHorLine,
    qrsVertLine,
    qrsTopAndBottom,
    qrsRightAndLeft
};
enum TPrinterOrientation { poPortrait, poLandscape };

class TQuickRep;

class TQRCustomBand : public Band {
public:
    explicit TQRCustomBand(TQRBandType type);
    TQRBandType BandType() const { return m_type; }
    // Before-print handler; clearing PrintBand suppresses the band this time.
    std::function<void(TQRCustomBand& Sender, bool& PrintBand)> BeforePrint;
    TQRCustomBand* LinkBand = nullptr; // kept on the same page as this band

private:
    TQRBandType m_type;
};

using TQRBand = TQRCustomBand;

class TQRGroup : public TQRCustomBand {
public:
    TQRGroup() : TQRCustomBand(rbGroupHeader) {}
    QString Expression; // "QryNmEntid.cod_enti"
    TQRCustomBand* FooterBand = nullptr;
};

// Texts of the banded components have no inner gap and print as written.
class TQRLabel : public TextObject {
public:
    TQRLabel();
    void SetCaption(const QString& caption) { text = caption; }
    QString Caption() const { return text; }
    void SetAlignment(HAlign alignment) { hAlign = alignment; }
    void SetAutoSize(bool on) { autoWidth = on; }
};

class TQRDBText : public TQRLabel {
public:
    void SetDataSet(const QString& dataSetName) { dataSet = dataSetName; }
    void SetDataField(const QString& fieldName) { dataField = fieldName; }
};

class TQRSysData : public TQRLabel {
public:
    void SetData(TQRSysDataType data);
    // Text printed before the value.
    void SetText(const QString& prefix);

private:
    TQRSysDataType m_data = qrsTime;
    QString m_prefix;
};

class TQRShape : public ShapeObject {
public:
    void SetShape(TQRShapeType shape);
    // Pen widths are pixels of the screen the layout was drawn on (96 dpi).
    void SetPenWidth(int pixels) { penWidthMm = pixels * 25.4 / 96.0; }
    void SetBrushColor(const QColor& color) { brushColor = color; }
};

class TQRDBImage : public PictureObject {
public:
    void SetDataSet(const QString& dataSetName) { dataSet = dataSetName; }
    void SetDataField(const QString& fieldName) { dataField = fieldName; }
};

class TQRTextFilter : public TfrxSimpleTextExport {};
class TQRHTMLFilter : public TfrxHTMLExport {};
class TQRCSVFilter : public TfrxCSVExport {};

struct TQuickRepOptions {
    bool FirstPageHeader = true;
    bool LastPageFooter = true;
};

class TQuickRep {
public:
    TQuickRep();
    QString Name = QStringLiteral("QCKReporte");
    QString ReportTitle;
    bool PrintIfEmpty = true;
    TQuickRepOptions Options;
    // Number and date texts: the platform's settings in force when the
    // report is prepared, unless PlatformFormat is cleared to use Format.
    bool PlatformFormat = true;
    ValueFormat Format;
    FontSpec Font; // the default of controls that keep the report's font
    // Runs before the first band; clearing PrintReport cancels the report.
    std::function<void(TQuickRep& Sender, bool& PrintReport)> BeforePrint;

    // Page setup in millimetres.
    ReportPage& Page() { return m_page; }
    void SetOrientation(TPrinterOrientation orientation) {
        m_page.landscape = orientation == poLandscape;
    }
    TPrinterOrientation Orientation() const { return m_page.landscape ? poLandscape : poPortrait; }

    // Datasets by name; the report runs its detail band over DataSet.
    void AddDataSet(const QString& name, IReportData* data);
    void SetDataSet(const QString& name, IReportData* data);
    // The platform's datasets go by their component name.
    void AddDataSet(db::TDataSet& dataSet);
    void SetDataSet(db::TDataSet& dataSet);
    QString DataSetName() const { return m_dataSetName; }

    template <typename B = TQRCustomBand>
    B& AddBand(const QString& bandName, double heightMm, TQRBandType type);
    TQRGroup& AddGroup(const QString& bandName, double heightMm);
    template <typename C>
    C& AddControl(Band& band, const QString& controlName, double left, double top, double width,
                  double height);
    Band* FindBand(const QString& bandName) const { return m_page.findBand(bandName); }

    // Generates the report; false when it was cancelled or made no page.
    bool Prepare();
    PreparedReport& PreparedPages() { return m_prepared; }
    int DetailCount() const { return m_lastResult.detailCount; }
    void ExportToFilter(TfrxCustomExportFilter& filter);
    void Preview(QWidget* parent = nullptr);

private:
    void orderBands();

    ReportPage m_page;
    QHash<QString, IReportData*> m_data;
    std::vector<std::unique_ptr<DataSetView>> m_views;
    QString m_dataSetName;
    PreparedReport m_prepared;
    PrepareResult m_lastResult;
};

template <typename B>
B& TQuickRep::AddBand(const QString& bandName, double heightMm, TQRBandType type) {
    auto band = std::make_unique<B>(type);
    band->name = bandName;
    band->height = heightMm;
    B& ref = *band;
    m_page.bands.push_back(std::move(band));
    return ref;
}

template <typename C>
C& TQuickRep::AddControl(Band& band, const QString& controlName, double left, double top,
                         double width, double height) {
    C& control = band.add<C>(controlName);
    control.left = left;
    control.top = top;
    control.width = width;
    control.height = height;
    if constexpr (std::is_base_of_v<TextObject, C>)
        control.font = Font;
    return control;
}

} // namespace report

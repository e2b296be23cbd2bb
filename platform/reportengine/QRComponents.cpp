/*
 * Turns report components, as filled in from a form definition, into a report engine object and
 * runs it. Controls attach themselves to bands and bands to the report through SetParentComponent.
 * TQuickRep::Build then walks that tree and has each band and control add its counterpart to a new
 * engine. Prepare, Preview and ExportToFilter all build first, while PreparedPages, PrintedTexts
 * and DetailCount read whatever the last built engine holds. The second half registers classes,
 * properties, references and events by name, and a static initialiser at the end runs that
 * registration.
 */
#include "reportengine/QRComponents.h"

#include "db/DataSet.h"
#include "vcl/Classes.h"
#include "vcl/Properties.h"

#include <QHash>

namespace report::qr {

namespace {

// A closed dataset has no fields to show: like an unbound control, the text
// prints nothing (the company header's query is never opened).
bool CanShow(const db::TDataSet* dataSet, const QString& fieldName) {
    // The order of the tests matters: the null check comes before FindField. A field name the
    // dataset does not know counts as nothing to show, just like an empty one.
    return dataSet && !fieldName.isEmpty() && dataSet->FindField(fieldName);
}

// The style is a set of bits, so each flag is masked out on its own: fsBold | fsItalic gives bold
// and italic true and underline false.
report::FontSpec ToFontSpec(const vcl::TFont& font) {
    report::FontSpec spec;
    spec.name = font.Name();
    spec.sizePt = font.Size();
    spec.bold = font.Style() & vcl::fsBold;
    spec.italic = font.Style() & vcl::fsItalic;
    spec.underline = font.Style() & vcl::fsUnderline;
    spec.color = vcl::ToQColor(font.Color());
    // A font colour may have no valid QColor equivalent. Text still has to be drawn in something,
    // so it falls back to black.
    if (!spec.color.isValid())
        spec.color = Qt::black;
    return spec;
}

// Used by the constructors of both the controls and the report, so the two start from the same
// font until the Font properties change it.
void SetArial10(vcl::TFont& font) {
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
}

// Left is the fallback as well as the value for left alignment, so an alignment without its own
// case prints at the left.
report::HAlign ToHAlign(vcl::TAlignment alignment) {
    switch (alignment) {
    case vcl::taRightJustify:
        return report::HAlign::Right;
    case vcl::taCenter:
        return report::HAlign::Center;
    default:
        return report::HAlign::Left;
    }
}

} // namespace

// ---- printable controls ---------------------------------------------------------

TQRPrintable::TQRPrintable(vcl::TComponent* owner) : vcl::TComponent(owner) {
    // This font counts only while ParentFont is false; otherwise ApplyTextSettings takes the
    // engine's font.
    SetArial10(m_font);
}

// The band keeps plain pointers to its controls, so a control has to take itself off the list
// before it goes. If the band was destroyed first, m_band is already null and there is nothing to
// leave.
TQRPrintable::~TQRPrintable() {
    if (m_band)
        m_band->RemoveControl(this);
}

// Moves the control to another band. It leaves the old one before m_band is overwritten, or the
// old band would keep building it too. A parent that is not a TQRCustomBand, or is null, leaves
// the control without a band, and Build then never reaches it.
void TQRPrintable::SetParentComponent(vcl::TComponent* parent) {
    if (m_band)
        m_band->RemoveControl(this);
    m_band = dynamic_cast<TQRCustomBand*>(parent);
    if (m_band)
        m_band->InsertControl(this);
}

// Copies the settings shared by the text controls into the engine's object at build time, so later
// changes to these properties show only after another Build. With ParentFont the font comes from
// engine.Font, which Build must therefore have set before any band is built. Transparent is
// expressed as an invalid QColor, whatever Color holds.
void TQRPrintable::ApplyTextSettings(report::TQuickRep& engine, report::TextObject& text) const {
    text.font = ParentFont ? engine.Font : ToFontSpec(m_font);
    text.hAlign = ToHAlign(Alignment);
    text.autoWidth = AutoSize;
    text.stretch =
        AutoStretch ? report::TextObject::Stretch::Grow : report::TextObject::Stretch::None;
    text.fillColor = Transparent ? QColor() : vcl::ToQColor(Color);
}

TQRLabel::TQRLabel(vcl::TComponent* owner) : TQRPrintable(owner) {}

// Keeps the caption for the next Build and also passes it to the engine label of the current one.
// That second step lets a BeforePrint handler change a label while the report is being prepared,
// when the engine already has its own copy of the text.
void TQRLabel::SetCaption(const QString& caption) {
    m_caption = caption;
    if (m_live)
        m_live->SetCaption(caption);
}

// Remembers the engine's label in m_live so SetCaption can reach it. The engine owns that label,
// so the pointer is good only as long as this engine exists; see UnbindControls.
void TQRLabel::BuildInto(report::TQuickRep& engine, report::Band& band) {
    auto& label = engine.AddControl<report::TQRLabel>(band, Name(), Left, Top, Width, Height);
    ApplyTextSettings(engine, label);
    label.SetCaption(m_caption);
    m_live = &label;
}

TQRDBText::TQRDBText(vcl::TComponent* owner) : TQRPrintable(owner) {}

// The engine's control is given the dataset's name, not a pointer, so the dataset itself must also
// be handed to the engine, which Build does with AddDataSetOnce. The field check happens here,
// once per build: a dataset opened afterwards shows its field only after the next Build.
void TQRDBText::BuildInto(report::TQuickRep& engine, report::Band& band) {
    auto& text = engine.AddControl<report::TQRDBText>(band, Name(), Left, Top, Width, Height);
    ApplyTextSettings(engine, text);
    if (CanShow(m_dataSet, DataField)) {
        text.SetDataSet(m_dataSet->Name());
        text.SetDataField(DataField);
    }
}

TQRSysData::TQRSysData(vcl::TComponent* owner) : TQRPrintable(owner) {}

// No value is worked out here: the kind of data and the accompanying text are passed on, and the
// engine supplies the rest.
void TQRSysData::BuildInto(report::TQuickRep& engine, report::Band& band) {
    auto& sys = engine.AddControl<report::TQRSysData>(band, Name(), Left, Top, Width, Height);
    ApplyTextSettings(engine, sys);
    sys.SetText(Text);
    sys.SetData(Data);
}

TQRShape::TQRShape(vcl::TComponent* owner) : TQRPrintable(owner) {}

// Shapes skip ApplyTextSettings, so font, alignment, AutoSize, AutoStretch, Transparent and Color
// have no effect on them. The fill comes from BrushColor instead.
void TQRShape::BuildInto(report::TQuickRep& engine, report::Band& band) {
    auto& shape = engine.AddControl<report::TQRShape>(band, Name(), Left, Top, Width, Height);
    shape.SetShape(Shape);
    shape.SetPenWidth(PenWidth);
    shape.SetBrushColor(vcl::ToQColor(BrushColor));
}

TQRDBImage::TQRDBImage(vcl::TComponent* owner) : TQRPrintable(owner) {}

// Binds by name under the same condition as TQRDBText. Without a usable field the image control is
// still added to the band, but stays unbound.
void TQRDBImage::BuildInto(report::TQuickRep& engine, report::Band& band) {
    auto& image = engine.AddControl<report::TQRDBImage>(band, Name(), Left, Top, Width, Height);
    if (CanShow(m_dataSet, DataField)) {
        image.SetDataSet(m_dataSet->Name());
        image.SetDataField(DataField);
    }
}

// ---- bands -------------------------------------------------------------------

TQRCustomBand::TQRCustomBand(vcl::TComponent* owner) : vcl::TComponent(owner) {}

// The band does not delete its controls here; it only forgets them and then leaves the report,
// whose list would otherwise keep a pointer to a destroyed band.
TQRCustomBand::~TQRCustomBand() {
    // The controls' guarded pointers to this band clear themselves.
    m_controls.clear();
    if (m_report)
        m_report->RemoveBand(this);
}

// Works like TQRPrintable::SetParentComponent one level up: the band leaves the old report before
// joining the new one, and a parent that is not a TQuickRep leaves it unattached.
void TQRCustomBand::SetParentComponent(vcl::TComponent* parent) {
    if (m_report)
        m_report->RemoveBand(this);
    m_report = dynamic_cast<TQuickRep*>(parent);
    if (m_report)
        m_report->InsertBand(this);
}

// A control is listed once however often it is inserted, since a second entry would add it to the
// engine twice. The list order is also the order in which BuildControls creates the controls.
void TQRCustomBand::InsertControl(TQRPrintable* control) {
    if (!m_controls.contains(control))
        m_controls.append(control);
}

void TQRCustomBand::RemoveControl(TQRPrintable* control) {
    m_controls.removeAll(control);
}

// The part of building shared by plain bands and groups: it connects the engine band's BeforePrint
// to this component's handler and then adds the controls. The callback holds a guarded pointer, so
// if the component is destroyed while the engine still exists, the call does nothing.
void TQRCustomBand::BuildControls(report::TQuickRep& engine, report::Band& band) {
    QPointer<TQRCustomBand> self(this);
    auto* engineBand = dynamic_cast<report::TQRCustomBand*>(&band);
    // The component's handler is looked up when the band prints, not when it is built, so one
    // assigned after Build still runs. It receives `print` by reference and can change it; without
    // a handler the engine's value stands.
    if (engineBand)
        engineBand->BeforePrint = [self](report::TQRCustomBand&, bool& print) {
            if (self && self->BeforePrint)
                self->BeforePrint(self.data(), print);
        };
    for (TQRPrintable* control : m_controls)
        control->BuildInto(engine, band);
}

// Returns the engine's band so that Build can pair it with this component and set the links later.
report::TQRCustomBand& TQRCustomBand::BuildInto(report::TQuickRep& engine) {
    auto& band = engine.AddBand<report::TQRCustomBand>(Name(), Height, BandType);
    BuildControls(engine, band);
    return band;
}

// The type describes the group to readers of BandType; TQRGroup::BuildInto does not use it,
// because AddGroup creates the right kind of band by itself.
TQRGroup::TQRGroup(vcl::TComponent* owner) : TQRCustomBand(owner) {
    BandType = report::rbGroupHeader;
}

// Uses AddGroup rather than AddBand, so the returned band really is a report::TQRGroup. Build's
// static_cast depends on that, so an override in a class derived from TQRGroup must keep to it.
report::TQRCustomBand& TQRGroup::BuildInto(report::TQuickRep& engine) {
    auto& group = engine.AddGroup(Name(), Height);
    group.Expression = Expression;
    BuildControls(engine, group);
    return group;
}

// ---- the report ------------------------------------------------------------------

TQuickRep::TQuickRep(vcl::TComponent* owner) : vcl::TComponent(owner) {
    SetArial10(m_font);
}

// Controls can outlive the report, so they are unbound while the engine still exists. This has to
// come before the clear, because the controls are found through m_bands.
TQuickRep::~TQuickRep() {
    UnbindControls();
    m_bands.clear();
}

// Ignores a band that is already listed. The list order is the order in which Build adds the bands
// to the engine.
void TQuickRep::InsertBand(TQRCustomBand* band) {
    if (!m_bands.contains(band))
        m_bands.append(band);
}

void TQuickRep::RemoveBand(TQRCustomBand* band) {
    m_bands.removeAll(band);
}

// Ignores case, as component names in Pascal do. The first match in insertion order wins, and an
// unknown name gives null.
TQRCustomBand* TQuickRep::FindBand(const QString& bandName) const {
    for (TQRCustomBand* band : m_bands)
        if (band->Name().compare(bandName, Qt::CaseInsensitive) == 0)
            return band;
    return nullptr;
}

report::FontSpec TQuickRep::EngineFont() const {
    return ToFontSpec(m_font);
}

// Makes the controls let go of the engine objects they were built into. It must run before
// m_engine is replaced or destroyed; otherwise a later TQRLabel::SetCaption would write through a
// dangling m_live.
void TQuickRep::UnbindControls() {
    for (TQRCustomBand* band : m_bands)
        for (TQRPrintable* control : band->Controls())
            control->Unbind();
}

// `added` lists the datasets the engine has been given during the current Build, so several
// controls on one dataset register it once. A null dataset, from an unbound control, is skipped.
// m_engine must already be the new engine.
void TQuickRep::AddDataSetOnce(db::TDataSet* dataSet, QList<db::TDataSet*>& added) {
    if (!dataSet || added.contains(dataSet))
        return;
    added.append(dataSet);
    m_engine->AddDataSet(*dataSet);
}

// Translates the whole component tree into a brand new engine, so nothing from an earlier run
// carries over and current property values take effect. The order is: drop old bindings, create
// the engine, set report and page settings, add bands with their controls and datasets, then link
// the bands. Calling it discards the pages prepared earlier.
void TQuickRep::Build() {
    UnbindControls();
    m_engine = std::make_unique<report::TQuickRep>();
    report::TQuickRep& engine = *m_engine;
    engine.Name = Name();
    engine.ReportTitle = ReportTitle;
    engine.PrintIfEmpty = PrintIfEmpty;
    engine.Options = Options;
    // Must come before the bands are built, because controls with ParentFont copy engine.Font in
    // ApplyTextSettings.
    engine.Font = EngineFont();
    report::ReportPage& page = engine.Page();
    // The paper goes in as the width and length held by Page, and the orientation is handed over
    // separately afterwards.
    page.paper = {Page.PaperWidth, Page.PaperLength};
    engine.SetOrientation(Page.Orientation);
    page.leftMargin = Page.LeftMargin;
    page.topMargin = Page.TopMargin;
    page.rightMargin = Page.RightMargin;
    page.bottomMargin = Page.BottomMargin;

    QList<db::TDataSet*> added;
    // The main dataset goes to the engine through SetDataSet and is noted in `added`. With three
    // TQRDBText on it and one on a lookup dataset, the loop below then calls AddDataSet only once,
    // for the lookup.
    if (m_dataSet) {
        engine.SetDataSet(*m_dataSet);
        added.append(m_dataSet);
    }
    // Maps each component band to its engine band for the linking pass. It stores addresses, so
    // the engine must not move its bands while more are being added.
    QHash<TQRCustomBand*, report::TQRCustomBand*> built;
    for (TQRCustomBand* band : m_bands) {
        built.insert(band, &band->BuildInto(engine));
        // Only these two control types carry a dataset. A new data-bound control needs a branch
        // here, or the engine will get a dataset name it has no dataset for. The dataset is added
        // even when CanShow refused the field.
        for (TQRPrintable* control : band->Controls()) {
            if (auto* text = dynamic_cast<TQRDBText*>(control))
                AddDataSetOnce(text->DataSet(), added);
            else if (auto* image = dynamic_cast<TQRDBImage*>(control))
                AddDataSetOnce(image->DataSet(), added);
        }
    }
    // Links name other bands: resolved once every band exists.
    for (TQRCustomBand* band : m_bands) {
        // Never null here, as the loop above inserted an entry for each band in m_bands.
        report::TQRCustomBand* engineBand = built.value(band);
        // A band without a link, or linked to a band that is not in this report, gets null.
        engineBand->LinkBand = built.value(band->LinkBand(), nullptr);
        if (auto* group = dynamic_cast<TQRGroup*>(band))
            static_cast<report::TQRGroup*>(engineBand)->FooterBand =
                built.value(group->FooterBand(), nullptr);
    }
    // Capturing `this` is enough here, unlike in BuildControls, because this object owns the
    // engine that holds the callback. The handler can change `print` before the report runs.
    engine.BeforePrint = [this](report::TQuickRep&, bool& print) {
        if (BeforePrint)
            BeforePrint(this, print);
    };
}

// Rebuilds on each call, so a reference obtained earlier from PreparedPages belongs to the old
// engine and must not be used afterwards. The result is the engine's own.
bool TQuickRep::Prepare() {
    Build();
    return m_engine->Prepare();
}

// Before the first Build there is no engine, so a shared empty report is returned; it is static
// because the caller gets a reference.
const PreparedReport& TQuickRep::PreparedPages() const {
    static const PreparedReport none;
    return m_engine ? m_engine->PreparedPages() : none;
}

// Gives one entry per text box, page by page and in reading order within a page. A box that
// wrapped onto two lines is still one entry, with '\n' inside it.
QStringList TQuickRep::PrintedTexts() const {
    QStringList texts;
    for (const PreparedPage& page : PreparedPages().pages)
        for (const PreparedText* text : page.texts())
            texts << text->plainText;
    return texts;
}

// Zero until the first Build creates an engine; after that the count is whatever the current
// engine reports.
int TQuickRep::DetailCount() const {
    return m_engine ? m_engine->DetailCount() : 0;
}

// Builds but does not call Prepare here, leaving the rest to the engine. The filter stays the
// caller's, and pages from an earlier Prepare are replaced along with their engine.
void TQuickRep::ExportToFilter(report::TfrxCustomExportFilter& filter) {
    Build();
    m_engine->ExportToFilter(filter);
}

// Like the export, it starts from a new build, so the preview reflects the current properties and
// not the pages of an earlier Prepare.
void TQuickRep::Preview(QWidget* parent) {
    Build();
    m_engine->Preview(parent);
}

// ---- export filters ----------------------------------------------------------

TQRTextFilter::TQRTextFilter(vcl::TComponent* owner) : TQRExportFilter(owner) {}
TQRHTMLFilter::TQRHTMLFilter(vcl::TComponent* owner) : TQRExportFilter(owner) {}
TQRCSVFilter::TQRCSVFilter(vcl::TComponent* owner) : TQRExportFilter(owner) {}

// Applies Separator at the moment the filter is asked for, so a change made after loading counts.
// Only the first character is used: "; " gives ';'. An empty string leaves the filter's present
// separator alone.
report::TfrxCustomExportFilter& TQRCSVFilter::Filter() {
    if (!Separator.isEmpty())
        m_filter.Separator = Separator.front();
    return m_filter;
}

// ---- registration ------------------------------------------------------------

namespace {

using vcl::DefinitionValue;

// Maps the identifiers used in definitions to engine values. A band type added to the engine must
// also be listed here before a definition can name it.
report::TQRBandType BandTypeValue(const DefinitionValue& v) {
    using namespace report;
    return vcl::EnumValue<TQRBandType>(v, {{"rbTitle", rbTitle},
                                           {"rbPageHeader", rbPageHeader},
                                           {"rbColumnHeader", rbColumnHeader},
                                           {"rbDetail", rbDetail},
                                           {"rbGroupHeader", rbGroupHeader},
                                           {"rbGroupFooter", rbGroupFooter},
                                           {"rbSummary", rbSummary},
                                           {"rbPageFooter", rbPageFooter},
                                           {"rbChild", rbChild}});
}

// Works like BandTypeValue, for the Data property of TQRSysData.
report::TQRSysDataType SysDataValue(const DefinitionValue& v) {
    using namespace report;
    return vcl::EnumValue<TQRSysDataType>(v, {{"qrsTime", qrsTime},
                                              {"qrsDate", qrsDate},
                                              {"qrsDateTime", qrsDateTime},
                                              {"qrsPageNumber", qrsPageNumber},
                                              {"qrsReportTitle", qrsReportTitle},
                                              {"qrsDetailCount", qrsDetailCount},
                                              {"qrsDetailNo", qrsDetailNo}});
}

// Works like BandTypeValue, for the Shape property of TQRShape.
report::TQRShapeType ShapeValue(const DefinitionValue& v) {
    using namespace report;
    return vcl::EnumValue<TQRShapeType>(v, {{"qrsRectangle", qrsRectangle},
                                            {"qrsCircle", qrsCircle},
                                            {"qrsHorLine", qrsHorLine},
                                            {"qrsVertLine", qrsVertLine},
                                            {"qrsTopAndBottom", qrsTopAndBottom},
                                            {"qrsRightAndLeft", qrsRightAndLeft}});
}

// Sets width and length from a paper name, ignoring case: "a4" gives 210 by 297. An unknown name
// raises EConvertError and leaves the page unchanged, so a layout never goes on with the wrong
// paper unnoticed.
void SetPaperSize(TQRPage& page, const DefinitionValue& v) {
    struct Paper {
        const char* name;
        double width, length;
    };
    // Millimetres, with the short side as the width; landscape is expressed through
    // Page.Orientation, not by swapping the sizes here.
    static const Paper papers[] = {
        {"Letter", 215.9, 279.4}, {"A4", 210.0, 297.0}, {"Legal", 215.9, 355.6}};
    const QString name = v.ToIdentifier();
    for (const Paper& paper : papers)
        if (name.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
            page.PaperWidth = paper.width;
            page.PaperLength = paper.length;
            return;
        }
    throw rtl::EConvertError(QStringLiteral("tamaño de papel desconocido '%1'").arg(name));
}

// Positions and sizes of the layouts are millimetres; other units would
// silently misplace every control.
void CheckUnits(const DefinitionValue& v) {
    // The unit is checked but not stored, since no measurement is ever converted.
    if (v.ToIdentifier().compare(u"MM"_qs, Qt::CaseInsensitive) != 0)
        throw rtl::EConvertError(
            QStringLiteral("unidades '%1' no admitidas; las medidas van en milímetros")
                .arg(v.ToIdentifier()));
}

// Registers what the controls share on TQRPrintable, then each concrete class with its own
// properties. TQRPrintable itself gets no RegisterClass call, as it is only a base.
void RegisterPrintables() {
    using P = TQRPrintable;
    vcl::RegisterProperty<P>("Left", [](P& c, const DefinitionValue& v) { c.Left = v.ToFloat(); });
    vcl::RegisterProperty<P>("Top", [](P& c, const DefinitionValue& v) { c.Top = v.ToFloat(); });
    vcl::RegisterProperty<P>("Width",
                             [](P& c, const DefinitionValue& v) { c.Width = v.ToFloat(); });
    vcl::RegisterProperty<P>("Height",
                             [](P& c, const DefinitionValue& v) { c.Height = v.ToFloat(); });
    vcl::RegisterProperty<P>(
        "Alignment", [](P& c, const DefinitionValue& v) { c.Alignment = vcl::AlignmentValue(v); });
    vcl::RegisterProperty<P>("AutoSize",
                             [](P& c, const DefinitionValue& v) { c.AutoSize = v.ToBoolean(); });
    vcl::RegisterProperty<P>("AutoStretch",
                             [](P& c, const DefinitionValue& v) { c.AutoStretch = v.ToBoolean(); });
    vcl::RegisterProperty<P>("Transparent",
                             [](P& c, const DefinitionValue& v) { c.Transparent = v.ToBoolean(); });
    vcl::RegisterProperty<P>("Color",
                             [](P& c, const DefinitionValue& v) { c.Color = vcl::ColorValue(v); });
    vcl::RegisterProperty<P>("ParentFont",
                             [](P& c, const DefinitionValue& v) { c.ParentFont = v.ToBoolean(); });
    // The accessor returns the component's own font by reference, so font properties are written
    // in place. The cast relies on the accessor being registered under TQRPrintable's class name.
    vcl::RegisterFontProperties(
        P::StaticClassName(), u"Font"_qs,
        [](vcl::TComponent& c) -> vcl::TFont& { return static_cast<P&>(c).Font(); });
    // Names that definitions may contain but that set nothing on these components. To support one,
    // remove it here and register a real property.
    vcl::RegisterIgnoredProperties(
        P::StaticClassName(),
        {u"WordWrap"_qs, u"FontSize"_qs, u"AlignToBand"_qs, u"Frame.DrawTop"_qs,
         u"Frame.DrawBottom"_qs, u"Frame.DrawLeft"_qs, u"Frame.DrawRight"_qs, u"ExportAs"_qs,
         u"FullJustify"_qs, u"MaxBreakChars"_qs, u"VerticalAlignment"_qs});

    vcl::RegisterClass<TQRLabel>();
    // Goes through SetCaption rather than the field, so an engine label that is already bound
    // changes too.
    vcl::RegisterProperty<TQRLabel>(
        "Caption", [](TQRLabel& c, const DefinitionValue& v) { c.SetCaption(v.ToString()); });

    vcl::RegisterClass<TQRDBText>();
    // The value names another component, not a plain value, so it is registered as a reference and
    // arrives through SetDataSet as a pointer.
    vcl::RegisterReference<TQRDBText, db::TDataSet>("DataSet", &TQRDBText::SetDataSet);
    vcl::RegisterProperty<TQRDBText>(
        "DataField", [](TQRDBText& c, const DefinitionValue& v) { c.DataField = v.ToString(); });

    vcl::RegisterClass<TQRSysData>();
    vcl::RegisterProperty<TQRSysData>(
        "Data", [](TQRSysData& c, const DefinitionValue& v) { c.Data = SysDataValue(v); });
    vcl::RegisterProperty<TQRSysData>(
        "Text", [](TQRSysData& c, const DefinitionValue& v) { c.Text = v.ToString(); });

    vcl::RegisterClass<TQRShape>();
    vcl::RegisterProperty<TQRShape>(
        "Shape", [](TQRShape& c, const DefinitionValue& v) { c.Shape = ShapeValue(v); });
    vcl::RegisterProperty<TQRShape>("Pen.Width", [](TQRShape& c, const DefinitionValue& v) {
        c.PenWidth = int(v.ToInteger());
    });
    vcl::RegisterProperty<TQRShape>("Brush.Color", [](TQRShape& c, const DefinitionValue& v) {
        c.BrushColor = vcl::ColorValue(v);
    });

    vcl::RegisterClass<TQRDBImage>();
    vcl::RegisterReference<TQRDBImage, db::TDataSet>("DataSet", &TQRDBImage::SetDataSet);
    vcl::RegisterProperty<TQRDBImage>(
        "DataField", [](TQRDBImage& c, const DefinitionValue& v) { c.DataField = v.ToString(); });
    vcl::RegisterIgnoredProperties(TQRDBImage::StaticClassName(), {u"Center"_qs, u"Stretch"_qs});
}

// Size, type, event and link are registered on TQRCustomBand for plain bands and groups alike;
// TQRGroup adds only what is its own.
void RegisterBands() {
    using B = TQRCustomBand;
    vcl::RegisterProperty<B>("BandType",
                             [](B& b, const DefinitionValue& v) { b.BandType = BandTypeValue(v); });
    // Only the height is taken from the size. Size.Width is among the ignored names below, and
    // BuildInto passes no width to the engine.
    vcl::RegisterProperty<B>("Size.Height",
                             [](B& b, const DefinitionValue& v) { b.Height = v.ToFloat(); });
    // Fills the member that the callback set up in BuildControls reads at print time.
    vcl::RegisterEvent<B>("BeforePrint", &B::BeforePrint);
    vcl::RegisterReference<B, TQRCustomBand>("LinkBand", &B::SetLinkBand);
    vcl::RegisterIgnoredProperties(
        B::StaticClassName(),
        {u"Size.Width"_qs, u"AlignToBottom"_qs, u"Color"_qs, u"TransparentBand"_qs,
         u"ForceNewColumn"_qs, u"ForceNewPage"_qs, u"Frame.DrawTop"_qs, u"Frame.DrawBottom"_qs,
         u"Frame.DrawLeft"_qs, u"Frame.DrawRight"_qs, u"ParentFont"_qs, u"Font.Name"_qs,
         u"Font.Height"_qs, u"Font.Style"_qs, u"Font.Color"_qs, u"Font.Charset"_qs});
    vcl::RegisterClass<TQRBand>();

    vcl::RegisterClass<TQRGroup>();
    vcl::RegisterProperty<TQRGroup>(
        "Expression", [](TQRGroup& g, const DefinitionValue& v) { g.Expression = v.ToString(); });
    vcl::RegisterProperty<TQRGroup>("ReprintOnNewPage", [](TQRGroup& g, const DefinitionValue& v) {
        g.ReprintOnNewPage = v.ToBoolean();
    });
    // Stored as a component pointer; Build turns it into the engine's footer band once all the
    // bands exist.
    vcl::RegisterReference<TQRGroup, TQRCustomBand>("FooterBand", &TQRGroup::SetFooterBand);
    vcl::RegisterReference<TQRGroup, TQuickRep>("Master", &TQRGroup::SetMaster);
}

// These setters only fill the component's Page; the engine sees none of it until Build copies the
// settings across.
void RegisterPageProperties() {
    using R = TQuickRep;
    // Writes the same two fields as Page.Width and Page.Length, so whichever is applied last
    // decides the size.
    vcl::RegisterProperty<R>("Page.PaperSize",
                             [](R& r, const DefinitionValue& v) { SetPaperSize(r.Page, v); });
    vcl::RegisterProperty<R>(
        "Page.Width", [](R& r, const DefinitionValue& v) { r.Page.PaperWidth = v.ToFloat(); });
    vcl::RegisterProperty<R>(
        "Page.Length", [](R& r, const DefinitionValue& v) { r.Page.PaperLength = v.ToFloat(); });
    vcl::RegisterProperty<R>("Page.Orientation", [](R& r, const DefinitionValue& v) {
        r.Page.Orientation = vcl::EnumValue<report::TPrinterOrientation>(
            v, {{"poPortrait", report::poPortrait}, {"poLandscape", report::poLandscape}});
    });
    vcl::RegisterProperty<R>(
        "Page.LeftMargin", [](R& r, const DefinitionValue& v) { r.Page.LeftMargin = v.ToFloat(); });
    vcl::RegisterProperty<R>(
        "Page.TopMargin", [](R& r, const DefinitionValue& v) { r.Page.TopMargin = v.ToFloat(); });
    vcl::RegisterProperty<R>("Page.RightMargin", [](R& r, const DefinitionValue& v) {
        r.Page.RightMargin = v.ToFloat();
    });
    vcl::RegisterProperty<R>("Page.BottomMargin", [](R& r, const DefinitionValue& v) {
        r.Page.BottomMargin = v.ToFloat();
    });
    vcl::RegisterProperty<R>("Page.Columns", [](R& r, const DefinitionValue& v) {
        r.Page.Columns = int(v.ToInteger());
    });
    vcl::RegisterProperty<R>("Page.ColumnSpace", [](R& r, const DefinitionValue& v) {
        r.Page.ColumnSpace = v.ToFloat();
    });
    vcl::RegisterProperty<R>("Page.Continuous", [](R& r, const DefinitionValue& v) {
        r.Page.Continuous = v.ToBoolean();
    });
    vcl::RegisterProperty<R>("Units", [](R&, const DefinitionValue& v) { CheckUnits(v); });
}

void RegisterReport() {
    using R = TQuickRep;
    vcl::RegisterClass<R>();
    RegisterPageProperties();
    // Both flags are assigned each time, so a name missing from the set switches its option off:
    // [FirstPageHeader] gives FirstPageHeader true and LastPageFooter false.
    vcl::RegisterProperty<R>("Options", [](R& r, const DefinitionValue& v) {
        const QStringList options = v.ToSet();
        r.Options.FirstPageHeader = options.contains(u"FirstPageHeader"_qs, Qt::CaseInsensitive);
        r.Options.LastPageFooter = options.contains(u"LastPageFooter"_qs, Qt::CaseInsensitive);
    });
    vcl::RegisterProperty<R>(
        "PrintIfEmpty", [](R& r, const DefinitionValue& v) { r.PrintIfEmpty = v.ToBoolean(); });
    vcl::RegisterProperty<R>("ReportTitle",
                             [](R& r, const DefinitionValue& v) { r.ReportTitle = v.ToString(); });
    vcl::RegisterFontProperties(
        R::StaticClassName(), u"Font"_qs,
        [](vcl::TComponent& c) -> vcl::TFont& { return static_cast<R&>(c).Font(); });
    vcl::RegisterReference<R, db::TDataSet>("DataSet", &R::SetDataSet);
    vcl::RegisterEvent<R>("BeforePrint", &R::BeforePrint);
    // Design, preview and printer settings: the engine's own defaults apply.
    vcl::RegisterIgnoredProperties(R::StaticClassName(), {u"Frame.DrawTop"_qs,
                                                          u"Frame.DrawBottom"_qs,
                                                          u"Frame.DrawLeft"_qs,
                                                          u"Frame.DrawRight"_qs,
                                                          u"Functions.Strings"_qs,
                                                          u"Functions.DATA"_qs,
                                                          u"Page.Values"_qs,
                                                          u"Page.Ruler"_qs,
                                                          u"PrinterSettings.Copies"_qs,
                                                          u"PrinterSettings.OutputBin"_qs,
                                                          u"PrinterSettings.Duplex"_qs,
                                                          u"PrinterSettings.FirstPage"_qs,
                                                          u"PrinterSettings.LastPage"_qs,
                                                          u"PrinterSettings.UseStandardprinter"_qs,
                                                          u"PrinterSettings.UseCustomBinCode"_qs,
                                                          u"PrinterSettings.CustomBinCode"_qs,
                                                          u"PrinterSettings.ExtendedDuplex"_qs,
                                                          u"PrinterSettings.UseCustomPaperCode"_qs,
                                                          u"PrinterSettings.CustomPaperCode"_qs,
                                                          u"PrinterSettings.PrintMetaFile"_qs,
                                                          u"PrinterSettings.PrintQuality"_qs,
                                                          u"PrinterSettings.Collate"_qs,
                                                          u"PrinterSettings.ColorOption"_qs,
                                                          u"PrintIfEmptyData"_qs,
                                                          u"SnapToGrid"_qs,
                                                          u"Zoom"_qs,
                                                          u"PrevFormStyle"_qs,
                                                          u"PreviewInitialState"_qs,
                                                          u"PreviewWidth"_qs,
                                                          u"PreviewHeight"_qs,
                                                          u"PreviewLeft"_qs,
                                                          u"PreviewTop"_qs,
                                                          u"PrevInitialZoom"_qs,
                                                          u"PreviewDefaultSaveType"_qs,
                                                          u"PrevShowThumbs"_qs,
                                                          u"PrevShowSearch"_qs});
}

// TextEncoding is registered on the shared base for all the filters. The other setters just store
// values in the component.
void RegisterFilters() {
    vcl::RegisterProperty<TQRExportFilter>(
        "TextEncoding",
        [](TQRExportFilter& f, const DefinitionValue& v) { f.TextEncoding = v.ToIdentifier(); });
    vcl::RegisterClass<TQRTextFilter>();
    vcl::RegisterClass<TQRHTMLFilter>();
    using H = TQRHTMLFilter;
    vcl::RegisterProperty<H>("MultiPage",
                             [](H& f, const DefinitionValue& v) { f.MultiPage = v.ToBoolean(); });
    vcl::RegisterProperty<H>("PageLinks",
                             [](H& f, const DefinitionValue& v) { f.PageLinks = v.ToBoolean(); });
    vcl::RegisterProperty<H>(
        "FirstLastLinks", [](H& f, const DefinitionValue& v) { f.FirstLastLinks = v.ToBoolean(); });
    vcl::RegisterProperty<H>("Concat",
                             [](H& f, const DefinitionValue& v) { f.Concat = v.ToBoolean(); });
    vcl::RegisterProperty<H>(
        "FinalPage", [](H& f, const DefinitionValue& v) { f.FinalPage = int(v.ToInteger()); });
    vcl::RegisterProperty<H>(
        "ConcatCount", [](H& f, const DefinitionValue& v) { f.ConcatCount = int(v.ToInteger()); });
    vcl::RegisterProperty<H>("LinkFontName",
                             [](H& f, const DefinitionValue& v) { f.LinkFontName = v.ToString(); });
    vcl::RegisterProperty<H>("LinkFontSize", [](H& f, const DefinitionValue& v) {
        f.LinkFontSize = int(v.ToInteger());
    });
    vcl::RegisterClass<TQRCSVFilter>();
    // Kept as a whole string; TQRCSVFilter::Filter picks the character out of it later.
    vcl::RegisterProperty<TQRCSVFilter>(
        "Separator", [](TQRCSVFilter& f, const DefinitionValue& v) { f.Separator = v.ToString(); });
}

} // namespace

void RegisterQRComponents() {
    RegisterPrintables();
    RegisterBands();
    RegisterReport();
    RegisterFilters();
}

namespace {
// Nothing needs the value: the constant exists so that its initialiser runs the registration
// during static initialisation. Code called from there cannot count on global objects of other
// source files having been constructed yet.
const bool registered = [] {
    RegisterQRComponents();
    return true;
}();
} // namespace

} // namespace report::qr

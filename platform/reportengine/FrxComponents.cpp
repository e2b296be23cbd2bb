/*
 * Connects the report components of a loaded module to the report engine. Static initialisation
 * registers the classes and their properties with the loader. A report's nested definition goes
 * through ReadLayout, which builds m_report and keeps the listed dataset names and the layout as
 * text. PrepareReport attaches the module's datasets before the engine runs, and ShowReport and
 * Export build on its pages. When the module has a designer, the preview gets the layout text and
 * an edited text comes back through ApplyEditedLayout into the same ReadLayout. Engine errors
 * become read errors while a layout is read and rtl::Exception while a report is prepared, shown
 * or exported.
 */
#include "reportengine/FrxComponents.h"

#include "reportengine/LayoutBuilder.h"
#include "vcl/Classes.h"
#include "vcl/DefinitionError.h"
#include "vcl/Definitions.h"
#include "vcl/Loader.h"

namespace frx {

namespace {

using vcl::DefinitionNode;
using vcl::DefinitionProperty;
using vcl::DefinitionValue;

// ---- writing a definition node back as text ---------------------------------

bool IsPlainChar(QChar c) {
    // Printable ASCII only; a control character, DEL or accented letter goes out as a character
    // code, which keeps the written text pure ASCII and on one line.
    return c.unicode() >= 0x20 && c.unicode() < 0x7F;
}

// Writes a string literal as quoted runs mixed with #n codes. It's followed by a line feed gives
// 'It''s'#10, and Año gives 'A'#241'o'.
QString QuotedText(const QString& text) {
    // The loop opens a quote only for a plain character, so an empty text would otherwise leave
    // nothing after the equals sign.
    if (text.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuotes = false;
    for (QChar c : text) {
        if (IsPlainChar(c)) {
            if (!inQuotes)
                out += u'\'';
            inQuotes = true;
            out += c == u'\'' ? QStringLiteral("''") : QString(c);
        } else {
            if (inQuotes)
                out += u'\'';
            inQuotes = false;
            // The code is that of one UTF-16 unit, so a character outside the basic plane is
            // written as two codes in a row.
            out += u'#' + QString::number(c.unicode());
        }
    }
    // A text that ends in a #n code has its quote closed already; only one that ends in a plain
    // character still needs it.
    if (inQuotes)
        out += u'\'';
    return out;
}

QString Spaces(int indent) {
    return QString(indent * 2, u' ');
}

// Declared ahead because lists and collections write their elements through it while it hands
// those two kinds back to them.
QString ValueText(const DefinitionValue& value, int indent);

QString PropertyText(const DefinitionProperty& property, int indent) {
    return Spaces(indent) + property.name + QStringLiteral(" = ") +
           ValueText(property.value, indent) + u'\n';
}

// One element per line, a level deeper than the property, with the closing parenthesis right
// behind the last element.
QString ListText(const DefinitionValue& value, int indent) {
    QStringList items;
    for (const DefinitionValue& item : value.list)
        items << Spaces(indent + 1) + ValueText(item, indent + 1);
    return u"(\n"_qs + items.join(u'\n') + u')';
}

// Each item is an item ... end block one level in, its properties two levels in. Without items the
// result is just <>.
QString CollectionText(const DefinitionValue& value, int indent) {
    QString out = u"<"_qs;
    for (const vcl::DefinitionItem& item : value.items) {
        out += u'\n' + Spaces(indent + 1) + u"item\n"_qs;
        for (const DefinitionProperty& p : item.properties)
            out += PropertyText(p, indent + 2);
        out += Spaces(indent + 1) + u"end"_qs;
    }
    return out + u'>';
}

// The inverse of reading a value: each kind gets the notation that marks it in a definition, so an
// identifier stays bare while a string is quoted. A new kind needs its case here, or it is written
// as nothing.
QString ValueText(const DefinitionValue& value, int indent) {
    switch (value.kind) {
    case DefinitionValue::Kind::Integer:
        return QString::number(value.integer);
    case DefinitionValue::Kind::Float:
        // Fifteen significant digits keep binary rounding noise out of the text: 0.1 stays 0.1. A
        // whole number loses its decimal point, so 96.0 is written as 96.
        return QString::number(value.number, 'g', 15);
    case DefinitionValue::Kind::String:
        return QuotedText(value.text);
    case DefinitionValue::Kind::Identifier:
        return value.text;
    case DefinitionValue::Kind::Boolean:
        return value.boolean ? u"True"_qs : u"False"_qs;
    case DefinitionValue::Kind::Set:
        return u'[' + value.set.join(u", "_qs) + u']';
    case DefinitionValue::Kind::List:
        return ListText(value, indent);
    case DefinitionValue::Kind::Collection:
        return CollectionText(value, indent);
    case DefinitionValue::Kind::Binary:
        // All bytes go on one line as upper-case hex pairs; the bytes 10 and 255 give {0AFF}.
        return u'{' + QString::fromLatin1(value.binary.toHex().toUpper()) + u'}';
    }
    return {};
}

QString NodeKeyword(const DefinitionNode& node) {
    // Tested before inline, so a node that is both is written as inherited.
    if (node.IsInherited())
        return u"inherited"_qs;
    return node.IsInline() ? u"inline"_qs : u"object"_qs;
}

// ---- reading ---------------------------------------------------------------

// The wrapper names of a layout's DataSets collection.
QStringList DataSetNamesOf(const DefinitionNode& node) {
    QStringList names;
    const DefinitionProperty* list = node.FindProperty(u"DataSets"_qs);
    // A missing or differently shaped property gives an empty list, which AttachDataSets takes as
    // no restriction rather than as no datasets.
    if (!list || list->value.kind != DefinitionValue::Kind::Collection)
        return names;
    for (const vcl::DefinitionItem& item : list->value.items) {
        for (const DefinitionProperty& p : item.properties) {
            if (p.name.compare(u"DataSetName"_qs, Qt::CaseInsensitive) == 0 &&
                p.value.kind == DefinitionValue::Kind::String)
                names << p.value.text;
        }
    }
    return names;
}

// The loader reports a fault of the layout like any other of the definition:
// at the layout's own line when the engine names one, else at the node's.
[[noreturn]] void ThrowAsReadError(const report::ReportError& error, const QString& fileName,
                                   int nodeLine) {
    // Zero or less means the engine named no position. The full message is then used with the
    // node's line; otherwise the bare reason goes with the engine's own file and line.
    if (error.Line() > 0)
        throw vcl::EReadError(error.FileName(), error.Line(), error.Reason());
    throw vcl::EReadError(fileName, nodeLine, error.Message());
}

// The module reports failures as the platform's exceptions: the engine's own
// error class becomes one with the same message.
template <class F> auto ComoExcepcion(F&& work) {
    try {
        // Returning the call directly serves work with a result and work without one alike.
        // Exceptions other than ReportError pass through unchanged.
        return work();
    } catch (const report::ReportError& e) {
        throw rtl::Exception(e.Message());
    }
}

// Registers names that a definition may contain but that set nothing on the component. The names
// belong to the class T, so each class lists its own, even common ones such as Left and Top.
template <class T> void IgnoreProperties(std::initializer_list<const char*> names) {
    for (const char* name : names)
        vcl::RegisterIgnoredProperty(T::StaticClassName(), QLatin1String(name));
}

bool Flag(const DefinitionValue& v) {
    return v.ToBoolean();
}

void RegisterReport() {
    vcl::RegisterClass<TfrxReport>();
    vcl::RegisterEvent<TfrxReport, void(const QString&, rtl::Variant&)>("OnGetValue",
                                                                        &TfrxReport::OnGetValue);
    vcl::RegisterEvent<TfrxReport, void(vcl::TObject*)>("OnPreview", &TfrxReport::OnPreview);
    // Read from the node by the layout builder, or settings it has no use for.
    IgnoreProperties<TfrxReport>({"Version",
                                  "DotMatrixReport",
                                  "IniFile",
                                  "PreviewOptions.Buttons",
                                  "PreviewOptions.Zoom",
                                  "PrintOptions.Printer",
                                  "PrintOptions.PrintOnSheet",
                                  "ReportOptions.CreateDate",
                                  "ReportOptions.LastChange",
                                  "ReportOptions.Name",
                                  "ScriptLanguage",
                                  "ScriptText.Strings",
                                  "ScriptText",
                                  "DataSets",
                                  "Variables",
                                  "Style",
                                  "PrintIfEmpty",
                                  "OnStartReport",
                                  "ReportTitle",
                                  "Left",
                                  "Top"});
}

void RegisterDataSet() {
    vcl::RegisterClass<TfrxDBDataset>();
    vcl::RegisterProperty<TfrxDBDataset>(
        "UserName", [](TfrxDBDataset& d, const DefinitionValue& v) { d.UserName = v.ToString(); });
    vcl::RegisterProperty<TfrxDBDataset>(
        "CloseDataSource",
        [](TfrxDBDataset& d, const DefinitionValue& v) { d.CloseDataSource = Flag(v); });
    // The value names another component, not a plain setting, so it is registered as a reference
    // and arrives through the setter as a dataset pointer.
    vcl::RegisterReference<TfrxDBDataset, db::TDataSet>("DataSet", &TfrxDBDataset::SetDataSet);
    IgnoreProperties<TfrxDBDataset>({"BCDToCurrency", "Left", "Top"});
}

void RegisterPdfExport() {
    vcl::RegisterClass<TfrxPDFExport>();
    using E = TfrxPDFExport;
    vcl::RegisterProperty<E>("FileName",
                             [](E& e, const DefinitionValue& v) { e.SetFileName(v.ToString()); });
    vcl::RegisterProperty<E>("Author",
                             [](E& e, const DefinitionValue& v) { e.SetAuthor(v.ToString()); });
    vcl::RegisterProperty<E>("Subject",
                             [](E& e, const DefinitionValue& v) { e.SetSubject(v.ToString()); });
    // Pairs each stored name with the member it sets, so a further boolean option needs just one
    // entry. The names are those of the definition and may differ from the member, as PDFA and
    // PdfA do.
    const std::pair<const char*, bool E::*> flags[] = {
        {"UseFileCache", &E::UseFileCache},       {"ShowProgress", &E::ShowProgress},
        {"OverwritePrompt", &E::OverwritePrompt}, {"DataOnly", &E::DataOnly},
        {"PrintOptimized", &E::PrintOptimized},   {"Outline", &E::Outline},
        {"Background", &E::Background},           {"HTMLTags", &E::HTMLTags},
        {"Transparency", &E::Transparency},       {"PDFA", &E::PdfA},
    };
    // The member pointer is captured by value, so the registered setter stays valid after this
    // local table is gone.
    for (const auto& [name, member] : flags)
        vcl::RegisterProperty<E>(QLatin1String(name),
                                 [member](E& e, const DefinitionValue& v) { e.*member = Flag(v); });
    vcl::RegisterProperty<E>(
        "Quality", [](E& e, const DefinitionValue& v) { e.Quality = int(v.ToInteger()); });
    // The reader's window and permission options: the engine's writer grants
    // every permission and leaves the reader's window alone, as stored.
    IgnoreProperties<E>({"ProtectionFlags", "HideToolbar", "HideMenubar", "HideWindowUI",
                         "FitWindow", "CenterWindow", "PrintScaling", "Creator", "Producer",
                         "Keywords", "Title", "EmbeddedFonts", "OpenAfterExport", "Left", "Top"});
}

void RegisterDesigner() {
    vcl::RegisterClass<TfrxDesigner>();
    using D = TfrxDesigner;
    vcl::RegisterProperty<D>("DefaultScriptLanguage", [](D& d, const DefinitionValue& v) {
        d.DefaultScriptLanguage = v.ToString();
    });
    vcl::RegisterProperty<D>("DefaultFont.Name", [](D& d, const DefinitionValue& v) {
        d.DefaultFontName = v.ToString();
    });
    vcl::RegisterProperty<D>("DefaultFont.Height", [](D& d, const DefinitionValue& v) {
        // Turns a height in pixels at 96 per inch into points at 72 per inch. The sign is dropped
        // because VCL stores character heights as negative numbers: -16 gives 12 points and -11
        // gives 8.25.
        d.DefaultFontSize = std::abs(v.ToFloat()) * 72.0 / 96.0;
    });
    // Sets the same field as the height, here already in points; when a definition has both, the
    // one applied last stays.
    vcl::RegisterProperty<D>("DefaultFont.Size", [](D& d, const DefinitionValue& v) {
        d.DefaultFontSize = v.ToFloat();
    });
    const std::pair<const char*, double D::*> margins[] = {
        {"DefaultLeftMargin", &D::DefaultLeftMargin},
        {"DefaultRightMargin", &D::DefaultRightMargin},
        {"DefaultTopMargin", &D::DefaultTopMargin},
        {"DefaultBottomMargin", &D::DefaultBottomMargin},
    };
    for (const auto& [name, member] : margins)
        vcl::RegisterProperty<D>(QLatin1String(name), [member](D& d, const DefinitionValue& v) {
            d.*member = v.ToFloat();
        });
    vcl::RegisterProperty<D>("DefaultPaperSize", [](D& d, const DefinitionValue& v) {
        d.DefaultPaperSize = int(v.ToInteger());
    });
    vcl::RegisterProperty<D>("DefaultOrientation", [](D& d, const DefinitionValue& v) {
        d.DefaultLandscape =
            vcl::EnumValue<bool>(v, {{"poPortrait", false}, {"poLandscape", true}});
    });
    vcl::RegisterProperty<D>("TemplateExt",
                             [](D& d, const DefinitionValue& v) { d.TemplateExt = v.ToString(); });
    vcl::RegisterProperty<D>("Restrictions",
                             [](D& d, const DefinitionValue& v) { d.Restrictions = v.ToSet(); });
    vcl::RegisterProperty<D>("RTLLanguage",
                             [](D& d, const DefinitionValue& v) { d.RTLLanguage = Flag(v); });
    vcl::RegisterProperty<D>("MemoParentFont",
                             [](D& d, const DefinitionValue& v) { d.MemoParentFont = Flag(v); });
    IgnoreProperties<D>({"DefaultFont.Charset", "DefaultFont.Color", "DefaultFont.Style",
                         "GradientEnd", "GradientStart", "Left", "Top"});
}

// The initialiser does the work; the value is only there to make it run. The order among static
// objects of different files is not fixed, so nothing registered here may rely on another file's
// statics being ready.
const bool registered = [] {
    RegisterReport();
    RegisterDataSet();
    RegisterPdfExport();
    RegisterDesigner();
    return true;
}();

} // namespace

// Writes a node and, by recursion, its whole subtree in the text form that ReadDefinition reads,
// properties before children. ApplyEditedLayout depends on this: what the user edits is this text,
// not the original file.
QString DefinitionNodeText(const DefinitionNode& node, int indent) {
    QString out = Spaces(indent) + NodeKeyword(node) + u' ';
    // A node without a name is written with its class alone, without the colon.
    out += node.name.isEmpty() ? node.className : node.name + u": "_qs + node.className;
    out += u'\n';
    for (const DefinitionProperty& p : node.properties)
        out += PropertyText(p, indent + 1);
    for (const DefinitionNode& child : node.children)
        out += DefinitionNodeText(child, indent + 1);
    return out + Spaces(indent) + u"end\n"_qs;
}

// ---- TfrxDBDataset, TfrxPDFExport, TfrxDesigner -------------------------------

TfrxDBDataset::TfrxDBDataset(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TfrxPDFExport::TfrxPDFExport(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TfrxDesigner::TfrxDesigner(vcl::TComponent* owner) : vcl::TComponent(owner) {}

// ---- TfrxReport ------------------------------------------------------------

TfrxReport::TfrxReport(vcl::TComponent* owner) : vcl::TComponent(owner) {
    // The handler is looked up at each call, not copied here, because the loader assigns events
    // after construction. Without a handler the value stays as the engine passed it.
    m_report.OnGetValue = [this](const QString& name, rtl::Variant& value) {
        if (OnGetValue)
            OnGetValue(name, value);
    };
    // The engine's event has no argument; the component adds itself as the sender that OnPreview
    // handlers expect.
    m_report.OnPreview = [this] {
        if (OnPreview)
            OnPreview(this);
    };
}

TfrxReport::~TfrxReport() = default;

bool TfrxReport::ReadNestedDefinition(const DefinitionNode& node, vcl::LoadContext& context) {
    // A derived definition that only touches the component's own settings
    // keeps the layout its base built; one with objects brings the whole layout.
    if (node.IsInherited() && node.children.isEmpty())
        return true;
    ReadLayout(node, context.FileName());
    return true;
}

void TfrxReport::ReadLayout(const DefinitionNode& node, const QString& fileName) {
    try {
        // Runs before the other fields are set, so a layout that fails to build leaves the dataset
        // names and the layout text of the previous one in place.
        report::BuildReportFromDefinition(m_report, node, fileName);
    } catch (const report::ReportError& e) {
        ThrowAsReadError(e, fileName, node.line);
    }
    // The component's own name wins; the node's name fills in while the component has none.
    m_report.Name = Name().isEmpty() ? node.name : Name();
    m_dataSetNames = DataSetNamesOf(node);
    m_layoutText = DefinitionNodeText(node);
}

// Called from the preview with the edited text. Failures must leave as ReportError, the engine's
// own error class, so the read errors of both steps are converted back.
void TfrxReport::ApplyEditedLayout(const QString& text) {
    vcl::DefinitionNode node;
    try {
        node = vcl::ReadDefinition(text, Name());
    } catch (const vcl::EReadError& e) {
        // Handled ahead of the general exception so that the line in the edited text is kept.
        throw report::ReportError::AtLine(e.FileName(), e.Line(), e.Reason());
    } catch (const rtl::Exception& e) {
        throw report::ReportError(e.Message());
    }
    try {
        ReadLayout(node, Name());
    } catch (const vcl::EReadError& e) {
        // ReadLayout has already given an error without a position the line of the node, so the
        // user gets a line here in either case.
        throw report::ReportError::AtLine(e.FileName(), e.Line(), e.Reason());
    }
    // The edited layout may list datasets that the old one did not; they are attached now rather
    // than at the next PrepareReport.
    AttachDataSets();
}

// Looks only at components with the same owner as the report; a report without an owner counts as
// having no designer.
bool TfrxReport::HasDesigner() const {
    const vcl::TComponent* module = Owner();
    if (!module)
        return false;
    for (const vcl::TComponent* c : module->Components()) {
        if (c->Is<TfrxDesigner>())
            return true;
    }
    return false;
}

// Every wrapper of the module that the layout lists (all of them when it
// lists none) becomes a dataset of the engine under its user name.
void TfrxReport::AttachDataSets() {
    const vcl::TComponent* module = Owner();
    if (!module)
        return;
    for (const vcl::TComponent* c : module->Components()) {
        const auto* wrapper = dynamic_cast<const TfrxDBDataset*>(c);
        // Wrappers without a dataset or a user name are passed over: the engine needs the first to
        // read from and finds it by the second.
        if (!wrapper || !wrapper->DataSet() || wrapper->UserName.isEmpty())
            continue;
        if (!m_dataSetNames.isEmpty() &&
            !m_dataSetNames.contains(wrapper->UserName, Qt::CaseInsensitive))
            continue;
        // Lower case makes the key match names regardless of case, like the filter above.
        const QString key = wrapper->UserName.toLower();
        // For an unknown key value() gives null, which never equals the dataset tested above, so a
        // new wrapper is attached. One already attached is skipped, and one that now points to
        // another dataset is added again.
        if (m_attached.value(key) == wrapper->DataSet())
            continue;
        m_report.AddDataSet(wrapper->UserName, *wrapper->DataSet());
        m_attached.insert(key, wrapper->DataSet());
    }
}

// Attaching comes first because the module may have gained wrappers, or pointed them to other
// datasets, since the last run.
bool TfrxReport::PrepareReport(bool clearLast) {
    AttachDataSets();
    const bool prepared = ComoExcepcion([&] { return m_report.PrepareReport(clearLast); });
    // Wrappers that close their dataset do so once the report is done with it.
    if (const vcl::TComponent* module = Owner()) {
        for (vcl::TComponent* c : module->Components()) {
            auto* wrapper = dynamic_cast<TfrxDBDataset*>(c);
            // Only wrappers whose user name was attached are closed; a dataset that the layout
            // does not use keeps its state. This happens even when the engine returned false.
            if (wrapper && wrapper->CloseDataSource && wrapper->DataSet() &&
                m_attached.contains(wrapper->UserName.toLower()))
                wrapper->DataSet()->Close();
        }
    }
    return prepared;
}

void TfrxReport::ShowReport(QWidget* parent) {
    PrepareReport(true);
    // Without a designer in the module the preview offers no edit button.
    if (HasDesigner()) {
        // Set at each showing, so the preview starts from the layout last read, including earlier
        // edits.
        m_report.LayoutText = m_layoutText;
        m_report.OnLayoutEdited = [this](const QString& text) { ApplyEditedLayout(text); };
    } else {
        // Both are reset because an earlier showing may have set them while a designer was still
        // there.
        m_report.LayoutText.clear();
        m_report.OnLayoutEdited = nullptr;
    }
    ComoExcepcion([&] { m_report.ShowPreparedReport(parent); });
}

void TfrxReport::Export(TfrxPDFExport& filter) {
    Export(filter.Filter());
}

void TfrxReport::Export(report::TfrxCustomExportFilter& filter) {
    // Pages already prepared are exported as they are, so data changed since then shows up only
    // after another PrepareReport.
    if (m_report.PreparedPages().isEmpty())
        PrepareReport(true);
    ComoExcepcion([&] { m_report.Export(filter); });
}

} // namespace frx

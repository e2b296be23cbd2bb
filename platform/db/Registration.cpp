/*
 * Teaches the vcl streaming layer how to build the data components and fill them from stored
 * definitions. Registration pairs a class and a property name with a small setter that converts a
 * DefinitionValue and calls the component; references and events are handed over as setter or
 * member pointers. Collection values such as Params, FieldDefs and Columns are walked item by
 * item, and a value of another kind raises EConvertError. A static initialiser runs the whole set
 * when the library loads, through the same RegisterDataClasses that callers can use.
 */
#include "db/Registration.h"

#include "db/ClientDataSet.h"
#include "db/DBGrid.h"
#include "db/DataSource.h"
#include "db/SDatabase.h"
#include "db/SQuery.h"
#include "rtl/Exceptions.h"
#include "vcl/Classes.h"
#include "vcl/Properties.h"

namespace db {

namespace {

using vcl::DefinitionItem;
using vcl::DefinitionValue;

// Turns the identifier in a definition into a field type. A name that FieldTypeFromName does not
// know raises EConvertError with the name in the message, so a misspelt type stops here and is not
// carried on as ftUnknown.
TFieldType FieldTypeValue(const DefinitionValue& v) {
    TFieldType type = ftUnknown;
    if (!FieldTypeFromName(v.ToIdentifier(), type))
        throw rtl::EConvertError(
            QStringLiteral("tipo de dato desconocido '%1'").arg(v.ToIdentifier()));
    return type;
}

// Same contract as FieldTypeValue, for the direction of a parameter: an unknown name raises and is
// never passed on as ptUnknown.
TParamType ParamTypeValue(const DefinitionValue& v) {
    TParamType type = ptUnknown;
    if (!ParamTypeFromName(v.ToIdentifier(), type))
        throw rtl::EConvertError(
            QStringLiteral("clase de parámetro desconocida '%1'").arg(v.ToIdentifier()));
    return type;
}

// Calls fn(name, value) for each property of a collection item.
template <class F> void ForEachProperty(const DefinitionItem& item, F fn) {
    for (const auto& p : item.properties)
        fn(p.name, p.value);
}

// Compares without regard to case, so "datatype" and "DataType" select the same branch in the
// collection readers below.
bool Is(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Reads a parameter collection in one of two modes. With onlyExisting false the definition is the
// authority: the list is emptied and rebuilt in item order. With onlyExisting true the list
// already holds the names found in the SQL, and the definition only adds types to them. The kind
// check comes before Clear, so a wrong value leaves the old list intact.
void ReadParams(TParams& params, const DefinitionValue& v, bool onlyExisting) {
    if (v.kind != DefinitionValue::Kind::Collection)
        throw rtl::EConvertError(QStringLiteral("se esperaba una colección de parámetros"));
    if (!onlyExisting)
        params.Clear();
    for (const DefinitionItem& item : v.items) {
        // The item is gathered in a temporary first because its properties may come in any order,
        // and the name has to be known before the target parameter can be looked up.
        TParam p;
        // Property names outside these four are skipped without an error, while a bad DataType or
        // ParamType still raises from its converter.
        ForEachProperty(item, [&](const QString& name, const DefinitionValue& value) {
            if (Is(name, "Name"))
                p.SetName(value.ToString());
            else if (Is(name, "DataType"))
                p.SetDataType(FieldTypeValue(value));
            else if (Is(name, "ParamType"))
                p.SetParamType(ParamTypeValue(value));
            else if (Is(name, "Size"))
                p.SetSize(int(value.ToInteger()));
        });
        // In the onlyExisting mode a name that the SQL does not mention is dropped. For example,
        // with the SQL "where id = :ID", an item ID passes on its type, and an item OLD matches
        // nothing and adds nothing.
        if (TParam* existing = onlyExisting ? params.FindParam(p.Name()) : nullptr) {
            existing->SetDataType(p.DataType());
            existing->SetParamType(p.ParamType());
        } else if (!onlyExisting) {
            TParam& added = params.CreateParam(p.DataType(), p.Name(), p.ParamType());
            added.SetSize(p.Size());
        }
    }
}

// Rebuilds the column definitions from the collection, in item order. The old ones are cleared
// only after the kind check, so a value that is not a collection raises with the list unchanged.
void ReadFieldDefs(TFieldDefs& defs, const DefinitionValue& v) {
    if (v.kind != DefinitionValue::Kind::Collection)
        throw rtl::EConvertError(
            QStringLiteral("se esperaba una colección de definiciones de campos"));
    defs.Clear();
    for (const DefinitionItem& item : v.items) {
        TFieldDef def;
        // Attributes is a set, of which only faRequired is used: [faRequired, faFixed] gives
        // Required = true and [faFixed] gives false. Names not listed here are skipped.
        ForEachProperty(item, [&](const QString& name, const DefinitionValue& value) {
            if (Is(name, "Name"))
                def.Name = value.ToString();
            else if (Is(name, "DataType"))
                def.DataType = FieldTypeValue(value);
            else if (Is(name, "Size"))
                def.Size = int(value.ToInteger());
            else if (Is(name, "Attributes"))
                def.Required =
                    value.ToSet().contains(QStringLiteral("faRequired"), Qt::CaseInsensitive);
            else if (Is(name, "Precision"))
                def.Precision = int(value.ToInteger());
        });
        defs.Add(def);
    }
}

// Makes the field classes creatable and gives them their setters. What the field types share is
// registered once against TField; FixedChar is registered against TStringField because its setter
// takes that type. A new field class needs its own RegisterClass line here.
void RegisterFields() {
    vcl::RegisterClass<TField>();
    vcl::RegisterClass<TStringField>();
    vcl::RegisterClass<TWideStringField>();
    vcl::RegisterClass<TSmallintField>();
    vcl::RegisterClass<TIntegerField>();
    vcl::RegisterClass<TWordField>();
    vcl::RegisterClass<TLongWordField>();
    vcl::RegisterClass<TShortintField>();
    vcl::RegisterClass<TByteField>();
    vcl::RegisterClass<TLargeintField>();
    vcl::RegisterClass<TAutoIncField>();
    vcl::RegisterClass<TFloatField>();
    vcl::RegisterClass<TCurrencyField>();
    vcl::RegisterClass<TSingleField>();
    vcl::RegisterClass<TBCDField>();
    vcl::RegisterClass<TFMTBCDField>();
    vcl::RegisterClass<TDateField>();
    vcl::RegisterClass<TTimeField>();
    vcl::RegisterClass<TDateTimeField>();
    vcl::RegisterClass<TSQLTimeStampField>();
    vcl::RegisterClass<TBooleanField>();
    vcl::RegisterClass<TBlobField>();
    vcl::RegisterClass<TMemoField>();
    vcl::RegisterClass<TWideMemoField>();
    vcl::RegisterClass<TGraphicField>();

    vcl::RegisterProperty<TField>(
        "FieldName", [](TField& f, const DefinitionValue& v) { f.SetFieldName(v.ToString()); });
    vcl::RegisterProperty<TField>("DisplayLabel", [](TField& f, const DefinitionValue& v) {
        f.SetDisplayLabel(v.ToString());
    });
    vcl::RegisterProperty<TField>("DisplayFormat", [](TField& f, const DefinitionValue& v) {
        f.SetDisplayFormat(v.ToString());
    });
    vcl::RegisterProperty<TField>(
        "EditFormat", [](TField& f, const DefinitionValue& v) { f.SetEditFormat(v.ToString()); });
    vcl::RegisterProperty<TField>(
        "Required", [](TField& f, const DefinitionValue& v) { f.SetRequired(v.ToBoolean()); });
    vcl::RegisterProperty<TField>(
        "ReadOnly", [](TField& f, const DefinitionValue& v) { f.SetReadOnly(v.ToBoolean()); });
    vcl::RegisterProperty<TField>(
        "Visible", [](TField& f, const DefinitionValue& v) { f.SetVisible(v.ToBoolean()); });
    vcl::RegisterProperty<TField>(
        "Size", [](TField& f, const DefinitionValue& v) { f.SetSize(int(v.ToInteger())); });
    vcl::RegisterProperty<TField>("DisplayWidth", [](TField& f, const DefinitionValue& v) {
        f.SetDisplayWidth(int(v.ToInteger()));
    });
    vcl::RegisterProperty<TField>(
        "KeyFields", [](TField& f, const DefinitionValue& v) { f.SetKeyFields(v.ToString()); });
    vcl::RegisterProperty<TField>("LookupKeyFields", [](TField& f, const DefinitionValue& v) {
        f.SetLookupKeyFields(v.ToString());
    });
    vcl::RegisterProperty<TField>("LookupResultField", [](TField& f, const DefinitionValue& v) {
        f.SetLookupResultField(v.ToString());
    });
    // Only these three names are offered to EnumValue. A further field kind has to be added to
    // this table before a definition can use it.
    vcl::RegisterProperty<TField>("FieldKind", [](TField& f, const DefinitionValue& v) {
        f.SetFieldKind(vcl::EnumValue<TFieldKind>(
            v, {{"fkData", fkData}, {"fkCalculated", fkCalculated}, {"fkLookup", fkLookup}}));
    });
    // Boolean way of stating what FieldKind also states. Only True acts: False leaves the kind
    // alone, so "Calculated = False" after "FieldKind = fkLookup" keeps the lookup.
    vcl::RegisterProperty<TField>("Calculated", [](TField& f, const DefinitionValue& v) {
        if (v.ToBoolean())
            f.SetFieldKind(fkCalculated);
    });
    // Follows the rule of Calculated: False does not reset the kind. If a definition sets both to
    // True, the one applied last wins.
    vcl::RegisterProperty<TField>("Lookup", [](TField& f, const DefinitionValue& v) {
        if (v.ToBoolean())
            f.SetFieldKind(fkLookup);
    });
    // A reference is registered with the type of its target, since the setter needs a pointer to
    // another component and not a converted value.
    vcl::RegisterReference<TField, TDataSet>("LookupDataSet", &TField::SetLookupDataSet);
    vcl::RegisterReference<TField, TDataSet>("DataSet", &TField::SetDataSet);
    vcl::RegisterProperty<TStringField>("FixedChar", [](TStringField& f, const DefinitionValue& v) {
        f.SetFixedChar(v.ToBoolean());
    });
    // These names get no setter here; they are listed so that the loader knows them as ignored.
    // Moving one to a real setter means taking it off this list as well.
    vcl::RegisterIgnoredProperties(QStringLiteral("TField"),
                                   {"Alignment", "Precision", "Currency", "BlobType", "Origin",
                                    "ProviderFlags", "AutoGenerateValue", "Index", "MaxValue",
                                    "MinValue", "Transliterate", "EditMask",
                                    "ConstraintErrorMessage"});
}

// Registers what the datasets share against TDataSet, then the client dataset and the queries with
// their own properties. TDataSet has no RegisterClass line here: only the concrete classes are
// made creatable.
void RegisterDataSets() {
    vcl::RegisterProperty<TDataSet>(
        "Filter", [](TDataSet& d, const DefinitionValue& v) { d.SetFilter(v.ToString()); });
    vcl::RegisterProperty<TDataSet>(
        "Filtered", [](TDataSet& d, const DefinitionValue& v) { d.SetFiltered(v.ToBoolean()); });
    // The value goes to SetActiveOnLoad and does not open the dataset on the spot, as the SQL,
    // connection or fields of the same definition may not have been read yet.
    vcl::RegisterProperty<TDataSet>(
        "Active", [](TDataSet& d, const DefinitionValue& v) { d.SetActiveOnLoad(v.ToBoolean()); });
    using Ev = std::function<void(TDataSet*)>;
    // Pairs each event name with the member that holds its handler. The events share one
    // signature, which lets a single loop register them; an event with other arguments cannot join
    // this table and needs its own RegisterEvent call.
    const std::pair<const char*, Ev TDataSet::*> events[] = {
        {"BeforeOpen", &TDataSet::BeforeOpen},     {"AfterOpen", &TDataSet::AfterOpen},
        {"BeforeClose", &TDataSet::BeforeClose},   {"AfterClose", &TDataSet::AfterClose},
        {"BeforeScroll", &TDataSet::BeforeScroll}, {"AfterScroll", &TDataSet::AfterScroll},
        {"BeforeInsert", &TDataSet::BeforeInsert}, {"AfterInsert", &TDataSet::AfterInsert},
        {"BeforeEdit", &TDataSet::BeforeEdit},     {"AfterEdit", &TDataSet::AfterEdit},
        {"BeforePost", &TDataSet::BeforePost},     {"AfterPost", &TDataSet::AfterPost},
        {"BeforeCancel", &TDataSet::BeforeCancel}, {"AfterCancel", &TDataSet::AfterCancel},
        {"BeforeDelete", &TDataSet::BeforeDelete}, {"AfterDelete", &TDataSet::AfterDelete},
        {"OnNewRecord", &TDataSet::OnNewRecord},   {"OnCalcFields", &TDataSet::OnCalcFields},
    };
    for (const auto& [name, member] : events)
        vcl::RegisterEvent<TDataSet, void(TDataSet*)>(QLatin1String(name), member);

    vcl::RegisterClass<TClientDataSet>();
    vcl::RegisterProperty<TClientDataSet>(
        "FieldDefs",
        [](TClientDataSet& d, const DefinitionValue& v) { ReadFieldDefs(d.FieldDefs(), v); });
    // Passes false: the definition itself creates the parameters of a client dataset, and those
    // from before are discarded.
    vcl::RegisterProperty<TClientDataSet>(
        "Params",
        [](TClientDataSet& d, const DefinitionValue& v) { ReadParams(d.Params(), v, false); });
    vcl::RegisterProperty<TClientDataSet>(
        "CommandText",
        [](TClientDataSet& d, const DefinitionValue& v) { d.SetCommandText(v.ToString()); });
    vcl::RegisterProperty<TClientDataSet>(
        "ProviderName",
        [](TClientDataSet& d, const DefinitionValue& v) { d.SetProviderName(v.ToString()); });
    vcl::RegisterIgnoredProperties(QStringLiteral("TClientDataSet"),
                                   {"Aggregates", "IndexDefs", "StoreDefs", "PacketRecords"});

    // TADQuery derives from SQuery, so the SQL, Params and Connection setters are registered once
    // for SQuery and only the additions for TADQuery.
    vcl::RegisterClass<SQuery>();
    vcl::RegisterClass<TADQuery>();
    // Clears before adding, so that applying a second definition replaces the statement and does
    // not append to it.
    vcl::RegisterProperty<SQuery>("SQL.Strings", [](SQuery& q, const DefinitionValue& v) {
        q.SQL().Clear();
        q.SQL().AddStrings(v.ToStrings());
    });
    // Passes true: q.Params() first rescans the SQL text and offers just the markers found there.
    // SQL.Strings therefore has to be applied before Params; with an empty statement there is no
    // name to match and the types would be dropped.
    vcl::RegisterProperty<SQuery>(
        "Params", [](SQuery& q, const DefinitionValue& v) { ReadParams(q.Params(), v, true); });
    vcl::RegisterReference<SQuery, SDatabase>("Connection", &SQuery::SetConnection);
    vcl::RegisterProperty<SQuery>(
        "Company", [](SQuery& q, const DefinitionValue& v) { q.SetCompany(int(v.ToInteger())); });
    // DebugMode and SLogSQL lead to the same place: SQuery::Run writes the statement to the log
    // when either of them is on.
    vcl::RegisterProperty<SQuery>(
        "DebugMode", [](SQuery& q, const DefinitionValue& v) { q.SetDebugMode(v.ToBoolean()); });
    vcl::RegisterProperty<SQuery>(
        "SLogSQL", [](SQuery& q, const DefinitionValue& v) { q.SetSLogSQL(v.ToBoolean()); });
    // Setting this to False also empties the query's log of unsent rows, see
    // TADQuery::SetCachedUpdates.
    vcl::RegisterProperty<TADQuery>("CachedUpdates", [](TADQuery& q, const DefinitionValue& v) {
        q.SetCachedUpdates(v.ToBoolean());
    });
    // Names the table that new rows are inserted into. Without it the query takes the table from
    // the first FROM of its SQL that its pattern matches.
    vcl::RegisterProperty<TADQuery>(
        "UpdateOptions.UpdateTableName",
        [](TADQuery& q, const DefinitionValue& v) { q.SetUpdateTableName(v.ToString()); });
    vcl::RegisterIgnoredProperties(QStringLiteral("SQuery"),
                                   {"FormatOptions.AssignedValues", "FormatOptions.MapRules",
                                    "FormatOptions.OwnMapRules", "FetchOptions.AssignedValues",
                                    "UpdateOptions.AssignedValues",
                                    "ResourceOptions.AssignedValues"});
}

// Registers the connection class. Its settings arrive either as properties of their own or as
// name=value lines in Params.Strings, and a DriverID among those lines takes precedence over
// DriverName.
void RegisterConnection() {
    vcl::RegisterClass<SDatabase>();
    vcl::RegisterProperty<SDatabase>("DriverName", [](SDatabase& d, const DefinitionValue& v) {
        d.SetDriverName(v.ToString());
    });
    // Replaces the whole parameter list. Clear also removes a PASSWORD line that was set earlier,
    // so a caller has to supply the password after the definition has been applied. The name is
    // trimmed and compared without case: " Password =x" is left out, "PORT=5433" is kept.
    vcl::RegisterProperty<SDatabase>("Params.Strings", [](SDatabase& d, const DefinitionValue& v) {
        d.Params().Clear();
        for (const QString& line : v.ToStrings())
            // A definition never supplies the password: that is a setting.
            if (line.section(u'=', 0, 0)
                    .trimmed()
                    .compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) != 0)
                d.Params().Add(line);
    });
    // Accepted so that definitions holding it still load; the setter discards the value and
    // LoginPrompt stays false.
    vcl::RegisterProperty<SDatabase>("LoginPrompt", [](SDatabase& d, const DefinitionValue& v) {
        d.SetLoginPrompt(v.ToBoolean());
    });
    // STransac and SIsolationLevel are only stored on the object. Neither Open nor ExecSQL of the
    // connection reads them.
    vcl::RegisterProperty<SDatabase>(
        "STransac", [](SDatabase& d, const DefinitionValue& v) { d.STransac = v.ToBoolean(); });
    vcl::RegisterProperty<SDatabase>("SIsolationLevel", [](SDatabase& d, const DefinitionValue& v) {
        d.SIsolationLevel = int(v.ToInteger());
    });
    vcl::RegisterEvent<SDatabase, void(vcl::TObject*)>("AfterConnect", &SDatabase::AfterConnect);
    vcl::RegisterEvent<SDatabase, void(vcl::TObject*)>("BeforeConnect", &SDatabase::BeforeConnect);
    vcl::RegisterEvent<SDatabase, void(vcl::TObject*)>("AfterDisconnect",
                                                       &SDatabase::AfterDisconnect);
    vcl::RegisterEvent<SDatabase, void(vcl::TObject*)>("BeforeDisconnect",
                                                       &SDatabase::BeforeDisconnect);
    vcl::RegisterIgnoredProperties(QStringLiteral("SDatabase"),
                                   {"ConnectionName", "FormatOptions.AssignedValues",
                                    "FormatOptions.MapRules", "FormatOptions.OwnMapRules"});
}

// Registers the data source, the grid and the data-bound text. The links form a chain, control to
// TDataSource to TDataSet, and each link is a reference to another component.
void RegisterControls() {
    vcl::RegisterClass<TDataSource>();
    vcl::RegisterReference<TDataSource, TDataSet>("DataSet", &TDataSource::SetDataSet);
    vcl::RegisterProperty<TDataSource>(
        "Enabled", [](TDataSource& s, const DefinitionValue& v) { s.SetEnabled(v.ToBoolean()); });
    // This event also carries the TField concerned, so its signature differs from that of
    // OnStateChange and the two cannot share a registration.
    vcl::RegisterEvent<TDataSource, void(vcl::TObject*, TField*)>("OnDataChange",
                                                                  &TDataSource::OnDataChange);
    vcl::RegisterEvent<TDataSource, void(vcl::TObject*)>("OnStateChange",
                                                         &TDataSource::OnStateChange);

    vcl::RegisterClass<TDBGrid>();
    vcl::RegisterReference<TDBGrid, TDataSource>("DataSource", &TDBGrid::SetDataSource);
    // Builds the flags from zero, so the set in the definition replaces the grid's current options
    // entirely: a name that is absent is switched off, and an empty set clears them all.
    vcl::RegisterProperty<TDBGrid>("Options", [](TDBGrid& g, const DefinitionValue& v) {
        TDBGridOptions options = 0;
        for (const QString& name : v.ToSet())
            options |= DBGridOptionFromName(name);
        g.SetOptions(options);
    });
    vcl::RegisterProperty<TDBGrid>("Columns", [](TDBGrid& g, const DefinitionValue& v) {
        if (v.kind != DefinitionValue::Kind::Collection)
            throw rtl::EConvertError(QStringLiteral("se esperaba una colección de columnas"));
        // Old columns go first, so the grid ends up with exactly the columns of the definition, in
        // its order.
        g.Columns().Clear();
        for (const DefinitionItem& item : v.items) {
            // The reference is used only until the next Add, within this one item, so it does not
            // matter whether adding another column moves the earlier ones.
            TColumn& c = g.Columns().Add();
            ForEachProperty(item, [&](const QString& name, const DefinitionValue& value) {
                if (Is(name, "FieldName"))
                    c.FieldName = value.ToString();
                else if (Is(name, "Title.Caption"))
                    c.Title = value.ToString();
                else if (Is(name, "Width"))
                    c.Width = int(value.ToInteger());
                else if (Is(name, "Visible"))
                    c.Visible = value.ToBoolean();
            });
        }
        // The loop writes plain members of the columns, so the grid is told once at the end, when
        // the list is complete.
        g.ColumnsChanged();
    });
    // The accessor receives a plain TComponent, and the static_cast is unchecked. It is valid only
    // because the entry is registered under the name TDBGrid.
    vcl::RegisterFontProperties(
        QStringLiteral("TDBGrid"), QStringLiteral("TitleFont"),
        [](vcl::TComponent& c) -> vcl::TFont& { return static_cast<TDBGrid&>(c).TitleFont(); });
    vcl::RegisterIgnoredProperties(QStringLiteral("TDBGrid"),
                                   {"DefaultDrawing", "ReadOnly", "ParentFont"});

    vcl::RegisterClass<TDBText>();
    vcl::RegisterReference<TDBText, TDataSource>("DataSource", &TDBText::SetDataSource);
    vcl::RegisterProperty<TDBText>(
        "DataField", [](TDBText& t, const DefinitionValue& v) { t.SetDataField(v.ToString()); });
    vcl::RegisterProperty<TDBText>("Alignment", [](TDBText& t, const DefinitionValue& v) {
        t.SetAlignment(vcl::AlignmentValue(v));
    });
}

// The constant exists for its initialiser, which runs the registration during static
// initialisation. Code reached from the Register functions must therefore not rely on globals of
// other source files that may not be constructed yet.
const bool g_registered = [] {
    RegisterDataClasses();
    return true;
}();

} // namespace

// A new group of components needs its own function and a call here; a function that is not called
// from this list leaves its classes unknown to the loader.
void RegisterDataClasses() {
    RegisterFields();
    RegisterDataSets();
    RegisterConnection();
    RegisterControls();
}

} // namespace db

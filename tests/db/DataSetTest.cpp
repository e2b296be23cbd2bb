// Cursor, events, fields, filter and search of the in-memory dataset.

#include "db/DataSet.h"
#include "db/ClientDataSet.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace db;

namespace {

// Countries as the lookups keep them: code, name, and a row with code 0 that
// the usual filter hides.
class Countries : public ::testing::Test {
protected:
    // Runs before each TEST_F, so every test gets its own five rows. The codes are out of order on
    // purpose of no sort: row numbers 1 to 5 follow the order of appending. The dataset name is
    // needed by the test that checks the error message.
    void SetUp() override {
        cds.SetName(QStringLiteral("QryPais"));
        cds.FieldDefs().Add(QStringLiteral("cod_pais"), ftSmallint, 0, true);
        cds.FieldDefs().Add(QStringLiteral("nom_pais"), ftString, 40);
        cds.CreateDataSet();
        for (const auto& [code, name] :
             std::initializer_list<std::pair<int, const char*>>{{0, "SIN PAIS"},
                                                                {169, "COLOMBIA"},
                                                                {58, "VENEZUELA"},
                                                                {-1, "ERRADO"},
                                                                {593, "ECUADOR"}})
            cds.AppendRecord({code, QString::fromLatin1(name)});
        // Appending leaves the cursor on the last row; the tests count on starting at the first.
        cds.First();
    }

    // Walks the rows the filter lets through and leaves the cursor at Eof, so a caller that needs
    // a certain row must move there again.
    QStringList Names() {
        QStringList names;
        for (cds.First(); !cds.Eof(); cds.Next())
            names << cds.FieldByName(QStringLiteral("NOM_PAIS"))->AsString();
        return names;
    }

    TClientDataSet cds;
};

// Keeps the events in order of arrival, so a test can check their kind as well as their number.
struct Recorder : TDataSetObserver {
    QList<TDataEvent> events;
    void DataSetEvent(TDataEvent e, TField*) override { events << e; }
};

} // namespace

TEST_F(Countries, AfterScrollRunsOnEveryMoveToARowOnly) {
    QStringList seen;
    cds.AfterScroll = [&](TDataSet* ds) { seen << ds->FieldByName("nom_pais")->AsString(); };
    // The cursor is already on the first row after SetUp, yet First still raises the event.
    cds.First();
    cds.Next();
    cds.Prior();
    cds.Last();
    cds.Next(); // already on the last row: no move, no event
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(seen, QStringList({"SIN PAIS", "COLOMBIA", "SIN PAIS", "ECUADOR"}));
    // Running into Eof keeps the cursor on the last row; RecNo does not go to 6.
    EXPECT_EQ(cds.RecNo(), 5);
    EXPECT_EQ(cds.RecordCount(), 5);
}

// Rows are written to XML and loaded again, because CreateDataSet opens without rows and could not
// show the case of an open that finds some.
TEST(DataSetEvents, OpenWithRowsScrollsOnceAfterOpenAndEmptyOpenDoesNot) {
    for (int rows : {0, 3}) {
        TClientDataSet cds;
        cds.FieldDefs().Add(QStringLiteral("N"), ftInteger);
        QStringList order;
        cds.BeforeOpen = [&](TDataSet*) { order << "BeforeOpen"; };
        cds.AfterOpen = [&](TDataSet* ds) {
            order << QStringLiteral("AfterOpen %1").arg(ds->RecordCount());
        };
        cds.AfterScroll = [&](TDataSet*) { order << "AfterScroll"; };
        cds.CreateDataSet();
        for (int i = 0; i < rows; ++i)
            cds.AppendRecord({i});
        const QString xml = cds.XMLData();
        cds.Close();
        // Drops what CreateDataSet, the appends and Close recorded, so only the open by SetXMLData
        // is compared.
        order.clear();
        cds.SetXMLData(xml);
        QStringList want{"BeforeOpen", QStringLiteral("AfterOpen %1").arg(rows)};
        // AfterScroll needs a row to land on, so the open with 0 rows ends at AfterOpen.
        if (rows)
            want << "AfterScroll";
        EXPECT_EQ(order, want) << rows;
        EXPECT_EQ(cds.IsEmpty(), rows == 0);
        // With no rows Bof and Eof are both true; with 3 rows the cursor stands on the first and
        // only Bof is.
        EXPECT_EQ(cds.Eof(), rows == 0);
        EXPECT_TRUE(cds.Bof());
    }
}

TEST_F(Countries, CloseRunsCloseEventsAndEmptiesCursor) {
    QStringList order;
    // Active is written as 1 or 0, which shows that BeforeClose still sees an open dataset and
    // AfterClose a closed one.
    cds.BeforeClose = [&](TDataSet* ds) { order << QStringLiteral("Before %1").arg(ds->Active()); };
    cds.AfterClose = [&](TDataSet* ds) { order << QStringLiteral("After %1").arg(ds->Active()); };
    cds.Close();
    EXPECT_EQ(order, QStringList({"Before 1", "After 0"}));
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_TRUE(cds.FindField("cod_pais") == nullptr); // dynamic fields go with the data
}

TEST_F(Countries, DisableControlsSilencesObserversUntilOneRefresh) {
    Recorder rec;
    cds.AddObserver(&rec);
    cds.DisableControls();
    // The calls nest: two of DisableControls need two of EnableControls before observers hear
    // anything.
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
    }
    cds.EnableControls();
    EXPECT_TRUE(rec.events.isEmpty());
    cds.EnableControls();
    // The scrolls made meanwhile are not replayed; a single deDataSetChange stands for all of
    // them.
    EXPECT_EQ(rec.events, QList<TDataEvent>({deDataSetChange}));
    rec.events.clear();
    cds.First();
    // With the count back at zero, a move is reported at once and as a scroll.
    EXPECT_EQ(rec.events, QList<TDataEvent>({deDataSetScroll}));
    cds.RemoveObserver(&rec);
}

TEST_F(Countries, FilterHidesRowsFromNavigationCountsAndLocate) {
    cds.SetFilter(QStringLiteral("cod_pais > 0"));
    // The filter text and its switch are separate, so setting the text alone is not enough to hide
    // rows.
    cds.SetFiltered(true);
    // Codes 0 and -1 fail the condition, which leaves 169, 58 and 593.
    EXPECT_EQ(cds.RecordCount(), 3);
    EXPECT_EQ(Names(), QStringList({"COLOMBIA", "VENEZUELA", "ECUADOR"}));
    // The row with code 0 exists but is hidden, and Locate looks only at visible rows. Once the
    // filter is off, the same search finds it.
    EXPECT_FALSE(cds.Locate("cod_pais", 0));
    EXPECT_TRUE(cds.Locate("cod_pais", 58));
    EXPECT_EQ(cds.FieldByName("nom_pais")->AsString(), "VENEZUELA");
    cds.SetFiltered(false);
    EXPECT_EQ(cds.RecordCount(), 5);
    EXPECT_TRUE(cds.Locate("cod_pais", 0));
}

TEST_F(Countries, FilterExpressions) {
    // Results come in row order, not sorted. In the third case the parentheses pick codes 0 and
    // -1, and "not" applies to the whole comparison after it, which drops ERRADO. The fifth
    // compares text: both ERRADO and ECUADOR lie between 'D' and 'F'. Keywords work in either
    // case.
    const std::pair<const char*, QStringList> cases[] = {
        {"cod_pais = 169", {"COLOMBIA"}},
        {"cod_pais <> 169 and cod_pais >= 58", {"VENEZUELA", "ECUADOR"}},
        {"(cod_pais < 0 or cod_pais = 0) and not nom_pais = 'ERRADO'", {"SIN PAIS"}},
        {"nom_pais = 'ECUADOR' OR cod_pais <= -1", {"ERRADO", "ECUADOR"}},
        {"nom_pais > 'D' and nom_pais < 'F'", {"ERRADO", "ECUADOR"}},
        {"nom_pais is null", {}},
    };
    // The switch stays on for the whole loop, so each SetFilter takes effect without another call.
    cds.SetFiltered(true);
    for (const auto& [text, want] : cases) {
        cds.SetFilter(QString::fromLatin1(text));
        EXPECT_EQ(Names(), want) << text;
    }
}

TEST_F(Countries, BadFilterIsRefusedAndKeepsThePreviousOne) {
    cds.SetFilter(QStringLiteral("cod_pais > 0"));
    cds.SetFiltered(true);
    // A missing operand, an unknown field, an open parenthesis, an open string and an unknown
    // operator. The error comes from SetFilter itself, not later from the first move.
    for (const char* bad :
         {"cod_pais >", "no_such_field = 1", "(cod_pais = 1", "nom_pais = 'x", "cod_pais # 2"})
        EXPECT_THROW(cds.SetFilter(QString::fromLatin1(bad)), rtl::EDatabaseError) << bad;
    // Both the text and its effect are kept: three rows are still visible, not five.
    EXPECT_EQ(cds.Filter(), "cod_pais > 0");
    EXPECT_EQ(cds.RecordCount(), 3);
}

TEST(DataSetLocate, ThreeFieldLocateIsExactOnEveryField) {
    TClientDataSet cds;
    cds.FieldDefs().Add("cod_pais", ftSmallint);
    cds.FieldDefs().Add("cod_dpto", ftSmallint);
    cds.FieldDefs().Add("cod_mpio", ftSmallint);
    cds.FieldDefs().Add("nom_mpio", ftString, 30);
    cds.CreateDataSet();
    // The rows share values on purpose. MEDELLIN has the same cod_dpto and cod_mpio as OTRO PAIS,
    // so a search that skipped cod_pais would stop at the wrong row.
    cds.AppendRecord({169, 5, 1, "MEDELLIN"});
    cds.AppendRecord({169, 11, 1, "BOGOTA"});
    cds.AppendRecord({58, 5, 1, "OTRO PAIS"});
    int scrolls = 0;
    // Set after the appends, so only the search is counted.
    cds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    EXPECT_TRUE(cds.Locate("cod_pais;cod_dpto;cod_mpio", rtl::VarArrayOf({58, 5, 1})));
    EXPECT_EQ(cds.FieldByName("nom_mpio")->AsString(), "OTRO PAIS");
    EXPECT_EQ(scrolls, 1);
    // Each of the three values occurs in some row, but no row has them all.
    EXPECT_FALSE(cds.Locate("cod_pais;cod_dpto;cod_mpio", rtl::VarArrayOf({58, 11, 1})));
    EXPECT_EQ(cds.RecNo(), 3); // a failed search does not move
    // "bogo" matches BOGOTA only with both options: one for the case, the other for the missing
    // end. Without options the full word in lower case fails too.
    EXPECT_TRUE(cds.Locate("nom_mpio", QStringLiteral("bogo"), loCaseInsensitive | loPartialKey));
    EXPECT_FALSE(cds.Locate("nom_mpio", QStringLiteral("bogota")));
    // Lookup returns the value of the result field instead of a yes or no.
    EXPECT_EQ(cds.Lookup("cod_pais;cod_dpto", rtl::VarArrayOf({169, 11}), "nom_mpio").ToString(),
              "BOGOTA");
    // An unknown field name is an error, not a search without result.
    EXPECT_THROW(cds.Locate("cod_pais;falta", rtl::VarArrayOf({1, 2})), rtl::EDatabaseError);
}

TEST_F(Countries, FieldByNameIgnoresCaseAndNamesDataSetAndFieldWhenMissing) {
    EXPECT_EQ(cds.FieldByName("COD_PAIS"), cds.FindField("cod_pais"));
    // A try block is used because the text is checked as well as the type. FAIL catches the case
    // where nothing is thrown.
    try {
        cds.FieldByName("act_usua");
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "QryPais: Campo 'act_usua' no encontrado");
    }
    // FindField answers a missing name with null, so it suits optional fields; FieldByName throws.
    EXPECT_EQ(cds.FindField("act_usua"), nullptr);
    // Indexes run from 0 to 1 here, and a bad one raises EListError rather than EDatabaseError.
    EXPECT_THROW(cds.Fields(2), rtl::EListError);
}

TEST_F(Countries, BookmarksSurviveInsertsBeforeTheRow) {
    cds.Locate("cod_pais", 58);
    // The mark belongs to the row, not to its number: VENEZUELA is row 3 now and row 4 after the
    // insert below.
    TBookmark mark = cds.GetBookmark();
    cds.First();
    cds.Insert();
    cds.FieldByName("cod_pais")->SetAsInteger(1);
    cds.Post();
    cds.GotoBookmark(mark);
    EXPECT_EQ(cds.FieldByName("nom_pais")->AsString(), "VENEZUELA");
    // Deletes the marked row itself. From then on the mark is refused instead of leading to a
    // neighbour.
    cds.Delete();
    EXPECT_FALSE(cds.BookmarkValid(mark));
    EXPECT_THROW(cds.GotoBookmark(mark), rtl::EDatabaseError);
    // Freeing a mark whose row is gone is allowed, and it resets the variable.
    cds.FreeBookmark(mark);
    EXPECT_FALSE(mark.IsValid());
}

TEST_F(Countries, EditingRules) {
    TField* code = cds.FieldByName("cod_pais");
    EXPECT_THROW(code->SetAsInteger(3), rtl::EDatabaseError); // not in edit mode
    cds.Append();
    EXPECT_EQ(cds.State(), dsInsert);
    EXPECT_TRUE(code->IsNull());
    // The refused Post leaves the dataset in insert mode, so the value can be supplied and Post
    // called again.
    EXPECT_THROW(cds.Post(), rtl::EDatabaseError); // required field without value
    code->SetAsString("7");
    // The text "7" is converted to the field's own type when it is set.
    EXPECT_EQ(code->Value().vType(), rtl::varSmallint);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 6);
    EXPECT_EQ(cds.RecNo(), 6);
    cds.Edit();
    code->SetAsInteger(8);
    // Cancel brings back the posted 7 and drops the 8.
    cds.Cancel();
    EXPECT_EQ(code->AsInteger(), 7);
    cds.Edit();
    code->SetAsInteger(9);
    // The edited row is the last one, so there is nowhere to go, but the pending 9 is posted all
    // the same.
    cds.Next(); // moving posts the pending edit
    EXPECT_EQ(cds.State(), dsBrowse);
    cds.Last();
    EXPECT_EQ(code->AsInteger(), 9);
}

TEST_F(Countries, ClosedDataSetReadsNullAndRefusesMoves) {
    TField* code = cds.FieldByName("cod_pais");
    // Read before Close, because this field is dynamic and goes away with the data. The 0 is the
    // code of the first row.
    EXPECT_EQ(code->AsInteger(), 0);
    cds.Close();
    EXPECT_THROW(cds.Next(), rtl::EDatabaseError);
    // Asking a closed dataset for its position is allowed and gives 0, while moving in it throws.
    EXPECT_EQ(cds.RecNo(), 0);
}

TEST(DataSetFields, DisplayFormatsAndLabels) {
    TClientDataSet cds;
    // No FieldDefs are added: the two fields attached to the dataset give CreateDataSet its
    // structure, in the order they were attached.
    TFloatField por(nullptr);
    por.SetFieldName("POR_PROV");
    por.SetDisplayLabel(QStringLiteral("Porcentaje"));
    por.SetDisplayFormat(QStringLiteral("#,##.0%"));
    por.SetDataSet(&cds);
    TStringField name(nullptr);
    name.SetFieldName("NOM_PROV");
    name.SetDataSet(&cds);
    cds.CreateDataSet();
    cds.AppendRecord({4, QStringLiteral("Caja")});
    // The percent sign is printed as it stands and does not multiply by 100, so 4 shows as "4.0%".
    // AsString ignores the format.
    EXPECT_EQ(por.DisplayText(), "4.0%");
    EXPECT_EQ(por.AsString(), "4");
    EXPECT_EQ(por.DisplayLabel(), "Porcentaje");
    // Without a label of its own, a field shows its name.
    EXPECT_EQ(name.DisplayLabel(), "NOM_PROV");
    cds.Append();
    cds.Post();
    // The new row holds Null, which shows as nothing and not as a formatted zero.
    EXPECT_EQ(por.DisplayText(), "");
    EXPECT_EQ(cds.FieldCount(), 2);
    EXPECT_EQ(por.Index(), 0);
}

TEST(DataSetFields, PersistentFieldMissingFromDataFailsTheOpen) {
    TClientDataSet cds;
    cds.SetName("QryNmEntid");
    cds.FieldDefs().Add("COD_ENTI", ftSmallint);
    cds.CreateDataSet();
    const QString xml = cds.XMLData();
    cds.Close();
    // Attached only after the XML was taken, so the packet has COD_ENTI but no NIT_ENTI.
    TSmallintField missing(nullptr);
    missing.SetFieldName("NIT_ENTI");
    missing.SetDataSet(&cds);
    EXPECT_THROW(cds.SetXMLData(xml), rtl::EDatabaseError);
    // The open fails as a whole; the dataset is not left half open.
    EXPECT_FALSE(cds.Active());
}

TEST(DataSetFields, CalculatedAndLookupFieldsReadTheirSources) {
    TClientDataSet countries;
    countries.FieldDefs().Add("cod_pais", ftSmallint);
    countries.FieldDefs().Add("nom_pais", ftString, 40);
    countries.CreateDataSet();
    countries.AppendRecord({169, "COLOMBIA"});
    countries.AppendRecord({58, "VENEZUELA"});

    // Owns the three fields created with new below and frees them, so the test has no delete.
    vcl::TComponent owner;
    TClientDataSet people;
    auto* pais = new TSmallintField(&owner);
    pais->SetFieldName("PAI_EMPR");
    pais->SetDataSet(&people);
    auto* nombre = new TStringField(&owner);
    nombre->SetFieldName("NOM_PAIS");
    // For the current person, PAI_EMPR is searched for in cod_pais of countries, and the nom_pais
    // found there becomes the value. Nothing is stored in people.
    nombre->SetFieldKind(fkLookup);
    nombre->SetLookupDataSet(&countries);
    nombre->SetKeyFields("PAI_EMPR");
    nombre->SetLookupKeyFields("cod_pais");
    nombre->SetLookupResultField("nom_pais");
    nombre->SetDataSet(&people);
    auto* doble = new TIntegerField(&owner);
    doble->SetFieldName("DOBLE");
    doble->SetFieldKind(fkCalculated);
    doble->SetDataSet(&people);
    // Writes to the field without Edit, which calculated fields allow inside this event. Code 58
    // gives 116 and code 7 gives 14.
    people.OnCalcFields = [&](TDataSet*) { doble->SetAsInteger(pais->AsInteger() * 2); };
    people.CreateDataSet();
    people.AppendRecord({58});
    people.AppendRecord({7});
    people.First();
    EXPECT_EQ(nombre->AsString(), "VENEZUELA");
    EXPECT_EQ(doble->AsInteger(), 116);
    EXPECT_EQ(countries.RecNo(), 2); // the lookup does not move its dataset
    people.Next();
    // A key without a match reads as Null and raises no error.
    EXPECT_TRUE(nombre->IsNull()); // no such country
    EXPECT_EQ(doble->AsInteger(), 14);
    EXPECT_THROW(nombre->SetAsString("X"), rtl::EDatabaseError);
}

TEST_F(Countries, InsertGoesBeforeTheCurrentRowAndDeleteMovesToTheNext) {
    // The new row will take number 2 and push COLOMBIA to 3.
    cds.SetRecNo(2); // COLOMBIA
    cds.Insert();
    cds.FieldByName("cod_pais")->SetAsInteger(57);
    cds.FieldByName("nom_pais")->SetAsString("NUEVO");
    cds.Post();
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(Names(),
              QStringList({"SIN PAIS", "NUEVO", "COLOMBIA", "VENEZUELA", "ERRADO", "ECUADOR"}));
    // Names left the cursor at Eof, so it goes back to NUEVO before the delete.
    cds.SetRecNo(2);
    cds.Delete();
    EXPECT_EQ(cds.FieldByName("nom_pais")->AsString(), "COLOMBIA");
    cds.Last();
    cds.Delete();
    // There is no next row after the last one, so the cursor falls back to the one before.
    EXPECT_EQ(cds.FieldByName("nom_pais")->AsString(), "ERRADO");
    // Five rows, plus one inserted, minus two deleted.
    EXPECT_EQ(cds.RecordCount(), 4);
    cds.EmptyDataSet();
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_THROW(cds.Delete(), rtl::EDatabaseError);
}

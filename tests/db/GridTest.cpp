// Data sources, the grid and the data-bound label driven as a user would,
// and datasets built from a stored definition.

#include "db/ClientDataSet.h"
#include "db/DBGrid.h"
#include "db/DataSource.h"
#include "rtl/Exceptions.h"
#include "vcl/Classes.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace db;

namespace {

// QApplication takes argc by reference and keeps using argv, so both must live as long as the
// application object; the static storage gives them that. The object is built on the first call,
// and later calls return the same one.
QApplication& App() {
    static int argc = 1;
    static char name[] = "db_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Three persistent fields over a three-row dataset, built anew for each test. Members are
// destroyed in reverse order of declaration: the source goes first, then the dataset, and last the
// owner with the fields, so the fields outlive the dataset they are attached to.
class Entities : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        cds.SetName("QryNmEntid");
        code = new TSmallintField(&owner);
        code->SetFieldName("COD_ENTI");
        code->SetDisplayLabel("Entidad");
        code->SetDataSet(&cds);
        name = new TStringField(&owner);
        name->SetFieldName("NOM_ENTI");
        name->SetDisplayLabel("Nombre Entidad");
        name->SetDataSet(&cds);
        percent = new TFloatField(&owner);
        percent->SetFieldName("POR_PROV");
        percent->SetDisplayLabel("Porcentaje");
        // The percent sign is only appended, the value is not multiplied by 100: 4 shows as "4.0%"
        // and 1234.5 as "1,234.5%". A null shows as empty text.
        percent->SetDisplayFormat("#,##.0%");
        percent->SetDataSet(&cds);
        // The fields are attached before this call because no field definitions are given: the
        // structure comes from them. AppendRecord then takes its values in the order the fields
        // were attached.
        cds.CreateDataSet();
        cds.AppendRecord({1, "Comfama", 4});
        cds.AppendRecord({2, "Compensar", 1234.5});
        cds.AppendRecord({3, "Cafam", rtl::Variant::Null()});
        // Appending leaves the cursor on another row; the tests count on starting at record 1.
        cds.First();
        source.SetDataSet(&cds);
    }

    vcl::TComponent owner; // owns the persistent fields, as a data module does
    TClientDataSet cds;
    TDataSource source;
    TField* code = nullptr;
    TField* name = nullptr;
    TField* percent = nullptr;
};

} // namespace

TEST_F(Entities, GridShowsBoundColumnsWithLabelsAndFormats) {
    TDBGrid grid;
    grid.SetDataSource(&source);
    TColumn& c1 = grid.Columns().Add();
    c1.FieldName = "por_prov"; // bound regardless of case
    TColumn& c2 = grid.Columns().Add();
    c2.FieldName = "NOM_ENTI";
    c2.Title = "Nombre";
    // The columns are filled in through references after Add has returned, so the grid is told
    // once both are complete.
    grid.ColumnsChanged();
    TDBGridModel* m = grid.Model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 2);
    // Without a title of its own, a column takes the field's display label; the second column's
    // "Nombre" wins over the label "Nombre Entidad".
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Porcentaje");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Nombre");
    EXPECT_EQ(m->data(m->index(0, 0), Qt::DisplayRole).toString(), "4.0%");
    EXPECT_EQ(m->data(m->index(1, 0), Qt::DisplayRole).toString(), "1,234.5%");
    EXPECT_EQ(m->data(m->index(2, 0), Qt::DisplayRole).toString(), "");
    EXPECT_EQ(m->data(m->index(2, 1), Qt::DisplayRole).toString(), "Cafam");
    EXPECT_EQ(cds.RecNo(), 1); // reading other rows does not move the cursor
    EXPECT_THROW(grid.Columns().Items(2), rtl::EListError);

    TDBGrid all;
    all.SetDataSource(&source);
    EXPECT_EQ(all.Model()->columnCount(), 3); // no columns: every visible field
    // Adding to a grid without columns keeps the three shown by default and appends a fourth, even
    // though NOM_ENTI is already among them.
    all.AddColumnForField("nom_enti");
    EXPECT_EQ(all.Model()->columnCount(), 4);
    EXPECT_THROW(all.AddColumnForField("act_usua"), rtl::EDatabaseError);
}

TEST_F(Entities, ClickingARowMovesTheCursorAndMovingTheCursorMovesTheGrid) {
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetBounds(0, 0, 400, 200);
    grid.Show();
    QTableView* view = grid.View();
    view->show();
    QStringList scrolled;
    // Set after SetUp has moved the cursor, so the list starts empty and holds only the moves made
    // below.
    cds.AfterScroll = [&](TDataSet* ds) { scrolled << ds->FieldByName("NOM_ENTI")->AsString(); };

    // Model rows count from 0 and RecNo from 1: row 2 here is record 3.
    const QRect cell = view->visualRect(grid.Model()->index(2, 1));
    // visualRect answers in viewport coordinates, and an item view takes its mouse events there;
    // key presses go to the view itself.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(cds.RecNo(), 3);
    EXPECT_EQ(scrolled, QStringList({"Cafam"}));

    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(cds.RecNo(), 2);

    cds.First();
    EXPECT_EQ(view->currentIndex().row(), 0);
    cds.Last();
    EXPECT_EQ(view->currentIndex().row(), 2);
    // Four moves, four entries: click, Up, First, Last. A second event from the grid and the
    // cursor following each other would show as a repeated name.
    EXPECT_EQ(scrolled, QStringList({"Cafam", "Compensar", "Comfama", "Cafam"}));

    cds.Close();
    EXPECT_EQ(grid.Model()->rowCount(), 0);
}

TEST_F(Entities, DisabledControlsRedrawTheGridOnceAtTheEnd) {
    TDBGrid grid;
    grid.SetDataSource(&source);
    int resets = 0;
    // A full reset of the model is the sign of a redraw; the walk over three rows and back must
    // cause none until the controls are enabled again.
    QObject::connect(grid.Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    cds.DisableControls();
    for (cds.First(); !cds.Eof(); cds.Next()) {
    }
    cds.First();
    EXPECT_EQ(resets, 0);
    cds.EnableControls();
    EXPECT_EQ(resets, 1);
}

TEST_F(Entities, DataSourceAndLabelFollowTheCurrentRow) {
    TDBText label;
    label.SetDataSource(&source);
    label.SetDataField("por_prov");
    EXPECT_EQ(label.Label()->text(), "4.0%");
    int changes = 0;
    source.OnDataChange = [&](vcl::TObject*, TField*) { ++changes; };
    cds.Next();
    EXPECT_EQ(label.Label()->text(), "1,234.5%");
    EXPECT_EQ(changes, 1);
    source.SetEnabled(false);
    // The cursor still moves, to record 3, but the disabled source passes nothing on: the count
    // stays at 1 and the label is blank.
    cds.Next();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(label.Label()->text(), "");
    source.SetEnabled(true);
    // Empty for another reason than before: the source is on again, but POR_PROV is null in record
    // 3.
    EXPECT_EQ(label.Label()->text(), "");
    cds.Close();
    EXPECT_EQ(label.Text(), "");
}

namespace {

// Stands for an application's data module: the stored definition names its class and its scroll
// handler as text, and the handler keeps the code of each row the cursor reaches.
class TDtmPrueba : public vcl::TDataModule {
    VCL_COMPONENT(TDtmPrueba, vcl::TDataModule)
public:
    explicit TDtmPrueba(vcl::TComponent* owner = nullptr) : vcl::TDataModule(owner) {}
    void QryPaisAfterScroll(TDataSet* ds) { visited << ds->FieldByName("cod_pais")->AsInteger(); }
    QList<int> visited;
};

// The names in this text are resolved on loading: AfterScroll against the registered handlers, and
// DataSet against the component QryPais.
const char* kDefinition = R"(object DtmPrueba: TDtmPrueba
  object QryPais: TClientDataSet
    FieldDefs = <
      item
        Name = 'cod_pais'
        DataType = ftSmallint
      end
      item
        Name = 'nom_pais'
        DataType = ftString
        Size = 40
      end>
    Filter = 'cod_pais > 0'
    Filtered = True
    AfterScroll = QryPaisAfterScroll
    object QryPaiscod_pais: TSmallintField
      DisplayLabel = 'Pais'
      FieldName = 'cod_pais'
      Required = True
    end
    object QryPaisnom_pais: TStringField
      DisplayLabel = 'Nombre Pais'
      FieldName = 'nom_pais'
      Size = 40
    end
  end
  object DtsPais: TDataSource
    DataSet = QryPais
  end
end
)";

} // namespace

TEST(StoredDefinition, PersistentFieldsFilterAndScrollHandlerComeFromTheDefinition) {
    App();
    // Class and handler must be registered before loading, since the definition refers to both by
    // name.
    vcl::RegisterClass<TDtmPrueba>();
    vcl::RegisterHandler<TDtmPrueba>("QryPaisAfterScroll", &TDtmPrueba::QryPaisAfterScroll);
    TDtmPrueba dm;
    vcl::LoadInstanceFrom(dm, {{QStringLiteral("UDtmPrueba.dfm"), QString::fromUtf8(kDefinition)}});
    auto* qry = dynamic_cast<TClientDataSet*>(dm.FindComponent("QryPais"));
    ASSERT_NE(qry, nullptr);
    auto* field = dynamic_cast<TSmallintField*>(dm.FindComponent("QryPaiscod_pais"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->DataSet(), qry);
    // The field stands inside QryPais in the text, which makes that its dataset, but its owner is
    // the module, so FindComponent on the module finds it.
    EXPECT_EQ(field->Owner(), &dm);
    auto* dts = dynamic_cast<TDataSource*>(dm.FindComponent("DtsPais"));
    ASSERT_NE(dts, nullptr);
    EXPECT_EQ(dts->DataSet(), qry);

    qry->CreateDataSet();
    qry->AppendRecord({0, "SIN PAIS"});
    qry->AppendRecord({169, "COLOMBIA"});
    qry->AppendRecord({593, "ECUADOR"});
    // The filter cod_pais > 0 is active from the definition, so the row with code 0 is stored but
    // not counted: 2 of 3.
    EXPECT_EQ(qry->RecordCount(), 2);
    qry->First();
    qry->Next();
    // Only the last two visits are compared, as loading the rows may scroll too. First lands on
    // 169, skipping the filtered 0, and Next on 593.
    EXPECT_EQ(dm.visited.mid(dm.visited.size() - 2), QList<int>({169, 593}));
    EXPECT_EQ(qry->FieldByName("NOM_PAIS")->DisplayLabel(), "Nombre Pais");
    EXPECT_TRUE(field->Required());
}

TEST(StoredDefinition, ClassesAreRegistered) {
    // A definition can only create classes registered under these names; printing the name on
    // failure tells which one is absent, and the loop goes on to the rest.
    for (const char* name :
         {"TClientDataSet", "TDataSource", "TDBGrid", "TDBText", "TSmallintField", "TIntegerField",
          "TStringField", "TFloatField", "TDateTimeField", "TBlobField", "TMemoField",
          "TAutoIncField", "SQuery", "SDatabase", "TADQuery"})
        EXPECT_TRUE(vcl::IsClassRegistered(QString::fromLatin1(name))) << name;
}

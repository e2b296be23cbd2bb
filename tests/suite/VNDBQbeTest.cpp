// The selection button: the dialog's criteria reach the provider as checked
// conditions, restricted to the company; Vquery(" AND 1=0 ") empties the grid.

#include "FakeServer.h"

#include "suite/QbeDialog.h"
#include "suite/VNDBQbe.h"
#include "suite/VordenDBgrid.h"

#include "db/DataSource.h"
#include "remote/SClientDataSet.h"
#include "rtl/Exceptions.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace suite;
using remote::Json;
using suitetest::FakeServer;

namespace {

// Runs `drive` on the selection dialog once it is up.
void WhenDialogShown(std::function<void(TQbeDialog&)> drive) {
    // Call this before opening the dialog, because the opening call blocks and only its event loop
    // lets the timer fire. If the dialog isn't visible yet, the function queues itself again. The
    // lambda holds its own copy of drive, since it runs after this function has returned.
    QTimer::singleShot(0, [drive] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TQbeDialog*>(w); dialog && dialog->isVisible()) {
                drive(*dialog);
                // Leaving at once ends the polling, and keeps the loop from going on over the
                // widgets after drive has closed the dialog.
                return;
            }
        WhenDialogShown(drive);
    });
}

// ASSERT macros need a void function, so a missing child is recorded with EXPECT and the null
// pointer is handed back.
template <class W> W* Child(QWidget& parent, const QString& name) {
    W* w = parent.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// Items are picked by their text, so the tests don't depend on the order in the list. A failed
// ASSERT leaves only this helper; the calling test goes on.
void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

class SelectionButton : public ::testing::Test {
protected:
    // Each test starts with an open dataset of four rows: no selection has run yet, so the rows of
    // both companies are there. The provider and server are set before Open, which needs them to
    // fetch the fields.
    void SetUp() override {
        form.SetBounds(0, 0, 700, 400);
        dataset = new remote::SClientDataSet(&form);
        dataset->SetName("QryNmEntid");
        dataset->SetProviderName("DtsPNmEntid");
        dataset->SetRemoteServer(server);
        source = new db::TDataSource(&form);
        source->SetDataSet(dataset);
        grid = new TVordenDBgrid(&form);
        grid->SetParent(&form);
        grid->SetDataSource(source);
        qbe = new TVNDBQbe(&form);
        qbe->SetName("DBQbe1");
        qbe->SetParent(&form);
        qbe->SetBounds(10, 300, 86, 28);
        qbe->SetDataset(dataset);
        // Given in lower case, yet the field NOM_ENTI is left out too: names are matched without
        // regard to case.
        qbe->ExcluirCampos() << "nom_enti"
                             << "nom_prov";
        qbe->SetEmpresa("1");
        qbe->SetFormatoFecha("dd/MM/yyyy");
        qbe->Inicializar(false);
        dataset->Open(); // the fields are known from the first answer
        form.Show();
    }

    // Open in SetUp has already recorded a request, so the list is never empty here. The reference
    // points into a vector and may dangle once another request is added; read it again after each
    // selection.
    const Json& LastRequest() { return server->State().providerRequests.back(); }
    std::size_t Requests() { return server->State().providerRequests.size(); }
    // Walks the dataset itself, so the cursor has moved to the end when this returns. The codes
    // come in the order the server gave them.
    QList<int> Entities() {
        QList<int> codes;
        for (dataset->First(); !dataset->Eof(); dataset->Next())
            codes << dataset->FieldByName("COD_ENTI")->AsInteger();
        return codes;
    }

    // The form must stay declared before server, whose initializer already passes it as owner.
    vcl::TForm form;
    FakeServer* server = new FakeServer(&form);
    remote::SClientDataSet* dataset = nullptr;
    db::TDataSource* source = nullptr;
    TVordenDBgrid* grid = nullptr;
    TVNDBQbe* qbe = nullptr;
};

TEST_F(SelectionButton, DialogCriteriaAndOrderReachTheProviderForTheCompany) {
    QStringList offered;
    WhenDialogShown([&](TQbeDialog& dialog) {
        // Entry 0 of the field list is skipped; the field names begin at index 1.
        QComboBox* campo = Child<QComboBox>(dialog, "CmbCampo0");
        for (int i = 1; i < campo->count(); ++i)
            offered << campo->itemText(i);
        Choose(campo, "COD_ENTI");
        Choose(Child<QComboBox>(dialog, "CmbOperador0"), ">=");
        QTest::keyClicks(Child<QLineEdit>(dialog, "EdtValor0"), "20");
        Choose(Child<QComboBox>(dialog, "CmbOrden"), "COD_ENTI");
        QTest::mouseClick(Child<QCheckBox>(dialog, "ChkDescendente"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(dialog, "BtnAceptar"), Qt::LeftButton);
    });
    // The click returns only after the dialog has closed, so the offered names are filled in and
    // the request has been sent when the checks below run.
    QTest::mouseClick(qbe->Button(), Qt::LeftButton);

    EXPECT_EQ(offered, QStringList({"COD_EMPR", "COD_ENTI", "FEC_ALTA"}));
    const Json& request = LastRequest();
    // The user's criterion comes first and the company restriction is added after it. The other
    // tests rely on this order when they read conditions[0].
    ASSERT_EQ(request["conditions"].size(), 2u);
    EXPECT_EQ(request["conditions"][0]["field"], "COD_ENTI");
    EXPECT_EQ(request["conditions"][0]["op"], ">=");
    EXPECT_EQ(remote::VariantFromWire(request["conditions"][0]["value"]).ToInteger(), 20);
    EXPECT_EQ(request["conditions"][1]["field"], "COD_EMPR");
    EXPECT_EQ(request["conditions"][1]["op"], "=");
    EXPECT_EQ(remote::VariantFromWire(request["conditions"][1]["value"]).ToInteger(), 1);
    EXPECT_EQ(request["order"], Json::array({"COD_ENTI DESC"}));
    // The selection travels as separate conditions with typed values; no command text is sent with
    // it.
    EXPECT_EQ(request.value("commandText", std::string()), "");
    // Company 1 has the entities 10, 20 and 30. The criterion >= 20 leaves 20 and 30, and the
    // descending order turns them round.
    EXPECT_EQ(Entities(), QList<int>({30, 20}));
    EXPECT_EQ(grid->View()->model()->rowCount(), 2);
}

// A field is chosen first so that there is something to discard. No new request and still four
// rows mean the dataset was neither reopened nor restricted to the company.
TEST_F(SelectionButton, CancelLeavesTheDatasetAsItWas) {
    const std::size_t before = Requests();
    WhenDialogShown([](TQbeDialog& dialog) {
        Choose(Child<QComboBox>(dialog, "CmbCampo0"), "COD_ENTI");
        QTest::mouseClick(Child<QPushButton>(dialog, "BtnCancelar"), Qt::LeftButton);
    });
    QTest::mouseClick(qbe->Button(), Qt::LeftButton);
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(dataset->RecordCount(), 4);
}

TEST_F(SelectionButton, ModalEventsFireAroundTheDialog) {
    vcl::TApplicationEvents events(&form);
    int begins = 0, ends = 0;
    events.OnModalBegin = [&](vcl::TObject*) { ++begins; };
    events.OnModalEnd = [&](vcl::TObject*) { ++ends; };
    WhenDialogShown([](TQbeDialog& dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, "BtnCancelar"), Qt::LeftButton);
    });
    // Click called from code takes the same path as the mouse: it opens the dialog and blocks
    // until the queued action cancels it. Cancelling must still end the modal state, so both
    // counters reach one.
    qbe->Click();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

// One selection as the user would write it, the operator expected in the request and the entity
// codes expected back, in ascending order.
struct OperatorCase {
    const char* campo;
    const char* operador;
    const char* valor;
    const char* wireOp;
    QList<int> entities;
};

TEST_F(SelectionButton, OperatorsBecomeProtocolConditions) {
    const OperatorCase cases[] = {
        {"COD_ENTI", "=", "10", "=", {10}},
        {"COD_ENTI", "<>", "10", "<>", {20, 30}},
        {"COD_ENTI", "<", "30", "<", {10, 20}},
        {"FEC_ALTA", ">", "31/12/2020", ">", {20, 30}},
        {"FEC_ALTA", "<=", "15/01/2021", "<=", {10, 20}},
    };
    // Dates are written as day/month/year, the format set in SetUp. Entity 20 appears both after
    // 31/12/2020 and up to 15/01/2021, so the second date case also covers a row that the first
    // one returns.
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.operador + " " + c.valor);
        qbe->Ejecutar({{{c.campo, c.operador, c.valor}}, {"COD_ENTI"}});
        EXPECT_EQ(LastRequest()["conditions"][0]["op"], c.wireOp);
        EXPECT_EQ(Entities(), c.entities);
    }
}

TEST_F(SelectionButton, TextOperatorsAndUpperCase) {
    // Both steps are needed before the selections below: act_usua is refused while audit columns
    // are hidden, and NOM_ENTI and nom_prov while they are on the exclusion list.
    qbe->Inicializar(true); // audit columns offered
    qbe->ExcluirCampos().clear();
    qbe->SetMayusculas(true);
    // The value is put in upper case and wrapped in wildcards, so "salud" is sent as "%SALUD%" and
    // matches anywhere in the name.
    qbe->Ejecutar({{{"NOM_ENTI", "contiene", "salud"}}, {"COD_ENTI"}});
    EXPECT_EQ(remote::VariantFromWire(LastRequest()["conditions"][0]["value"]).ToString(),
              "%SALUD%");
    EXPECT_EQ(Entities(), QList<int>({10, 30}));

    qbe->Ejecutar({{{"NOM_ENTI", "empieza por", "com"}}, {}});
    EXPECT_EQ(Entities(), QList<int>({20}));

    // The two tests for emptiness take no value; the empty text only fills the third place of the
    // criterion.
    qbe->Ejecutar({{{"nom_prov", "vacío", ""}}, {}});
    EXPECT_EQ(LastRequest()["conditions"][0]["op"], "IS NULL");
    EXPECT_EQ(Entities(), QList<int>({20}));

    qbe->Ejecutar({{{"act_usua", "no vacío", ""}}, {"COD_ENTI DESC"}});
    EXPECT_EQ(LastRequest()["conditions"][0]["op"], "IS NOT NULL");
    EXPECT_EQ(Entities(), QList<int>({30, 20, 10}));
}

TEST_F(SelectionButton, ExcludedAndAuditFieldsAreNotOffered) {
    EXPECT_EQ(qbe->CamposDisponibles(), QStringList({"COD_EMPR", "COD_ENTI", "FEC_ALTA"}));
    // The two filters are independent: showing the audit columns brings back act_usua, while
    // nom_prov stays out because it is on the exclusion list.
    qbe->Inicializar(true);
    EXPECT_EQ(qbe->CamposDisponibles(),
              QStringList({"COD_EMPR", "COD_ENTI", "FEC_ALTA", "act_usua"}));
    qbe->Inicializar(false);
    const std::size_t before = Requests();
    // A field that isn't offered can't be used from code either, as a criterion or as an order.
    // The refusal comes before any request, as the unchanged count shows.
    EXPECT_THROW(qbe->Ejecutar({{{"NOM_ENTI", "=", "X"}}, {}}), rtl::Exception);
    EXPECT_THROW(qbe->Ejecutar({{{"act_usua", "=", "ADMIN"}}, {}}), rtl::Exception);
    EXPECT_THROW(qbe->Ejecutar({{}, {"nom_prov"}}), rtl::Exception);
    EXPECT_EQ(Requests(), before);
}

// All values are converted before the dataset is closed, so a wrong one leaves the current rows on
// screen. The cases are a word for a number, a date in another format and a date with month 13.
TEST_F(SelectionButton, BadValuesAreRefusedBeforeTheDatasetCloses) {
    const struct {
        const char* campo;
        const char* valor;
    } cases[] = {{"COD_ENTI", "diez"}, {"FEC_ALTA", "2020-13-45"}, {"FEC_ALTA", "15/13/2020"}};
    const std::size_t before = Requests();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valor);
        EXPECT_THROW(qbe->Ejecutar({{{c.campo, "=", c.valor}}, {}}), rtl::EConvertError);
        EXPECT_TRUE(dataset->Active());
        EXPECT_EQ(dataset->RecordCount(), 4);
    }
    // The operator is checked against the known ones too, and an unknown one raises an exception
    // before a request is made.
    EXPECT_THROW(qbe->Ejecutar({{{"COD_ENTI", "; DROP", "1"}}, {}}), rtl::Exception);
    EXPECT_EQ(Requests(), before);
}

TEST_F(SelectionButton, VqueryWithNoRowConditionEmptiesTheGrid) {
    // With no criteria the company restriction still applies: three of the four rows remain.
    qbe->Ejecutar({{}, {}});
    EXPECT_EQ(grid->View()->model()->rowCount(), 3); // company 1 only

    qbe->Vquery(" AND 1=0 ");
    EXPECT_TRUE(dataset->Active());
    EXPECT_EQ(dataset->RecordCount(), 0);
    EXPECT_EQ(grid->View()->model()->rowCount(), 0);
    // The text 1=0 is not sent as such. It becomes two conditions on one field, IS NULL and IS NOT
    // NULL, which no row can meet together. The grid is emptied while the dataset stays open.
    const Json& conditions = LastRequest()["conditions"];
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0]["op"], "IS NULL");
    EXPECT_EQ(conditions[1]["op"], "IS NOT NULL");
    EXPECT_EQ(conditions[0]["field"], conditions[1]["field"]);
}

// The accepted text must match as a whole: the second case starts with the permitted condition and
// is still refused because of what follows it.
TEST_F(SelectionButton, VqueryRefusesAnyOtherConditionText) {
    const std::size_t before = Requests();
    EXPECT_THROW(qbe->Vquery(" OR 1=1 "), rtl::Exception);
    EXPECT_THROW(qbe->Vquery(" AND 1=0; DELETE FROM NM_ENTID"), rtl::Exception);
    EXPECT_EQ(Requests(), before);
    EXPECT_EQ(dataset->RecordCount(), 4);
}

TEST_F(SelectionButton, CompanyChangeRestrictsTheNextSelection) {
    qbe->SetEmpresa("2");
    qbe->Ejecutar({{}, {}});
    // Entity code 10 exists in both companies, so the code alone doesn't prove which row came
    // back; the name checked next does.
    EXPECT_EQ(Entities(), QList<int>({10}));
    EXPECT_EQ(dataset->FieldByName("NOM_ENTI")->AsString(), "OTRA EMPRESA");
}

} // namespace

namespace {

// The last selection is kept even when it was made from code. The stored order "FEC_ALTA DESC" is
// taken apart again into the field in the list and the ticked box.
TEST_F(SelectionButton, TheDialogOpensWithTheLastSelection) {
    qbe->Ejecutar({{{"COD_ENTI", "<>", "20"}}, {"FEC_ALTA DESC"}});
    QString campo, operador, valor, orden;
    bool descendente = false;
    WhenDialogShown([&](TQbeDialog& dialog) {
        // The values are copied out while the dialog is still open and compared after Click
        // returns, when its controls can no longer be relied on.
        campo = Child<QComboBox>(dialog, "CmbCampo0")->currentText();
        operador = Child<QComboBox>(dialog, "CmbOperador0")->currentText();
        valor = Child<QLineEdit>(dialog, "EdtValor0")->text();
        orden = Child<QComboBox>(dialog, "CmbOrden")->currentText();
        descendente = Child<QCheckBox>(dialog, "ChkDescendente")->isChecked();
        QTest::mouseClick(Child<QPushButton>(dialog, "BtnCancelar"), Qt::LeftButton);
    });
    qbe->Click();
    EXPECT_EQ(campo, "COD_ENTI");
    EXPECT_EQ(operador, "<>");
    EXPECT_EQ(valor, "20");
    EXPECT_EQ(orden, "FEC_ALTA");
    EXPECT_TRUE(descendente);
}

} // namespace

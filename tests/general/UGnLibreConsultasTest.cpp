// Positional re-query and the query-text services.

#include "db/SDatabase.h"
#include "db/SQuery.h"
#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;
using db::TParam;

namespace {

// A client dataset whose rows stand for what a provider would answer: it
// counts every fetch and returns `filas` rows.
class CdsContado : public db::TClientDataSet {
public:
    // Every test starts from three held rows unless it changes `filas`. The name matters too,
    // since ReConsultar puts it into the error text checked below.
    explicit CdsContado(int filasIniciales = 3) : filas(filasIniciales) {
        SetName(QStringLiteral("QryNmPropa"));
    }
    // Goes up by one per open, so a test can tell a real re-query from a mere move back to the
    // first row.
    int aperturas = 0;
    int filas;

protected:
    void InternalOpen() override {
        // Counted before the base open runs, so an open that failed later would still show here.
        ++aperturas;
        db::TFieldDefs defs;
        defs.Add(QStringLiteral("N"), db::ftInteger);
        std::vector<std::vector<Variant>> rows;
        // The rows are built anew from the current `filas` at each open. A change of `filas`
        // therefore stays invisible until something opens the dataset again.
        for (int i = 0; i < filas; ++i)
            rows.push_back({Variant(i)});
        // The rows have to be held before the base class opens, because opening a client dataset
        // that holds none fails, as TipoSinTablaSigueElTipoDelValor shows.
        HoldData(defs, rows);
        db::TClientDataSet::InternalOpen();
    }
};

// gtest builds a new fixture for each test, so every case begins with a closed dataset, unassigned
// parameters and a count of zero.
class ReConsulta : public ::testing::Test {
protected:
    void SetUp() override {
        // Creation order is what counts here: ReConsultar pairs the first value with PIN_EMPR, the
        // second with PST_TIPO and so on, never looking at names. The smallint at index 3 is the
        // one the range and missing-value tests work on.
        auto& p = cds.Params();
        p.CreateParam(db::ftInteger, QStringLiteral("PIN_EMPR"), db::ptInput);
        p.CreateParam(db::ftString, QStringLiteral("PST_TIPO"), db::ptInput);
        p.CreateParam(db::ftDate, QStringLiteral("PDT_FECH"), db::ptInput);
        p.CreateParam(db::ftSmallint, QStringLiteral("PSM_SECU"), db::ptInput);
    }
    // One value per parameter in SetUp's order, with types that survive the assignment. Passing
    // the list twice therefore compares equal the second time.
    VariantList valores() const {
        return {Variant(7), Variant(QStringLiteral("N")), Variant::FromDate(45000.0),
                Variant(qint16(1))};
    }
    TDtmGnLibre gn;
    CdsContado cds;
};

// A closed dataset has to be opened whatever the values are. The single count also shows that
// assigning four parameters does not cause four opens.
TEST_F(ReConsulta, AbreUnDatasetCerradoYAsignaPorPosicion) {
    gn.ReConsultar(cds, valores());
    ASSERT_TRUE(cds.Active());
    EXPECT_EQ(cds.aperturas, 1);
    EXPECT_EQ(cds.Params()[0].AsInteger(), 7);
    EXPECT_EQ(cds.Params()[1].AsString(), QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(cds.Params()[2].AsDate(), 45000.0);
    EXPECT_EQ(cds.Params()[3].AsSmallInt(), 1);
    EXPECT_EQ(cds.RecNo(), 1);
}

// With all values equal the second call skips the fetch, so the count stays at 1 and the three old
// rows remain although five are now on offer. The third call passes true, which forces the fetch
// in spite of equal values.
TEST_F(ReConsulta, ValoresIgualesSoloVuelvenALaPrimeraFila) {
    gn.ReConsultar(cds, valores());
    // Leaves the cursor on row 3, so that RecNo 1 afterwards proves the rewind.
    cds.Last();
    cds.filas = 5; // the database changed meanwhile
    // Equal as variants: an int64 7 and a double 45000 match the parameters.
    gn.ReConsultar(
        cds, {Variant(qint64(7)), Variant(QStringLiteral("N")), Variant(45000.0), Variant(1)});
    EXPECT_EQ(cds.aperturas, 1);
    EXPECT_EQ(cds.RecordCount(), 3);
    EXPECT_EQ(cds.RecNo(), 1);
    gn.ReConsultar(cds, valores(), true);
    EXPECT_EQ(cds.aperturas, 2);
    EXPECT_EQ(cds.RecordCount(), 5);
}

// "N" against "n" is a difference, so text is compared with case. The list stops after two values:
// the date and the smallint keep what the first call gave them, and that satisfies the check for
// unassigned inputs.
TEST_F(ReConsulta, TextoDifiereEnMayusculasYReconsulta) {
    gn.ReConsultar(cds, valores());
    gn.ReConsultar(cds, {Variant(7), Variant(QStringLiteral("n"))});
    EXPECT_EQ(cds.aperturas, 2);
    EXPECT_EQ(cds.Params()[1].AsString(), QStringLiteral("n"));
}

// A null or empty value means "leave this parameter alone" but still counts as a difference. The
// parameters keep "N" and 1 while the dataset is fetched a second time.
TEST_F(ReConsulta, ValorNuloOVacioConservaElParametroPeroReconsulta) {
    gn.ReConsultar(cds, valores());
    gn.ReConsultar(cds, {Variant(7), Variant::Null(), Variant::FromDate(45000.0), Variant()});
    EXPECT_EQ(cds.aperturas, 2);
    EXPECT_EQ(cds.Params()[1].AsString(), QStringLiteral("N"));
    EXPECT_EQ(cds.Params()[3].AsSmallInt(), 1);
    gn.ReConsultar(cds, {});
    EXPECT_EQ(cds.aperturas, 3) << "an empty list always re-queries";
}

// Three values leave index 3 unassigned, and the message counts from one, hence "parámetro 4". The
// check comes after the assignment and before the open: parameter 0 already holds 7, yet the
// dataset is closed.
TEST_F(ReConsulta, ParametroDeEntradaSinValorSeRechazaConSuPosicion) {
    try {
        gn.ReConsultar(cds, {Variant(7), Variant(QStringLiteral("N")), Variant(45000.0)});
        FAIL() << "sin excepción";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("No se ha asignado el parámetro 4 de la consulta QryNmPropa"));
    }
    EXPECT_FALSE(cds.Active());
    EXPECT_EQ(cds.Params()[0].AsInteger(), 7) << "earlier values stay assigned";
}

// The missing-value check goes by the parameter's direction. With ptUnknown the same three-value
// list is accepted and the query opens with a null in the fourth parameter.
TEST_F(ReConsulta, ParametroDeTipoDesconocidoNoSeRechaza) {
    cds.Params()[3].SetParamType(db::ptUnknown);
    gn.ReConsultar(cds, {Variant(7), Variant(QStringLiteral("N")), Variant(45000.0)});
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(cds.Params()[3].IsNull());
}

// The value is cut to 16 bits when stored: 70000 - 65536 = 4464. The next call compares 70000 with
// the stored 4464, finds them different and fetches again, although the caller passed the same
// list.
TEST_F(ReConsulta, SmallintFueraDeRangoSeCortaYNuncaEsIgual) {
    VariantList v = valores();
    v[3] = Variant(70000);
    gn.ReConsultar(cds, v);
    EXPECT_EQ(cds.Params()[3].AsSmallInt(), 4464);
    gn.ReConsultar(cds, v);
    EXPECT_EQ(cds.aperturas, 2);
}

// For a boolean parameter the value is stored by its own type and not converted to the declared
// one: the int64 remains varInt64 and the true remains varBoolean. The parameters can still be
// read after the exception because the assignment precedes the open.
TEST_F(ReConsulta, TipoSinTablaSigueElTipoDelValor) {
    db::TClientDataSet otro;
    otro.SetName(QStringLiteral("QryOtro"));
    auto& p = otro.Params();
    for (int i = 0; i < 3; ++i)
        p.CreateParam(db::ftBoolean, QStringLiteral("P%1").arg(i), db::ptUnknown);
    otro.FieldDefs().Add(QStringLiteral("N"), db::ftInteger);
    otro.CreateDataSet();
    otro.Close();
    EXPECT_THROW(gn.ReConsultar(otro, {Variant(qint64(5)), Variant(quint64(6)), Variant(true)}),
                 Exception); // no rows held: the open fails after the assignment
    EXPECT_EQ(VarType(p[0].Value()), varInt64) << "a 64-bit integer passes unchanged";
    EXPECT_EQ(p[1].AsInteger(), 6);
    EXPECT_EQ(VarType(p[2].Value()), varBoolean);
}

// Values are walked in order, so an earlier one decides how far the call gets before index 6 or
// index 4 turns out to have no parameter. The two failures thus leave the dataset in different
// states, closed in one and open in the other.
TEST_F(ReConsulta, MasValoresQueParametros) {
    VariantList v = valores();
    v << Variant() << Variant::Null();
    gn.ReConsultar(cds, v); // absent values behind the last parameter are harmless
    EXPECT_EQ(cds.aperturas, 1);
    v << Variant(9);
    EXPECT_THROW(gn.ReConsultar(cds, v), EListError);
    EXPECT_FALSE(cds.Active()) << "an absent value re-queries: the lookup fails after the close";
    gn.ReConsultar(cds, valores());
    EXPECT_THROW(gn.ReConsultar(cds, valores() << Variant(9)), EListError);
    EXPECT_TRUE(cds.Active()) << "every earlier value equal: the equality test fails, no close";
}

// With no rows there is no first row to return to. The second call must accept that quietly and
// still count the values as equal, without a new fetch.
TEST_F(ReConsulta, DatasetVacioNoSeMueve) {
    cds.filas = 0;
    gn.ReConsultar(cds, valores());
    gn.ReConsultar(cds, valores());
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(cds.IsEmpty());
    EXPECT_EQ(cds.aperturas, 1);
}

// `where` is the exact expected text, trailing blanks and line breaks included.
struct CasoWhere {
    const char* texto;
    const char* where;
};

// The clause starts at WHERE, in any case, and ends just before the first GROUP BY or ORDER BY,
// with the blank or line break in front of them kept. A WHERE that comes after ORDER BY gives an
// empty result. The keywords need exactly one blank between them, so "ORDER  BY A" stays in the
// clause.
TEST(SentenciaWhere, CortaAntesDeGroupUOrderBy) {
    TDtmGnLibre gn;
    const CasoWhere casos[] = {
        {"SELECT * FROM T", ""},
        {"SELECT * FROM T WHERE A = 1", "WHERE A = 1"},
        {"select * from t where a = 1 order by b", "where a = 1 "},
        {"SELECT * FROM T\nWHERE A=1\nGROUP BY A ORDER BY A", "WHERE A=1\n"},
        {"SELECT * FROM T WHERE A=1 ORDER BY A GROUP BY A", "WHERE A=1 "},
        {"SELECT * FROM T ORDER BY A WHERE X", ""},
        {"SELECT * FROM T WHERE A=1 ORDER  BY A", "WHERE A=1 ORDER  BY A"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(gn.SentenciaWhere(QString::fromLatin1(c.texto)), QString::fromLatin1(c.where))
            << c.texto;
    // The dataset overload takes its statement from the command text and needs no open dataset.
    db::TClientDataSet cds;
    cds.SetCommandText(QStringLiteral("SELECT 1 FROM T WHERE B=2"));
    EXPECT_EQ(gn.SentenciaWhere(cds), QStringLiteral("WHERE B=2"));
}

// B runs against A in the three rows, so the first B read tells which order was applied: "c" for
// ascending A, "a" for ascending B.
class VerOrdenSQLite : public ::testing::Test {
protected:
    void SetUp() override {
        base.Params().Add(QStringLiteral("DriverID=SQLite"));
        base.ExecSQL(QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT)"));
        base.ExecSQL(QStringLiteral("INSERT INTO T VALUES (1,'c'),(2,'b'),(3,'a')"));
        qry.SetName(QStringLiteral("QryT"));
        qry.SetConnection(&base);
    }
    QString primera() { return qry.FieldByName(QStringLiteral("B"))->AsString(); }
    TDtmGnLibre gn;
    db::SDatabase base;
    db::SQuery qry;
};

// The existing clause on the second line is replaced, not added to, which is why the line count
// stays at 2. It is also found in lower case. An order of blanks removes the clause, and the text
// is upper-cased before the search so that neither spelling can slip through.
TEST_F(VerOrdenSQLite, ReemplazaAgregaYQuitaElOrden) {
    qry.SQL().Add(QStringLiteral("SELECT A, B FROM T"));
    qry.SQL().Add(QStringLiteral("order by A"));
    gn.VerOrden(qry, QStringLiteral("B"));
    EXPECT_TRUE(qry.Active());
    EXPECT_EQ(primera(), QStringLiteral("a"));
    EXPECT_EQ(qry.SQL().Count(), 2);
    // Descending A brings (3,'a') to the front, the same first row as ordering by B.
    gn.VerOrden(qry, QStringLiteral("A DESC"));
    EXPECT_EQ(primera(), QStringLiteral("a"));
    gn.VerOrden(qry, QStringLiteral("   "));
    EXPECT_EQ(Pos(QStringLiteral("ORDER"), UpperCase(qry.SQLText())), 0);
}

// Two blanks keep the old clause from being recognised. The resulting text is refused when the
// query opens, and the query ends up closed.
TEST_F(VerOrdenSQLite, OrdenConDosBlancosNoSeReconoceYFallaAlAbrir) {
    qry.SQL().Add(QStringLiteral("SELECT A, B FROM T ORDER  BY A"));
    EXPECT_THROW(gn.VerOrden(qry, QStringLiteral("B")), EDatabaseError);
    EXPECT_FALSE(qry.Active());
}

// The same rules hold for a query on a real connection. A >= 2 gives two rows, and after the
// delete the equal value still shows both, until the forced call reads the one left.
TEST_F(VerOrdenSQLite, ReConsultarSobreSQuery) {
    qry.SQL().Add(QStringLiteral("SELECT B FROM T WHERE A >= :PIN_A ORDER BY A"));
    // The parameter comes from the :PIN_A in the SQL text, so the text must be added first. Type
    // and direction are then set by hand.
    qry.Params()[0].SetDataType(db::ftInteger);
    qry.Params()[0].SetParamType(db::ptInput);
    gn.ReConsultar(qry, {Variant(2)});
    EXPECT_EQ(qry.RecordCount(), 2);
    EXPECT_EQ(primera(), QStringLiteral("b"));
    base.ExecSQL(QStringLiteral("DELETE FROM T WHERE A = 2"));
    gn.ReConsultar(qry, {Variant(2)});
    EXPECT_EQ(qry.RecordCount(), 2) << "equal values: not fetched again";
    gn.ReConsultar(qry, {Variant(2)}, true);
    EXPECT_EQ(qry.RecordCount(), 1);
}

} // namespace

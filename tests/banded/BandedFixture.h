/*
 * Feeds the banded report layouts from memory, with no database behind them. Two datasets are
 * plain tables filled row by row, while four queries build their rows at each open from maps held
 * by the fixture. A report run asks for new figures through ReConsultar, which records the call,
 * assigns the parameters and reopens the query, and the query's function then looks its key up in
 * a map. A test must therefore fill tables and maps before the layout reads them.
 */
#pragma once
// A stand-in report data module "DtmNmZelbo" with the datasets the banded
// layouts read, whose queries answer from tables the test fills, and the
// parameter values of a report run.

#include "RNmDrusk1.h"
#include "RNmZelbo.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "db/FieldDefs.h"
#include "db/Params.h"
#include "rtl/DateTime.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>
#include <memory>

using Filas = std::vector<std::vector<rtl::Variant>>;

// A query whose rows come from a function of its parameters at every open,
// as a provider would answer.
class ConsultaPrueba : public db::TClientDataSet {
    VCL_COMPONENT(ConsultaPrueba, db::TClientDataSet)
public:
    explicit ConsultaPrueba(vcl::TComponent* owner) : db::TClientDataSet(owner) {}
    // The columns of the answer; they must be defined before the first open, which hands them over
    // with the rows.
    db::TFieldDefs Campos;
    std::function<Filas(const db::TParams&)> Responder;
    // Counts opens, including one whose function throws, because it rises before the function is
    // called.
    int Aperturas = 0;

protected:
    void InternalOpen() override {
        ++Aperturas;
        // The rows must be in place before the base class opens on them. Without a function the
        // query opens with its columns and no rows.
        HoldData(Campos, Responder ? Responder(Params()) : Filas{});
        db::TClientDataSet::InternalOpen();
    }
};

class ParametrosPrueba : public TRptParametros {
public:
    // These texts are independent of FecInic() and FecFina(), which stay at 1 and 31 March 2024
    // whatever a test writes here.
    QString fecInicText = rtl::DateToStr(rtl::EncodeDate(2024, 3, 1));
    QString fecFinaText = rtl::DateToStr(rtl::EncodeDate(2024, 3, 31));
    bool porCedula = false;
    QString tipPlan = QStringLiteral("N");
    int secuencial = 1;
    // Dataset name and values of every ReConsultar call, oldest first.
    QList<std::pair<QString, rtl::VariantList>> llamadas;

    QString TextoFecInic() const override { return fecInicText; }
    QString TextoFecFina() const override { return fecFinaText; }
    bool NroEmplPorCedula() const override { return porCedula; }
    QString TipPlan() const override { return tipPlan; }
    int Secuencial() const override { return secuencial; }
    rtl::TDateTime FecInic() const override { return rtl::EncodeDate(2024, 3, 1); }
    rtl::TDateTime FecFina() const override { return rtl::EncodeDate(2024, 3, 31); }
    // Searches from the newest call backwards. A dataset that was never queried gives an empty
    // list, the same as a call without values.
    rtl::VariantList UltimaLlamada(const QString& dataSetName) const {
        for (auto it = llamadas.crbegin(); it != llamadas.crend(); ++it)
            if (it->first == dataSetName)
                return it->second;
        return {};
    }
    // Positional assignment, then a fresh open, like the general module's.
    void ReConsultar(db::TClientDataSet& ds, const rtl::VariantList& valores) override {
        llamadas.append({ds.Name(), valores});
        // Closing first makes the Open below run InternalOpen again, so the rows follow the new
        // values.
        ds.Close();
        // Parameters are set, not created, so the dataset needs at least as many as there are
        // values. With fewer values the remaining parameters keep what they held.
        for (int i = 0; i < valores.size(); ++i)
            ds.Params()[i].SetValue(valores[i]);
        ds.Open();
    }
};

inline rtl::Variant V(double value) {
    return rtl::Variant(value);
}
inline rtl::Variant Nulo() {
    return rtl::Variant::Null();
}

class BandedFixture : public ::testing::Test {
protected:
    static constexpr int kEmpresa = 7;
    // Owns all the datasets below; those pointers are valid only from SetUp until the module is
    // deleted.
    vcl::TDataModule* modulo = nullptr;
    db::TClientDataSet* entid = nullptr;
    db::TClientDataSet* repor1 = nullptr;
    ConsultaPrueba* propa = nullptr;
    ConsultaPrueba* nroEmple = nullptr;
    ConsultaPrueba* cantEmple = nullptr;
    ConsultaPrueba* aporteBase = nullptr;
    ParametrosPrueba parametros;
    // (concept, fund tax number) → base, contribution.
    QMap<std::pair<int, double>, std::pair<rtl::Variant, rtl::Variant>> sumasPorFondo;
    // Tax numbers are compared exactly as doubles, which is reliable for whole numbers of this
    // kind, so a test must use the same value here and in AddEntid.
    QMap<double, int> empleadosPorNit;
    QMap<std::pair<int, double>, int> filasPorConcepto;
    // concept → base, contribution of the whole concept.
    QMap<int, std::pair<rtl::Variant, rtl::Variant>> sumasPorConcepto;

    void SetUp() override {
        vcl::Application().Tag = kEmpresa;
        // The address of a member is registered, so a test can change the parameters up to the
        // moment the report reads them.
        SetRptParametros(&parametros);
        modulo = new vcl::TDataModule();
        // Loading this minimal form text gives the module its name. It has to exist before the
        // datasets, which take it as their owner.
        vcl::LoadInstanceFrom(*modulo, {{QStringLiteral("DtmNmZelbo.dfm"),
                                         QStringLiteral("object DtmNmZelbo: TDataModule\nend\n")}});
        CreateEntid();
        CreateRepor1();
        CreateQueries();
    }

    void TearDown() override {
        // Unregisters the pointer before the fixture, and the parameters inside it, are destroyed.
        SetRptParametros(nullptr);
        delete modulo;
    }

    // Values follow the field order of CreateEntid. The name is built from the code, so 12 gives
    // "CAJA 12", and the percentage is fixed at 4.
    void AddEntid(int codEnti, double nit, int codProv, const QString& nomProv) {
        entid->AppendRecord({rtl::Variant(codEnti),
                             rtl::Variant(QStringLiteral("CAJA %1").arg(codEnti)), V(nit),
                             rtl::Variant(codProv), rtl::Variant(nomProv), V(4.0)});
    }

    // Here the tax number is text, while AddEntid takes it as a number.
    void AddRepor1(int codProv, const QString& nit, const QString& nomProv) {
        repor1->AppendRecord({rtl::Variant(codProv), rtl::Variant(nit), rtl::Variant(nomProv)});
    }

    // Printed texts of one control over every page.
    static QStringList TextsOf(const report::qr::TQuickRep& rep, const QString& objectName) {
        // The report must have been prepared already. Texts come page by page, one for each time
        // the control was printed, and a name that matches nothing gives an empty list.
        QStringList out;
        for (const report::PreparedPage& page : rep.PreparedPages().pages)
            for (const report::PreparedText* text : page.texts())
                if (text->objectName == objectName)
                    out << text->plainText;
        return out;
    }

private:
    template <class D> D* Dataset(const QString& name) {
        auto* ds = new D(modulo);
        ds->SetName(name);
        return ds;
    }

    void CreateEntid() {
        entid = Dataset<db::TClientDataSet>(QStringLiteral("QryNmEntid"));
        entid->FieldDefs().Add(QStringLiteral("cod_enti"), db::ftInteger);
        entid->FieldDefs().Add(QStringLiteral("nom_enti"), db::ftString, 40);
        entid->FieldDefs().Add(QStringLiteral("nit_enti"), db::ftFloat);
        entid->FieldDefs().Add(QStringLiteral("cod_prov"), db::ftSmallint);
        entid->FieldDefs().Add(QStringLiteral("nom_prov"), db::ftString, 40);
        entid->FieldDefs().Add(QStringLiteral("por_prov"), db::ftFloat);
        // Creates the empty dataset from the fields defined so far, so the definitions must come
        // first and AppendRecord only afterwards.
        entid->CreateDataSet();
    }

    void CreateRepor1() {
        repor1 = Dataset<db::TClientDataSet>(QStringLiteral("QryRepor1"));
        repor1->FieldDefs().Add(QStringLiteral("cod_prov"), db::ftSmallint);
        repor1->FieldDefs().Add(QStringLiteral("nit_bene"), db::ftString, 20);
        repor1->FieldDefs().Add(QStringLiteral("nom_prov"), db::ftString, 40);
        repor1->CreateDataSet();
    }

    // Adds parameters without names, which the functions below can reach only by index.
    static void Positional(db::TParams& params, int count) {
        for (int i = 0; i < count; ++i)
            params.Add();
    }

    void CreateQueries() {
        propa = Dataset<ConsultaPrueba>(QStringLiteral("QryNmPropa"));
        propa->Campos.Add(QStringLiteral("BASE"), db::ftFloat);
        propa->Campos.Add(QStringLiteral("APORTE"), db::ftFloat);
        Positional(propa->Params(), 7);
        propa->Responder = [this](const db::TParams& p) {
            // Of the seven parameters only index 1, the concept, and index 2, the fund's tax
            // number, select the answer.
            const auto key = std::pair{p[1].AsInteger(), p[2].AsFloat()};
            // An unknown key still gives one row, with two nulls, as an SQL sum over no rows does.
            const auto sums = sumasPorFondo.value(key, {Nulo(), Nulo()});
            return Filas{{sums.first, sums.second}};
        };
        nroEmple = Dataset<ConsultaPrueba>(QStringLiteral("QryNroEmple"));
        nroEmple->Campos.Add(QStringLiteral("NRO_IDEN"), db::ftInteger);
        Positional(nroEmple->Params(), 4);
        nroEmple->Responder = [this](const db::TParams& p) {
            // The parentheses build that many copies of one row: a stored 3 gives three rows and
            // an unknown tax number none. The employee count is the number of rows, not the value
            // in them.
            return Filas(empleadosPorNit.value(p[1].AsFloat()), {rtl::Variant(1)});
        };
        cantEmple = Dataset<ConsultaPrueba>(QStringLiteral("QryCantEmple"));
        cantEmple->Campos.Add(QStringLiteral("NRO_IDEN"), db::ftInteger);
        Positional(cantEmple->Params(), 5);
        cantEmple->Responder = [this](const db::TParams& p) {
            // Here the key is concept and tax number together, so the tax number sits at index 2
            // and not 1 as in QryNroEmple.
            return Filas(filasPorConcepto.value({p[1].AsInteger(), p[2].AsFloat()}),
                         {rtl::Variant(1)});
        };
        aporteBase = Dataset<ConsultaPrueba>(QStringLiteral("QryAporteBase"));
        aporteBase->Campos.Add(QStringLiteral("BAS_LIQU"), db::ftFloat);
        aporteBase->Campos.Add(QStringLiteral("VAL_LIQU"), db::ftFloat);
        // This query has named parameters. Their order still matters, because ReConsultar assigns
        // by position.
        for (const char* name :
             {"P_COD_EMPR", "P_FEC_INIC", "P_FEC_FINA", "P_COD_PROV", "P_TIP_LIQU", "P_RMT_PROP"})
            aporteBase->Params().CreateParam(db::ftUnknown, QLatin1String(name), db::ptInput);
        aporteBase->Responder = [this](const db::TParams& p) {
            // Only the concept selects the sums; dates, plan type and sequence are accepted but
            // don't change the answer.
            const auto sums = sumasPorConcepto.value(
                p.ParamByName(QStringLiteral("P_COD_PROV")).AsInteger(), {Nulo(), Nulo()});
            return Filas{{sums.first, sums.second}};
        };
    }
};

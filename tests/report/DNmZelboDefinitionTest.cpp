// The report's data module as its stored definition builds it: statements,
// parameters, fields, bound events, the two layouts and their companions.

#include "report/DNmZelbo.h"

#include "reportengine/ReportModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the report's data module from its stored definition and compares it with tables of
// expected values written out by hand: statements and parameters, persistent fields, and the bands
// of both layouts. No test opens a dataset; where behaviour matters, the bound handlers are called
// directly. Those handlers work with global variables for the parameter form and the run texts, so
// tests that set the form pointer or the module variable put them back. The last test frees the
// module through its global variable and checks that the run texts are emptied.
struct Parametro {
    const char* name;
    db::TFieldType type;
    db::TParamType direction;
};

// What one dataset must hold. The statement is kept as one entry per stored line, and an empty
// list means the dataset has no statement. Parameters are listed in stored order, since they are
// compared by index.
struct Consulta {
    const char* dataset;
    const char* provider;
    QStringList sql;
    std::vector<Parametro> params;
};

// The statements and parameters as the module must send them.
const std::vector<Consulta>& Consultas() {
    using namespace db;
    // The lines are compared character by character, so leading and trailing blanks count, as does
    // the last line of QryRepor1, a single blank. Near-duplicates must not be unified either:
    // QryNroEmple uses PCOEMPR where others have PCODEMPR, and two parameters of QryNmPropa are
    // ptUnknown while the other parameters are ptInput.
    static const std::vector<Consulta> consultas = {
        {"QryNmEntid",
         "DtsPNmEntid",
         {u"SELECT  A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI, A.NIT_ENTI,"_qs,
          u"B.COD_PROV, B.NOM_PROV, B.POR_PROV, A.ACT_USUA, A.ACT_HORA, A.ACT_ESTA  "_qs,
          u"FROM NM_ENTID A, NM_BEPRO B"_qs, u"WHERE A.COD_EMPR = B.COD_EMPR AND"_qs,
          u"          A.TIP_ENTI = B.TIP_PAGO AND"_qs, u"          A.TIP_ENTI = 'CCF' AND "_qs,
          u"          A.COD_SUCU = 0"_qs},
         {}},
        {"QryNmPropa",
         "DtsPNmPropa",
         {u"SELECT SUM(BAS_LIQU) AS BASE, SUM(VAL_LIQU) AS APORTE"_qs, u"FROM NM_PROPA"_qs,
          u"WHERE COD_EMPR = :PCODEMPR AND"_qs, u"               COD_PROV = :PCODPROV AND"_qs,
          u"               NIT_BENE = :PNITENTI AND"_qs, u"               IND_PROV = 'A' AND"_qs,
          u"               FEC_LIQU >= :PFECINIC AND"_qs,
          u"               FEC_LIQU <= :PFECFINA"_qs,
          u"               AND TIP_LIQU = :P_TIP_LIQU"_qs,
          u"               AND RMT_PROP = :P_RMT_PROP"_qs},
         {{"PCODEMPR", ftSmallint, ptInput},
          {"PCODPROV", ftSmallint, ptInput},
          {"PNITENTI", ftFloat, ptInput},
          {"PFECINIC", ftDateTime, ptInput},
          {"PFECFINA", ftDateTime, ptInput},
          {"P_TIP_LIQU", ftString, ptUnknown},
          {"P_RMT_PROP", ftInteger, ptUnknown}}},
        {"QryCantEmple",
         "DtsPCantEmple",
         {u"SELECT COD_EMPL"_qs, u"FROM NM_PROPA"_qs, u"WHERE COD_EMPR = :PCODEMPR AND"_qs,
          u"               COD_PROV = :PCODPROV AND"_qs,
          u"               NIT_BENE = :PNITENTI AND"_qs, u"               IND_PROV = 'A' AND"_qs,
          u"               FEC_LIQU >= :PFECINIC AND"_qs,
          u"               FEC_LIQU <= :PFECFINA"_qs},
         {{"PCODEMPR", ftSmallint, ptInput},
          {"PCODPROV", ftSmallint, ptInput},
          {"PNITENTI", ftFloat, ptInput},
          {"PFECINIC", ftDateTime, ptInput},
          {"PFECFINA", ftDateTime, ptInput}}},
        {"QryNroEmple",
         "DtsPNroEmple",
         {u"SELECT DISTINCT(COD_EMPL)"_qs, u"FROM NM_PROPA"_qs, u"WHERE COD_EMPR = :PCOEMPR AND"_qs,
          u"               NIT_BENE = :PNITENTI AND"_qs, u"               IND_PROV = 'A' AND"_qs,
          u"               FEC_LIQU >= :PFECINIC AND"_qs,
          u"               FEC_LIQU <= :PFECFINA"_qs},
         {{"PCOEMPR", ftSmallint, ptInput},
          {"PNITENTI", ftFloat, ptInput},
          {"PFECINIC", ftDateTime, ptInput},
          {"PFECFINA", ftDateTime, ptInput}}},
        {"QryRepor1",
         "DtsPRepor1",
         {u"SELECT A.COD_PROV, B.NOM_PROV, A.NIT_BENE, A.BAS_LIQU, A.VAL_LIQU, POR_PROV"_qs,
          u"FROM NM_PROPA A, NM_BEPRO B"_qs, u"WHERE A.COD_EMPR = B.COD_EMPR"_qs,
          u"AND A.COD_PROV = B.COD_PROV"_qs, u"AND A.COD_EMPR = :P_COD_EMPR"_qs,
          u"AND A.FEC_LIQU >=  :P_FEC_INIC "_qs, u"AND A.FEC_LIQU <=  :P_FEC_FINA "_qs,
          u"AND A.IND_PROV = 'A'"_qs, u"AND A.TIP_LIQU = :P_TIP_LIQU"_qs,
          u"AND A.RMT_PROP = :P_RMT_PROP"_qs, u"--ORDER BY A.COD_PROV"_qs,
          u"ORDER BY A.COD_PROV, A.NIT_BENE ASC"_qs, u" "_qs},
         {{"P_COD_EMPR", ftSmallint, ptInput},
          {"P_FEC_INIC", ftDateTime, ptInput},
          {"P_FEC_FINA", ftDateTime, ptInput},
          {"P_TIP_LIQU", ftString, ptInput},
          {"P_RMT_PROP", ftInteger, ptInput}}},
        {"QryAporteBase",
         "DtsPAporteBase",
         {u"SELECT SUM(BAS_LIQU) AS BAS_LIQU, SUM(VAL_LIQU) AS VAL_LIQU "_qs, u"FROM NM_PROPA"_qs,
          u"WHERE COD_EMPR = :P_COD_EMPR"_qs, u"AND FEC_LIQU >=  :P_FEC_INIC "_qs,
          u"AND FEC_LIQU <=  :P_FEC_FINA"_qs, u"AND COD_PROV = :P_COD_PROV"_qs,
          u"AND TIP_LIQU = :P_TIP_LIQU"_qs, u"AND RMT_PROP = :P_RMT_PROP"_qs},
         {{"P_COD_EMPR", ftSmallint, ptInput},
          {"P_FEC_INIC", ftDateTime, ptInput},
          {"P_FEC_FINA", ftDateTime, ptInput},
          {"P_COD_PROV", ftSmallint, ptInput},
          {"P_TIP_LIQU", ftString, ptInput},
          {"P_RMT_PROP", ftInteger, ptInput}}},
        {"QryGnEmpre", "DtsGnEmpre", {}, {{"PSM_COD_EMPR", ftSmallint, ptInput}}},
    };
    return consultas;
}

class DefinicionDNmZelbo : public ::testing::Test {
protected:
    // Each test gets a module of its own. It is created without an owner, so the fixture's pointer
    // has to free it.
    void SetUp() override { modulo.reset(vcl::CreateInstance<TDtmNmZelbo>(nullptr)); }
    // Finds the dataset by its component name and not through the module's member, so the names in
    // the table must match the stored ones.
    remote::SClientDataSet& DataSet(const char* name) {
        auto* ds = dynamic_cast<remote::SClientDataSet*>(modulo->FindComponent(name));
        EXPECT_NE(ds, nullptr) << name;
        return *ds;
    }
    std::unique_ptr<TDtmNmZelbo> modulo;
};

TEST_F(DefinicionDNmZelbo, StatementsAndCommandTextsAreStoredExactlyAsWritten) {
    for (const Consulta& c : Consultas()) {
        // Adds the dataset's name to a failure message from this pass of the loop.
        SCOPED_TRACE(c.dataset);
        remote::SClientDataSet& ds = DataSet(c.dataset);
        EXPECT_EQ(ds.ProviderName(), QString::fromLatin1(c.provider));
        EXPECT_EQ(ds.SQL().Items(), c.sql);
        // The command text ends each line with CR LF, the last one included: lines A and B give
        // "A\r\nB\r\n". join only puts the separator between lines, hence the extra one, and an
        // empty list must give an empty text, not a lone line break.
        const QString unidas = c.sql.isEmpty() ? QString() : c.sql.join(u"\r\n"_qs) + u"\r\n"_qs;
        EXPECT_EQ(ds.CommandText(), unidas);
        EXPECT_EQ(ds.Company(), 0);
        EXPECT_FALSE(ds.SAuditFields());
        EXPECT_FALSE(ds.Active()) << "every dataset starts closed";
        // Stops the test if the counts differ, because the loop below uses the dataset's count to
        // index the expected list.
        ASSERT_EQ(ds.Params().Count(), static_cast<int>(c.params.size()));
        for (int i = 0; i < ds.Params().Count(); ++i) {
            EXPECT_EQ(ds.Params()[i].Name(), QString::fromLatin1(c.params[i].name));
            EXPECT_EQ(ds.Params()[i].DataType(), c.params[i].type) << c.params[i].name;
            EXPECT_EQ(ds.Params()[i].ParamType(), c.params[i].direction) << c.params[i].name;
        }
    }
}

TEST_F(DefinicionDNmZelbo, PersistentFieldsCarryLabelsFormatsAndRequiredFlags) {
    struct Campo {
        db::TField* field;
        const char* name;
        QString label;
        bool required;
        // Empty when the field has no display format.
        QString format;
    };
    TDtmNmZelbo& m = *modulo;
    // The pointers are read from the module's own members, so the table also shows that loading
    // connected each listed member to its component. Labels equal to the column name are expected
    // values too.
    const Campo campos[] = {
        {m.QryNmEntidCOD_EMPR, "COD_EMPR", u"Código Empresa"_qs, true, {}},
        {m.QryNmEntidCOD_ENTI, "COD_ENTI", u"Entidad"_qs, true, {}},
        {m.QryNmEntidNOM_ENTI, "NOM_ENTI", u"Nombre Entidad"_qs, false, {}},
        {m.QryNmEntidNIT_ENTI, "NIT_ENTI", u"Nit"_qs, true, {}},
        {m.QryNmEntidCOD_PROV, "COD_PROV", u"Aporte"_qs, true, {}},
        {m.QryNmEntidNOM_PROV, "NOM_PROV", u"Nombre Aporte"_qs, true, {}},
        {m.QryNmEntidPOR_PROV, "POR_PROV", u"Porcentaje"_qs, false, u"#,##.0%"_qs},
        {m.QryNmEntidACT_USUA, "ACT_USUA", u"Usuario"_qs, true, {}},
        {m.QryNmEntidACT_HORA, "ACT_HORA", u"Fecha"_qs, true, {}},
        {m.QryNmEntidACT_ESTA, "ACT_ESTA", u"Operación"_qs, true, {}},
        {m.QryRepor1NIT_BENE, "NIT_BENE", u"NIT_BENE"_qs, false, {}},
        {m.QryRepor1BAS_LIQU, "BAS_LIQU", u"BAS_LIQU"_qs, true, {}},
        {m.QryGnEmpreNOM_EMPR, "NOM_EMPR", u"NOM_EMPR"_qs, true, {}},
        {m.QryGnEmpreBMP_REPO, "BMP_REPO", u"BMP_REPO"_qs, false, {}},
    };
    for (const Campo& c : campos) {
        // Must come before the checks that dereference the field.
        ASSERT_NE(c.field, nullptr) << c.name;
        EXPECT_EQ(c.field->FieldName(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.field->DisplayLabel(), c.label) << c.name;
        EXPECT_EQ(c.field->Required(), c.required) << c.name;
        EXPECT_EQ(c.field->DisplayFormat(), c.format) << c.name;
    }
    // Both columns come from SUM expressions in their statements, so there is no stored value
    // behind them to edit.
    EXPECT_TRUE(m.QryNmPropaBASE->ReadOnly());
    EXPECT_TRUE(m.QryAporteBaseVAL_LIQU->ReadOnly());
    // Only checks that the three events have a handler; what one of them does is tested further
    // down.
    EXPECT_TRUE(m.QryNmEntid->AfterOpen && m.QryNmEntid->AfterClose && m.QryNmEntid->AfterScroll);
}

TEST_F(DefinicionDNmZelbo, LayoutsHoldTheirBandsWrappersAndCompanions) {
    using report::BandKind;
    // Expected shape of one band: its kind, its height and how many objects lie on it.
    struct Banda {
        BandKind kind;
        double height;
        size_t objects;
    };
    // The order is part of the expectation, as bands are compared by index.
    const std::vector<Banda> ccf = {
        {BandKind::PageHeader, 43, 12},     {BandKind::GroupHeader, 5.3, 6},
        {BandKind::MasterData, 4.2, 5},     {BandKind::GroupFooter, 6.3, 2},
        {BandKind::ReportSummary, 11.6, 3}, {BandKind::PageFooter, 4, 2}};
    // The group header and the master data band have no height and no objects here, yet they must
    // exist: the list still has six bands.
    const std::vector<Banda> uni = {
        {BandKind::PageHeader, 37, 14},    {BandKind::GroupHeader, 0, 0},
        {BandKind::MasterData, 0, 0},      {BandKind::GroupFooter, 4.2, 5},
        {BandKind::ReportSummary, 6.3, 4}, {BandKind::PageFooter, 4, 2}};
    // Both layouts go through the same checks, each paired with its own table.
    for (auto [layout, bandas] :
         {std::pair{modulo->frxRNmZelbo, ccf}, std::pair{modulo->frxRNmZelbo1, uni}}) {
        SCOPED_TRACE(layout->Name().toStdString());
        // Checked first because the next line takes the front page without looking.
        ASSERT_EQ(layout->Engine().Pages().size(), 1u);
        const report::ReportPage& page = *layout->Engine().Pages().front();
        // Letter paper in millimetres: 8.5 and 11 inches times 25.4 give 215.9 and 279.4.
        EXPECT_DOUBLE_EQ(page.paper.widthMm, 215.9);
        EXPECT_DOUBLE_EQ(page.paper.heightMm, 279.4);
        EXPECT_DOUBLE_EQ(page.leftMargin, 10);
        // A differing count ends the test here, before the loop indexes both lists.
        ASSERT_EQ(page.bands.size(), bandas.size());
        for (size_t i = 0; i < bandas.size(); ++i) {
            EXPECT_EQ(page.bands[i]->kind, bandas[i].kind) << i;
            EXPECT_DOUBLE_EQ(page.bands[i]->height, bandas[i].height) << i;
            EXPECT_EQ(page.bands[i]->objects.size(), bandas[i].objects) << i;
        }
    }
    // Compared as whole lists, so a missing, extra or reordered name fails. The two layouts share
    // only QryGnEmpre.
    EXPECT_EQ(modulo->frxRNmZelbo->DataSetNames(),
              (QStringList{u"QryGnEmpre"_qs, u"QryNmEntid"_qs, u"QryNmPropa"_qs}));
    EXPECT_EQ(modulo->frxRNmZelbo1->DataSetNames(),
              (QStringList{u"QryGnEmpre"_qs, u"QryRepor1"_qs, u"QryAporteBase"_qs}));
    for (auto [wrapper, dataset] : {std::pair{modulo->frxDBQryGnEmpre, modulo->QryGnEmpre},
                                    std::pair{modulo->frxDBQryNmEntid, modulo->QryNmEntid},
                                    std::pair{modulo->frxDBQryNmPropa, modulo->QryNmPropa},
                                    std::pair{modulo->frxDBQryRepor1, modulo->QryRepor1},
                                    std::pair{modulo->frxDBQryAporteBase, modulo->QryAporteBase}}) {
        // The name must equal the dataset's own, which is also the name the layouts list above.
        EXPECT_EQ(wrapper->UserName, dataset->Name());
        EXPECT_EQ(wrapper->DataSet(), dataset);
        // The wrapper must leave the dataset open when the report is done with it.
        EXPECT_FALSE(wrapper->CloseDataSource);
    }
    EXPECT_EQ(modulo->frxPDFExport1->Author(), u"FastReport"_qs);
    EXPECT_EQ(modulo->frxPDFExport1->Subject(), u"FastReport PDF export"_qs);
    EXPECT_EQ(modulo->frxPDFExport1->Quality, 95);
    EXPECT_EQ(modulo->frxDesigner1->DefaultPaperSize, 9);
    EXPECT_EQ(modulo->frxDesigner1->TemplateExt, u"fr3"_qs);
}

// A stand-in of the parameter form for the variables and the caption.
struct FormaPrueba : IParametrosReporte {
    // Keeps the last text the module passed to MostrarCantidadRegistros, so the test can read it
    // back.
    QString caption;
    bool NroEmplMarcado() const override { return false; }
    QString TextoFecInic() const override { return {}; }
    QString TextoFecFina() const override { return {}; }
    QString TipPlan() const override { return u"N"_qs; }
    int Secuencial() const override { return 1; }
    QString CodiUsua() const override { return u"ADMIN"_qs; }
    void MostrarCantidadRegistros(const QString& c) override { caption = c; }
};

TEST_F(DefinicionDNmZelbo, VariablesAreAnsweredByTheirExactNames) {
    FormaPrueba forma;
    // The module's handlers reach the form through this global pointer. It refers to a local
    // object here, so it has to be cleared before the test ends.
    gParametrosReporte = &forma;
    gStCanEmpl = u"7"_qs;
    gStRangFec = u"01/01/2024 al 31/01/2024"_qs;
    // The expected answer of each layout for one variable name.
    struct Caso {
        QString name;
        QString ccf, uni; // "-": left as the engine passed it
    };
    // gStCanEmpl is answered for the first layout only. The lower-case gstcodusua and the unknown
    // gStOtra stay untouched, which shows that names must match in case as well.
    const Caso casos[] = {
        {u"gStCodUsua"_qs, u"ADMIN"_qs, u"ADMIN"_qs},
        {u"gStNomProg"_qs, u"VNmZelbo"_qs, u"VNmZelbo"_qs},
        {u"gStCanEmpl"_qs, u"7"_qs, u"-"_qs},
        {u"gStRangFec"_qs, u"01/01/2024 al 31/01/2024"_qs, u"01/01/2024 al 31/01/2024"_qs},
        {u"gstcodusua"_qs, u"-"_qs, u"-"_qs},
        {u"gStOtra"_qs, u"-"_qs, u"-"_qs},
    };
    for (const Caso& c : casos) {
        for (auto [layout, esperado] :
             {std::pair{modulo->frxRNmZelbo, c.ccf}, std::pair{modulo->frxRNmZelbo1, c.uni}}) {
            // Starts as "-" for each call, so a value the handler did not set can be told from one
            // it set.
            rtl::Variant valor(u"-"_qs);
            // An event without a handler could not be called, so the test stops here if the
            // binding is missing.
            ASSERT_TRUE(layout->OnGetValue) << "bound by name to the module's handler";
            layout->OnGetValue(c.name, valor);
            EXPECT_EQ(valor.ToString(), esperado)
                << c.name.toStdString() << " en " << layout->Name().toStdString();
        }
    }
    // Called directly on a dataset that was never opened, so the caption must report zero records.
    modulo->QryNmEntidAfterClose(modulo->QryNmEntid);
    EXPECT_EQ(forma.caption, u"Selección de Registros (0 Reg.)"_qs);
    gParametrosReporte = nullptr;
}

} // namespace

namespace {

TEST(DescargaDNmZelbo, FreeingTheOneInstanceEmptiesTheRunTexts) {
    // The global may already hold a module, so it is kept aside and put back at the end.
    TDtmNmZelbo* anterior = DtmNmZelbo;
    DtmNmZelbo = vcl::CreateInstance<TDtmNmZelbo>(nullptr);
    // Both texts are filled first; otherwise finding them empty afterwards would prove nothing.
    gStCanEmpl = u"3"_qs;
    gStRangFec = u"01/01/2024 al 31/01/2024"_qs;
    // Frees the module and sets the variable to null. Emptying the texts at this point keeps one
    // run's count and date range from showing up in the next.
    vcl::FreeAndNil(DtmNmZelbo);
    EXPECT_TRUE(gStCanEmpl.isEmpty());
    EXPECT_TRUE(gStRangFec.isEmpty());
    DtmNmZelbo = anterior;
}

} // namespace

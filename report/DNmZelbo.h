#pragma once
// TDtmNmZelbo: the data module of the contributions-by-fund report. It holds
// the report's remote datasets, the two report-engine layouts "CCF" and "UNI"
// with their dataset wrappers, the PDF export and the designer, and the
// module-level values that carry the run's dates, date-range text and the
// current entity's employee count between the parameter form and the layouts.

#include "db/Field.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h" // completes SClientDataSet's server type
#include "reportengine/FrxComponents.h"
#include "rtl/DateTime.h"
#include "rtl/Variant.h"
#include "vcl/Forms.h"

#include <QString>

// What the data module reads of the parameter form and writes back to it.
// The form TFrmNmZelbo implements it and points gParametrosReporte at itself
// while it exists; tests put a stand-in there.
struct IParametrosReporte {
    virtual ~IParametrosReporte() = default;
    // ChkNroEmpl ticked: count distinct employees per entity NIT.
    virtual bool NroEmplMarcado() const = 0;
    // Current texts of EdtFecInic and EdtFecFina.
    virtual QString TextoFecInic() const = 0;
    virtual QString TextoFecFina() const = 0;
    // The form's public values gStTipPlan and gInSecuencial.
    virtual QString TipPlan() const = 0;
    virtual int Secuencial() const = 0;
    // The user code of the module's start (CodiUsua of the form).
    virtual QString CodiUsua() const = 0;
    // Writes the caption of LblCantidadRegistros.
    virtual void MostrarCantidadRegistros(const QString& caption) = 0;
};

extern IParametrosReporte* gParametrosReporte;

class TDtmNmZelbo : public vcl::TDataModule {
    VCL_COMPONENT(TDtmNmZelbo, vcl::TDataModule)
public:
    // ---- components of the stored definition (forms/DNmZelbo.dfm)
    remote::SClientDataSet* QryNmEntid = nullptr;
    db::TSmallintField* QryNmEntidCOD_EMPR = nullptr;
    db::TSmallintField* QryNmEntidCOD_ENTI = nullptr;
    db::TStringField* QryNmEntidNOM_ENTI = nullptr;
    db::TFloatField* QryNmEntidNIT_ENTI = nullptr;
    db::TSmallintField* QryNmEntidCOD_PROV = nullptr;
    db::TStringField* QryNmEntidNOM_PROV = nullptr;
    db::TFloatField* QryNmEntidPOR_PROV = nullptr;
    db::TStringField* QryNmEntidACT_USUA = nullptr;
    db::TDateTimeField* QryNmEntidACT_HORA = nullptr;
    db::TStringField* QryNmEntidACT_ESTA = nullptr;

    remote::SClientDataSet* QryNmPropa = nullptr;
    db::TFloatField* QryNmPropaBASE = nullptr;
    db::TFloatField* QryNmPropaAPORTE = nullptr;

    remote::SClientDataSet* QryCantEmple = nullptr;
    remote::SClientDataSet* QryNroEmple = nullptr;

    remote::SClientDataSet* QryRepor1 = nullptr;
    db::TSmallintField* QryRepor1COD_PROV = nullptr;
    db::TStringField* QryRepor1NOM_PROV = nullptr;
    db::TFloatField* QryRepor1NIT_BENE = nullptr;
    db::TFloatField* QryRepor1BAS_LIQU = nullptr;
    db::TFloatField* QryRepor1VAL_LIQU = nullptr;
    db::TFloatField* QryRepor1POR_PROV = nullptr;

    remote::SClientDataSet* QryAporteBase = nullptr;
    db::TFloatField* QryAporteBaseBAS_LIQU = nullptr;
    db::TFloatField* QryAporteBaseVAL_LIQU = nullptr;

    remote::SClientDataSet* QryGnEmpre = nullptr;
    db::TSmallintField* QryGnEmpreCOD_EMPR = nullptr;
    db::TStringField* QryGnEmpreINI_EMPR = nullptr;
    db::TStringField* QryGnEmpreNOM_EMPR = nullptr;
    db::TBlobField* QryGnEmpreBMP_REPO = nullptr;
    db::TFloatField* QryGnEmpreNIT_EMPR = nullptr;
    db::TSmallintField* QryGnEmprePAI_EMPR = nullptr;

    frx::TfrxReport* frxRNmZelbo = nullptr;  // layout "CCF"
    frx::TfrxReport* frxRNmZelbo1 = nullptr; // layout "UNI"
    frx::TfrxDBDataset* frxDBQryGnEmpre = nullptr;
    frx::TfrxDBDataset* frxDBQryNmEntid = nullptr;
    frx::TfrxDBDataset* frxDBQryNmPropa = nullptr;
    frx::TfrxDBDataset* frxDBQryRepor1 = nullptr;
    frx::TfrxDBDataset* frxDBQryAporteBase = nullptr;
    frx::TfrxPDFExport* frxPDFExport1 = nullptr;
    frx::TfrxDesigner* frxDesigner1 = nullptr;

    explicit TDtmNmZelbo(vcl::TComponent* owner = nullptr);
    ~TDtmNmZelbo() override;

    // ---- handlers bound by name in the stored definition
    void QryNmEntidAfterOpen(db::TDataSet* DataSet);
    void QryNmEntidAfterClose(db::TDataSet* DataSet);
    void QryNmEntidAfterScroll(db::TDataSet* DataSet);
    void frxRNmZelboGetValue(const QString& VarName, rtl::Variant& Value);
    void frxRNmZelbo1GetValue(const QString& VarName, rtl::Variant& Value);

private:
    void MostrarCantidadRegistros(int registros);
    // Answers the variables both layouts ask for; false when the name is none of them.
    bool ValorComun(const QString& VarName, rtl::Variant& Value) const;
};

// Module-level values of the unit.
extern rtl::TDateTime gDtFecInic;
extern rtl::TDateTime gDtFecFina;
extern QString gStCanEmpl;
extern QString gStRangFec;

// The one instance, created at load after DtmGnLibre.
extern TDtmNmZelbo* DtmNmZelbo;

#pragma once
// The suite's selection button: its click opens the selection dialog, which
// turns the user's criteria into checked conditions and an order on the
// dataset (an SClientDataSet sends them to its provider; never SQL text),
// restricted to the company, and reopens it.

#include "db/DataSet.h"
#include "rtl/Variant.h"
#include "vcl/Buttons.h"
#include "vcl/ComponentLink.h"

#include <QStringList>

#include <vector>

namespace suite {

// One row of the dialog: a field, an operator of OperadoresQbe() and the
// value as typed (converted by the field's type).
struct CriterioQbe {
    QString campo;
    QString operador;
    QString valor;
};

// What the dialog answers: criteria and order ("CAMPO" or "CAMPO DESC").
struct SeleccionQbe {
    std::vector<CriterioQbe> criterios;
    QStringList orden;
};

// The operators the dialog offers, as shown: "=", "<>", "<", "<=", ">",
// ">=", "contiene", "empieza por", "vacío", "no vacío".
const QStringList& OperadoresQbe();

class TVNDBQbe : public vcl::TSpeedButton {
    VCL_COMPONENT(TVNDBQbe, vcl::TSpeedButton)
public:
    explicit TVNDBQbe(vcl::TComponent* owner = nullptr);

    db::TDataSet* Dataset() const { return m_dataset; }
    void SetDataset(db::TDataSet* dataset);

    bool PermiteFiltro() const { return m_permiteFiltro; }
    void SetPermiteFiltro(bool on) { m_permiteFiltro = on; }
    QStringList& ExcluirCampos() { return m_excluir; }
    const QStringList& ExcluirCampos() const { return m_excluir; }
    void SetExcluirCampos(const QStringList& names) { m_excluir = names; }

    QString Empresa() const { return m_empresa; }
    void SetEmpresa(const QString& company) { m_empresa = company; }
    bool Mayusculas() const { return m_mayusculas; }
    void SetMayusculas(bool on) { m_mayusculas = on; }
    // Date format of typed dates ("dd/MM/yyyy" style); empty: rtl's short date format.
    QString FormatoFecha() const { return m_formatoFecha; }
    void SetFormatoFecha(const QString& format) { m_formatoFecha = format; }

    // Audit columns (act_usua, act_hora, act_esta) are offered only with `auditoria`.
    void Inicializar(bool auditoria);
    bool Auditoria() const { return m_auditoria; }

    // Fields the dialog offers: the dataset's, without ExcluirCampos and,
    // unless audit, without the audit columns.
    QStringList CamposDisponibles() const;

    // Runs the selection as the dialog's OK does. The dataset must be an
    // SClientDataSet (the criteria go to its provider); raises rtl::EConvertError
    // for a value the field's type cannot take and rtl::Exception for an
    // unknown field or operator.
    void Ejecutar(const SeleccionQbe& seleccion);
    // Re-runs the last selection with an extra condition. " AND 1=0 " (the
    // one condition the suite sends) empties the dataset without asking the
    // server; any other text is refused: conditions travel in checked form.
    void Vquery(const QString& condicionExtra);
    const SeleccionQbe& UltimaSeleccion() const { return m_ultima; }

    // Opens the selection dialog (modal); OK runs it.
    void Click() override;

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void Aplicar(const SeleccionQbe& seleccion);
    void AbrirVacio();

    vcl::TComponentLink<db::TDataSet> m_dataset{*this};
    bool m_permiteFiltro = true;
    QStringList m_excluir;
    QString m_empresa;
    bool m_mayusculas = false;
    QString m_formatoFecha;
    bool m_auditoria = false;
    SeleccionQbe m_ultima;
};

} // namespace suite

#pragma once
// The selection dialog of TVNDBQbe: rows of criteria (field, operator,
// value) and an ordering choice. Widgets carry object names so that tests
// can drive it: CmbCampo<n>, CmbOperador<n>, EdtValor<n>, BtnAgregar,
// CmbOrden, ChkDescendente, BtnAceptar, BtnCancelar.

#include "suite/VNDBQbe.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QCheckBox;
class QGridLayout;
class QLineEdit;

namespace suite {

class TQbeDialog : public QDialog {
    Q_OBJECT
public:
    static inline const QString kSinOrden = QStringLiteral("(sin orden)");

    TQbeDialog(const QString& caption, const QStringList& campos, const SeleccionQbe& inicial,
               QWidget* parent = nullptr);

    int RowCount() const { return int(m_rows.size()); }
    void AddRow();
    // What the user entered; rows without a field or operator are left out.
    SeleccionQbe Seleccion() const;

private:
    struct Row {
        QComboBox* campo;
        QComboBox* operador;
        QLineEdit* valor;
    };
    void Fill(const SeleccionQbe& inicial);

    QStringList m_campos;
    QGridLayout* m_grid;
    QList<Row> m_rows;
    QComboBox* m_orden;
    QCheckBox* m_descendente;
};

// Shows the dialog modally (the application's modal events fire around it);
// nullopt when cancelled.
std::optional<SeleccionQbe> PedirSeleccionQbe(const QString& caption, const QStringList& campos,
                                              const SeleccionQbe& inicial);

} // namespace suite

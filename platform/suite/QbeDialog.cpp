/*
 * Lets the user edit a selection as rows of criteria plus one order column, and reads it back from
 * the widgets. The constructor builds the frame and then fills it from an initial selection;
 * further rows are appended on demand and none is removed. The widgets are the only store of what
 * was typed, so the result must be read while the dialog still exists. Values stay plain text
 * here: checking and conversion are left to whoever runs the selection.
 */
#include "suite/QbeDialog.h"

#include "vcl/Forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace suite {

namespace {
constexpr int kFilasIniciales = 3;
}

TQbeDialog::TQbeDialog(const QString& caption, const QStringList& campos,
                       const SeleccionQbe& inicial, QWidget* parent)
    : QDialog(parent), m_campos(campos) {
    setObjectName(QStringLiteral("QbeDialog"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Condiciones de selección:")));
    m_grid = new QGridLayout;
    m_grid->addWidget(new QLabel(QStringLiteral("Campo")), 0, 0);
    m_grid->addWidget(new QLabel(QStringLiteral("Operador")), 0, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("Valor")), 0, 2);
    layout->addLayout(m_grid);

    auto* agregar = new QPushButton(QStringLiteral("&Agregar condición"));
    agregar->setObjectName(QStringLiteral("BtnAgregar"));
    connect(agregar, &QPushButton::clicked, this, [this] { AddRow(); });
    layout->addWidget(agregar, 0, Qt::AlignLeft);

    auto* ordenLayout = new QHBoxLayout;
    ordenLayout->addWidget(new QLabel(QStringLiteral("Ordenar por:")));
    m_orden = new QComboBox;
    m_orden->setObjectName(QStringLiteral("CmbOrden"));
    // Index 0 must stay the "no order" entry: Seleccion recognises it by position, not by its
    // text.
    m_orden->addItem(kSinOrden);
    m_orden->addItems(campos);
    ordenLayout->addWidget(m_orden, 1);
    m_descendente = new QCheckBox(QStringLiteral("Descendente"));
    m_descendente->setObjectName(QStringLiteral("ChkDescendente"));
    ordenLayout->addWidget(m_descendente);
    layout->addLayout(ordenLayout);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"));
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    layout->addLayout(botones);

    // Filling comes last because it adds rows to the grid and sets the order widgets, all of which
    // must exist by then.
    Fill(inicial);
}

void TQbeDialog::AddRow() {
    // The count before appending numbers both the object names and the position: the first row is
    // CmbCampo0 and sits in grid row 1, below the headings in row 0.
    const int n = int(m_rows.size());
    Row row{new QComboBox, new QComboBox, new QLineEdit};
    row.campo->setObjectName(QStringLiteral("CmbCampo%1").arg(n));
    // The blank first entry marks an unused row, which Seleccion leaves out.
    row.campo->addItem(QString());
    row.campo->addItems(m_campos);
    row.operador->setObjectName(QStringLiteral("CmbOperador%1").arg(n));
    row.operador->addItems(OperadoresQbe());
    row.valor->setObjectName(QStringLiteral("EdtValor%1").arg(n));
    m_grid->addWidget(row.campo, n + 1, 0);
    m_grid->addWidget(row.operador, n + 1, 1);
    m_grid->addWidget(row.valor, n + 1, 2);
    m_rows.append(row);
}

void TQbeDialog::Fill(const SeleccionQbe& inicial) {
    // One criterion still gives three rows, two of them blank; five criteria give five. The rows
    // must exist before the loop below indexes them.
    const int filas = std::max(kFilasIniciales, int(inicial.criterios.size()));
    for (int i = 0; i < filas; ++i)
        AddRow();
    for (int i = 0; i < int(inicial.criterios.size()); ++i) {
        const CriterioQbe& c = inicial.criterios[std::size_t(i)];
        // findText answers -1 for a name no longer offered; the maximum turns that into index 0,
        // the blank field, so the criterion drops out of the result. For the operator below, index
        // 0 is "=".
        m_rows[i].campo->setCurrentIndex(std::max(0, m_rows[i].campo->findText(c.campo)));
        m_rows[i].operador->setCurrentIndex(std::max(0, m_rows[i].operador->findText(c.operador)));
        m_rows[i].valor->setText(c.valor);
    }
    if (!inicial.orden.isEmpty()) {
        // The dialog holds a single order column, so just the first item is shown. "NOMBRE DESC"
        // loses its last 5 characters, the space included, and selects NOMBRE with the box ticked.
        QString first = inicial.orden.first();
        const bool desc = first.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
        if (desc)
            first.chop(5);
        m_orden->setCurrentIndex(std::max(0, m_orden->findText(first)));
        m_descendente->setChecked(desc);
    }
}

SeleccionQbe TQbeDialog::Seleccion() const {
    SeleccionQbe seleccion;
    for (const Row& row : m_rows) {
        // Testing the field is enough, as the operator list has an entry selected from the start.
        // An empty value is kept, since some operators need none.
        if (row.campo->currentText().isEmpty())
            continue;
        seleccion.criterios.push_back(
            {row.campo->currentText(), row.operador->currentText(), row.valor->text()});
    }
    if (m_orden->currentIndex() > 0) {
        QString orden = m_orden->currentText();
        if (m_descendente->isChecked())
            orden += QStringLiteral(" DESC");
        seleccion.orden << orden;
    }
    return seleccion;
}

std::optional<SeleccionQbe> PedirSeleccionQbe(const QString& caption, const QStringList& campos,
                                              const SeleccionQbe& inicial) {
    TQbeDialog dialog(caption, campos, inicial);
    // The modal scope spans exec() and ends before the dialog is destroyed, as locals go in
    // reverse order.
    vcl::TModalScope modal;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Seleccion();
}

} // namespace suite

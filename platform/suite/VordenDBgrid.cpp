/*
 * Colours the grid's cells through an item delegate that asks the grid for each cell's background.
 * CellBackground decides between the focus colour, the two row colours and none; in the last case
 * the style paints as usual. The setters and EstablecerColores change the stored colours or the
 * off switch and then request a repaint, so the delegate holds no colours of its own.
 */
#include "suite/VordenDBgrid.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace suite {

namespace {

// Paints the grid's row bands and the focused cell in the grid's colours;
// with the grid's colouring off it leaves the cell to the style.
class ColoresDelegate : public QStyledItemDelegate {
public:
    ColoresDelegate(const TVordenDBgrid& grid, QTableView* view)
        : QStyledItemDelegate(view), m_grid(grid), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The current cell counts as focused, not the selection, so one cell at most gets the
        // focus colour.
        const bool focused = index == m_view->currentIndex();
        const std::optional<vcl::TColor> color = m_grid.CellBackground(index.row(), focused);
        if (!color) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Set after initStyleOption, which fills the option from the model. With the selected
        // state left on, the style would draw its highlight in place of the grid's colour.
        opt.state &= ~QStyle::State_Selected;
        const QColor background = vcl::ToQColor(*color);
        opt.backgroundBrush = background;
        // Picks a text colour that contrasts with the focus colour: black (lightness 0) gets white
        // text, white (255) gets black.
        if (focused)
            opt.palette.setColor(QPalette::Text,
                                 background.lightness() < 128 ? Qt::white : Qt::black);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        else
            QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    const TVordenDBgrid& m_grid;
    QTableView* m_view;
};

} // namespace

TVordenDBgrid::TVordenDBgrid(vcl::TComponent* owner) : TDBGrid(owner) {
    // setItemDelegate does not take ownership; the view owns the delegate as its parent.
    View()->setItemDelegate(new ColoresDelegate(*this, View()));
}

void TVordenDBgrid::SetColorFilaA(vcl::TColor color) {
    m_colorFilaA = color;
    Refresh();
}

void TVordenDBgrid::SetColorFilaB(vcl::TColor color) {
    m_colorFilaB = color;
    Refresh();
}

void TVordenDBgrid::SetColorFoco(vcl::TColor color) {
    m_colorFoco = color;
    Refresh();
}

void TVordenDBgrid::SetDefaultDrawing(bool on) {
    m_defaultDrawing = on;
    Refresh();
}

void TVordenDBgrid::EstablecerColores(bool apagar, const QString& opcion,
                                      const rtl::Variant& color) {
    const QString letra = opcion.trimmed().toUpper();
    if (letra == QStringLiteral("G")) {
        if (!color.IsNull() && !color.IsEmpty())
            return;
        // Switching off keeps the stored colours, whereas switching on through "G" resets the
        // three to their defaults.
        if (!apagar) {
            m_colorFilaA = kDefaultColorFilaA;
            m_colorFilaB = kDefaultColorFilaB;
            m_colorFoco = kDefaultColorFoco;
        }
        m_apagados = apagar;
        Refresh();
        return;
    }
    if (color.IsNull() || color.IsEmpty() || !color.IsNumeric())
        return;
    const vcl::TColor value = color.ToInteger();
    if (letra == QStringLiteral("F"))
        m_colorFoco = value;
    else if (letra == QStringLiteral("A"))
        m_colorFilaA = value;
    else if (letra == QStringLiteral("B"))
        m_colorFilaB = value;
    else
        return;
    // A valid "F", "A" or "B" also sets the switch: with apagar true the colour is stored but not
    // shown until colouring is on again.
    m_apagados = apagar;
    Refresh();
}

std::optional<vcl::TColor> TVordenDBgrid::CellBackground(int row, bool focused) const {
    if (m_apagados)
        return std::nullopt;
    if (focused)
        return m_colorFoco;
    // Rows count from 0, so rows 0 and 2 take colour A and row 1 takes colour B.
    return row % 2 == 0 ? m_colorFilaA : m_colorFilaB;
}

void TVordenDBgrid::Refresh() {
    if (QWidget* viewport = View()->viewport())
        viewport->update();
}

} // namespace suite

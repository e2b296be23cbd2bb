#pragma once
// The suite's data grid: alternating row colours and a focus colour,
// painted by its own item delegate.

#include "db/DBGrid.h"
#include "rtl/Variant.h"

#include <optional>

namespace suite {

class TVordenDBgrid : public db::TDBGrid {
    VCL_COMPONENT(TVordenDBgrid, db::TDBGrid)
public:
    explicit TVordenDBgrid(vcl::TComponent* owner = nullptr);

    static constexpr vcl::TColor kDefaultColorFilaA = rtl::clWhite;
    static constexpr vcl::TColor kDefaultColorFilaB = 0xF0F0F0; // light grey band
    static constexpr vcl::TColor kDefaultColorFoco = rtl::clBlue;

    vcl::TColor ColorFilaA() const { return m_colorFilaA; }
    void SetColorFilaA(vcl::TColor color);
    vcl::TColor ColorFilaB() const { return m_colorFilaB; }
    void SetColorFilaB(vcl::TColor color);
    vcl::TColor ColorFoco() const { return m_colorFoco; }
    void SetColorFoco(vcl::TColor color);

    // False: the grid paints its row and focus colours itself.
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on);
    // True after EstablecerColores("G", Null) with apagar: no own colouring.
    bool ColoresApagados() const { return m_apagados; }

    // "G" with Null: default colours (apagar false) or none of its own
    // (apagar true). "F", "A", "B": focus, row A and row B colour from
    // `color` (a 32-bit integer). Other letters or a non-numeric colour are
    // ignored.
    void EstablecerColores(bool apagar, const QString& opcion, const rtl::Variant& color);

    // The background the grid paints for a cell (what its delegate uses);
    // nullopt when its colouring is off and the style paints the cell.
    std::optional<vcl::TColor> CellBackground(int row, bool focused) const;

private:
    void Refresh();

    vcl::TColor m_colorFilaA = kDefaultColorFilaA;
    vcl::TColor m_colorFilaB = kDefaultColorFilaB;
    vcl::TColor m_colorFoco = kDefaultColorFoco;
    bool m_defaultDrawing = true;
    bool m_apagados = false;
};

} // namespace suite

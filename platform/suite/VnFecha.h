#pragma once
// The suite's date-picker button: its click asks for a date in a calendar
// dialog and keeps the chosen date as text (rtl's short date format), or
// "Unknow" when nothing was picked; then OnClick runs (the form copies it).

#include "vcl/Buttons.h"

#include <QDate>

#include <functional>
#include <optional>

namespace suite {

// Asks for a date starting at `initial`; nullopt when cancelled.
using SelectorFecha = std::function<std::optional<QDate>(const QDate& initial)>;

// The real calendar dialog (QCalendarWidget in a modal QDialog; the
// application's modal events fire around it).
std::optional<QDate> PedirFechaCalendario(const QDate& initial);

// Replaces the dialog for every picker (tests); an empty function restores it.
void SetSelectorFecha(SelectorFecha selector);

class TVnFecha : public vcl::TSpeedButton {
    VCL_COMPONENT(TVnFecha, vcl::TSpeedButton)
public:
    explicit TVnFecha(vcl::TComponent* owner = nullptr);

    static inline const QString kSinFecha = QStringLiteral("Unknow");

    // The chosen date's text, or "Unknow".
    QString Fecha() const { return m_fecha; }
    // The chosen date; invalid when nothing was picked.
    QDate FechaElegida() const { return m_fechaElegida; }

    // Asks for the date, then fires OnClick.
    void Click() override;

private:
    QString m_fecha = kSinFecha;
    QDate m_fechaElegida;
};

} // namespace suite

/*
 * Asks for a date on each click and keeps the answer both as a QDate and as text. The question
 * goes to the replaceable selector shared by all the pickers or, when that is empty, to the modal
 * calendar dialog. The previous choice is offered as the starting date, and both members are
 * updated before the base click runs, so its handler sees the new answer.
 */
#include "suite/VnFecha.h"

#include "rtl/DateTime.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace suite {

namespace {

SelectorFecha& SelectorActual() {
    static SelectorFecha selector;
    return selector;
}

} // namespace

std::optional<QDate> PedirFechaCalendario(const QDate& initial) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("VnFechaDialog"));
    dialog.setWindowTitle(QStringLiteral("Seleccione la fecha"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("Calendario"));
    // An invalid starting date falls back to today.
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking a day or pressing Enter on it accepts the dialog, as the OK button does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);

    // Must stay alive until exec returns, as it marks the span of the modal dialog.
    vcl::TModalScope modal;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

void SetSelectorFecha(SelectorFecha selector) {
    SelectorActual() = std::move(selector);
}

TVnFecha::TVnFecha(vcl::TComponent* owner) : TSpeedButton(owner) {}

void TVnFecha::Click() {
    const QDate initial = m_fechaElegida.isValid() ? m_fechaElegida : QDate::currentDate();
    const SelectorFecha& selector = SelectorActual();
    const std::optional<QDate> chosen =
        selector ? selector(initial) : PedirFechaCalendario(initial);
    // A selector that returns an invalid date is treated like a cancelled one.
    if (chosen && chosen->isValid()) {
        m_fechaElegida = *chosen;
        // The text is made from the same date, so Fecha and FechaElegida agree.
        m_fecha = rtl::DateToStr(rtl::EncodeDate(quint16(chosen->year()), quint16(chosen->month()),
                                                 quint16(chosen->day())));
    } else {
        // Each click is a new question: a cancelled one forgets the earlier answer.
        m_fechaElegida = QDate();
        m_fecha = kSinFecha;
    }
    TSpeedButton::Click();
}

} // namespace suite

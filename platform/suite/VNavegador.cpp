/*
 * Shows a row of twelve buttons that act on the dataset behind a data source and then report the
 * click. A button's place in the list equals its TNavigateBtn value, and captions, hints and
 * lookup all rely on that. Clicks meet in one method, which runs the dataset action first and the
 * event second. Each resize shares the width out again among the buttons.
 */
#include "suite/VNavegador.h"

#include "db/DataSet.h"

#include <QWidget>

namespace suite {

const std::array<QString, 12> BtnHintOpcion{
    QStringLiteral("Primero"),   QStringLiteral("Anterior"), QStringLiteral("Siguiente"),
    QStringLiteral("Último"),    QStringLiteral("Insertar"), QStringLiteral("Borrar"),
    QStringLiteral("Editar"),    QStringLiteral("Grabar"),   QStringLiteral("Cancelar"),
    QStringLiteral("Refrescar"), QStringLiteral("Buscar"),   QStringLiteral("Imprimir")};

namespace {
// Caption of each button, in button order (drawn glyph-less).
const char* const kCaptions[12] = {"|<", "<", ">", ">|", "+", "-", "E", "G", "X", "R", "B", "I"};
} // namespace

TNavButton::TNavButton(vcl::TComponent* owner, TNavigateBtn kind)
    : TSpeedButton(owner), m_kind(kind) {}

TVNavegador::TVNavegador(vcl::TComponent* owner) : TWinControl(owner, new QWidget) {
    for (int i = 0; i < int(BtnHintOpcion.size()); ++i) {
        auto* button = new TNavButton(this, TNavigateBtn(i));
        button->SetParent(this);
        button->SetCaption(QString::fromLatin1(kCaptions[i]));
        button->SetShowHint(true);
        const TNavigateBtn kind = TNavigateBtn(i);
        // The kind is captured by value, so each button keeps its own after the loop moves on.
        button->OnClick = [this, kind](vcl::TObject*) { BtnClick(kind); };
        m_buttons.append(button);
    }
    // Comes after the loop so that the buttons exist to be laid out: 240 / 12 makes each 20 wide.
    SetBounds(0, 0, 240, 25);
}

void TVNavegador::SetHints(const QStringList& hints) {
    m_hints = hints;
    ApplyHints();
}

void TVNavegador::ApplyHints() {
    // A short list clears the hints of the remaining buttons; surplus entries are ignored.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetHint(i < m_hints.size() ? m_hints.at(i) : QString());
}

TNavButton* TVNavegador::Button(TNavigateBtn kind) const {
    // value() answers null for a kind outside the list, where at() would not allow it.
    return m_buttons.value(int(kind));
}

void TVNavegador::BtnClick(TNavigateBtn kind) {
    db::TDataSet* dataset = m_source ? m_source->DataSet() : nullptr;
    if (dataset && dataset->Active()) {
        switch (kind) {
        case nbFirst:
            dataset->First();
            break;
        case nbPrior:
            dataset->Prior();
            break;
        case nbNext:
            dataset->Next();
            break;
        case nbLast:
            dataset->Last();
            break;
        case nbInsert:
            dataset->Insert();
            break;
        case nbDelete:
            dataset->Delete();
            break;
        case nbEdit:
            dataset->Edit();
            break;
        case nbPost:
            dataset->Post();
            break;
        case nbCancel:
            dataset->Cancel();
            break;
        case nbRefresh:
            // Refreshing means closing and reopening the dataset.
            dataset->Close();
            dataset->Open();
            break;
        case nbSearch:
        case nbPrint:
            break;
        }
    }
    // Runs even without an active dataset, and is the sole effect of nbSearch and nbPrint. Coming
    // after the action, a handler cannot prevent it; an exception from the dataset skips the
    // handler.
    if (OnClickBoton)
        OnClickBoton(this, kind);
}

void TVNavegador::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    LayoutButtons();
}

void TVNavegador::LayoutButtons() {
    // Covers a resize that arrives before any button exists, which would otherwise divide by zero
    // below.
    if (m_buttons.isEmpty())
        return;
    const int count = int(m_buttons.size());
    // Whole division leaves the rest unused on the right: a width of 250 gives twelve buttons of
    // 20 and 10 spare. Below 12 the minimum of 1 applies.
    const int w = std::max(1, Width() / count);
    for (int i = 0; i < count; ++i)
        m_buttons[i]->SetBounds(i * w, 0, w, Height());
}

} // namespace suite

#pragma once
// The suite's record navigator: a row of child buttons (class "TNavButton")
// that move and edit the dataset of its data source.

#include "db/DataSource.h"
#include "vcl/Buttons.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

namespace suite {

// The navigator buttons' hints, in button order.
extern const std::array<QString, 12> BtnHintOpcion;

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
    nbSearch,
    nbPrint
};

class TNavButton : public vcl::TSpeedButton {
    VCL_COMPONENT(TNavButton, vcl::TSpeedButton)
public:
    TNavButton(vcl::TComponent* owner, TNavigateBtn kind);
    TNavigateBtn Kind() const { return m_kind; }

private:
    TNavigateBtn m_kind;
};

class TVNavegador : public vcl::TWinControl {
    VCL_COMPONENT(TVNavegador, vcl::TWinControl)
public:
    explicit TVNavegador(vcl::TComponent* owner = nullptr);

    db::TDataSource* DataSource() const { return m_source; }
    void SetDataSource(db::TDataSource* source) { m_source = source; }

    // Button hints in button order; an empty list leaves the buttons without hint.
    QStringList& Hints() { return m_hints; }
    const QStringList& Hints() const { return m_hints; }
    void SetHints(const QStringList& hints);
    // Gives the buttons the current Hints() (after changing the list in place).
    void ApplyHints();

    TNavButton* Button(TNavigateBtn kind) const;
    // What a button press does (also from code).
    void BtnClick(TNavigateBtn kind);

    // Search and print have no dataset action: the form handles them here.
    std::function<void(vcl::TObject* Sender, TNavigateBtn button)> OnClickBoton;

    void SetBounds(int left, int top, int width, int height) override;

private:
    void LayoutButtons();

    QPointer<db::TDataSource> m_source;
    QStringList m_hints;
    QList<TNavButton*> m_buttons;
};

} // namespace suite

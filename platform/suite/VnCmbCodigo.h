#pragma once
// The suite's combo box of names with a parallel list of codes: the item
// index selects a name and, at the same index, its code.

#include "vcl/StdCtrls.h"

#include <QStringList>

namespace suite {

class TVnCmbCodigo : public vcl::TComboBox {
    VCL_COMPONENT(TVnCmbCodigo, vcl::TComboBox)
public:
    explicit TVnCmbCodigo(vcl::TComponent* owner = nullptr);

    // Codes parallel to Items(): Codigos()[i] is the code of Items()[i].
    QStringList& Codigos() { return m_codigos; }
    const QStringList& Codigos() const { return m_codigos; }
    void SetCodigos(const QStringList& codes) { m_codigos = codes; }

    // Appends a name and its code together.
    void AddItemCodigo(const QString& name, const QString& code);
    // Empties names and codes.
    void ClearItemsCodigos();

    // The code of the selected item; empty without selection or code.
    QString Codigo() const;
    // Selects the item of that code (not an OnChange); false when absent.
    bool SelectCodigo(const QString& code);

private:
    QStringList m_codigos;
};

} // namespace suite

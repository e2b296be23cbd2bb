/*
 * Keeps a list of codes beside the combo's names and translates between the selected index and its
 * code.
 */
#include "suite/VnCmbCodigo.h"

namespace suite {

TVnCmbCodigo::TVnCmbCodigo(vcl::TComponent* owner) : TComboBox(owner) {
    SetStyle(vcl::csDropDownList);
}

void TVnCmbCodigo::AddItemCodigo(const QString& name, const QString& code) {
    AddItem(name);
    // Keep the two lists aligned even when codes were set short.
    while (m_codigos.size() < Items().size() - 1)
        m_codigos.append(QString());
    // With three names and one code present, AddItem makes four names, the loop pads the codes to
    // three, and this code lands at index 3, beside its name.
    m_codigos.append(code);
}

void TVnCmbCodigo::ClearItemsCodigos() {
    ClearItems();
    m_codigos.clear();
}

QString TVnCmbCodigo::Codigo() const {
    const int index = ItemIndex();
    return index >= 0 && index < m_codigos.size() ? m_codigos.at(index) : QString();
}

bool TVnCmbCodigo::SelectCodigo(const QString& code) {
    const int index = m_codigos.indexOf(code);
    // A code past the last name has no item to select. Of duplicate codes, indexOf finds the
    // first.
    if (index < 0 || index >= Items().size())
        return false;
    SetItemIndex(index);
    return true;
}

} // namespace suite

/*
 * Builds the login form and answers from its live fields, with no stored copy of what was typed.
 * Each change of the user field runs UpdateAcceptButton(), which decides through UserCode()
 * whether the dialog can be accepted. Password() has to be read before ForgetPassword() empties
 * the field.
 */
#include "LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace host {

LoginDialog::LoginDialog(const QString& userCode, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ingreso a VordeN"));
    m_user = new QLineEdit(userCode, this);
    m_user->setObjectName(QStringLiteral("user"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ingresar"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("&Usuario:"), m_user);
    layout->addRow(QStringLiteral("&Contraseña:"), m_password);
    layout->addRow(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_user, &QLineEdit::textChanged, this, &LoginDialog::UpdateAcceptButton);
    // The connection reports later changes only, so the starting text is judged here: an empty
    // userCode opens with Ingresar disabled.
    UpdateAcceptButton();
    (userCode.isEmpty() ? m_user : m_password)->setFocus();
}

// Trimmed, so a code of spaces counts as empty and keeps the button disabled.
QString LoginDialog::UserCode() const {
    return m_user->text().trimmed();
}

QString LoginDialog::Password() const {
    return m_password->text();
}

void LoginDialog::ForgetPassword() {
    m_password->clear();
}

void LoginDialog::UpdateAcceptButton() {
    // Without a user code the module could not open a session.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!UserCode().isEmpty());
}

} // namespace host

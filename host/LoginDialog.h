#pragma once
// The host's small login dialog: user code and password. The password field
// never echoes its text.

#include <QDialog>

class QLineEdit;
class QDialogButtonBox;

namespace host {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(const QString& userCode, QWidget* parent = nullptr);

    QString UserCode() const;
    QString Password() const;
    // Clears the password field (its text held a secret).
    void ForgetPassword();

private:
    void UpdateAcceptButton();

    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace host

// The host's login dialog, driven with keys and clicks.

#include "host/LoginDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks which input the login dialog accepts and what it hands back, using real key and mouse
// events. The helpers reach the fields by object name and the OK button by its standard role, so
// renaming a field breaks these tests. The dialog is shown without exec(), so the test keeps
// control and can read the result straight after each event.
QLineEdit* Field(host::LoginDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* OkButton(host::LoginDialog& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(LoginDialogTest, TypedUserAndHiddenPasswordAreAcceptedOnlyWithAUser) {
    host::LoginDialog dialog({});
    dialog.show();
    QLineEdit* user = Field(dialog, "user");
    QLineEdit* password = Field(dialog, "password");
    ASSERT_NE(user, nullptr);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(OkButton(dialog)->isEnabled());

    QTest::keyClicks(user, QStringLiteral(" ana "));
    QTest::keyClicks(password, QStringLiteral("Clave#1"));
    EXPECT_TRUE(OkButton(dialog)->isEnabled());
    QTest::mouseClick(OkButton(dialog), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The user was typed as " ana ", so the code comes back without its outer spaces.
    EXPECT_EQ(dialog.UserCode(), QStringLiteral("ana"));
    EXPECT_EQ(dialog.Password(), QStringLiteral("Clave#1"));
    dialog.ForgetPassword();
    EXPECT_TRUE(dialog.Password().isEmpty());
}

TEST(LoginDialogTest, GivenUserIsProposedAndEscapeCancels) {
    host::LoginDialog dialog(QStringLiteral("ana"));
    dialog.show();
    EXPECT_EQ(Field(dialog, "user")->text(), QStringLiteral("ana"));
    // A proposed user is enough to enable OK, with nothing typed.
    EXPECT_TRUE(OkButton(dialog)->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

} // namespace

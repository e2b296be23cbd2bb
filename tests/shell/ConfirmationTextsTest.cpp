// The real message boxes speak Spanish: the module's close confirmation and
// Qt's own boxes. Asking on close needs changed grid colours, a flag that
// lasts while the library stays loaded, so these cases run in a process of
// their own (CTest shell_module_confirmation).

#include "ModalWatch.h"
#include "ModuleFixture.h"
#include "vcl/Classes.h"
#include "vcl/Dialogs.h"
#include "vcl/Menus.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

namespace {

using namespace shelltest;

class ConfirmationTextsTest : public ModuleTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("VM_CONFIRMATION_TEST") != QLatin1String("1"))
            GTEST_SKIP() << "runs as shell_module_confirmation";
        ModuleTest::SetUp();
    }
    // Notes the buttons of the next message box and presses the one whose
    // text (without its accelerator mark) is `press`.
    std::unique_ptr<QTimer> Answer(QStringList& buttons, const QString& press) {
        return OnModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                       [&buttons, press](QWidget* w) {
                           QAbstractButton* chosen = nullptr;
                           for (QAbstractButton* b : static_cast<QMessageBox*>(w)->buttons()) {
                               buttons << b->text().remove(u'&');
                               if (buttons.last() == press)
                                   chosen = b;
                           }
                           if (chosen)
                               QTest::mouseClick(chosen, Qt::LeftButton);
                       });
    }
};

TEST_F(ConfirmationTextsTest, TheButtonsOfAConfirmationReadSiAndNo) {
    ASSERT_NE(Load("ADMIN", "1A"), nullptr);
    Show();
    auto defaults = vcl::HandlerByName<void(vcl::TObject*)>(*Form(), "ColoresDefault1Click");
    ASSERT_TRUE(defaults);
    defaults(Part<vcl::TMenuItem>("ColoresDefault1"));

    vcl::SetDialogService(nullptr); // the real boxes
    QStringList onClose;
    {
        auto answer = Answer(onClose, QStringLiteral("No"));
        Module().unload();
        loaded = false;
    }
    QStringList qtOwn;
    {
        auto answer = Answer(qtOwn, QStringLiteral("No"));
        EXPECT_EQ(QMessageBox::question(nullptr, kTitulo, QStringLiteral("¿Continuar?")),
                  QMessageBox::No);
    }
    vcl::SetDialogService(&dialogs);
    onClose.sort();
    qtOwn.sort();
    EXPECT_EQ(onClose, (QStringList{"No", "Sí"}));
    EXPECT_EQ(qtOwn, (QStringList{"No", "Sí"})) << "Qt's translations are loaded";
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();
}

} // namespace

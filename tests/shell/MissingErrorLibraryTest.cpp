// The module without the host's error library beside the executable: every
// failure is replaced by the missing-library message, shown by the
// platform's own box, and each failure tries to load the library again.
// Runs in a copy of this program in a folder without the library (CTest
// shell_module_no_error_library); elsewhere it is skipped.

#include "ModuleFixture.h"
#include "rtl/Exceptions.h"
#include "rtl/Libraries.h"
#include "vcl/Forms.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace {

using namespace shelltest;

const QString kSinLibreria =
    QStringLiteral("No se ha sido posible cargar la librería de Errores: VMeError.dll.");

class MissingErrorLibraryTest : public ModuleTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("VM_ERROR_LIBRARY_ABSENT") != QLatin1String("1"))
            GTEST_SKIP() << "runs as shell_module_no_error_library";
        ModuleTest::SetUp();
    }
    void TearDown() override {
        ModuleTest::TearDown();
        if (!placed.isEmpty())
            QFile::remove(placed);
    }
    // Puts the real library beside the executable, as a host would install it.
    bool PlaceLibrary() {
        const QString real =
            QDir(qEnvironmentVariable("VM_REAL_BIN")).filePath(QStringLiteral("libVMeError.so"));
        placed = rtl::ExecutableFolder() + QStringLiteral("libVMeError.so");
        return QFile::link(real, placed);
    }
    QString placed;
};

TEST_F(MissingErrorLibraryTest, EveryFailureBecomesTheMessageAndTheNextOneTriesAgain) {
    ASSERT_EQ(rtl::LoadLibrary(QStringLiteral("VMeError.dll")), nullptr)
        << "the library must be absent from " << rtl::ExecutableFolder().toStdString();
    ASSERT_NE(Load("ADMIN", "1A", "NET", "malaclave"), nullptr);
    Show(); // the login fails after the error display is installed
    EXPECT_EQ(Messages(), QStringList{kSinLibreria}) << "the login failure itself is not shown";

    rtl::EConvertError conversion(QStringLiteral("numero"));
    vcl::Application().HandleException(nullptr, &conversion);
    EXPECT_EQ(Messages(), (QStringList{kSinLibreria, kSinLibreria}));
    EXPECT_TRUE(ErrorRecords().isEmpty()) << RecordText().toStdString();

    // Installed meanwhile: the next failure finds it and is shown by it.
    ASSERT_TRUE(PlaceLibrary());
    vcl::Application().HandleException(nullptr, &conversion);
    EXPECT_EQ(Messages().size(), 2);
    const QList<QJsonObject> records = ErrorRecords();
    ASSERT_EQ(records.size(), 1) << RecordText().toStdString();
    EXPECT_EQ(records[0]["kind"].toString(), "C");
    EXPECT_EQ(vcl::Screen().Cursor(), vcl::crDefault);
}

} // namespace

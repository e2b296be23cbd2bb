// End to end: the host's load of the real module, the session start on the
// embedded database, a press on Preliminar for each layout, and the preview
// exported to PDF as the user would from its toolbar.

#include "ModuleUnderTest.h"
#include "reportengine/ReportPreview.h"
#include "suite/VNDBQbe.h"
#include "vcl/Buttons.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The parameter is the item index set in the layout radio group, 0 or 1. The static paths are
// filled once for the suite and shared by both parameters, while the module is unloaded after each
// test.
class ReportRun : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        // Static, so the directory outlives this function: it is deleted when the process ends,
        // and the paths kept in s_errors and s_out stay usable until then.
        static QTemporaryDir root;
        qputenv("VORDEN_ROOT", root.filePath(QStringLiteral("root")).toUtf8());
        qputenv("VM_ERROR_RECORD", root.filePath(QStringLiteral("errores.jsonl")).toUtf8());
        s_errors = root.filePath(QStringLiteral("errores.jsonl"));
        s_out = root.path();
    }
    void TearDown() override {
        // Runs after a failed ASSERT too. Events still posted after the unload are handled here,
        // not in the next test.
        ModuleUnderTest::Instance().unload();
        QCoreApplication::processEvents();
    }
    // The result points into the string's own buffer, so the argument must outlive its use and
    // stay unmodified.
    static const char16_t* U(const QString& t) {
        return reinterpret_cast<const char16_t*>(t.utf16());
    }
    static inline QString s_errors;
    static inline QString s_out;
};

QString PdfText(const QString& file) {
    QProcess pdftotext;
    // The "-" sends the text to standard output. If the program cannot start, the result is empty
    // and the caller's text checks fail.
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Exports the preview that is up to PDF and closes it; retries until it is there.
void ExportPreviewWhenShown(const QString& pdf, bool& exported) {
    // The path is captured by value because the timer fires after this call has returned; the flag
    // is captured by reference and must still exist then.
    QTimer::singleShot(50, [pdf, &exported] {
        auto* preview = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        if (!preview) {
            ExportPreviewWhenShown(pdf, exported);
            return;
        }
        // Export comes before reject(), which closes the preview. The flag tells only that a
        // preview was reached; the test judges the file by its size and text.
        preview->exportToPdf(pdf);
        exported = true;
        preview->reject();
    });
}

TEST_P(ReportRun, PreliminarShowsTheLayoutAndItsPagesExportToPdf) {
    ModuleUnderTest& module = ModuleUnderTest::Instance();
    ASSERT_NE(module.loadW, nullptr) << module.error.toStdString();
    vcl::RecordingDialogService dialogs;
    vcl::ScopedDialogService scoped(dialogs);
    const QString kind = "NET", user = "ADMIN", password = "vorden", profile = "1A",
                  version = "2.1;15/03/2024 08:30:00";
    // The module answers a window handle as a number; find() gives null if no widget of this
    // process has it.
    QWidget* window = QWidget::find(WId(
        module.loadW(0, U(kind), u"h1", u"", U(user), U(password), U(profile), u"", U(version))));
    ASSERT_NE(window, nullptr);
    window->show();
    QCoreApplication::processEvents();
    vcl::TComponent* form = vcl::FindGlobalInstance(QStringLiteral("FrmNmZelbo"));
    ASSERT_NE(form, nullptr);
    auto* layout = dynamic_cast<vcl::TRadioGroup*>(form->FindComponent("RdGReport"));
    auto* inicio = dynamic_cast<vcl::TEdit*>(form->FindComponent("EdtFecInic"));
    auto* fin = dynamic_cast<vcl::TEdit*>(form->FindComponent("EdtFecFina"));
    auto* preliminar = dynamic_cast<vcl::TBitBtn*>(form->FindComponent("BitBtnPrelimin"));
    auto* seleccion = dynamic_cast<suite::TVNDBQbe*>(form->FindComponent("DBQbe1"));
    // A missing component and one of another type both give null in the casts above, so this one
    // check covers both.
    ASSERT_TRUE(layout && inicio && fin && preliminar && seleccion);
    // The company change left the selection empty: the user selects everything.
    seleccion->Ejecutar(suite::SeleccionQbe{});
    auto* cantidad = dynamic_cast<vcl::TLabel*>(form->FindComponent("LblCantidadRegistros"));
    ASSERT_NE(cantidad, nullptr);
    // The opening parenthesis matters: "(10 Reg.)" does not contain "(0 Reg.)".
    EXPECT_FALSE(cantidad->Caption().contains("(0 Reg.)")) << cantidad->Caption().toStdString();
    layout->SetItemIndex(GetParam());
    // The demo data covers the first half of 2024.
    inicio->SetText(QStringLiteral("01/01/2024"));
    fin->SetText(QStringLiteral("30/06/2024"));

    // Twice in a row: the ordering appended by a run belongs to that run only.
    for (int run = 0; run < 2; ++run) {
        const QString pdf = s_out + QStringLiteral("/reporte_%1_%2.pdf").arg(GetParam()).arg(run);
        bool exported = false;
        // Must be scheduled before the click: the modal preview holds control until it is closed,
        // so only a timer can reach it.
        ExportPreviewWhenShown(pdf, exported);
        QTest::mouseClick(preliminar->Widget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(s_errors)) << "fallo en la corrida " << run;
        // Clears the record so that an error in run 0 is not counted again in run 1.
        QFile::remove(s_errors);
        EXPECT_TRUE(exported);
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains("EMPRESA DEMOSTRACION 01")) << text.toStdString();
        EXPECT_TRUE(text.contains("De 01/01/2024 al 30/06/2024")) << text.toStdString();
        if (GetParam() == 0) {
            EXPECT_TRUE(text.contains("CAJA DE COMPENSACION FAMILIAR 001")) << text.toStdString();
        }
        const QString artifacts = qEnvironmentVariable("VM_TEST_ARTIFACTS");
        if (!artifacts.isEmpty() && run == 0) {
            QDir().mkpath(artifacts);
            const QString copia =
                artifacts + QStringLiteral("/reporte_%1.pdf").arg(GetParam() == 0 ? "CCF" : "UNI");
            // QFile::copy does not overwrite, so a copy left by an earlier execution has to go
            // first.
            QFile::remove(copia);
            QFile::copy(pdf, copia);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReportRun, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "CCF" : "UNI"; });

} // namespace

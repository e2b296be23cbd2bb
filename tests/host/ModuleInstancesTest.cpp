// The real module's instances as a host sees them: loaded through the host's
// own module library, the load builds the two data modules, the parameter
// form and the two banded layouts in their order, the unload frees them in
// the reverse order of their dependencies, nothing is left behind, and the
// next load starts over.

#include "host/ModuleLibrary.h"
#include "host/SessionTexts.h"

#include "db/DataSet.h"
#include "reportengine/QRComponents.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"
#include "vcl/StdCtrls.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QStringList kCreationOrder{"DtmGnLibre", "DtmNmZelbo", "FrmNmZelbo", "RptNmZelbo",
                                 "RptNmDrusk1"};
const QStringList kFreeingOrder{"RptNmDrusk1", "RptNmZelbo", "FrmNmZelbo", "DtmNmZelbo",
                                "DtmGnLibre"};

// Every instance that becomes findable or is freed, as "+Name" / "-Name".
class InstanceLog : public vcl::GlobalInstanceObserver {
public:
    InstanceLog() { vcl::AddGlobalInstanceObserver(this); }
    ~InstanceLog() override { vcl::RemoveGlobalInstanceObserver(this); }
    InstanceLog(const InstanceLog&) = delete;
    InstanceLog& operator=(const InstanceLog&) = delete;

    void InstanceCreated(vcl::TComponent& instance) override {
        created << instance.Name();
        classes << instance.ClassName();
    }
    void InstanceFreed(const QString& name, const QString& /*className*/) override {
        freed << name;
    }
    void Clear() {
        created.clear();
        classes.clear();
        freed.clear();
    }

    QStringList created;
    QStringList classes;
    QStringList freed;
};

// Readable in a failure message.
std::string Join(const QStringList& names) {
    return names.join(QStringLiteral(", ")).toStdString();
}

class ModuleInstances : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir root;
        qputenv("VORDEN_ROOT", QFile::encodeName(root.filePath(QStringLiteral("root"))));
        qputenv("VM_ERROR_RECORD", QFile::encodeName(root.filePath(QStringLiteral("e.jsonl"))));
        qunsetenv("VM_LAUNCH_MARKER_REQUIRED");
        s_errors = root.filePath(QStringLiteral("e.jsonl"));
    }

    void SetUp() override {
        const QString path = qEnvironmentVariable("VM_CNMZELBO_MODULE");
        ASSERT_FALSE(path.isEmpty()) << "VM_CNMZELBO_MODULE no está definida";
        // One mapping for the whole run, as the host keeps it: the module's
        // classes register when it is mapped.
        static host::ModuleLibrary* library = [&] {
            auto* opened = new host::ModuleLibrary;
            opened->Open(path);
            return opened;
        }();
        module = library;
        ASSERT_TRUE(module->IsOpen()) << module->ErrorText().toStdString();
        QFile::remove(s_errors);
    }

    // A failed check mid-way still owes the host's unload.
    void TearDown() override {
        if (loaded)
            module->Unload();
        QCoreApplication::processEvents();
    }

    static host::SessionTexts Texts() {
        host::SessionTexts texts;
        texts.kind = QStringLiteral("NET");
        texts.hostValue1 = QStringLiteral("h1");
        texts.userCode = QStringLiteral("ADMIN");
        texts.hostValue2 = QStringLiteral("vorden");
        texts.profile = QStringLiteral("1A");
        texts.versionAndDate = QStringLiteral("2.1;15/03/2024 08:30:00");
        return texts;
    }

    template <class T> static T* Part(const char* instance, const char* name) {
        vcl::TComponent* owner = vcl::FindGlobalInstance(QLatin1String(instance));
        return owner ? dynamic_cast<T*>(owner->FindComponent(QLatin1String(name))) : nullptr;
    }

    static QStringList Alive() {
        QStringList alive;
        for (const QString& name : kCreationOrder)
            if (vcl::FindGlobalInstance(name))
                alive << name;
        return alive;
    }

    host::ModuleLibrary* module = nullptr;
    bool loaded = false;
    vcl::RecordingDialogService dialogs;
    vcl::ScopedDialogService scoped{dialogs};
    InstanceLog log;
    static inline QString s_errors;
};

// The wide and the OLE load, one after the other in the same process: each
// builds and frees the same five instances, in the same order.
TEST_F(ModuleInstances, LoadBuildsTheFiveInOrderUnloadFreesThemInOrderAndLeavesNothing) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "VMeLoadDllW" : "VMeLoadDll");
        log.Clear();
        const intptr_t handle = module->Load(Texts(), wide);
        loaded = true;
        EXPECT_EQ(Join(log.created), Join(kCreationOrder));
        EXPECT_EQ(Join(log.classes),
                  "TDtmGnLibre, TDtmNmZelbo, TFrmNmZelbo, TRptNmZelbo, TRptNmDrusk1");
        EXPECT_EQ(Join(log.freed), "");
        EXPECT_EQ(Join(Alive()), Join(kCreationOrder));

        // The window handed back is the parameter form's.
        QPointer<QWidget> window = QWidget::find(WId(handle));
        ASSERT_NE(window, nullptr);
        auto* form = dynamic_cast<vcl::TForm*>(vcl::FindGlobalInstance("FrmNmZelbo"));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Handle(), static_cast<quintptr>(handle));
        // The layouts were built after the data module they read from.
        vcl::TComponent* datos = vcl::FindGlobalInstance("DtmNmZelbo");
        auto* porFondo = Part<report::qr::TQuickRep>("RptNmZelbo", "QCKReporte");
        auto* porConcepto = Part<report::qr::TQuickRep>("RptNmDrusk1", "QCKReporte");
        ASSERT_TRUE(datos && porFondo && porConcepto);
        EXPECT_EQ(static_cast<vcl::TComponent*>(porFondo->DataSet()),
                  datos->FindComponent("QryNmEntid"));
        EXPECT_EQ(static_cast<vcl::TComponent*>(porConcepto->DataSet()),
                  datos->FindComponent("QryRepor1"));

        // The host shows the form: the session start on the embedded database.
        window->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(s_errors)) << "la sesión falló";
        auto* empresas = Part<vcl::TComboBox>("FrmNmZelbo", "cmbEmpresa");
        ASSERT_NE(empresas, nullptr);
        EXPECT_FALSE(empresas->Items().isEmpty()) << "the session start offered no company";

        module->Unload();
        loaded = false;
        QCoreApplication::processEvents();
        EXPECT_EQ(Join(log.freed), Join(kFreeingOrder));
        EXPECT_EQ(Join(Alive()), "") << "instances left after the unload";
        EXPECT_EQ(window, nullptr) << "the form's window outlived the unload";
        EXPECT_FALSE(QFile::exists(s_errors)) << "la descarga falló";
    }
}

// The hook itself: an observer hears nothing once removed, and one that
// removes itself while told does not break the telling of the others.
TEST(GlobalInstanceObserver, RemovedObserversHearNothing) {
    struct SelfRemoving : InstanceLog {
        void InstanceCreated(vcl::TComponent& instance) override {
            InstanceLog::InstanceCreated(instance);
            vcl::RemoveGlobalInstanceObserver(this);
        }
    };
    SelfRemoving first;
    InstanceLog second;
    auto* modulo = new vcl::TDataModule();
    vcl::LoadInstanceFrom(*modulo, {{QStringLiteral("DtmPrueba.dfm"),
                                     QStringLiteral("object DtmPrueba: TDataModule\nend\n")}});
    delete modulo;
    EXPECT_EQ(first.created, QStringList{"DtmPrueba"});
    EXPECT_TRUE(first.freed.isEmpty());
    EXPECT_EQ(second.created, QStringList{"DtmPrueba"});
    EXPECT_EQ(second.freed, QStringList{"DtmPrueba"});
    EXPECT_EQ(vcl::FindGlobalInstance("DtmPrueba"), nullptr);
}

} // namespace

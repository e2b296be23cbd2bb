#pragma once
// The fixture of the tests that drive the real module as the host does: one
// load with the host's texts per test, the form shown (the session start
// against the in-process application server on the embedded database),
// dialogs recorded and the host's error display in record mode.

#include "DemoLogin.h"
#include "ModuleUnderTest.h"
#include "vcl/Component.h"
#include "vcl/Dialogs.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text, not as code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace shelltest {

inline const QString kTitulo = QStringLiteral("Resumen Parafiscales por Caja");

// Suite root and error record of the whole run, set before the module's first use.
struct Shared {
    QTemporaryDir dir;
    QString record() const { return dir.filePath(QStringLiteral("errores.jsonl")); }
};
Shared& Env();

// What the host's error display received, one object per failure.
QList<QJsonObject> ErrorRecords();
QString RecordText();

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static ModuleUnderTest& Module() { return ModuleUnderTest::Instance(); }

    // server: the application server's computer; none, the embedded default.
    QWidget* Load(const QString& user, const QString& profile, const QString& kind = "NET",
                  const QString& password = demo_login::DemoPassword(),
                  const QString& server = QString());
    // The host shows the embedded form: its show event is the session start.
    void Show();
    vcl::TComponent* Form() const;
    template <class T> T* Part(const char* name) const {
        vcl::TComponent* form = Form();
        return form ? dynamic_cast<T*>(form->FindComponent(QLatin1String(name))) : nullptr;
    }
    QStringList Messages() const;

    static const char16_t* Utf16(const QString& text) {
        return reinterpret_cast<const char16_t*>(text.utf16());
    }

    vcl::RecordingDialogService dialogs;
    vcl::ScopedDialogService scoped{dialogs};
    QWidget* window = nullptr;
    bool loaded = false;
};

} // namespace shelltest

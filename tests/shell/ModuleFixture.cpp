/*
 * Carries one test through the module's life: SetUp fixes the run's folders and removes the old
 * error record, Load starts the module and finds its window, Show makes that window visible and
 * lets pending events run, and TearDown unloads. Env comes before Module(), because it sets the
 * environment variables before the library is opened. Reported failures are read back from a file
 * that holds one JSON object per line.
 */
#include "ModuleFixture.h"

#include "vcl/Forms.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace shelltest {

Shared& Env() {
    static Shared* shared = [] {
        auto* s = new Shared;
        ModuleUnderTest::UseFolders(s->dir.filePath(QStringLiteral("root")), s->record());
        return s;
    }();
    return *shared;
}

QList<QJsonObject> ErrorRecords() {
    QFile file(Env().record());
    QList<QJsonObject> out;
    // SetUp removes the file before each test, so a file that cannot be opened counts as no
    // failures.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

QString RecordText() {
    QStringList out;
    for (const QJsonObject& r : ErrorRecords())
        out << r["kind"].toString() + ":" + r["class"].toString() + ":" + r["message"].toString();
    return out.join(" | ");
}

void ModuleTest::SetUp() {
    Env();
    QFile::remove(Env().record());
    ASSERT_NE(Module().loadW, nullptr) << Module().error.toStdString();
}

void ModuleTest::TearDown() {
    // A test that unloads the module itself clears this flag, so the module is not unloaded twice.
    if (loaded)
        Module().unload();
    QCoreApplication::processEvents();
}

QWidget* ModuleTest::Load(const QString& user, const QString& profile, const QString& kind,
                          const QString& password, const QString& server) {
    const QString version = QStringLiteral("2.1;15/03/2024 08:30:00");
    const intptr_t handle = Module().loadW(0, Utf16(kind), u"h1", Utf16(server), Utf16(user),
                                           Utf16(password), Utf16(profile), u"", Utf16(version));
    loaded = true;
    window = QWidget::find(WId(handle));
    return window;
}

void ModuleTest::Show() {
    ASSERT_NE(window, nullptr);
    window->show();
    QCoreApplication::processEvents();
}

vcl::TComponent* ModuleTest::Form() const {
    return vcl::FindGlobalInstance(QStringLiteral("FrmNmZelbo"));
}

QStringList ModuleTest::Messages() const {
    QStringList out;
    for (const auto& r : dialogs.records)
        out << r.text;
    return out;
}

} // namespace shelltest

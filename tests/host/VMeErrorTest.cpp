// VMeError as a module reaches it (loaded by name): the record mode for every
// kind, the log line, masking of secrets, and the real dialog.

#include "host/VMeError.h"
#include "host/ErrorReport.h"

#include "rtl/Exceptions.h"
#include "rtl/Libraries.h"
#include "rtl/OleStr.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class VMeErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        qputenv("VORDEN_ROOT", QFile::encodeName(root.path()));
        qputenv("VM_ERROR_RECORD", QFile::encodeName(RecordPath()));
        library = rtl::LoadLibrary(QStringLiteral("VMeError.dll"));
        ASSERT_NE(library, nullptr) << qPrintable(rtl::GetLastLibraryError());
        show = reinterpret_cast<host::PGnMostrarErrorFn>(
            rtl::GetProcAddress(library, "PGnMostrarError"));
        ASSERT_NE(show, nullptr);
    }
    void TearDown() override {
        qunsetenv("VM_ERROR_RECORD");
        qunsetenv("VORDEN_ROOT");
        rtl::FreeLibrary(library);
    }

    QString RecordPath() const { return root.filePath(QStringLiteral("record.jsonl")); }
    QString LogPath() const { return root.filePath(QStringLiteral("logs/VMeError.log")); }

    void Show(const QString& title, const QString& kind, const rtl::Exception* failure,
              intptr_t window = 0) {
        rtl::WideString oleTitle(title);
        rtl::WideString oleKind(kind);
        show(window, oleTitle.Get(), oleKind.Get(), 0, failure);
    }

    static QList<QByteArray> Lines(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir root;
    rtl::HMODULE library = nullptr;
    host::PGnMostrarErrorFn show = nullptr;
};

struct KindCase {
    const char* kind;
    std::shared_ptr<rtl::Exception> failure; // null for kind "G"
    const char* className;
};

TEST_F(VMeErrorTest, RecordModeWritesOneJsonLinePerKindAndLogsEach) {
    const KindCase cases[] = {
        {"R", std::make_shared<rtl::EOutOfResources>(QStringLiteral("Sin recursos")),
         "EOutOfResources"},
        {"D", std::make_shared<rtl::EDatabaseError>(QStringLiteral("Tabla NM_ENTID no existe")),
         "EDatabaseError"},
        {"C", std::make_shared<rtl::EConvertError>(QStringLiteral("'1x' no es un entero válido")),
         "EConvertError"},
        {"X", std::make_shared<rtl::Exception>(QStringLiteral("Falla remota")), "Exception"},
        {"G", nullptr, ""},
    };
    for (const KindCase& c : cases)
        Show(QStringLiteral("Resumen Parafiscales por Caja"), QString::fromLatin1(c.kind),
             c.failure.get());

    const QList<QByteArray> records = Lines(RecordPath());
    const QList<QByteArray> logLines = Lines(LogPath());
    ASSERT_EQ(records.size(), 5);
    ASSERT_EQ(logLines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const KindCase& c = cases[i];
        SCOPED_TRACE(c.kind);
        const QJsonObject record = QJsonDocument::fromJson(records[i]).object();
        const QString message = c.failure ? c.failure->Message() : QString();
        EXPECT_EQ(record.value("title").toString(),
                  QStringLiteral("Resumen Parafiscales por Caja"));
        EXPECT_EQ(record.value("kind").toString(), QString::fromLatin1(c.kind));
        EXPECT_EQ(record.value("class").toString(), QString::fromLatin1(c.className));
        EXPECT_EQ(record.value("message").toString(), message);

        const QString logLine = QString::fromUtf8(logLines[i]);
        EXPECT_TRUE(logLine.contains(QStringLiteral("[%1]").arg(QLatin1String(c.kind))));
        if (c.failure)
            EXPECT_TRUE(
                logLine.endsWith(QStringLiteral("%1: %2").arg(QLatin1String(c.className), message)))
                << qPrintable(logLine);
        else
            EXPECT_TRUE(logLine.contains(QStringLiteral("(sin excepción)"))) << qPrintable(logLine);
    }
}

TEST_F(VMeErrorTest, SecretsNeverReachTheLogOrTheRecordAndEachFailureStaysOnOneLine) {
    const rtl::EDatabaseError failure(
        QStringLiteral("No conecta a postgresql://vorden:Secreto1@db:5432/nomina\n"
                       "host=db user=vorden password=Secreto2; PWD = 'Secreto3'"));
    Show(QStringLiteral("Título"), QStringLiteral("D"), &failure);

    const QList<QByteArray> logLines = Lines(LogPath());
    ASSERT_EQ(logLines.size(), 1);
    const QByteArray record = Lines(RecordPath()).value(0);
    for (const char* secret : {"Secreto1", "Secreto2", "Secreto3"}) {
        EXPECT_FALSE(logLines[0].contains(secret)) << logLines[0].constData();
        EXPECT_FALSE(record.contains(secret)) << record.constData();
    }
    EXPECT_TRUE(logLines[0].contains("postgresql://vorden:***@db:5432/nomina"));
    EXPECT_TRUE(logLines[0].contains("user=vorden"));
}

TEST(ErrorReportTest, MaskSecretsLeavesOrdinaryTextAlone) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Usuario bloqueado", "Usuario bloqueado"},
        {"https://srv:8211/call falló", "https://srv:8211/call falló"},
        {"http://ana:x@srv/", "http://ana:***@srv/"},
        {"Password=abc, seguir", "Password=***, seguir"},
        {"contraseña: \"a b\" fin", "contraseña: *** fin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::MaskSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(VMeErrorTest, WithoutRecordModeAModalDialogOpensOverTheModuleWindow) {
    qunsetenv("VM_ERROR_RECORD");
    QWidget moduleWindow;
    moduleWindow.show();
    const rtl::EConvertError failure(QStringLiteral("'15/13/2024' no es una fecha válida"));

    QString caption, text, details;
    QWidget* parent = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        details = box->informativeText();
        parent = box->parentWidget();
        box->accept();
    });
    Show(QStringLiteral("Resumen Parafiscales por Caja"), QStringLiteral("C"), &failure,
         static_cast<intptr_t>(moduleWindow.winId()));

    EXPECT_EQ(caption, QStringLiteral("Resumen Parafiscales por Caja"));
    EXPECT_EQ(text, failure.Message());
    EXPECT_TRUE(details.contains(QStringLiteral("C")));
    EXPECT_TRUE(details.contains(QStringLiteral("EConvertError")));
    EXPECT_EQ(parent, &moduleWindow);
    EXPECT_EQ(Lines(LogPath()).size(), 1);
    EXPECT_FALSE(QFile::exists(RecordPath()));
}

} // namespace

#include "HostSession.h"

#include "ExitCodes.h"
#include "LaunchMarker.h"

#include "rtl/Exceptions.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace host {

namespace {

constexpr QSize kMinimumFrameSize(800, 600);

QString FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const rtl::Exception& e) {
        // A deep copy: the text may be a literal of the module, gone after dlclose.
        const QString message = e.Message();
        return QString(message.constData(), message.size());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("falla desconocida");
    }
}

} // namespace

HostSession::HostSession(HostOptions options, Credentials credentials, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_credentials(std::move(credentials)),
      m_frame(std::make_unique<HostFrame>()) {
    connect(m_frame.get(), &HostFrame::CloseRequested, this, &HostSession::OnCloseRequested);
}

HostSession::~HostSession() {
    WipeText(m_credentials.password);
    if (m_loaded)
        UnloadModule();
}

int HostSession::Run() {
    if (m_options.launchMarker)
        PlaceLaunchMarker();
    if (!m_module.Open(m_options.modulePath)) {
        Tell(m_module.ErrorText(), true);
        return kExitModuleNotLoaded;
    }
    ShowIdentity();
    if (const std::optional<int> failed = LoadAndEmbed())
        return *failed;
    const SessionEnd end = RunEventLoop();
    UnloadModule();
    if (end == SessionEnd::ModuleTerminated) {
        Tell(QStringLiteral("El módulo terminó la sesión."), false);
        return kExitModuleTerminated;
    }
    return kExitClosedByUser;
}

void HostSession::PlaceLaunchMarker() {
    QString error;
    // Without the marker the module may still start (its server decides), so
    // this is only a warning on standard error.
    if (!SetLaunchMarker(LaunchMarkerText(QDateTime::currentDateTime()), &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
}

void HostSession::ShowIdentity() {
    const ModuleIdentity ole = m_module.IdentityOle();
    const ModuleIdentity wide = m_module.IdentityWide();
    if (ole.guid != wide.guid || ole.className != wide.className ||
        ole.publicToken != wide.publicToken)
        std::fprintf(stderr, "El módulo da dos identidades distintas para su servidor.\n");
    m_frame->ShowServerIdentity(QStringLiteral("Servidor: %1 %2").arg(wide.className, wide.guid));
}

std::optional<int> HostSession::LoadAndEmbed() {
    SessionTexts texts =
        MakeSessionTexts(m_options, m_credentials.userCode, m_credentials.password,
                         QCoreApplication::applicationVersion(), QDateTime::currentDateTime());
    intptr_t handle = 0;
    bool loadFailed = false;
    QString loadFailure;
    m_loaded = true; // from here on the unload export is owed, even after a failed load
    try {
        handle = m_module.Load(texts, m_options.wide);
    } catch (...) {
        loadFailed = true;
        loadFailure = FailureText(std::current_exception());
    }
    // Unloading only here, after the catch: the failure object's destructor
    // may be code of the module.
    if (loadFailed) {
        WipeText(texts.hostValue2);
        UnloadModule();
        Tell(QStringLiteral("El módulo no pudo iniciar: %1").arg(loadFailure), true);
        return kExitNoWindow;
    }
    // The module copied what it keeps; the host's copies of the password go now.
    WipeText(texts.hostValue2);
    WipeText(m_credentials.password);

    QWidget* window = handle != 0 ? QWidget::find(static_cast<WId>(handle)) : nullptr;
    if (window == nullptr) {
        UnloadModule();
        Tell(QStringLiteral("El módulo no entregó una ventana válida."), true);
        return kExitNoWindow;
    }
    m_moduleWindow = window;
    m_frame->resize(window->size().expandedTo(kMinimumFrameSize));
    m_frame->Embed(window);
    connect(m_frame.get(), &HostFrame::ContentResized, this, [this](int height, int width) {
        if (m_loaded)
            m_module.CambiarTamano(height, width);
    });
    // The module's window going away on its own ends the session as well.
    connect(window, &QObject::destroyed, this, [] { QCoreApplication::quit(); });
    return std::nullopt;
}

SessionEnd HostSession::RunEventLoop() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const bool quitOnLastWindow = app->quitOnLastWindowClosed();
    // The frame decides when the session ends, not the module's other windows.
    app->setQuitOnLastWindowClosed(false);
    app->installEventFilter(this);
    m_quitting = false;
    m_userClosed = false;
    // Shown from inside the loop: the module's session start runs at that
    // show and may already ask the application to quit, which needs a loop.
    QTimer::singleShot(0, m_frame.get(), [this] { m_frame->show(); });
    app->exec();
    app->removeEventFilter(this);
    app->setQuitOnLastWindowClosed(quitOnLastWindow);
    m_frame->hide();
    return m_userClosed ? SessionEnd::ClosedByUser : SessionEnd::ModuleTerminated;
}

bool HostSession::eventFilter(QObject* watched, QEvent* event) {
    // A quit request closes every window before the loop ends; those closes
    // are not the user's.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        m_quitting = true;
    return QObject::eventFilter(watched, event);
}

void HostSession::OnCloseRequested() {
    if (m_quitting)
        return;
    m_userClosed = true;
    m_quitting = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void HostSession::UnloadModule() {
    if (!m_loaded)
        return;
    m_loaded = false;
    // The module freeing its window is the expected end now, not a reason to quit.
    if (m_moduleWindow)
        disconnect(m_moduleWindow, nullptr, this, nullptr);
    try {
        m_module.Unload();
    } catch (...) {
        std::fprintf(stderr, "El módulo falló al descargarse: %s\n",
                     qPrintable(FailureText(std::current_exception())));
    }
    if (m_moduleWindow) {
        // The module did not free its window: that object still runs the
        // module's code, so the code stays mapped and the window is let go.
        std::fprintf(stderr, "El módulo no liberó su ventana al descargarse.\n");
        m_moduleWindow->hide();
        m_moduleWindow->setParent(nullptr);
        m_module.KeepMapped();
        return;
    }
    m_module.Close();
}

void HostSession::Tell(const QString& text, bool warning) const {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    if (!m_options.dialogs)
        return;
    if (warning)
        QMessageBox::warning(nullptr, QStringLiteral("VordeN"), text);
    else
        QMessageBox::information(nullptr, QStringLiteral("VordeN"), text);
}

} // namespace host

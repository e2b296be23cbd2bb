#pragma once
// One run of the host: launch marker, module load, embedding, event loop,
// unload. Needs a QApplication.

#include "HostFrame.h"
#include "HostOptions.h"
#include "ModuleLibrary.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace host {

struct Credentials {
    QString userCode;
    QString password; // second host value; never shown or logged
};

// How the event loop ended.
enum class SessionEnd { ClosedByUser, ModuleTerminated };

class HostSession : public QObject {
    Q_OBJECT
public:
    HostSession(HostOptions options, Credentials credentials, QObject* parent = nullptr);
    ~HostSession() override;

    // Runs the whole session and returns the program's exit code (ExitCodes.h).
    int Run();

    // The frame exists from construction on (tests drive it).
    HostFrame* Frame() const { return m_frame.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceLaunchMarker();
    void ShowIdentity();
    // The exit code when the module gave no usable window; nothing when embedded.
    std::optional<int> LoadAndEmbed();
    SessionEnd RunEventLoop();
    void UnloadModule();
    void OnCloseRequested();
    void Tell(const QString& text, bool warning) const;

    HostOptions m_options;
    Credentials m_credentials;
    std::unique_ptr<HostFrame> m_frame;
    ModuleLibrary m_module;
    bool m_loaded = false;
    bool m_quitting = false;   // a quit request is being delivered
    bool m_userClosed = false; // the frame was closed before any quit request
    QPointer<QWidget> m_moduleWindow;
};

} // namespace host

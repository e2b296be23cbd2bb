#pragma once
// The host's frame: a main window whose central area holds the module's
// embedded window and whose size is forwarded to the module.

#include <QMainWindow>
#include <QPointer>

class QLabel;

namespace host {

class HostFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit HostFrame(QWidget* parent = nullptr);

    // Reparents the module's window into the central area.
    void Embed(QWidget* moduleWindow);
    QWidget* EmbeddedWindow() const { return m_embedded; }
    QWidget* ContentArea() const { return m_content; }
    void ShowServerIdentity(const QString& text);

signals:
    // Height and width of the central area, on every change of its size.
    void ContentResized(int height, int width);
    // The frame received a close request (from the user or from the window system).
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QLabel* m_identity = nullptr;
    QPointer<QWidget> m_embedded;
};

} // namespace host

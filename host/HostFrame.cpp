#include "HostFrame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace host {

HostFrame::HostFrame(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("HostFrame"));
    setWindowTitle(QStringLiteral("VordeN"));
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("HostContent"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    m_identity = new QLabel(this);
    statusBar()->addPermanentWidget(m_identity);
}

void HostFrame::Embed(QWidget* moduleWindow) {
    m_embedded = moduleWindow;
    // setParent turns the module's top-level window into a child of our
    // central area; the layout then keeps it filling that area.
    moduleWindow->setParent(m_content, Qt::Widget);
    m_content->layout()->addWidget(moduleWindow);
}

void HostFrame::ShowServerIdentity(const QString& text) {
    m_identity->setText(text);
}

bool HostFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize)
        emit ContentResized(m_content->height(), m_content->width());
    return QMainWindow::eventFilter(watched, event);
}

void HostFrame::closeEvent(QCloseEvent* event) {
    emit CloseRequested();
    event->accept();
}

} // namespace host

#pragma once
// Acting on the modal windows the module opens while a test drives it.

#include <QApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace shelltest {

// Runs `act` once on every modal window that `matches` while the returned
// timer lives (ten seconds at most); a window `act` left open is closed.
inline std::unique_ptr<QTimer> OnModal(std::function<bool(QWidget*)> matches,
                                       std::function<void(QWidget*)> act) {
    auto timer = std::make_unique<QTimer>();
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    auto seen = std::make_shared<QList<QWidget*>>();
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, [raw, matches, act, deadline, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && matches(modal) && !seen->contains(modal)) {
            seen->append(modal);
            act(modal);
            if (modal->isVisible())
                modal->close();
        } else if (deadline->hasExpired()) {
            raw->stop();
        }
    });
    timer->start(20);
    return timer;
}

} // namespace shelltest

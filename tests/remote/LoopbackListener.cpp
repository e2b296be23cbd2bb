#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace remote::testing {

namespace {
constexpr int kPollStepMs = 50;
}

LoopbackListener::LoopbackListener(Handler handler) : m_handler(std::move(handler)) {
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 4);
    socklen_t size = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackListener::~LoopbackListener() {
    Stop();
}

QString LoopbackListener::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void LoopbackListener::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0) {
        close(m_listener);
        m_listener = -1;
    }
}

bool LoopbackListener::WaitReadable(int connection, int timeoutMs) const {
    int waited = 0;
    while (!m_stop && (timeoutMs < 0 || waited < timeoutMs)) {
        pollfd readable{connection, POLLIN, 0};
        if (poll(&readable, 1, kPollStepMs) > 0)
            return true;
        if (timeoutMs >= 0)
            waited += kPollStepMs;
    }
    return false;
}

void LoopbackListener::Serve() {
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (poll(&waiting, 1, kPollStepMs) <= 0)
            continue;
        const int connection = accept(m_listener, nullptr, nullptr);
        if (connection >= 0)
            m_handler(connection);
    }
}

} // namespace remote::testing

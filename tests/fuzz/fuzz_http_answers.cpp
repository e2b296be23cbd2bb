// Feeds arbitrary bytes, as a server's whole answer, to the module's HTTP
// client over loopback: the status line and headers, the framing (a length,
// chunks, up to the close) and whatever follows. Each must come back as an
// answer or as the channel's refusal, without a crash, a hang or memory the
// bytes do not justify.

#include "FuzzSupport.h"
#include "LoopbackListener.h"

#include "remote/ServerChannel.h"
#include "rtl/Exceptions.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

using remote::testing::LoopbackListener;

std::mutex gAnswerMutex;
std::string gAnswer; // what the server sends to the next request

// Reads the request up to its small body, sends the answer, ends its side
// and waits for the client to close.
void Serve(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n{}") == std::string::npos) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            close(connection);
            return;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::string answer;
    {
        std::lock_guard lock(gAnswerMutex);
        answer = gAnswer;
    }
    send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    shutdown(connection, SHUT_WR);
    while (recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
    close(connection);
}

LoopbackListener& Server() {
    static LoopbackListener* server = new LoopbackListener(&Serve); // for the process's life
    return *server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::lock_guard lock(gAnswerMutex);
        gAnswer = fuzz::Bytes(data, size);
    }
    auto channel = remote::MakeHttpChannel(Server().Address(), remote::Timeouts{1000, 1000});
    try {
        const std::string body = channel->Post("/provider", "{}", QStringLiteral("DtsGnEmpre"));
        fuzz::Check(body.size() <= size, "the body comes from the answer's bytes");
    } catch (const rtl::Exception& e) {
        fuzz::Check(!e.Message().isEmpty(), "a refusal says why");
    }
    return 0;
}

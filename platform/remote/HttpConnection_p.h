#pragma once
// The HTTP/1.1 exchanges of the server channel: one POST and its answer over
// a kept-alive connection. Plain http has its own small client: the request's
// head and body leave in one write, so the server reads the whole request at
// one wake-up instead of two, and the answer is read straight into the string
// the caller gets (Content-Length, chunked, or up to the close). https goes
// through the HTTP library (HttpChannel in ServerChannel.cpp).

#include "ServerChannel.h"
#include "rtl/AwakeWait.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace remote::http {

/// What kept a request from being answered.
enum class Failure {
    None,
    Connection,        // refused, unreachable, name not resolved
    ConnectionTimeout, // no connection within the connect timeout
    Write,             // the request could not be sent whole
    Read,              // the connection closed or went silent before the whole answer
    BadAnswer,         // what came back is not an HTTP answer
    Tls,               // the secure connection failed
    Other,             // anything else the HTTP library reports (detail says what)
};

struct Reply {
    Failure failure = Failure::None;
    bool timedOut = false; // Read: nothing arrived within the answer timeout
    std::string detail;    // Other: the library's own word for it
    int status = 0;
    std::string body;
};

/// One POST at a time over a kept-alive connection, opened when needed.
class Exchange {
public:
    virtual ~Exchange() = default;
    virtual Reply Post(const std::string& path, const std::string& body,
                       std::string_view contentType) = 0;
    /// Closes the connection; the next request opens a new one.
    virtual void Close() = 0;
};

/// What the head of an answer says about the body that follows.
struct AnswerHead {
    int status = 0;
    std::optional<std::size_t> length; // Content-Length
    bool chunked = false;
    bool closes = false; // the server closes the connection after this answer
};

/// The status line and header lines of an answer, without the blank line
/// that ends them. False when they are not HTTP/1.x.
bool ParseAnswerHead(std::string_view head, AnswerHead& out);

/// A kept-alive connection to a plain-http server. Timeouts: connecting, and
/// each wait for the socket while writing the request or reading the answer.
/// An answer that usually comes within kAnswerWait is waited for awake.
class PlainConnection final : public Exchange {
public:
    PlainConnection(std::string host, int port, Timeouts timeouts);
    ~PlainConnection() override;
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    static constexpr std::chrono::microseconds kAnswerWait{1000};

    Reply Post(const std::string& path, const std::string& body,
               std::string_view contentType) override;
    void Close() override;

private:
    bool StillOpen() const;
    bool Connect(Reply& reply);
    bool Send(const std::string& path, const std::string& body, std::string_view contentType);
    bool ReadAnswer(Reply& reply, bool& closes);
    bool ReadHead(Reply& reply, AnswerHead& head);
    bool ReadChunked(Reply& reply);
    bool ReadToClose(Reply& reply);
    bool ReadCounted(std::size_t size, std::string& into, Reply& reply);
    bool ReadLine(Reply& reply, std::string_view& line);
    bool ReadUntil(std::string_view delimiter, Reply& reply, std::string_view& piece);
    bool Fill(Reply& reply);
    long Receive(char* into, std::size_t size, Reply& reply);

    std::string m_host;
    int m_port = 0;
    std::string m_hostHeader;
    Timeouts m_timeouts;
    int m_socket = -1;
    // Bytes read past what has been used (the answer's head, chunk lines).
    std::vector<char> m_in;
    std::size_t m_inStart = 0;
    std::size_t m_inEnd = 0;
    rtl::AwakeWait m_answerWait{kAnswerWait};
};

} // namespace remote::http

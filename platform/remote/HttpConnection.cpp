/*
 * Speaks HTTP/1.1 over a plain TCP socket: one POST at a time, with the connection kept open for
 * the next when the answer allows it. Post reuses or opens the socket, sends head and body
 * together, waits, and lets ReadAnswer choose how the end of the body is found. The readers share
 * the buffer m_in, whose unread bytes lie between m_inStart and m_inEnd, and text views into it
 * last until the next read. Failures are recorded in the Reply, and after a failed exchange the
 * socket is closed, so a half-read answer cannot run into the next one.
 */
#include "HttpConnection_p.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <fcntl.h>

namespace remote::http {

namespace {

// An answer's head past this is no answer of ours.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// The initial size of the receive buffer, and the step in which a body without an announced length
// is read.
constexpr std::size_t kReadPiece = 16 * 1024;
// A body whose length is announced: read a piece at a time, its room set aside
// up to kReserveAhead at once (address space only until written).
constexpr std::size_t kCountedPiece = 64 * 1024;
constexpr std::size_t kReserveAhead = 64 * 1024 * 1024;

// Changes ASCII letters only and does not depend on the locale, as fits header names and tokens.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// The carriage return is dropped at the end only, because the head is cut into lines at '\n' and
// each line still carries its '\r'.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

/// Whether a comma-separated header value lists `token` (any case).
bool ListsToken(std::string_view value, std::string_view token) {
    // The value "keep-alive, Close" is cut into "keep-alive" and "Close", and each piece is
    // compared whole, so "closed" would not match "close".
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        if (SameWord(Trimmed(value.substr(0, comma)), token))
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// The entire trimmed text must be digits. "12 3", "-5" and an empty value fail, and so does a
// number too large for size_t.
bool ParseDecimal(std::string_view text, std::size_t& value) {
    text = Trimmed(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

/// A chunk-size line: hexadecimal digits, maybe followed by extensions.
bool ParseChunkSize(std::string_view line, std::size_t& size) {
    // "1A;name=x" is cut at the semicolon and gives 26. Fifteen hexadecimal digits are 60 bits, so
    // an accepted size fits a 64-bit size_t.
    line = Trimmed(line.substr(0, line.find(';')));
    if (line.empty() || line.size() > 15)
        return false;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
    return error == std::errc() && end == line.data() + line.size();
}

void SetWaitLimit(int socket, int option, int ms) {
    timeval limit{};
    // 1500 ms become 1 second and 500000 microseconds. To the socket, a limit of zero means
    // waiting without end.
    limit.tv_sec = ms / 1000;
    limit.tv_usec = (ms % 1000) * 1000;
    setsockopt(socket, SOL_SOCKET, option, &limit, sizeof limit);
}

// Refused covers every failure other than running out of time.
enum class Connected { Yes, Refused, TimedOut };

/// Connects within `ms`; the socket is left blocking.
Connected ConnectWithin(int socket, const addrinfo& address, int ms) {
    // The original flags are put back only on success; after a failure the caller closes the
    // socket, so its mode no longer matters.
    const int flags = fcntl(socket, F_GETFL, 0);
    fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    int result = connect(socket, address.ai_addr, address.ai_addrlen);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd waiting{socket, POLLOUT, 0};
        // The end of the wait is fixed once. A signal that interrupts poll leads to another round
        // with the time that is left, not with the full limit again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int ready = poll(&waiting, 1, static_cast<int>(std::max<long>(0, left.count())));
            if (ready > 0)
                break;
            if (ready == 0)
                return Connected::TimedOut;
            if (errno != EINTR)
                return Connected::Refused;
        }
        // Being writable means only that the attempt has ended. SO_ERROR tells whether it ended in
        // a connection.
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
        result = error == 0 ? 0 : -1;
    }
    if (result != 0)
        return Connected::Refused;
    fcntl(socket, F_SETFL, flags);
    return Connected::Yes;
}

} // namespace

// Takes the head without its closing blank line and fills out from the status line and the three
// headers that matter for reading the body. False means the text is not a usable HTTP/1.x head.
bool ParseAnswerHead(std::string_view head, AnswerHead& out) {
    out = AnswerHead{};
    const std::size_t lineEnd = head.find('\n');
    std::string_view line = Trimmed(head.substr(0, lineEnd));
    // "HTTP/1.x NNN reason"
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || line[8] != ' ')
        return false;
    const bool oldVersion = line[7] == '0';
    std::size_t status = 0;
    // The status is characters 9 to 11, and a space or the end must follow: "HTTP/1.1 200" passes
    // without a reason, "HTTP/1.1 2000" does not.
    if (!ParseDecimal(line.substr(9, 3), status) || status < 100 || status > 999 ||
        (line.size() > 12 && line[12] != ' '))
        return false;
    out.status = static_cast<int>(status);
    bool keepAlive = false;
    std::string_view rest =
        lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        const std::string_view name = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (SameWord(name, "content-length")) {
            std::size_t length = 0;
            // A repeated length is accepted if it says the same number. Two different ones leave
            // the end of the body undecided, so the head is rejected.
            if (!ParseDecimal(value, length) || (out.length && *out.length != length))
                return false;
            out.length = length;
        } else if (SameWord(name, "transfer-encoding")) {
            out.chunked = ListsToken(value, "chunked");
        } else if (SameWord(name, "connection")) {
            out.closes = out.closes || ListsToken(value, "close");
            keepAlive = keepAlive || ListsToken(value, "keep-alive");
        }
    }
    // HTTP/1.0 closes after an answer unless keep-alive is stated, while 1.1 stays open unless
    // close is stated.
    if (oldVersion && !keepAlive)
        out.closes = true;
    return true;
}

// Opens no socket; the first Post does. The buffer starts with a real size because Fill enlarges
// it by doubling, which would get nowhere from zero.
PlainConnection::PlainConnection(std::string host, int port, Timeouts timeouts)
    : m_host(std::move(host)), m_port(port), m_timeouts(timeouts), m_in(kReadPiece) {
    // A colon in the host marks an IPv6 address, which needs brackets before the port: "::1" with
    // port 8080 becomes "[::1]:8080".
    const bool ipv6 = m_host.find(':') != std::string::npos;
    m_hostHeader = (ipv6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port);
}

PlainConnection::~PlainConnection() {
    Close();
}

// May be called with no socket open. The held bytes are dropped too, as they belong to the
// connection that ends here.
void PlainConnection::Close() {
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
    m_inStart = m_inEnd = 0;
}

// A kept-alive connection the server has closed (or written to unasked)
// since the last answer is not used again.
bool PlainConnection::StillOpen() const {
    char probe;
    // Looks without waiting and without consuming. A result of 0 means the server has closed, 1
    // means there are bytes nobody asked for, and only "nothing there yet" counts as an idle open
    // connection.
    const long got = recv(m_socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool PlainConnection::Connect(Reply& reply) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(m_port);
    if (getaddrinfo(m_host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        reply.failure = Failure::Connection;
        return false;
    }
    Connected outcome = Connected::Refused;
    // Tries the resolved addresses in order until one connects. Each attempt has the full
    // connectMs, so three silent addresses at 5000 ms can take 15 seconds, and the last attempt
    // made decides which failure is reported.
    for (const addrinfo* a = found; a && outcome != Connected::Yes; a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        outcome = ConnectWithin(s, *a, m_timeouts.connectMs);
        if (outcome == Connected::Yes)
            m_socket = s;
        else
            close(s);
    }
    freeaddrinfo(found);
    if (outcome != Connected::Yes) {
        reply.failure =
            outcome == Connected::TimedOut ? Failure::ConnectionTimeout : Failure::Connection;
        return false;
    }
    const int on = 1;
    // Turns off the delay that gathers small writes, so a short request leaves at once.
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The limits hold for each single wait on the socket, not for the answer as a whole: every
    // arrival of data starts the count afresh.
    SetWaitLimit(m_socket, SO_RCVTIMEO, m_timeouts.answerMs);
    SetWaitLimit(m_socket, SO_SNDTIMEO, m_timeouts.answerMs);
    return true;
}

bool PlainConnection::Send(const std::string& path, const std::string& body,
                           std::string_view contentType) {
    std::string head;
    head.reserve(96 + path.size() + m_hostHeader.size() + contentType.size());
    head += "POST ";
    head += path;
    head += " HTTP/1.1\r\nHost: ";
    head += m_hostHeader;
    head += "\r\nAccept: */*\r\nContent-Type: ";
    head += contentType;
    head += "\r\nContent-Length: ";
    head += std::to_string(body.size());
    head += "\r\n\r\n";
    // Head and body go out in one call without being copied together. The const_cast only
    // satisfies iovec, as sendmsg does not write to the data.
    iovec parts[2] = {{head.data(), head.size()}, {const_cast<char*>(body.data()), body.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = body.empty() ? 1 : 2;
    while (message.msg_iovlen > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
        // SIGPIPE would by default end the process.
        const long sent = sendmsg(m_socket, &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        auto left = static_cast<std::size_t>(sent);
        // A call may take part of the data. With a head of 120 bytes, a body of 1000 and 500 sent,
        // the head is dropped, 380 remain, and the body entry moves on 380 bytes with 620 still to
        // go.
        while (message.msg_iovlen > 0 && left >= message.msg_iov->iov_len) {
            left -= message.msg_iov->iov_len;
            ++message.msg_iov;
            --message.msg_iovlen;
        }
        if (message.msg_iovlen > 0) {
            message.msg_iov->iov_base = static_cast<char*>(message.msg_iov->iov_base) + left;
            message.msg_iov->iov_len -= left;
        }
    }
    return true;
}

// Makes one attempt: after a failed write or read the request is not sent again, and the caller
// learns which of the two it was from reply.failure.
Reply PlainConnection::Post(const std::string& path, const std::string& body,
                            std::string_view contentType) {
    Reply reply;
    // Checked before sending, so that a connection closed by the server in the meantime is
    // replaced instead of failing the request.
    if (m_socket >= 0 && !StillOpen())
        Close();
    if (m_socket < 0 && !Connect(reply))
        return reply;
    if (!Send(path, body, contentType)) {
        Close();
        reply.failure = Failure::Write;
        return reply;
    }
    // Most answers come within a moment: wait for them awake.
    const auto sent = rtl::AwakeWait::Clock::now();
    pollfd answer{m_socket, POLLIN, 0};
    m_answerWait.Wait(&answer, 1, sent);
    bool closes = false;
    const bool read = ReadAnswer(reply, closes);
    // Reports the time from the end of sending until the answer was read in full, or had failed,
    // not merely until its first byte.
    m_answerWait.CameBack(rtl::AwakeWait::Clock::now() - sent);
    if (!read) {
        Close();
        // The readers set a more exact failure, such as BadAnswer, where they know one. Read
        // stands for the rest, including a close before the end.
        if (reply.failure == Failure::None)
            reply.failure = Failure::Read;
        // A partial body is not handed out, and status 0 keeps a failed exchange from looking like
        // an answered one.
        reply.body.clear();
        reply.status = 0;
        return reply;
    }
    // Nothing may follow an answer unasked: such a connection is not reused.
    if (closes || m_inStart != m_inEnd)
        Close();
    return reply;
}

bool PlainConnection::ReadAnswer(Reply& reply, bool& closes) {
    AnswerHead head;
    do { // interim answers (100 Continue) carry no body
        if (!ReadHead(reply, head))
            return false;
    } while (head.status < 200);
    reply.status = head.status;
    closes = head.closes;
    // These answers have no body even if their headers announce a length, and waiting for one
    // would last until the timeout.
    if (head.status == 204 || head.status == 304)
        return true;
    // Chunked is tested before the length because it takes precedence in HTTP when both are given.
    if (head.chunked)
        return ReadChunked(reply);
    if (head.length)
        return ReadCounted(*head.length, reply.body, reply);
    // With neither chunks nor a length, the end of the connection is the end of the body, so the
    // connection cannot serve another request.
    closes = true;
    return ReadToClose(reply);
}

bool PlainConnection::ReadHead(Reply& reply, AnswerHead& head) {
    std::string_view text;
    if (!ReadUntil("\r\n\r\n", reply, text))
        return false;
    if (!ParseAnswerHead(text, head)) {
        reply.failure = Failure::BadAnswer;
        return false;
    }
    return true;
}

// For "5", "hello", "0" and a blank line, each ended by CRLF, the first line gives size 5,
// ReadCounted appends the five bytes, and size 0 leads on to the trailer.
bool PlainConnection::ReadChunked(Reply& reply) {
    for (;;) {
        std::string_view line;
        if (!ReadLine(reply, line))
            return false;
        std::size_t size = 0;
        if (!ParseChunkSize(line, size)) {
            reply.failure = Failure::BadAnswer;
            return false;
        }
        if (size == 0)
            break;
        // The second read takes the line end that follows the chunk's data. It must come back
        // empty; other text there means the announced size did not match the data.
        if (!ReadCounted(size, reply.body, reply) || !ReadLine(reply, line))
            return false;
        if (!line.empty()) {
            reply.failure = Failure::BadAnswer;
            return false;
        }
    }
    for (;;) { // trailer fields, up to the blank line
        std::string_view line;
        if (!ReadLine(reply, line))
            return false;
        if (line.empty())
            return true;
    }
}

bool PlainConnection::ReadToClose(Reply& reply) {
    // Body bytes may have arrived together with the head, so what the buffer holds comes first and
    // is then marked as used.
    reply.body.assign(m_in.data() + m_inStart, m_inEnd - m_inStart);
    m_inStart = m_inEnd = 0;
    for (;;) {
        const std::size_t at = reply.body.size();
        // Makes room for a full piece, then cuts the body back to what arrived, so the next round
        // appends without a gap.
        reply.body.resize(at + kReadPiece);
        const long got = Receive(reply.body.data() + at, kReadPiece, reply);
        if (got < 0)
            return false;
        reply.body.resize(at + static_cast<std::size_t>(got));
        if (got == 0)
            return true;
    }
}

// `size` bytes onto `into`: what is held first, the rest straight from the
// socket into place. The room grows with what arrives, never ahead of it by
// more than a piece: the length is the server's word, not memory to set aside.
bool PlainConnection::ReadCounted(std::size_t size, std::string& into, Reply& reply) {
    const std::size_t held = std::min(size, m_inEnd - m_inStart);
    into.reserve(into.size() + std::min(size, kReserveAhead));
    into.append(m_in.data() + m_inStart, held);
    m_inStart += held;
    for (std::size_t left = size - held; left > 0;) {
        const std::size_t at = into.size();
        // Asks for no more than what is left, so bytes after the body, such as the line end of a
        // chunk, stay in the socket for the next reader. With 88000 bytes left, the first request
        // is for 65536.
        const std::size_t room = std::min(left, kCountedPiece);
        into.resize(at + room);
        const long got = Receive(into.data() + at, room, reply);
        // Removes the unused room even when Receive returned -1, which counts as nothing received.
        into.resize(at + static_cast<std::size_t>(std::max(got, 0L)));
        // A close counts as a failure here, because announced bytes are still missing.
        if (got <= 0)
            return false;
        left -= static_cast<std::size_t>(got);
    }
    return true;
}

// A line ending in CRLF, without it; valid until the next read.
bool PlainConnection::ReadLine(Reply& reply, std::string_view& line) {
    return ReadUntil("\r\n", reply, line);
}

// The bytes up to `delimiter` (left out, and passed), reading more as needed;
// valid until the next read. A head or line past kMaxHeadBytes is not HTTP.
bool PlainConnection::ReadUntil(std::string_view delimiter, Reply& reply, std::string_view& piece) {
    std::size_t searched = 0; // of the held bytes (reading more keeps their order)
    for (;;) {
        const std::string_view held(m_in.data() + m_inStart, m_inEnd - m_inStart);
        const std::size_t overlap = delimiter.size() - 1;
        // The delimiter may be split between two reads, so the search steps back by its length
        // less one. If "\r\n" ended one read and "\r\n" starts the next, going back 3 bytes still
        // finds the whole "\r\n\r\n".
        const std::size_t end = held.find(delimiter, searched > overlap ? searched - overlap : 0);
        if (end != std::string_view::npos) {
            piece = held.substr(0, end);
            // Only the start index moves; the bytes stay in place, which is what keeps the
            // returned view readable until Fill next moves or enlarges the buffer.
            m_inStart += end + delimiter.size();
            return true;
        }
        searched = held.size();
        if (held.size() >= kMaxHeadBytes) {
            reply.failure = Failure::BadAnswer;
            return false;
        }
        if (!Fill(reply))
            return false;
    }
}

// Reads more into the held bytes (moved to the front first); false at the close.
bool PlainConnection::Fill(Reply& reply) {
    if (m_inStart > 0) {
        // The two ranges may overlap, hence memmove. Offsets counted from m_inStart stay correct,
        // which ReadUntil relies on for its search position.
        std::memmove(m_in.data(), m_in.data() + m_inStart, m_inEnd - m_inStart);
        m_inEnd -= m_inStart;
        m_inStart = 0;
    }
    // Doubles the buffer when less than 8 KiB is free at the end. Of 16 KiB with 9 KiB held, 7 KiB
    // remain, so it grows to 32 KiB.
    if (m_in.size() - m_inEnd < kReadPiece / 2)
        m_in.resize(m_in.size() * 2);
    const long got = Receive(m_in.data() + m_inEnd, m_in.size() - m_inEnd, reply);
    // A close sets no failure of its own, so Post records it as Failure::Read.
    if (got <= 0)
        return false;
    m_inEnd += static_cast<std::size_t>(got);
    return true;
}

// Bytes read, 0 at the close, -1 on a failure (a wait past the timeout sets timedOut).
long PlainConnection::Receive(char* into, std::size_t size, Reply& reply) {
    for (;;) {
        const long got = recv(m_socket, into, size, 0);
        if (got >= 0)
            return got;
        // A signal is not a failure, so the read is simply repeated.
        if (errno == EINTR)
            continue;
        // The socket is blocking, so this error means that the receive limit set in Connect has
        // run out.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            reply.timedOut = true;
        return -1;
    }
}

} // namespace remote::http

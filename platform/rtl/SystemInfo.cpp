/*
 * Answers who is logged on and what the machine is called, using the account database, the
 * environment and the resolver. The two W calls take the text of LogonUserName or ComputerName and
 * pass it to copyOut, which holds the buffer-size protocol; an empty name fails before *size is
 * touched. ComputerName and LocalIPv4Addresses both start from hostName, but the lookup uses the
 * full name, not the shortened upper-case one. No state is kept between calls.
 */
#include "rtl/SystemInfo.h"

#include <QSet>
#include <arpa/inet.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace rtl {

namespace {

// Copies text and a zero into a buffer of *size characters, the platform's way.
bool copyOut(const QString& text, char16_t* buffer, uint32_t* size, bool countTerminator) {
    if (!size)
        return false;
    const uint32_t needed = uint32_t(text.size()) + 1;
    // A null buffer works as a size query. For "ana" needed is 4: with *size 3 nothing is copied
    // and *size becomes 4; on success it ends as 4 or, without the zero, 3.
    if (!buffer || *size < needed) {
        *size = needed;
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        buffer[i] = text[i].unicode();
    buffer[text.size()] = 0;
    *size = countTerminator ? needed : needed - 1;
    return true;
}

QString hostName() {
    // Zero-filled and offered one byte short, so the name stays terminated even if it is cut off.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

} // namespace

QString LogonUserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

bool GetUserNameW(char16_t* buffer, uint32_t* size) {
    const QString name = LogonUserName();
    return !name.isEmpty() && copyOut(name, buffer, size, true);
}

QString ComputerName() {
    return hostName().section(u'.', 0, 0).toUpper();
}

bool GetComputerNameW(char16_t* buffer, uint32_t* size) {
    // Unlike the user-name call, the computer-name call leaves the zero out of *size.
    const QString name = ComputerName();
    return !name.isEmpty() && copyOut(name, buffer, size, false);
}

QStringList LocalIPv4Addresses() {
    QStringList addresses;
    const QByteArray name = hostName().toLocal8Bit();
    if (name.isEmpty())
        return addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, or the resolver could list an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &result) != 0)
        return addresses;
    QSet<QString> seen;
    for (addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            continue;
        const QString address = QString::fromLatin1(text);
        if (!seen.contains(address)) {
            seen.insert(address);
            addresses << address;
        }
    }
    freeaddrinfo(result);
    return addresses;
}

} // namespace rtl

#pragma once
// How a request text reaches the application server: over HTTP to a network
// server, or into the server library loaded in this process. Transport
// failures raise rtl::Exception naming the server and the call.

#include <QString>

#include <memory>
#include <string>

namespace remote {

class ServerChannel {
public:
    virtual ~ServerChannel() = default;
    /// The answer text of one request; call names the method or provider for
    /// the failure messages.
    virtual std::string Post(const std::string& path, const std::string& body,
                             const QString& call) = 0;
    /// The server as failure messages name it.
    virtual QString Describe() const = 0;
};

struct Timeouts {
    int connectMs = 15000;
    int answerMs = 15000;
};

/// Timeouts from env VM_RPC_TIMEOUT_MS (default 15000 ms for both).
Timeouts DefaultTimeouts();

/// address: "host[:port]" (default port 8211) or "https://host[:port]".
std::unique_ptr<ServerChannel> MakeHttpChannel(const QString& address, Timeouts timeouts);

/// The in-process server library "vappserver.dll" (libvappserver.so beside
/// the program), its object created for the class GUID and name. A non-empty
/// expectedToken must equal the library's public key token.
std::unique_ptr<ServerChannel> MakeInProcessChannel(const QString& classGuid,
                                                    const QString& className,
                                                    const QString& expectedToken);

} // namespace remote

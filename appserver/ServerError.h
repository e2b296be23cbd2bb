#pragma once
// A refusal or failure that the server answers to its client as a protocol
// error object; never a crash.

#include <stdexcept>
#include <string>

namespace appsrv {

// The message is the server's own Spanish text for the client; detail, what
// an engine or library said, goes to the server's log only.
struct ServerError : std::runtime_error {
    std::string errorClass; // "Exception", "EDatabaseError", "EConvertError", "EAccessDenied"
    std::string detail;
    ServerError(std::string cls, const std::string& message, std::string detail = {})
        : std::runtime_error(message), errorClass(std::move(cls)), detail(std::move(detail)) {}
};

} // namespace appsrv

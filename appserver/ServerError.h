#pragma once
// A refusal or failure that the server answers to its client as a protocol
// error object; never a crash.

#include <stdexcept>
#include <string>

namespace appsrv {

struct ServerError : std::runtime_error {
    std::string errorClass; // "Exception", "EDatabaseError", "EConvertError", "EAccessDenied"
    ServerError(std::string cls, const std::string& message)
        : std::runtime_error(message), errorClass(std::move(cls)) {}
};

} // namespace appsrv

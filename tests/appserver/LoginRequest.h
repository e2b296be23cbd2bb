// ProgramLogin as a client puts it on the wire, for the server's tests and
// benchmarks: the input array of eight values and the /call body around it.
// The server reads the user, the password and the program; the other items
// stand as the module sends them.
#pragma once

#include "WireValues.h"

#include <string>

namespace appsrv::testing {

/// What the login input says of the caller besides user and password.
struct LoginCaller {
    std::string userType = "A";
    std::string address = "127.0.0.1";
    std::string connectionKind = "DCOM";
};

/// ProgramLogin's first argument: host value "h1", user, password, user type,
/// company 1, program "VNmZelbo", address, connection kind.
inline Json LoginInput(const std::string& user, const std::string& password,
                       const LoginCaller& caller = {}) {
    return wire::Array({wire::Str("h1"), wire::Str(user), wire::Str(password),
                        wire::Str(caller.userType), wire::I4(1), wire::Str("VNmZelbo"),
                        wire::Str(caller.address), wire::Str(caller.connectionKind)});
}

/// The /call body of a login that has no session yet: the input, an empty
/// answer array and an empty error text.
inline Json LoginCall(const Json& input) {
    return {{"session", ""},
            {"method", "ProgramLogin"},
            {"args", {input, wire::Array({}), wire::Str("")}}};
}

} // namespace appsrv::testing

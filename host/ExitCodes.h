#pragma once
// Exit codes of cnmzelbo-host.

namespace host {

enum ExitCode : int {
    kExitClosedByUser = 0,     // the user closed the host's window (also --help)
    kExitUsage = 1,            // bad command line
    kExitLoginCancelled = 2,   // the login dialog was cancelled or no password came
    kExitModuleNotLoaded = 3,  // the module file is missing, not loadable or lacks an export
    kExitNoWindow = 4,         // the load export failed or returned no known window
    kExitModuleTerminated = 5, // the module ended the session (its application quit)
};

} // namespace host

#pragma once
// Command line of cnmzelbo-host.

#include <QString>
#include <QStringList>

#include <optional>

namespace host {

struct HostOptions {
    QString modulePath;             // --module; default CNmZelbo.mzvl beside the executable
    QString kind = "NET";           // --kind: "DCOM" or the in-process server's kind
    QString serverComputer;         // --server: empty = embedded demo database
    QString userCode;               // --user
    QString profile;                // --profile, e.g. "1A"
    QString filter;                 // --filter
    QString hostValue1;             // --host-value1
    bool passwordFromStdin = false; // --password-stdin: first line of stdin, no dialog
    bool wide = true;               // --wide (default) / --ole: which load export is called
    bool launchMarker = true;       // --no-launch-marker turns it off
    bool dialogs = true;            // --no-dialogs: messages only on standard error
};

struct ParsedOptions {
    std::optional<HostOptions> options; // empty when the program must stop
    int exitCode = 0;                   // then: 0 for --help/--version, else usage error
    QString text;                       // then: help text or the error message
};

// arguments includes the program name first, as QCoreApplication::arguments().
ParsedOptions ParseHostOptions(const QStringList& arguments);

// CNmZelbo.mzvl in the folder of the running executable.
QString DefaultModulePath();

} // namespace host

#pragma once
// The host menu's part in a launch: it leaves a one-shot marker in the host
// parameter library (VMeParams) that the module consumes at its session start.

#include <QDateTime>
#include <QString>

namespace host {

// "VNmZelbo" followed by the launch time, yyyyMMddHHmmss.
QString LaunchMarkerText(const QDateTime& when);

// Sets the pending text of "VMeParams.dll", loaded by name as the module will
// load it (so both share the one instance). False with *error when the
// library or its entry is missing.
bool SetLaunchMarker(const QString& text, QString* error);

} // namespace host

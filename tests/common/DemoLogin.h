// The password of the demo users, for tests and benchmarks that log in as one
// of them against generated data: the data generator sets VM_DEMO_PASSWORD
// when it is given (and not empty), else the demo value "vorden", so whoever
// logs in must read the same variable the same way.
#pragma once

#include <QString>
#include <QtGlobal>

namespace demo_login {

inline QString DemoPassword() {
    const QString configured = qEnvironmentVariable("VM_DEMO_PASSWORD");
    return configured.isEmpty() ? QStringLiteral("vorden") : configured;
}

} // namespace demo_login

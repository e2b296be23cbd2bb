/*
 * Gives the runtime tests known format settings, a temporary suite root and plain file access. The
 * two scoped classes save a piece of process-wide state, replace it and put it back on
 * destruction, so nested objects must end in reverse order.
 */
#include "RtlTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace rtltest {

// Starts from the C locale so that fields not assigned here do not depend on the machine.
rtl::TFormatSettings DayMonthYearSettings() {
    rtl::TFormatSettings fs = rtl::FormatSettingsFromLocale(QStringLiteral("C"));
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.DateSeparator = u'/';
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    fs.TimeSeparator = u':';
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.TimeAMString = QStringLiteral("a.m.");
    fs.TimePMString = QStringLiteral("p.m.");
    return fs;
}

rtl::TFormatSettings CommaDecimalSettings() {
    rtl::TFormatSettings fs = DayMonthYearSettings();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    return fs;
}

ScopedFormatSettings::ScopedFormatSettings(const rtl::TFormatSettings& fs)
    : m_saved(rtl::FormatSettings()) {
    rtl::FormatSettings() = fs;
}

ScopedFormatSettings::~ScopedFormatSettings() {
    rtl::FormatSettings() = m_saved;
}

// qgetenv returns an empty array both for an unset and for an empty variable, so m_hadValue
// records which it was and the destructor can restore exactly that.
ScopedSuiteRoot::ScopedSuiteRoot()
    : m_saved(qgetenv("VORDEN_ROOT")), m_hadValue(qEnvironmentVariableIsSet("VORDEN_ROOT")) {
    EXPECT_TRUE(m_dir.isValid());
    qputenv("VORDEN_ROOT", QFile::encodeName(m_dir.path()));
}

ScopedSuiteRoot::~ScopedSuiteRoot() {
    if (m_hadValue)
        qputenv("VORDEN_ROOT", m_saved);
    else
        qunsetenv("VORDEN_ROOT");
}

// A file that cannot be opened reads the same as an empty one.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed assertion leaves this function only; the caller carries on unless it checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

} // namespace rtltest

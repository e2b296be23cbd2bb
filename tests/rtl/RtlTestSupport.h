#pragma once
// Shared fixtures of the runtime tests: fixed format settings and a private
// suite root, so no test depends on the machine's locale or home folder.

#include "rtl/FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace rtltest {

// Day-month-year with '/', point for decimals, comma for thousands, Spanish names.
rtl::TFormatSettings DayMonthYearSettings();
// The same with a comma for decimals and a point for thousands.
rtl::TFormatSettings CommaDecimalSettings();

// Replaces the process-wide settings for the lifetime of the object.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const rtl::TFormatSettings& fs);
    ~ScopedFormatSettings();

private:
    rtl::TFormatSettings m_saved;
};

// Points VORDEN_ROOT at a fresh temporary folder for the lifetime of the object.
class ScopedSuiteRoot {
public:
    ScopedSuiteRoot();
    ~ScopedSuiteRoot();
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    bool m_hadValue;
};

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

} // namespace rtltest

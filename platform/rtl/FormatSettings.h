#pragma once
// The process-wide format settings that every date and number conversion
// without explicit settings uses. The session start replaces the short date
// format with the one the application server sends.

#include <QString>
#include <array>

namespace rtl {

struct TFormatSettings {
    QString ShortDateFormat;
    QChar DateSeparator;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar TimeSeparator;
    QString TimeAMString;
    QString TimePMString;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QString CurrencyString;
    quint8 CurrencyDecimals = 2;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // [0] = Sunday
    std::array<QString, 7> LongDayNames;
    int TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings, filled from the system locale on first use.
TFormatSettings& FormatSettings();

// Refills the process-wide settings from the system locale (LC_ALL / LANG).
void ResetFormatSettingsFromLocale();

// Settings built from a given locale name ("es_CO", "en_US", "C" …).
TFormatSettings FormatSettingsFromLocale(const QString& localeName);

} // namespace rtl

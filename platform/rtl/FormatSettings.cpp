/*
 * Builds the date, time, number and currency settings from a Qt locale and keeps one shared set
 * for the process. settingsFor does the work for all three public functions: it translates Qt's
 * patterns, derives the separators from the translated text and copies the names. The C locale
 * takes the fixed neutral settings instead. FormatSettings hands out the shared object itself,
 * while FormatSettingsFromLocale returns an independent one.
 */
#include "rtl/FormatSettings.h"

#include <QLocale>

namespace rtl {

namespace {

// Qt's date/time pattern letters mapped onto the platform's: months are "M"
// in Qt and "m" here, minutes "m" in Qt and "n" here, 24-hour "H" is "h".
QString platformPattern(const QString& qtPattern) {
    // The letters are mapped in a single pass because the mappings overlap: replacing M by m and
    // then m by n would turn months into minutes. "d MMM HH:mm" becomes "d mmm hh:nn".
    QString out;
    for (qsizetype i = 0; i < qtPattern.size(); ++i) {
        const QChar c = qtPattern[i];
        if (c == u'\'') {
            const qsizetype end = qtPattern.indexOf(u'\'', i + 1);
            // Quoted text is copied with its quotes and none of its letters mapped. Without a
            // closing quote, it runs to the end of the pattern.
            const qsizetype stop = end < 0 ? qtPattern.size() - 1 : end;
            out += qtPattern.mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'M') {
            out += u'm';
        } else if (c == u'm') {
            out += u'n';
        } else if (c == u'H') {
            out += u'h';
        } else if ((c == u'A' || c == u'a') && i + 1 < qtPattern.size() &&
                   (qtPattern[i + 1] == u'P' || qtPattern[i + 1] == u'p')) {
            out += QStringLiteral("ampm");
            // Skips the P, so "h:mm AP" becomes "h:nn ampm".
            ++i;
        } else if (c == u't') {
            // Time zone: the platform's patterns have none.
        } else {
            out += c;
        }
    }
    // Dropping a trailing time zone leaves its blank behind: "HH:mm:ss t" would end in a space.
    return out.trimmed();
}

QChar firstSeparator(const QString& pattern, QChar fallback) {
    // Takes the first character that is no letter, quote or blank: "d.m.yy" gives a point. A
    // pattern with none gives the fallback.
    for (const QChar c : pattern) {
        if (!c.isLetter() && c != u'\'' && c != u'"' && !c.isSpace())
            return c;
    }
    return fallback;
}

// Settings for the C / POSIX locale: a neutral day-month-year form with a
// point for decimals and Spanish names, the suite's language.
TFormatSettings neutralSettings() {
    TFormatSettings fs;
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.DateSeparator = u'/';
    // The quotes keep the d of "de" from being read as a day field.
    fs.LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.TimeSeparator = u':';
    fs.TimeAMString = QStringLiteral("a.m.");
    fs.TimePMString = QStringLiteral("p.m.");
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    fs.CurrencyString = QStringLiteral("$");
    fs.CurrencyDecimals = 2;
    fs.ShortMonthNames = {"ene", "feb", "mar", "abr", "may", "jun",
                          "jul", "ago", "sep", "oct", "nov", "dic"};
    fs.LongMonthNames = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                         "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    // Day names start at Sunday, the order settingsFor also fills.
    fs.ShortDayNames = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    fs.LongDayNames = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
    return fs;
}

TFormatSettings settingsFor(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return neutralSettings();
    TFormatSettings fs;
    fs.ShortDateFormat = platformPattern(locale.dateFormat(QLocale::ShortFormat));
    fs.LongDateFormat = platformPattern(locale.dateFormat(QLocale::LongFormat));
    fs.ShortTimeFormat = platformPattern(locale.timeFormat(QLocale::ShortFormat));
    fs.LongTimeFormat = platformPattern(locale.timeFormat(QLocale::LongFormat));
    // The separators are read from the finished patterns, so those must be set first.
    fs.DateSeparator = firstSeparator(fs.ShortDateFormat, u'/');
    fs.TimeSeparator = firstSeparator(fs.LongTimeFormat, u':');
    fs.TimeAMString = locale.amText();
    fs.TimePMString = locale.pmText();
    // Qt gives a string here and the setting holds one character, so the first is taken; the empty
    // test guards the index.
    fs.DecimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint()[0];
    fs.ThousandSeparator =
        locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator()[0];
    fs.CurrencyString = locale.currencySymbol();
    for (int m = 0; m < 12; ++m) {
        fs.ShortMonthNames[m] = locale.monthName(m + 1, QLocale::ShortFormat);
        fs.LongMonthNames[m] = locale.monthName(m + 1, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday = 1 … Sunday = 7
        fs.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        fs.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    return fs;
}

} // namespace

TFormatSettings& FormatSettings() {
    // Built on first use. Callers get a reference, so a change made through it is seen everywhere,
    // and no lock guards it.
    static TFormatSettings settings = settingsFor(QLocale::system());
    return settings;
}

void ResetFormatSettingsFromLocale() {
    // Assigns into the same object, so references already held stay valid, but changes made by
    // hand are lost.
    FormatSettings() = settingsFor(QLocale::system());
}

TFormatSettings FormatSettingsFromLocale(const QString& localeName) {
    // QLocale falls back to the C locale for a name it cannot interpret, which leads to the
    // neutral settings and not to an error.
    return settingsFor(QLocale(localeName));
}

} // namespace rtl

// Fuzzes the runtime's text parsers and pattern formatters: comma text, date
// and number texts, number and date patterns, Format and variant conversions.
// Any exception other than the documented conversion failures, any crash and
// any broken round trip is a finding.

#include "rtl/Classes.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "rtl/Variant.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace rtl;

namespace {

// Each input is split into a settings selector, a double and a text, and these pass through one
// round-trip or refusal check after another. A broken invariant prints its name and aborts, so the
// fuzzer sees it as a crash. Expected conversion errors are caught close to the call, and anything
// else escapes to the fuzzer. The helpers take the settings as an argument, except the variant
// checks, which depend on the process-wide copy being set first.
void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// The order comes from the whole byte modulo 3, the separators from single bits. Selector 13 gives
// 13 % 3 = 1, so mm/dd/yyyy, and has both 0x04 and 0x08 set, so decimal comma and '-' between date
// parts.
TFormatSettings settingsFor(uint8_t selector) {
    TFormatSettings fs = FormatSettingsFromLocale(QStringLiteral("C"));
    static const char* const orders[] = {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd"};
    fs.ShortDateFormat = QString::fromLatin1(orders[selector % 3]);
    if (selector & 0x04) {
        fs.DecimalSeparator = u',';
        fs.ThousandSeparator = u'.';
    }
    if (selector & 0x08)
        fs.DateSeparator = u'-';
    return fs;
}

void commaTextRoundTrip(const QString& text) {
    TStringList list;
    list.SetCommaText(text);
    TStringList back;
    back.SetCommaText(list.CommaText());
    // Compares the items, not the texts, because the input may quote or space the same list
    // differently from CommaText.
    check(back.Items() == list.Items(), "CommaText round trip");
}

void dateTexts(const QString& text, const TFormatSettings& fs) {
    TDateTime date = 0;
    if (TryStrToDate(text, date, fs)) {
        TDateTime again = 0;
        check(TryStrToDate(DateToStr(date, fs), again, fs) && again == date, "date round trip");
    } else {
        bool raised = false;
        try {
            StrToDate(text, fs);
        } catch (const EConvertError&) {
            raised = true;
        }
        check(raised, "StrToDate raises when TryStrToDate refuses");
    }
    TDateTime moment = 0;
    if (TryStrToDateTime(text, moment, fs)) {
        check(std::isfinite(moment), "finite date-time");
        (void)DateTimeToStr(moment, fs);
    }
}

void numberTexts(const QString& text, const TFormatSettings& fs) {
    double value = 0;
    if (TryStrToFloat(text, value, fs)) {
        check(std::isfinite(value), "finite number");
        double again = 0;
        check(TryStrToFloat(FloatToStr(value, fs), again, fs), "FloatToStr reads back");
        // The relative part allows 1e-11 for a value of 1000. The absolute 1e-300 keeps the bound
        // usable for tiny values, where the product underflows.
        check(std::fabs(again - value) <= 1e-14 * std::fabs(value) + 1e-300, "number round trip");
    } else {
        bool raised = false;
        try {
            StrToFloat(text, fs);
        } catch (const EConvertError&) {
            raised = true;
        }
        check(raised, "StrToFloat raises when TryStrToFloat refuses");
    }
    int whole = 0;
    if (TryStrToInt(text, whole))
        check(StrToInt(IntToStr(whole)) == whole, "integer round trip");
}

void patterns(const QString& pattern, double value, const TFormatSettings& fs) {
    const QString shown = FormatFloat(pattern.left(64), value, fs);
    check(shown.size() < 4096, "bounded FormatFloat output");
    // Folds any finite value into 0 up to, but not including, 2958465: -2958466.5 becomes 1.5.
    const double moment = std::fmod(std::fabs(value), 2958465.0);
    (void)FormatDateTime(pattern.left(64), moment, fs);
    try {
        (void)Format(pattern.left(64), {1, "texto", 2.5, Variant::Null()}, fs);
    } catch (const EConvertError&) {
    }
}

void variantTexts(const QString& text) {
    const Variant v(text);
    // Each conversion has its own try, so a refusal by one does not skip the next.
    try {
        (void)v.ToInteger();
    } catch (const EVariantError&) {
    }
    try {
        (void)v.ToDouble();
    } catch (const EVariantError&) {
    }
    try {
        (void)v.ToDateTime();
    } catch (const EVariantError&) {
    }
    try {
        (void)v.ToBool();
    } catch (const EVariantError&) {
    }
    try {
        (void)VarCompare(v, Variant(5));
        (void)VarCompare(v, Variant::FromDate(45000.5));
    } catch (const EVariantError&) {
    }
    check(VarEquals(v, Variant(text)), "a text equals itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One selector byte plus eight for the double; an input of exactly 9 bytes runs with an empty
    // text.
    if (size < 9)
        return 0;
    const TFormatSettings fs = settingsFor(data[0]);
    double value = 0;
    // Copied because data + 1 need not be aligned for a double.
    std::memcpy(&value, data + 1, sizeof value);
    if (!std::isfinite(value))
        value = 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 9), qsizetype(size - 9));
    FormatSettings() = fs; // variant conversions use the process-wide settings
    commaTextRoundTrip(text);
    dateTexts(text, fs);
    numberTexts(text, fs);
    patterns(text, value, fs);
    variantTexts(text);
    return 0;
}

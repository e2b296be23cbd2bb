#pragma once
// Conversions and formatting with the platform's rules: numbers and dates to
// and from text, format patterns, trimming, case and file-name helpers.
// Functions without a settings argument use the process-wide FormatSettings().
// Failures raise EConvertError with a Spanish message; Try forms answer false.

#include "rtl/DateTime.h"
#include "rtl/FormatSettings.h"
#include "rtl/Variant.h"

#include <QString>
#include <QStringList>

namespace rtl {

// ---- Format ---------------------------------------------------------------
// printf-like: %d %u %x %X %e %f %g %n %m %s %p %%, with optional index
// ("%1:s"), '-' for left alignment, width and precision, '*' taking them from
// the arguments. %n groups thousands; %m adds the currency string. A mismatch
// between a directive and its argument raises EConvertError.
QString Format(const QString& format, const VariantList& args);
QString Format(const QString& format, const VariantList& args, const TFormatSettings& fs);

// ---- Integers -------------------------------------------------------------
QString IntToStr(qint64 value);
QString IntToHex(qint64 value, int digits);
// Accepts leading blanks, a sign, and "$"/"0x" hexadecimal forms; nothing after
// the digits. Out of range or malformed: EConvertError "'x' no es un valor entero válido".
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
int StrToIntDef(const QString& text, int def);
qint64 StrToInt64Def(const QString& text, qint64 def);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, qint64& value);

// ---- Floating point -------------------------------------------------------
// Accepts blanks around, a sign, the settings' decimal separator and an
// exponent; no thousand separators.
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, const TFormatSettings& fs);
double StrToFloatDef(const QString& text, double def);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& fs);
// Shortest of general form with at most 15 significant digits.
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& fs);
// Number patterns: 0 # . , E+ E- e+ e- ';' sections (positive;negative;zero),
// 'text' and "text" literals; digits round half away from zero.
QString FormatFloat(const QString& pattern, double value);
QString FormatFloat(const QString& pattern, double value, const TFormatSettings& fs);
QString FormatCurr(const QString& pattern, double value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs);

// ---- Dates and times ------------------------------------------------------
QString DateToStr(TDateTime dt);
QString DateToStr(TDateTime dt, const TFormatSettings& fs);
QString TimeToStr(TDateTime dt);
QString TimeToStr(TDateTime dt, const TFormatSettings& fs);
// Date, then the long time unless the time is exactly midnight.
QString DateTimeToStr(TDateTime dt);
QString DateTimeToStr(TDateTime dt, const TFormatSettings& fs);

// Date texts follow the order of ShortDateFormat (d, m, y) with the
// DateSeparator, blanks allowed around; a missing year is the
// current one; two-digit years use the century window. Times: h[:n[:s[.z]]]
// with optional AM/PM.
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& fs);
TDateTime StrToTime(const QString& text);
TDateTime StrToTime(const QString& text, const TFormatSettings& fs);
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const TFormatSettings& fs);
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToTime(const QString& text, TDateTime& value);
bool TryStrToTime(const QString& text, TDateTime& value, const TFormatSettings& fs);
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDateDef(const QString& text, TDateTime def);

// Patterns: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : 'literal' "literal". "m"/"mm" right after an
// h or hh means minutes.
QString FormatDateTime(const QString& pattern, TDateTime dt);
QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs);

// ---- Text -----------------------------------------------------------------
// Trimming removes blanks and every control character (code <= U+0020).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// a–z / A–Z only, other characters unchanged.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Full Unicode case mapping.
QString AnsiUpperCase(const QString& s);
QString AnsiLowerCase(const QString& s);
int CompareText(const QString& a, const QString& b); // a–z case-insensitive
int CompareStr(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);
// quote + text with every quote doubled + quote.
QString QuotedStr(const QString& s, QChar quote = u'\'');
QString AnsiQuotedStr(const QString& s, QChar quote);
// Reverses AnsiQuotedStr when the text starts with the quote; else unchanged.
QString AnsiDequotedStr(const QString& s, QChar quote);
QString StringOfChar(QChar c, int count);
// One-based position of sub in s, 0 when absent (as the platform's Pos).
int Pos(const QString& sub, const QString& s);
// One-based index and count, clamped to the text (never out of range).
QString Copy(const QString& s, int index, int count);
QString StringReplaceAll(const QString& s, const QString& from, const QString& to,
                         bool ignoreCase = false);

// ---- Files ----------------------------------------------------------------
// Both '/' and '\' separate folders (paths from the suite use '\'); a drive
// colon ends the folder part too. The file-system functions take suite paths
// through LocalFileName (IniFiles.h).
QString ExtractFileName(const QString& path);
QString ExtractFilePath(const QString& path); // with the trailing separator
QString ExtractFileDir(const QString& path);  // without it
QString ExtractFileExt(const QString& path);  // with the dot
QString ChangeFileExt(const QString& path, const QString& ext);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
bool ForceDirectories(const QString& path);
bool DeleteFile(const QString& path);
bool RenameFile(const QString& oldName, const QString& newName);

} // namespace rtl

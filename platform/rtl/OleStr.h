#pragma once
// OLE strings with their real layout: a 32-bit byte length stored just before
// the UTF-16 characters and a zero character after them. The pointer handed
// around points at the first character; a null pointer is the empty string.
// Allocation and release live in vrtl, so one library can allocate a string
// that another frees.

#include <QString>
#include <cstdint>

namespace rtl {

using BSTR = char16_t*;
using PWideChar = const char16_t*;

extern "C" {
// Copy of a zero-terminated text; null for a null source.
BSTR SysAllocString(const char16_t* text);
// String of len characters copied from text (left uninitialised zeros when text is null).
BSTR SysAllocStringLen(const char16_t* text, uint32_t len);
void SysFreeString(BSTR s);
// Characters / bytes, read from the stored length (0 for null).
uint32_t SysStringLen(BSTR s);
uint32_t SysStringByteLen(BSTR s);
// Replaces *target with a copy of text (frees the old one). False when out of memory.
int SysReAllocString(BSTR* target, const char16_t* text);
}

QString QStringFromBSTR(BSTR s);
// Caller owns the result (SysFreeString); an empty text gives null.
BSTR BSTRFromQString(const QString& s);
QString QStringFromPWideChar(const char16_t* s);

// Owning holder that frees on destruction (the platform's WideString).
class WideString {
public:
    WideString() = default;
    explicit WideString(const QString& s) : m_bstr(BSTRFromQString(s)) {}
    WideString(const WideString& other);
    WideString& operator=(const WideString& other);
    WideString(WideString&& other) noexcept : m_bstr(other.m_bstr) { other.m_bstr = nullptr; }
    WideString& operator=(WideString&& other) noexcept;
    ~WideString() { SysFreeString(m_bstr); }

    BSTR Get() const { return m_bstr; }
    // Gives up ownership (e.g. to return the string across a library boundary).
    BSTR Detach();
    QString ToQString() const { return QStringFromBSTR(m_bstr); }

private:
    BSTR m_bstr = nullptr;
};

} // namespace rtl

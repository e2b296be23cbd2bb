/*
 * Allocates, measures and frees length-prefixed UTF-16 strings and converts them to and from
 * QString. All allocation ends in SysAllocStringLen and all release in SysFreeString, which steps
 * back from the characters to the start of the block. WideString builds on these two to own one
 * string at a time.
 */
#include "rtl/OleStr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace rtl {

namespace {

constexpr size_t kPrefixBytes = sizeof(uint32_t);
// Largest character count whose byte length still fits the 32-bit prefix.
constexpr uint32_t kMaxChars = (std::numeric_limits<uint32_t>::max() - 8) / 2;

// The result is the address malloc returned, so it is valid only for non-null strings made by
// SysAllocStringLen.
uint32_t* prefixOf(BSTR s) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(s) - kPrefixBytes);
}

size_t lengthOf(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

} // namespace

extern "C" {

BSTR SysAllocStringLen(const char16_t* text, uint32_t len) {
    if (len > kMaxChars)
        return nullptr;
    const size_t bytes = size_t(len) * sizeof(char16_t);
    // For 3 characters this is 4 + 6 + 2 = 12 bytes, and the prefix holds 6: the terminator is not
    // counted. A length of 0 still gives a real, non-null string.
    char* block = static_cast<char*>(std::malloc(kPrefixBytes + bytes + sizeof(char16_t)));
    if (!block)
        return nullptr;
    const uint32_t byteLen = uint32_t(bytes);
    std::memcpy(block, &byteLen, kPrefixBytes);
    auto* chars = reinterpret_cast<char16_t*>(block + kPrefixBytes);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[len] = 0;
    return chars;
}

BSTR SysAllocString(const char16_t* text) {
    if (!text)
        return nullptr;
    const size_t len = lengthOf(text);
    if (len > kMaxChars)
        return nullptr;
    return SysAllocStringLen(text, uint32_t(len));
}

void SysFreeString(BSTR s) {
    if (s)
        std::free(prefixOf(s));
}

uint32_t SysStringByteLen(BSTR s) {
    if (!s)
        return 0;
    uint32_t bytes = 0;
    std::memcpy(&bytes, prefixOf(s), kPrefixBytes);
    return bytes;
}

uint32_t SysStringLen(BSTR s) {
    return SysStringByteLen(s) / sizeof(char16_t);
}

int SysReAllocString(BSTR* target, const char16_t* text) {
    if (!target)
        return 0;
    // The copy is made before the old string is freed, so text may point into *target, and running
    // out of memory leaves *target intact. A null text succeeds and sets *target to null.
    BSTR copy = SysAllocString(text);
    if (text && !copy)
        return 0;
    SysFreeString(*target);
    *target = copy;
    return 1;
}

} // extern "C"

QString QStringFromBSTR(BSTR s) {
    if (!s)
        return {};
    // Uses the stored length, so zero characters inside the string survive; QStringFromPWideChar
    // stops at the first one.
    return QString::fromUtf16(s, qsizetype(SysStringLen(s)));
}

BSTR BSTRFromQString(const QString& s) {
    if (s.isEmpty())
        return nullptr;
    return SysAllocStringLen(reinterpret_cast<const char16_t*>(s.utf16()), uint32_t(s.size()));
}

QString QStringFromPWideChar(const char16_t* s) {
    if (!s)
        return {};
    return QString::fromUtf16(s, qsizetype(lengthOf(s)));
}

WideString::WideString(const WideString& other)
    : m_bstr(other.m_bstr ? SysAllocStringLen(other.m_bstr, SysStringLen(other.m_bstr)) : nullptr) {
}

WideString& WideString::operator=(const WideString& other) {
    if (this != &other) {
        WideString copy(other);
        // The old string moves into copy and is freed by its destructor.
        std::swap(m_bstr, copy.m_bstr);
    }
    return *this;
}

WideString& WideString::operator=(WideString&& other) noexcept {
    // Without this test, moving an object onto itself would free the string it should keep.
    if (this != &other) {
        SysFreeString(m_bstr);
        m_bstr = other.m_bstr;
        other.m_bstr = nullptr;
    }
    return *this;
}

BSTR WideString::Detach() {
    BSTR s = m_bstr;
    m_bstr = nullptr;
    return s;
}

} // namespace rtl

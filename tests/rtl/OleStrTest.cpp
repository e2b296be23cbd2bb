/*
 * Checks length-prefixed wide strings through the allocation functions, the QString conversions
 * and the owning WideString class. Raw strings are freed by hand with SysFreeString. The length
 * comes from the prefix in front of the text, and a null pointer stands for the empty string.
 */
#include "RtlTestSupport.h"

#include "rtl/OleStr.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Reads the byte count from the four bytes just before the first character, so s must not be null.
uint32_t storedByteLength(BSTR s) {
    uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof(uint32_t), sizeof bytes);
    return bytes;
}

TEST(OleStrTest, KeepsTheRealLayout) {
    BSTR s = BSTRFromQString(QString::fromUtf8("Hola ñ"));
    ASSERT_NE(s, nullptr);
    // Six UTF-16 units of two bytes make 12; the closing zero is not counted.
    EXPECT_EQ(storedByteLength(s), 12u);
    EXPECT_EQ(SysStringLen(s), 6u);
    EXPECT_EQ(SysStringByteLen(s), 12u);
    EXPECT_EQ(s[5], u'ñ');
    EXPECT_EQ(s[6], u'\0');
    EXPECT_EQ(QStringFromBSTR(s), QString::fromUtf8("Hola ñ"));
    SysFreeString(s);
}

TEST(OleStrTest, NullIsTheEmptyString) {
    EXPECT_EQ(BSTRFromQString(QString()), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(QStringFromBSTR(nullptr), QString());
    EXPECT_EQ(QStringFromPWideChar(nullptr), QString());
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(OleStrTest, LengthComesFromThePrefixNotFromAZero) {
    const char16_t withZero[] = {u'a', u'\0', u'b'};
    BSTR s = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(QStringFromBSTR(s).size(), 3);
    EXPECT_EQ(QStringFromPWideChar(s), "a") << "a plain wide text stops at the zero";
    SysFreeString(s);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    EXPECT_EQ(SysStringLen(zeros), 4u);
    EXPECT_EQ(zeros[0], u'\0');
    SysFreeString(zeros);

    BSTR copy = SysAllocString(u"abc");
    EXPECT_EQ(SysStringLen(copy), 3u);
    // Takes the address because the text may move, so the updated pointer is the one to free.
    EXPECT_EQ(SysReAllocString(&copy, u"de"), 1);
    EXPECT_EQ(QStringFromBSTR(copy), "de");
    SysFreeString(copy);
    // Twice 0xFFFFFFFF bytes cannot fit in the 32-bit prefix.
    EXPECT_EQ(SysAllocStringLen(u"x", 0xFFFFFFFFu), nullptr) << "refused, never overflowed";
}

TEST(WideStringTest, OwnsCopiesAndHandsOver) {
    WideString a(QStringLiteral("texto"));
    WideString b = a;
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(b.ToQString(), "texto");
    WideString c = std::move(b);
    EXPECT_EQ(b.Get(), nullptr);
    // Detach hands ownership to the caller: c no longer holds the text, so raw has to be freed
    // here.
    BSTR raw = c.Detach();
    EXPECT_EQ(c.Get(), nullptr);
    EXPECT_EQ(QStringFromBSTR(raw), "texto");
    SysFreeString(raw);
}

} // namespace

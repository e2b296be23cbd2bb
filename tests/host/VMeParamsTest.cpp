// VMeParams as a module reaches it: loaded by its Windows name and used
// through its two C entries.

#include "host/VMeParams.h"

#include "rtl/Libraries.h"
#include "rtl/OleStr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class VMeParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = rtl::LoadLibrary(QStringLiteral("VMeParams.dll"));
        ASSERT_NE(library, nullptr) << qPrintable(rtl::GetLastLibraryError());
        getParams = reinterpret_cast<host::GetParamsFn>(rtl::GetProcAddress(library, "GetParams"));
        setParams = reinterpret_cast<host::SetParamsFn>(rtl::GetProcAddress(library, "SetParams"));
        ASSERT_NE(getParams, nullptr);
        ASSERT_NE(setParams, nullptr);
        setParams(nullptr);
    }
    void TearDown() override {
        if (setParams != nullptr)
            setParams(nullptr);
        rtl::FreeLibrary(library);
    }

    void Set(const QString& text) {
        rtl::WideString value(text);
        setParams(value.Get()); // the library keeps its own copy
    }
    QString Get() {
        rtl::BSTR text = nullptr;
        getParams(&text);
        const QString value = rtl::QStringFromBSTR(text);
        rtl::SysFreeString(text);
        return value;
    }

    rtl::HMODULE library = nullptr;
    host::GetParamsFn getParams = nullptr;
    host::SetParamsFn setParams = nullptr;
};

TEST_F(VMeParamsTest, PendingTextStaysUntilClearedWithTheEmptyText) {
    EXPECT_EQ(Get(), QString());
    Set(QStringLiteral("VNmZelbo20261226011500"));
    EXPECT_EQ(Get(), QStringLiteral("VNmZelbo20261226011500"));
    // Reading does not consume: the module clears it explicitly.
    EXPECT_EQ(Get(), QStringLiteral("VNmZelbo20261226011500"));
    Set(QString());
    EXPECT_EQ(Get(), QString());
    Set(QStringLiteral("otra"));
    setParams(nullptr);
    EXPECT_EQ(Get(), QString());
}

TEST_F(VMeParamsTest, GetGivesANewOleStringWithItsLengthAndReplacesTheOldOne) {
    Set(QStringLiteral("Año ñ"));
    rtl::BSTR first = nullptr;
    getParams(&first);
    ASSERT_NE(first, nullptr);
    uint32_t byteLength = 0;
    std::memcpy(&byteLength, reinterpret_cast<const char*>(first) - 4, sizeof byteLength);
    EXPECT_EQ(byteLength, 10u); // five UTF-16 characters
    EXPECT_EQ(first[5], u'\0');

    rtl::BSTR second = first;
    getParams(&second); // releases the string held by the variable
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rtl::QStringFromBSTR(second), QStringLiteral("Año ñ"));
    rtl::SysFreeString(second);
}

TEST_F(VMeParamsTest, TextIsCopiedAndDelimitedByItsLength) {
    const char16_t withZero[] = {u'a', u'\0', u'b'};
    rtl::BSTR text = rtl::SysAllocStringLen(withZero, 3);
    setParams(text);
    text[0] = u'z'; // the caller's string is its own
    rtl::SysFreeString(text);
    EXPECT_EQ(Get(), QString::fromUtf16(withZero, 3));
}

TEST_F(VMeParamsTest, NullOutputVariableIsIgnored) {
    Set(QStringLiteral("x"));
    getParams(nullptr);
    EXPECT_EQ(Get(), QStringLiteral("x"));
}

} // namespace

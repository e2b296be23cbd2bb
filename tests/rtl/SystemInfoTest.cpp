/*
 * Checks the user name, computer name and local address queries against the machine running the
 * tests. The QString form supplies the expected value for the buffer form, so no fixed names are
 * needed.
 */
#include "RtlTestSupport.h"

#include "rtl/SystemInfo.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(UserNameTest, FollowsTheBufferAndSizeRulesOfTheSessionStart) {
    const QString name = LogonUserName();
    ASSERT_FALSE(name.isEmpty());
    char16_t buffer[255];
    uint32_t size = 255;
    ASSERT_TRUE(GetUserNameW(buffer, &size));
    EXPECT_EQ(size, uint32_t(name.size()) + 1) << "the size counts the terminating zero";
    EXPECT_EQ(QString::fromUtf16(buffer, size - 1), name);
    EXPECT_EQ(buffer[size - 1], u'\0');

    // One unit holds just the closing zero, so the call fails and reports the needed size: 4 for a
    // three-letter name.
    uint32_t small = 1;
    EXPECT_FALSE(GetUserNameW(buffer, &small));
    EXPECT_EQ(small, uint32_t(name.size()) + 1);
    EXPECT_FALSE(GetUserNameW(buffer, nullptr));
}

TEST(ComputerNameTest, UpperCaseHostNameWithoutDomain) {
    const QString name = ComputerName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains('.'));
    EXPECT_EQ(name, name.toUpper());
    char16_t buffer[50];
    uint32_t size = 50;
    ASSERT_TRUE(GetComputerNameW(buffer, &size));
    // Here the size leaves out the closing zero, unlike the user name call: a three-letter name
    // gives 3.
    EXPECT_EQ(size, uint32_t(name.size()));
    EXPECT_EQ(QString::fromUtf16(buffer), name);
}

TEST(LocalAddressesTest, DottedIPv4WithoutRepeats) {
    const QStringList addresses = LocalIPv4Addresses();
    // Tests the shape, not the range of each number, and an empty list passes.
    const QRegularExpression dotted("^\\d{1,3}(\\.\\d{1,3}){3}$");
    for (const QString& a : addresses)
        EXPECT_TRUE(dotted.match(a).hasMatch()) << a.toStdString();
    // The set drops repeats, so equal sizes mean there were none.
    EXPECT_EQ(addresses.size(), QSet<QString>(addresses.begin(), addresses.end()).size());
}

} // namespace

// Command line of the host program and the session texts it makes.

#include "host/HostOptions.h"
#include "host/SessionTexts.h"

#include <gtest/gtest.h>

namespace {

// The parser expects a full argument list, so the program name goes in first, as it would in main.
host::ParsedOptions Parse(QStringList args) {
    args.prepend(QStringLiteral("cnmzelbo-host"));
    return host::ParseHostOptions(args);
}

TEST(HostOptionsTest, DefaultsAreTheEmbeddedServerWideLoadAndLaunchMarker) {
    const host::ParsedOptions parsed = Parse({});
    // Stops the test here when parsing failed, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.options);
    const host::HostOptions& o = *parsed.options;
    EXPECT_EQ(o.kind, QStringLiteral("NET"));
    EXPECT_TRUE(o.serverComputer.isEmpty());
    EXPECT_TRUE(o.modulePath.endsWith(QStringLiteral("/CNmZelbo.mzvl")));
    EXPECT_EQ(o.modulePath, host::DefaultModulePath());
    EXPECT_TRUE(o.wide);
    EXPECT_TRUE(o.launchMarker);
    EXPECT_TRUE(o.dialogs);
    EXPECT_FALSE(o.passwordFromStdin);
}

TEST(HostOptionsTest, EveryOptionReachesItsField) {
    const host::ParsedOptions parsed =
        Parse({"--module", "/x/M.mzvl", "--kind", "DCOM", "--server", "srv:8211", "--user", "ana",
               "--profile", "1A", "--filter", "AND X = 1", "--host-value1", "h1",
               "--password-stdin", "--ole", "--no-launch-marker", "--no-dialogs"});
    ASSERT_TRUE(parsed.options) << qPrintable(parsed.text);
    const host::HostOptions& o = *parsed.options;
    EXPECT_EQ(o.modulePath, QStringLiteral("/x/M.mzvl"));
    EXPECT_EQ(o.kind, QStringLiteral("DCOM"));
    EXPECT_EQ(o.serverComputer, QStringLiteral("srv:8211"));
    EXPECT_EQ(o.userCode, QStringLiteral("ana"));
    EXPECT_EQ(o.profile, QStringLiteral("1A"));
    EXPECT_EQ(o.filter, QStringLiteral("AND X = 1"));
    EXPECT_EQ(o.hostValue1, QStringLiteral("h1"));
    EXPECT_TRUE(o.passwordFromStdin);
    EXPECT_FALSE(o.wide);
    EXPECT_FALSE(o.launchMarker);
    EXPECT_FALSE(o.dialogs);
}

TEST(HostOptionsTest, BadCommandLinesStopWithUsageErrorAndHelpStopsCleanly) {
    // In order: an unknown option, two options that contradict each other, a stray argument, and
    // an option without its value.
    const QStringList bad[] = {{"--nope"}, {"--wide", "--ole"}, {"extra"}, {"--user"}};
    for (const QStringList& args : bad) {
        const host::ParsedOptions parsed = Parse(args);
        EXPECT_FALSE(parsed.options) << qPrintable(args.join(' '));
        EXPECT_EQ(parsed.exitCode, 1) << qPrintable(args.join(' '));
        EXPECT_FALSE(parsed.text.isEmpty());
    }
    const host::ParsedOptions help = Parse({"--help"});
    // Help gives no options either, so callers must tell it from an error by the exit code, 0
    // against 1.
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.text.contains(QStringLiteral("--password-stdin")));
}

TEST(SessionTextsTest, EightTextsInTheirPlacesAndVersionWithDate) {
    host::HostOptions o;
    o.kind = "NET";
    o.hostValue1 = "h1";
    o.serverComputer = "srv";
    o.profile = "1A";
    o.filter = "f";
    // A fixed moment whose day, 15, cannot be a month, so swapped day and month would show in the
    // expected text.
    const QDateTime when(QDate(2024, 3, 15), QTime(8, 30, 0));
    const host::SessionTexts t = host::MakeSessionTexts(o, "ana", "clave", "2.1", when);
    // The order of the eight texts is what the module receives. The password sits in the fifth
    // place, as hostValue2, and the version and date share the last one, joined by a semicolon.
    EXPECT_EQ(
        QStringList({t.kind, t.hostValue1, t.serverComputer, t.userCode, t.hostValue2, t.profile,
                     t.filter, t.versionAndDate}),
        QStringList({"NET", "h1", "srv", "ana", "clave", "1A", "f", "2.1;15/03/2024 08:30:00"}));
}

} // namespace

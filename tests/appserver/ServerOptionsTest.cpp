// Settings of the standalone server: file, options over it, and the database
// password only from the file or the environment.

#include "ServerOptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace appsrv {
namespace {

TEST(ServerOptionsTest, OptionsOverrideTheSettingsFile) {
    // The folder and the settings file in it are removed when the test ends.
    QTemporaryDir dir;
    const std::string file = dir.filePath("server.ini").toStdString();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the parser opens it.
    std::ofstream(file)
        << "# servidor\n[servidor]\nlisten = 0.0.0.0:9000\ndatabase = sqlite:/x.db\n"
           "database-password = clave\nidle-minutes = 5\nmax-body-bytes = 2048\n"
           "request-timeout = 7\n";
    // A value inherited from the shell would win over the file's "clave" and break the password
    // check below.
    unsetenv("VM_DB_PASSWORD");
    ServerOptions o;
    std::string error;
    ASSERT_TRUE(ParseServerOptions({"--settings", file, "--listen", "127.0.0.1:1234",
                                    "--launch-marker-required", "--date-format=dd/mm/yyyy"},
                                   o, error))
        << error;
    EXPECT_EQ(o.listen, "127.0.0.1:1234");
    EXPECT_EQ(o.database, "sqlite:/x.db");
    EXPECT_EQ(o.databasePassword, "clave");
    EXPECT_EQ(o.idleMinutes, 5);
    EXPECT_TRUE(o.launchMarkerRequired);
    EXPECT_EQ(o.dateFormat, "dd/mm/yyyy");
    EXPECT_EQ(o.maxBodyBytes, 2048);
    EXPECT_EQ(o.requestTimeoutSeconds, 7);

    setenv("VM_DB_PASSWORD", "del-entorno", 1);
    // The same o is parsed into again, and the environment must now beat the password in the file.
    ASSERT_TRUE(ParseServerOptions({"--settings", file}, o, error));
    EXPECT_EQ(o.databasePassword, "del-entorno");
    // The environment belongs to the whole process, so a leftover value would reach later tests.
    unsetenv("VM_DB_PASSWORD");
}

TEST(ServerOptionsTest, BadInputIsRefusedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--database-password", "x"},
        {"--nada", "1"},
        {"--idle-minutes", "0"},
        {"--listen"},
        {"suelto"},
        {"--settings", "/no/existe.ini"},
        {"--trace=quizas"},
        {"--max-connections", "0"},
        {"--max-body-bytes", "12x"},
        {"--max-answer-bytes", "99999999999"},
    };
    for (const auto& args : bad) {
        // Fresh objects in each round keep an earlier reason from satisfying the check on error.
        ServerOptions o;
        std::string error;
        EXPECT_FALSE(ParseServerOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace appsrv

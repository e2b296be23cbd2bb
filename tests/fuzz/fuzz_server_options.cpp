// Feeds arbitrary text to the standalone server's settings: the settings
// file, the command line over it, the database URL and the listening
// address. Each must answer a value or its documented refusal.

#include "FuzzSupport.h"

#include "RemoteForwarder.h"
#include "ServerOptions.h"
#include "SuiteDatabase.h"

#include <QStringList>

#include <fstream>
#include <unistd.h>

namespace {

std::string SettingsFile() {
    static const std::string path = "/tmp/fuzz-server-options-" + std::to_string(getpid()) + ".ini";
    return path;
}

void Settings(const std::string& text) {
    {
        std::ofstream out(SettingsFile(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    // The text also as command-line words after the file.
    std::vector<std::string> args{"--settings", SettingsFile()};
    for (const QString& word :
         QString::fromStdString(text).split(u'\n', Qt::SkipEmptyParts).mid(0, 16))
        args.push_back(word.toStdString());
    appsrv::ServerOptions options;
    std::string error;
    if (!appsrv::ParseServerOptions(args, options, error)) {
        fuzz::Check(!error.empty(), "a refusal says why");
        return;
    }
    std::string host;
    int port = 0;
    if (appsrv::SplitHostPort(options.listen, host, port, 8211))
        fuzz::Check(!host.empty() && port >= 0 && port <= 65535, "a sound address");
    if (!options.database.empty()) {
        try {
            (void)suitedb::ParseDatabaseUrl(options.database);
        } catch (const suitedb::DatabaseError&) {
        }
    }
}

void DatabaseUrl(const std::string& text) {
    try {
        const suitedb::DatabaseTarget target = suitedb::ParseDatabaseUrl(text);
        (void)target.DatabaseName();
        (void)target.ServerName();
    } catch (const suitedb::DatabaseError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::string text = fuzz::Bytes(data + 1, size - 1);
    if (data[0] & 1) {
        Settings(text);
    } else {
        DatabaseUrl(text);
        std::string host;
        int port = 0;
        (void)appsrv::SplitHostPort(text, host, port, 8211);
    }
    return 0;
}

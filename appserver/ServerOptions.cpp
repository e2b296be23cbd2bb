/*
 * Fills a ServerOptions from three sources in rising priority: the settings file, the command-line
 * options and, for the database password alone, the environment. ParseServerOptions walks the
 * arguments twice, first for the file and then for the options. File lines and options both end in
 * Apply, which picks the field by key and checks the value. Settings are written one by one, so
 * after a false return the structure may hold a mix of old and new values.
 */
#include "ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>

namespace appsrv {

namespace {

std::string Trim(const std::string& text) {
    // Carriage return is among the trimmed characters, so files with CRLF line ends read the same.
    // For "  a b " the positions are 2 and 4, hence length 3.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Spellings are matched exactly, so "True" is refused; out keeps its value then.
bool ParseBool(const std::string& text, bool& out) {
    if (text == "1" || text == "true" || text == "si" || text == "yes" || text == "on") {
        out = true;
        return true;
    }
    if (text == "0" || text == "false" || text == "no" || text == "off") {
        out = false;
        return true;
    }
    return false;
}

// from_chars accepts no leading blank or plus sign and reports overflow through ec. Comparing end
// with the text's end refuses trailing characters: "30s" parses 30 but stops before the s. out is
// written only when all checks pass.
bool ParseInt(const std::string& text, int& out, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// One row of the numeric table: where the number goes and its range, both ends included. target
// points into the ServerOptions given to IntegerSettings, so a row is valid only while that object
// lives.
struct IntegerSetting {
    int* target;
    int low;
    int high;
};

/// The numeric limits of connections and requests, by key.
std::map<std::string, IntegerSetting> IntegerSettings(ServerOptions& o) {
    constexpr int kMaxBytes = 1024 * 1024 * 1024;
    return {
        {"workers", {&o.workers, 0, 4096}},
        {"io-threads", {&o.ioThreads, 0, 256}},
        {"next-request-wait-us", {&o.nextRequestWaitMicroseconds, 0, 1000000}},
        {"max-connections", {&o.maxConnections, 1, 1000000}},
        {"max-connections-per-address", {&o.maxConnectionsPerAddress, 0, 1000000}},
        {"max-queued-requests", {&o.maxQueuedRequests, 1, 1000000}},
        {"max-header-bytes", {&o.maxHeaderBytes, 4096, 16 * 1024 * 1024}},
        {"max-body-bytes", {&o.maxBodyBytes, 1024, kMaxBytes}},
        {"request-timeout", {&o.requestTimeoutSeconds, 1, 3600}},
        {"keep-alive", {&o.keepAliveSeconds, 1, 3600}},
        {"max-json-elements", {&o.maxJsonElements, 100, 100000000}},
        {"max-parameters", {&o.maxParameters, 1, 1000000}},
        {"max-value-bytes", {&o.maxValueBytes, 16, kMaxBytes}},
        {"max-statement-bytes", {&o.maxStatementBytes, 64, kMaxBytes}},
        {"statement-timeout", {&o.statementTimeoutSeconds, 1, 24 * 60 * 60}},
        {"max-answer-bytes", {&o.maxAnswerBytes, 1024, std::numeric_limits<int>::max()}},
        {"login-lock-ms", {&o.loginLockMs, 1, 24 * 60 * 60 * 1000}},
    };
}

/// Applies one setting; the same keys serve the file and the options.
bool Apply(const std::string& key, const std::string& value, ServerOptions& o, std::string& error) {
    bool ok = true;
    if (key == "listen") {
        o.listen = value;
    } else if (key == "database") {
        o.database = value;
    } else if (key == "demo-data") {
        ok = ParseBool(value, o.demoData);
    } else if (key == "tls-cert") {
        o.tlsCert = value;
    } else if (key == "tls-key") {
        o.tlsKey = value;
    } else if (key == "launch-marker-required") {
        ok = ParseBool(value, o.launchMarkerRequired);
    } else if (key == "date-format") {
        o.dateFormat = value;
        // The one text setting that may not be empty.
        ok = !value.empty();
    } else if (key == "idle-minutes") {
        ok = ParseInt(value, o.idleMinutes, 1, 24 * 60);
    } else if (key == "threads") {
        ok = ParseInt(value, o.threadCount, 1, 1024);
    } else if (key == "trace") {
        ok = ParseBool(value, o.trace);
    } else if (key == "database-password") {
        // Reached from the settings file only, since ParseServerOptions refuses this key among the
        // options. It cannot fail, so the password never appears in the invalid-value message
        // below.
        o.databasePassword = value;
    } else if (const auto limits = IntegerSettings(o); limits.count(key) != 0) {
        const IntegerSetting& limit = limits.at(key);
        ok = ParseInt(value, *limit.target, limit.low, limit.high);
    } else {
        // ok is still true here, so falling through would report success for an unknown key.
        error = "Opción desconocida: " + key;
        return false;
    }
    if (!ok) {
        error = "Valor no válido para " + key + ": " + value;
    }
    return ok;
}

bool ReadSettingsFile(const std::string& path, ServerOptions& o, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "No se pudo leer el archivo de configuración " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that the number in a message is
        // the line's place in the file.
        ++number;
        line = Trim(line);
        // Section headers are skipped like comments, so keys under different headings share one
        // namespace.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') {
            continue;
        }
        // Only the first equals sign splits: "database = host=h dbname=d" gives the key database
        // and the value "host=h dbname=d".
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": se esperaba clave = valor";
            return false;
        }
        if (!Apply(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), o, error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

/// Flags that take no value.
bool IsFlag(const std::string& key) {
    // Keys here must be ones that Apply reads with ParseBool, because a bare flag is passed on as
    // "1".
    return key == "launch-marker-required" || key == "demo-data" || key == "trace";
}

} // namespace

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& o,
                        std::string& error) {
    // The file is read before the options are applied, so "--listen A --settings F" still ends
    // with A. A key set in several files keeps the last value.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--settings" && !ReadSettingsFile(args[i + 1], o, error)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            error = "Argumento inesperado: " + arg;
            return false;
        }
        std::string key = arg.substr(2);
        std::string value;
        if (const auto eq = key.find('='); eq != std::string::npos) {
            // The value must be cut out before key is shortened, as both come from the same
            // string. A flag may carry a value this way too: --trace=no turns it off.
            value = key.substr(eq + 1);
            key = key.substr(0, eq);
        } else if (IsFlag(key)) {
            value = "1";
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = "Falta el valor de --" + key;
            return false;
        }
        // Apply knows no such key; this pass only has to step over it and its value.
        if (key == "settings") {
            continue;
        }
        // Apply would accept this key for the file's sake, so it has to be stopped before the
        // call.
        if (key == "database-password") {
            error = "La contraseña de la base de datos se toma de VM_DB_PASSWORD o del archivo "
                    "de configuración, nunca de la línea de órdenes.";
            return false;
        }
        if (!Apply(key, value, o, error)) {
            return false;
        }
    }
    // Comes last and so overrides a password from the file; an empty variable leaves that one in
    // place.
    if (const char* password = std::getenv("VM_DB_PASSWORD"); password && *password) {
        o.databasePassword = password;
    }
    return true;
}

// The defaults in this text are typed by hand and must follow ServerOptions: 268435456 is its 256
// * 1024 * 1024 for maxAnswerBytes.
std::string ServerUsage() {
    return "Uso: vnmzelbo-appserver [opciones]\n"
           "  --settings ARCHIVO           archivo de configuración (clave = valor)\n"
           "  --listen HOST:PUERTO         dirección de escucha (127.0.0.1:8211)\n"
           "  --database URL               sqlite:/ruta.db, postgresql://... o host=... "
           "dbname=...\n"
           "  --demo-data                  llenar una base vacía con los datos de demostración\n"
           "  --tls-cert ARCHIVO --tls-key ARCHIVO   HTTPS\n"
           "  --launch-marker-required     ProgramLogin exige la marca de lanzamiento\n"
           "  --date-format FORMATO        formato corto de fecha (dd/MM/yyyy)\n"
           "  --idle-minutes N             vencimiento de sesiones inactivas (30)\n"
           "  --statement-timeout N        segundos como máximo por consulta de proveedor (30)\n"
           "  --max-answer-bytes N         tamaño máximo de una respuesta de proveedor "
           "(268435456)\n"
           "  --login-lock-ms N            ingreso cerrado tras 5 intentos fallidos, en ms "
           "(60000, se duplica con cada fallo siguiente)\n"
           "Límites (0 en workers/io-threads: según los procesadores):\n"
           "  --workers N                  hilos que atienden peticiones\n"
           "  --io-threads N               hilos de red (atienden también las peticiones rápidas)\n"
           "  --next-request-wait-us N     espera activa de la petición siguiente de una conexión "
           "abierta, en µs (1000; 0: ninguna)\n"
           "  --max-connections N          conexiones en total (4096)\n"
           "  --max-connections-per-address N   por dirección de cliente (1024; 0: sin límite)\n"
           "  --max-queued-requests N      peticiones en espera de un hilo (4096)\n"
           "  --max-header-bytes N         tamaño de la cabecera (32768)\n"
           "  --max-body-bytes N           tamaño del cuerpo (16777216)\n"
           "  --request-timeout S          plazo para recibir una petición completa (30)\n"
           "  --keep-alive S               cierre de una conexión inactiva (5)\n"
           "  --max-json-elements N        elementos JSON de una petición (100000)\n"
           "  --max-parameters N           parámetros de una solicitud al proveedor (1000)\n"
           "  --max-value-bytes N          tamaño de un valor (1048576)\n"
           "  --max-statement-bytes N      tamaño del texto de una consulta (262144)\n"
           "La contraseña de la base de datos: VM_DB_PASSWORD o database-password en el archivo.\n";
}

} // namespace appsrv

// vnmzelbo-dbgen: creates the suite's schema and fills it with demo or benchmark data.
#include "DemoData.h"
#include "SuiteDatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "Uso: vnmzelbo-dbgen --database URL [--companies N] [--entities N]\n"
                 "       [--concepts N] [--employees N] [--months N] [--seed S]\n"
                 "       [--bench | --bench-one-company]\n"
                 "  URL: sqlite:/ruta/archivo.db, /ruta/archivo.db,\n"
                 "       postgresql://usuario@servidor:puerto/base o \"host=... dbname=...\"\n"
                 "  --bench: 5.000 filas de selección y 1.000.000 de aportes en 5 empresas.\n"
                 "  --bench-one-company: el mismo volumen en una sola empresa.\n");
}

// strtoll leaves end at the first character it could not read, so "12x" is refused, and so is
// "-3". The option name goes into the message.
long long NumberArgument(const std::string& option, const char* text) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!end || *end || value < 0)
        throw std::invalid_argument("El valor de " + option + " debe ser un entero no negativo.");
    return value;
}

struct Arguments {
    std::string url;
    suitedb::DemoOptions options;
};

// Reads the options from left to right, so a later one overrides an earlier one. The two --bench
// options and --help stand alone; every other option consumes the argument after it.
Arguments Parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--bench" || option == "--bench-one-company") {
            const auto seed = args.options.seed;
            // A preset replaces all the sizes set so far but keeps the seed. So "--employees 10
            // --bench" loses the 10, while "--bench --employees 10" applies it on top of the
            // preset.
            args.options =
                option == "--bench" ? suitedb::BenchOptions() : suitedb::BenchOneCompanyOptions();
            args.options.seed = seed;
            continue;
        }
        if (option == "--help" || option == "-h") {
            PrintUsage();
            std::exit(0);
        }
        // The value is taken before the name is checked, so an unknown option at the end of the
        // line is reported as lacking its value.
        if (i + 1 >= argc)
            throw std::invalid_argument("Falta el valor de la opción " + option + ".");
        const char* value = argv[++i];
        if (option == "--database")
            args.url = value;
        else if (option == "--companies")
            args.options.companies = static_cast<int>(NumberArgument(option, value));
        else if (option == "--entities")
            args.options.entities = static_cast<int>(NumberArgument(option, value));
        else if (option == "--concepts")
            args.options.concepts = static_cast<int>(NumberArgument(option, value));
        else if (option == "--employees")
            args.options.employees = static_cast<int>(NumberArgument(option, value));
        else if (option == "--months")
            args.options.months = static_cast<int>(NumberArgument(option, value));
        else if (option == "--seed")
            args.options.seed = static_cast<std::uint64_t>(NumberArgument(option, value));
        else
            throw std::invalid_argument("Opción desconocida: " + option + ".");
    }
    if (args.url.empty())
        throw std::invalid_argument("Falta la opción --database.");
    return args;
}

int Generate(const Arguments& args) {
    const suitedb::DatabaseTarget target = suitedb::ParseDatabaseUrl(args.url);
    QSqlDatabase db = suitedb::OpenConnection(target, "vnmzelbo-dbgen");
    // A database that already has the tables goes straight to FillDemoData.
    if (!suitedb::HasSchema(db))
        suitedb::CreateSchema(db, target.engine);
    const suitedb::DemoSummary summary = suitedb::FillDemoData(db, target.engine, args.options);
    std::printf("Empresas: %lld\nEntidades: %lld\nConceptos: %lld\nAportes: %lld\n"
                "Filas de selección: %lld\n",
                summary.companies, summary.entities, summary.concepts, summary.contributions,
                summary.selectionRows);
    db.close();
    return 0;
}

} // namespace

// Exits with 0 on success, 1 when the database work fails and 2 for bad arguments, which also
// print the usage. The invalid_argument handler has to come first, because that type is itself a
// std::exception.
int main(int argc, char** argv) {
    // Qt finds its SQL driver plugins with the help of the application object, so it exists before
    // the first connection.
    QCoreApplication app(argc, argv);
    int status = 1;
    try {
        status = Generate(Parse(argc, argv));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        PrintUsage();
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    // Generate's QSqlDatabase has gone out of scope by now, as Qt requires before a connection is
    // removed by name. An argument error from Parse returns earlier, when no connection exists
    // yet.
    QSqlDatabase::removeDatabase("vnmzelbo-dbgen");
    return status;
}

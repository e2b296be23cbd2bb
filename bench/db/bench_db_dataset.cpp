// Opening a 100,000-row dataset and walking it from First to the end, from
// an XML data packet and from a SQLite query: elapsed time and peak memory.
//
//   bench_db_dataset [rows]

#include "db/ClientDataSet.h"
#include "db/SDatabase.h"
#include "db/SQuery.h"
#include "rtl/DateTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace db;

namespace {

// Compares two ways of filling a dataset and walking it to the end: through an XML data packet and
// through a SQLite query. One timer runs through main, and each Report call prints the time since
// the last restart and then restarts it. Inner scopes release each dataset before the next stage.
// The memory figure is the high-water mark of the whole process, in KiB on Linux, so it never
// falls and a later step may show a peak reached earlier.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Report(const char* step, QElapsedTimer& timer) {
    std::printf("%-34s %8.1f ms   peak %8ld KiB\n", step, timer.nsecsElapsed() / 1e6,
                PeakKilobytes());
    timer.restart();
}

// Reads every field of every row as the text export does.
qint64 Walk(TDataSet& ds) {
    // The total makes the walk convert every value to text and gives main a figure to print.
    qint64 chars = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int i = 0; i < ds.FieldCount(); ++i)
            chars += ds.Fields(i)->AsString().size();
    return chars;
}

// AppendRecord in main fills these fields by position, so its ten values must keep this order.
void DefineEntities(TFieldDefs& defs) {
    defs.Add("COD_EMPR", ftSmallint);
    defs.Add("COD_ENTI", ftSmallint);
    defs.Add("NOM_ENTI", ftString, 100);
    defs.Add("NIT_ENTI", ftFloat);
    defs.Add("COD_PROV", ftSmallint);
    defs.Add("NOM_PROV", ftFixedChar, 40);
    defs.Add("POR_PROV", ftFloat);
    defs.Add("ACT_USUA", ftFixedChar, 8);
    defs.Add("ACT_HORA", ftDateTime);
    defs.Add("ACT_ESTA", ftFixedChar, 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number makes atoi return 0.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::printf("rows: %d\n", rows);
    QElapsedTimer timer;
    timer.start();

    // Declared outside the block so the text outlives the source dataset, which is gone before the
    // packet is loaded.
    QString xml;
    {
        TClientDataSet source;
        DefineEntities(source.FieldDefs());
        source.CreateDataSet();
        source.DisableControls();
        const rtl::TDateTime when = rtl::EncodeDate(2024, 1, 31);
        // Row 501, for example, gets entity 1, provider 1 and the date 2024-02-21, which is 21
        // days after the base date.
        for (int i = 0; i < rows; ++i)
            source.AppendRecord({1, i % 500, QStringLiteral("Entidad %1").arg(i), 800000000.0 + i,
                                 i % 20, "Aporte", 4.0, "VORDEN",
                                 rtl::Variant::FromDate(when + i % 30), "A"});
        Report("append rows in memory", timer);
        xml = source.XMLData();
        Report("write data packet", timer);
    }
    {
        TClientDataSet cds;
        cds.SetXMLData(xml);
        Report("load packet and open", timer);
        const qint64 chars = Walk(cds);
        Report("First..Next walk (AsString)", timer);
        std::printf("  %lld characters read\n", static_cast<long long>(chars));
    }

    // Declared before the connection, so it is destroyed after it and the folder is not removed
    // under an open database.
    QTemporaryDir dir;
    SDatabase conn;
    conn.Params().SetValues("DriverID", "SQLite");
    conn.Params().SetValues("DATABASE", dir.filePath("bench.db"));
    conn.ExecSQL(
        "CREATE TABLE NM_ENTID (COD_EMPR SMALLINT, COD_ENTI SMALLINT, NOM_ENTI VARCHAR(100),"
        " NIT_ENTI DOUBLE PRECISION, COD_PROV SMALLINT, NOM_PROV CHAR(40), POR_PROV NUMERIC(5,2),"
        " ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1))");
    // Numbers start at 0 and the recursion stops once i + 1 reaches the row count: a count of 3
    // gives 0, 1 and 2. A single statement also means a single SQLite transaction, far faster than
    // one per row.
    conn.ExecSQL(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)"
            " INSERT INTO NM_ENTID SELECT 1, i % 500, 'Entidad ' || i, 800000000 + i, i % 20,"
            " 'Aporte', 4, 'VORDEN', '2024-01-31 10:00:00', 'A' FROM n")
            .arg(rows));
    // Leaves creating and filling the table out of the query's opening time.
    timer.restart();
    {
        SQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText("SELECT * FROM NM_ENTID");
        q.Open();
        Report("SQLite query open", timer);
        Walk(q);
        Report("First..Next walk (AsString)", timer);
    }
    return 0;
}

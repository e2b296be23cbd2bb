// Deterministic demo and benchmark data for the suite's database.
#pragma once

#include "SuiteDatabase.h"

#include <cstdint>
#include <string>

namespace suitedb {

struct DemoOptions {
    int companies = 2;
    int entities = 4;   // fund entities of kind "CCF" (branch 0) per company
    int concepts = 3;   // contribution concepts paid to "CCF" per company
    int employees = 25; // per company
    int months = 6;
    long long maxContributions = 0; // 0: every generated NM_PROPA row
    std::uint64_t seed = 20240101;
    int passwordIterations = 120000;
    int firstYear = 2024;
    int firstMonth = 1;
};

// 5 companies x 250 entities x 4 concepts = 5,000 selection rows; 1,000,000 NM_PROPA rows.
DemoOptions BenchOptions();

// The same volume in one company: 1,250 entities x 4 concepts = 5,000 selection
// rows and 1,000,000 NM_PROPA rows, so one report run meets the whole load.
DemoOptions BenchOneCompanyOptions();

// Password of the demo users: env VM_DEMO_PASSWORD, else the demo value "vorden".
std::string DemoPassword();

struct DemoSummary {
    long long companies = 0;
    long long entities = 0;
    long long concepts = 0;
    long long contributions = 0;
    long long selectionRows = 0; // rows of the report's entity/concept selection
};

// Fills an empty database (schema already created) in one transaction.
DemoSummary FillDemoData(QSqlDatabase& db, Engine engine, const DemoOptions& options);

// Makes the SQLite file at path a demo database when it does not exist yet.
// The database is built in a temporary file beside it and linked into place
// only when whole, so programs starting at the same moment each find either
// no file (and build their own, the first link winning) or a complete one.
// Throws DatabaseError.
void CreateDemoDatabaseFile(const std::string& path);

} // namespace suitedb

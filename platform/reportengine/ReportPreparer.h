#pragma once
// Preparation: runs a layout over its data and yields prepared pages.
//
// The master dataset is moved with its own first/next (and prior, to print
// a group footer with the group's last row), so its scroll events run
// before each row's bands print. Space for the page footer is reserved on
// every page: no band ever overlaps it; a band that does not fit moves to
// the next page (or splits there when it may), under a new page header.

#include "reportengine/LayoutScript.h"
#include "reportengine/PreparedReport.h"
#include "reportengine/ReportData.h"

#include <QDateTime>

namespace report {

struct PrepareSetup {
    std::vector<const ReportPage*> pages;
    // Datasets by the name the layout uses ("QryGnEmpre"), compared without case.
    // A run asks once per name and keeps the answer: the datasets are set up
    // before the report runs.
    std::function<IReportData*(const QString& name)> findData;
    LayoutScript* script = nullptr;
    // Asked for every name that is neither a field, a system value nor a
    // script variable; the name is passed as written.
    std::function<void(const QString& name, Value& value)> getValue;
    ValueFormat format;
    bool printIfEmpty = true;
    QString startProcedure; // script procedure run at the report start
    // Program hook at the report start; clearing the flag cancels the report.
    std::function<void(bool& printReport)> beforeReport;
    // Called after each finished page; returning false stops the preparation.
    std::function<bool(int pagesDone)> progress;
    QString title;
    // Group footers read the group's last row from a copy of it instead of
    // moving the dataset back onto it, so the dataset's scroll events run
    // exactly once per row (the report-engine front end).
    bool footersFromSnapshot = false;
};

struct PrepareResult {
    bool cancelled = false;
    int detailCount = 0;
};

// Names of the system values a layout may insert.
//   [PAGE#] [TOTALPAGES#] [DATE] [TIME] (the moment preparation began)
//   <LINE> / [LINE#] (the line number within the band being printed)
//   [DETAILCOUNT#] (detail lines printed so far), COUNT(MasterData1)
PrepareResult prepareReport(const PrepareSetup& setup, PreparedReport& out);

} // namespace report

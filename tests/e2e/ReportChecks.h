#pragma once
// What a printed layout must say, built from the independent figures, and
// the comparison with a report's flattened text. A comparison answers the
// list of differences found, empty when the report says what it must.

#include "ReportFigures.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace e2e {

// One fund entity of the "CCF" layout: its group header, one line per
// concept (in the order the run gives them) and its total.
struct EntityBlock {
    QString head;                          // "ENTIDAD : … EMPLEADOS :"
    std::map<int, QString> lines;          // concept → its detail line
    std::map<int, QString> countWhenFirst; // concept → the header's count when it prints first
    QString total;                         // the total line
};

struct CcfReport {
    QStringList header; // page-header texts, in any order
    QString columns;
    std::vector<EntityBlock> entities;
    QString grandTotal;
    QString details;
    QString footer;
};

struct UniReport {
    QStringList header;
    QString columns;
    QStringList lines; // one per concept, in order
    QString total;
    QString footer;
};

// What the run prints besides the data.
struct RunTexts {
    QString range; // "dd/mm/yyyy al dd/mm/yyyy"
    QString user;
    bool distinctEmployees = false; // the count box ticked
};

CcfReport ExpectedCcf(ReportFigures& figures, const RunFilter& filter, const RunTexts& texts,
                      const std::vector<SelectionRow>& selection);
UniReport ExpectedUni(ReportFigures& figures, const RunFilter& filter, const RunTexts& texts);

QStringList CompareCcf(const QString& flattened, const CcfReport& expected);
QStringList CompareUni(const QString& flattened, const UniReport& expected);

} // namespace e2e

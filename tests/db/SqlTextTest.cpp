// The client's conditional text and parameter markers: every case of the
// shared tables through the calls the direct connection runs each statement
// through.
#include "EngineMacroCases.h"
#include "SqlMarkerCases.h"

#include "db/SqlText.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

namespace {

class ClientEngineMacros : public testing::TestWithParam<engine_macros::Case> {};

TEST_P(ClientEngineMacros, ExpandsAsTheTableSays) {
    const engine_macros::Case& c = GetParam();
    const QString sql = QString::fromUtf8(c.sql);
    const QString engine = QString::fromUtf8(c.engine);
    // A null expected text marks a statement that must be refused; returning here keeps that null
    // out of the comparison below.
    if (!c.expanded) {
        EXPECT_THROW(db::ExpandDriverMacros(sql, engine), rtl::EDatabaseError);
        return;
    }
    EXPECT_EQ(db::ExpandDriverMacros(sql, engine).toStdString(), c.expanded);
}

INSTANTIATE_TEST_SUITE_P(Table, ClientEngineMacros, testing::ValuesIn(engine_macros::kCases),
                         [](const testing::TestParamInfo<engine_macros::Case>& info) {
                             // The name becomes part of the test's name, so googletest needs it
                             // unique within the table and made of letters, digits and underscores
                             // only.
                             return info.param.name;
                         });

class ClientSqlMarkers : public testing::TestWithParam<sql_markers::Case> {};

TEST_P(ClientSqlMarkers, FindsTheMarkersTheTableSays) {
    const sql_markers::Case& c = GetParam();
    const db::ScannedSql scanned = db::ScanSqlParams(QString::fromUtf8(c.sql));
    EXPECT_EQ(scanned.positional.toStdString(), c.client);
    // The table lists the markers separated by commas. Skipping empty parts turns an empty text
    // into an empty list, where a plain split would give one empty marker.
    const QStringList markers = QString::fromUtf8(c.markers).split(u',', Qt::SkipEmptyParts);
    EXPECT_EQ(scanned.markers, markers);
    // Markers keep every repeat, while names differing only in case count as one, in order of
    // first appearance: a, B, A gives the names a, B.
    QStringList names; // the first spelling of each name
    for (const QString& marker : markers)
        if (!names.contains(marker, Qt::CaseInsensitive))
            names << marker;
    EXPECT_EQ(scanned.names, names);
}

INSTANTIATE_TEST_SUITE_P(Table, ClientSqlMarkers, testing::ValuesIn(sql_markers::kCases),
                         [](const testing::TestParamInfo<sql_markers::Case>& info) {
                             return info.param.name;
                         });

} // namespace

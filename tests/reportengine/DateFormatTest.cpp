// A report that prints under its own number and date texts (the platform's
// settings turned off) shows a bare date field, one with no display format
// or text handler of its own, in the report's date format; a field with a
// format of its own keeps it.

#include "LayoutFixtures.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "reportengine/DataSetView.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// One detail line over `data` ("Fechas"): the date by insert, the date in a
// box bound to the field, and a second date field with a format of its own.
QStringList printedDates(TfrxReport& report) {
    report.PlatformFormat = false;
    report.Format.shortDateFormat = u"yyyy-MM-dd"_qs;
    report.Format.longTimeFormat = u"HH.mm"_qs;
    ReportPage& page = report.AddPage();
    Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, 5);
    master.dataSet = u"Fechas"_qs;
    fixtures::addText(master, u"Insert"_qs, 0, 0, 40, 4, u"[Fechas.\"FECHA\"]"_qs);
    TextObject& bound = fixtures::addText(master, u"Bound"_qs, 40, 0, 40, 4, {});
    bound.dataSet = u"Fechas"_qs;
    bound.dataField = u"FECHA"_qs;
    fixtures::addText(master, u"Moment"_qs, 80, 0, 40, 4, u"[Fechas.\"MOMENTO\"]"_qs);
    fixtures::addText(master, u"Own"_qs, 120, 0, 40, 4, u"[Fechas.\"PROPIA\"]"_qs);
    EXPECT_TRUE(report.PrepareReport());
    return fixtures::allTexts(report.PreparedPages());
}

} // namespace

TEST(ReportDateFormat, BareDateFieldsOfADatasetFollowTheReportFormat) {
    db::TClientDataSet cds;
    cds.FieldDefs().Add(u"FECHA"_qs, db::ftDate);
    cds.FieldDefs().Add(u"MOMENTO"_qs, db::ftDateTime);
    cds.FieldDefs().Add(u"PROPIA"_qs, db::ftDate);
    cds.CreateDataSet();
    cds.FieldByName(u"PROPIA"_qs)->SetDisplayFormat(u"dd.mm.yy"_qs);
    const rtl::TDateTime day = rtl::EncodeDate(2024, 1, 1);
    cds.AppendRecord({rtl::Variant::FromDate(day),
                      rtl::Variant::FromDate(rtl::EncodeDateTime(2024, 1, 1, 7, 30, 0, 0)),
                      rtl::Variant::FromDate(day)});
    cds.First();
    TfrxReport report;
    report.AddDataSet(u"Fechas"_qs, cds);
    EXPECT_EQ(printedDates(report), (QStringList{u"2024-01-01"_qs, u"2024-01-01"_qs,
                                                 u"2024-01-01 07.30"_qs, u"01.01.24"_qs}));
}

TEST(ReportDateFormat, BareDateValuesInMemoryFollowTheReportFormat) {
    auto data =
        std::make_shared<MemoryReportData>(QStringList{u"FECHA"_qs, u"MOMENTO"_qs, u"PROPIA"_qs});
    const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
    data->addRow({Value(day), Value(QDateTime(QDate(2024, 1, 1), QTime(7, 30))), Value(day)});
    data->setDisplayFormatter(
        u"PROPIA"_qs, [](const Value& v) { return v.toDateTime().toString(u"dd.MM.yy"_qs); });
    TfrxReport report;
    report.AddDataSet(u"Fechas"_qs, data);
    EXPECT_EQ(printedDates(report), (QStringList{u"2024-01-01"_qs, u"2024-01-01"_qs,
                                                 u"2024-01-01 07.30"_qs, u"01.01.24"_qs}));
}

// Group footers over a real dataset read the group's last row from a copy
// taken while it was current: values, the fields' own display formats and
// text handlers must come out as they were on that row, while the dataset
// only ever moves forward.

#include "LayoutFixtures.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "reportengine/DataSetView.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

struct Movement {
    int group;
    double amount;
    rtl::TDateTime date;
    QString note;
};

void fill(db::TClientDataSet& cds, const std::vector<Movement>& rows) {
    for (const Movement& m : rows)
        cds.AppendRecord({rtl::Variant(m.group), rtl::Variant(m.amount),
                          rtl::Variant::FromDate(m.date), rtl::Variant(m.note)});
    cds.First();
}

void defineMovements(db::TClientDataSet& cds) {
    cds.FieldDefs().Clear();
    cds.FieldDefs().Add(u"GRUPO"_qs, db::ftInteger);
    cds.FieldDefs().Add(u"MONTO"_qs, db::ftFloat);
    cds.FieldDefs().Add(u"FECHA"_qs, db::ftDateTime);
    cds.FieldDefs().Add(u"NOTA"_qs, db::ftString, 20);
    cds.CreateDataSet();
    cds.FieldByName(u"MONTO"_qs)->SetDisplayFormat(u"#,##0.00"_qs);
    cds.FieldByName(u"FECHA"_qs)->SetDisplayFormat(u"yyyy-mm-dd"_qs);
    // The handler reads another field of whatever row is current when it runs.
    cds.FieldByName(u"NOTA"_qs)->OnGetText = [](db::TField* sender, QString& text, bool) {
        text += u'/' + sender->DataSet()->FieldByName(u"MONTO"_qs)->AsString();
    };
}

// One group per GRUPO over "Movs", its footer showing the last row's fields:
// inserts, a box bound to a field and a box with a format of its own.
class DatasetFooters : public ::testing::Test {
protected:
    void SetUp() override {
        defineMovements(movs);
        fill(movs, {{1, 1234.5, rtl::EncodeDate(2026, 1, 5), u"a"_qs},
                    {1, 20.25, rtl::EncodeDate(2026, 1, 6), u"b"_qs},
                    {2, 3.0, rtl::EncodeDate(2026, 2, 1), u"c"_qs}});
        movs.AfterScroll = [this](db::TDataSet*) { ++scrolls; };
        report.PlatformFormat = false;
        report.AddDataSet(u"Movs"_qs, movs);
        ReportPage& page = report.AddPage();
        page.addBand(BandKind::GroupHeader, u"GroupHeader1"_qs, 0).condition =
            u"<Movs.\"GRUPO\">"_qs;
        page.addBand(BandKind::MasterData, u"MasterData1"_qs, 0).dataSet = u"Movs"_qs;
        Band& footer = page.addBand(BandKind::GroupFooter, u"GroupFooter1"_qs, 5);
        double left = 0;
        for (const char* field : {"GRUPO", "MONTO", "FECHA", "NOTA"}) {
            fixtures::addText(footer, QString::fromLatin1(field), left, 0, 25, 4,
                              u"[Movs.\"%1\"]"_qs.arg(QLatin1String(field)));
            left += 25;
        }
        TextObject& bound = fixtures::addText(footer, u"Bound"_qs, left, 0, 25, 4, {});
        bound.dataSet = u"Movs"_qs;
        bound.dataField = u"monto"_qs;
        TextObject& own =
            fixtures::addText(footer, u"Own"_qs, left + 25, 0, 25, 4, u"[Movs.\"MONTO\"]"_qs);
        own.displayFormat = u"%2.2n"_qs;
    }

    QStringList footerTexts() {
        EXPECT_TRUE(report.PrepareReport());
        return fixtures::allTexts(report.PreparedPages());
    }

    db::TClientDataSet movs;
    TfrxReport report;
    int scrolls = 0;
};

} // namespace

TEST_F(DatasetFooters, ShowTheLastRowOfEachGroupAsThatRowShowedIt) {
    const QStringList expected = {u"1"_qs,          u"20.25"_qs, u"2026-01-06"_qs, u"b/20.25"_qs,
                                  u"20.25"_qs,      u"20.25"_qs, u"2"_qs,          u"3.00"_qs,
                                  u"2026-02-01"_qs, u"c/3"_qs,   u"3.00"_qs,       u"3.00"_qs};
    EXPECT_EQ(footerTexts(), expected);
    // Forward only: one scroll per row, never back onto a group's last row.
    EXPECT_EQ(scrolls, 3);
}

TEST_F(DatasetFooters, FindTheFieldsOfANewOpenByName) {
    ASSERT_FALSE(footerTexts().isEmpty());
    // Reopened with other fields in another order: same names, new objects.
    movs.Close();
    movs.FieldDefs().Clear();
    movs.FieldDefs().Add(u"NOTA"_qs, db::ftString, 20);
    movs.FieldDefs().Add(u"EXTRA"_qs, db::ftInteger);
    movs.FieldDefs().Add(u"FECHA"_qs, db::ftDateTime);
    movs.FieldDefs().Add(u"MONTO"_qs, db::ftFloat);
    movs.FieldDefs().Add(u"GRUPO"_qs, db::ftInteger);
    movs.CreateDataSet();
    movs.AppendRecord({rtl::Variant(u"z"_qs), rtl::Variant(9),
                       rtl::Variant::FromDate(rtl::EncodeDate(2026, 3, 9)), rtl::Variant(7.5),
                       rtl::Variant(4)});
    movs.First();
    EXPECT_EQ(footerTexts(),
              (QStringList{u"4"_qs, u"7.5"_qs, u"09/03/2026"_qs, u"z"_qs, u"7.5"_qs, u"7.50"_qs}));
}

TEST(RowCopies, KeepTheirRowAfterTheDataMovesOn) {
    db::TClientDataSet cds;
    defineMovements(cds);
    fill(cds, {{1, 1234.5, rtl::EncodeDate(2026, 1, 5), u"a"_qs},
               {2, 3.0, rtl::EncodeDate(2026, 2, 1), u"c"_qs}});
    MemoryReportData memory({u"GRUPO"_qs, u"MONTO"_qs});
    memory.addRow({Value(1), Value(1234.5)});
    memory.addRow({Value(2), Value(3.0)});
    memory.setDisplayFormatter(u"MONTO"_qs, [](const Value& v) { return u"$"_qs + v.toText(); });
    memory.first();
    DataSetView view(cds);

    struct Case {
        const char* kind;
        IReportData& data;
        QString amountText;
    };
    for (const Case& c :
         {Case{"dataset", view, u"1,234.50"_qs}, Case{"memory", memory, u"$1234.5"_qs}}) {
        SCOPED_TRACE(c.kind);
        c.data.first();
        std::unique_ptr<RowSnapshot> copy = c.data.makeSnapshot();
        copy->capture();
        c.data.next();
        EXPECT_EQ(c.data.fieldValue(u"GRUPO"_qs).toInteger(), 2);
        EXPECT_TRUE(copy->hasField(u"monto"_qs));
        EXPECT_FALSE(copy->hasField(u"OTRO"_qs));
        EXPECT_EQ(copy->fieldValue(u"grupo"_qs).toInteger(), 1);
        EXPECT_EQ(copy->fieldDisplayText(u"Monto"_qs), c.amountText);
        EXPECT_TRUE(copy->fieldValue(u"OTRO"_qs).isNull());
        EXPECT_TRUE(copy->fieldDisplayText(u"OTRO"_qs).isEmpty());
        copy->capture(); // the same copy takes the next row
        EXPECT_EQ(copy->fieldValue(u"GRUPO"_qs).toInteger(), 2);
    }
}

TEST(RowCopies, OutliveTheFieldsOfAClosedDataset) {
    db::TClientDataSet cds;
    defineMovements(cds);
    fill(cds, {{1, 1234.5, rtl::EncodeDate(2026, 1, 5), u"a"_qs}});
    DataSetView view(cds);
    std::unique_ptr<RowSnapshot> copy = view.makeSnapshot();
    copy->capture();
    cds.Close(); // frees its dynamic fields
    EXPECT_EQ(copy->fieldValue(u"MONTO"_qs).toFloat(), 1234.5);
    EXPECT_EQ(copy->fieldDisplayText(u"MONTO"_qs), u"1234.5"_qs);
    EXPECT_EQ(copy->fieldDisplayText(u"NOTA"_qs), u"a/1234.5"_qs);
    EXPECT_FALSE(view.hasField(u"MONTO"_qs));
}

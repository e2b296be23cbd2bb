// The XML data packet: round trip of every kind of value, refusal of bad
// packets, and what the text export reads from a dataset.

#include "db/ClientDataSet.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace db;

namespace {

// Values passed to AppendRecord fill the fields by position, so the order here is part of the
// round trip test. The key comes first and is the only required field, which lets a row be posted
// with just one value.
void MakeAllTypes(TClientDataSet& cds) {
    cds.FieldDefs().Add("COD_EMPR", ftSmallint, 0, true);
    cds.FieldDefs().Add("NOM_EMPR", ftString, 80);
    cds.FieldDefs().Add("INI_EMPR", ftFixedChar, 10);
    cds.FieldDefs().Add("RMT_LOGP", ftInteger);
    cds.FieldDefs().Add("BIG", ftLargeint);
    cds.FieldDefs().Add("NIT_EMPR", ftFloat);
    cds.FieldDefs().Add("VALOR", ftCurrency);
    cds.FieldDefs().Add("FEC_PROC", ftDate);
    cds.FieldDefs().Add("ACT_HORA", ftDateTime);
    cds.FieldDefs().Add("HORA", ftTime);
    cds.FieldDefs().Add("ACTIVO", ftBoolean);
    cds.FieldDefs().Add("TXT_ERRO", ftMemo);
    cds.FieldDefs().Add("BMP_REPO", ftBlob);
    cds.FieldDefs().Add("RMT_ERRO", ftAutoInc);
    cds.CreateDataSet();
}

} // namespace

TEST(DataPacket, RoundTripKeepsTypesValuesNullsAndOrder) {
    TClientDataSet a;
    MakeAllTypes(a);
    // A leap day with a 250 ms part, so both the calendar and the fraction of a second have to
    // survive the packet.
    const rtl::TDateTime when = rtl::EncodeDateTime(2024, 2, 29, 13, 45, 7, 250);
    // The length is given because the first byte is zero and a length taken from the text would
    // stop there. It counts the seven bytes written plus the literal's own terminating zero, 8 in
    // all.
    const QByteArray logo("\x00\x01\xff<>&\"", 8);
    // Twelve values fill the fields up to TXT_ERRO. 1LL << 40 does not fit in 32 bits, and 0.75 is
    // a time with no date part, 18:00. Quotes, &, <, CR, LF and tab need escaping: rows carry
    // their values in XML attributes, where a parser turns raw line breaks and tabs into spaces.
    a.AppendRecord({1, "Empresa \"Uno\" & <Cía>", "EU", 123456, 1LL << 40, 900123456.5, 12.3456,
                    rtl::Variant::FromDate(rtl::EncodeDate(1899, 12, 29)),
                    rtl::Variant::FromDate(when), rtl::Variant::FromDate(0.75), true,
                    "línea 1\r\nlínea 2\ttab"});
    // The blob is set on the row already added, and a field takes a value only while the dataset
    // is in an edit state.
    a.Edit();
    a.FieldByName("BMP_REPO")->SetAsBytes(logo);
    a.Post();
    a.AppendRecord({2}); // everything else Null
    const QString xml = a.XMLData();
    EXPECT_TRUE(xml.contains("<DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(xml.contains("fieldtype=\"i2\""));
    EXPECT_TRUE(xml.contains("SUBTYPE=\"Text\""));

    TClientDataSet b;
    b.SetXMLData(xml);
    // These two stop the test on failure, because the loops below index b by the field count of a.
    ASSERT_EQ(b.RecordCount(), 2);
    ASSERT_EQ(b.FieldCount(), a.FieldCount());
    for (int i = 0; i < a.FieldCount(); ++i) {
        EXPECT_EQ(b.Fields(i)->FieldName(), a.Fields(i)->FieldName());
        EXPECT_EQ(b.Fields(i)->DataType(), a.Fields(i)->DataType()) << i;
    }
    // Required and size belong to the field definitions, so b can only have learned them from the
    // packet's metadata.
    EXPECT_TRUE(b.FieldByName("COD_EMPR")->Required());
    EXPECT_EQ(b.FieldByName("NOM_EMPR")->Size(), 80);
    b.First();
    for (int i = 0; i < a.FieldCount(); ++i) {
        // Appending left a on its second row, so it must go back to the first before the values
        // are compared.
        a.First();
        EXPECT_TRUE(b.Fields(i)->Value().SameAs(a.Fields(i)->Value()) ||
                    rtl::VarEquals(b.Fields(i)->Value(), a.Fields(i)->Value()))
            << a.Fields(i)->FieldName().toStdString() << " "
            << b.Fields(i)->AsString().toStdString();
    }
    EXPECT_EQ(b.FieldByName("TXT_ERRO")->AsString(), "línea 1\r\nlínea 2\ttab");
    EXPECT_EQ(b.FieldByName("BMP_REPO")->AsBytes(), logo);
    EXPECT_DOUBLE_EQ(b.FieldByName("ACT_HORA")->AsDateTime(), when);
    b.Next();
    EXPECT_EQ(b.FieldByName("COD_EMPR")->AsInteger(), 2);
    // Starts at 1 because field 0 holds the 2. The range takes in the ftAutoInc field, which is
    // not numbered on its own and stays Null.
    for (int i = 1; i < b.FieldCount(); ++i)
        EXPECT_TRUE(b.Fields(i)->IsNull()) << i;
    // Writing what was read gives the same text, so nothing is lost or reordered on the way in.
    EXPECT_EQ(b.XMLData(), xml);
}

// A failed load must leave the dataset as it was: still open, with its old field and its single
// row. The same dataset goes through every packet, so damage done by one would also show in the
// next.
TEST(DataPacket, BadPacketsAreRefusedAndChangeNothing) {
    TClientDataSet cds;
    cds.FieldDefs().Add("TEX_EROR", ftMemo);
    cds.CreateDataSet();
    cds.AppendRecord({"primero"});
    // In order: empty text, no XML, wrong root, root never closed, no fields, unknown type, text
    // in an integer, undeclared attribute, 31 February, two names that differ only in case, and a
    // ROW left open. The names clash because fields are found without regard to case.
    const char* bad[] = {
        "",
        "no es xml",
        "<OTRO/>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"i4\"/></FIELDS></METADATA>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS/></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"xyz\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW A=\"doce\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW B=\"1\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"date\"/></FIELDS></METADATA><ROWDATA><ROW "
        "A=\"20240231\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"i4\"/><FIELD attrname=\"a\" "
        "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\" "
        "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW A=\"1\"></ROWDATA></DATAPACKET>",
    };
    for (const char* text : bad) {
        EXPECT_THROW(cds.LoadFromXML(QString::fromUtf8(text)), rtl::EDatabaseError) << text;
        // Stops here if the dataset was closed, since its dynamic fields would be gone and
        // FieldByName below would throw.
        ASSERT_TRUE(cds.Active());
        EXPECT_EQ(cds.RecordCount(), 1);
        EXPECT_EQ(cds.FieldByName("TEX_EROR")->AsString(), "primero");
    }
}

TEST(DataPacket, SaveToFileAndLoadBack) {
    QTemporaryDir dir;
    TClientDataSet cds;
    cds.FieldDefs().Add("TXT_ERRO", ftString, 1024);
    cds.CreateDataSet();
    cds.AppendRecord({"ñandú"});
    const QString name = dir.filePath("errores.xml");
    cds.SaveToFile(name, dfXML);
    TClientDataSet back;
    // No fields are defined on this dataset, so its structure comes from the file along with the
    // row.
    back.LoadFromFile(name);
    EXPECT_EQ(back.FieldByName("TXT_ERRO")->AsString(), "ñandú");
    // Missing folders are not created. Failures to write and to read both arrive as
    // EDatabaseError.
    EXPECT_THROW(cds.SaveToFile(dir.filePath("no/existe/x.xml")), rtl::EDatabaseError);
    EXPECT_THROW(back.LoadFromFile(dir.filePath("falta.xml")), rtl::EDatabaseError);
}

// What the shell's text export does with a dataset: controls off, bookmark,
// walk with AsString joined by tabs (no leading tab), back to the row.
TEST(TextExportShape, TabSeparatedLinesAndCursorRestored) {
    TClientDataSet cds;
    cds.FieldDefs().Add("A", ftString, 10);
    cds.FieldDefs().Add("B", ftInteger);
    cds.FieldDefs().Add("C", ftFloat);
    cds.CreateDataSet();
    cds.AppendRecord({rtl::Variant::Null(), 1, 2.5});
    cds.AppendRecord({"x", 2, 3.0});
    cds.AppendRecord({"y", 3, 0.25});
    // Starts on the middle row, so a cursor left on the first or last row would be noticed.
    cds.SetRecNo(2);
    int scrolls = 0;
    struct Counter : TDataSetObserver {
        int n = 0;
        void DataSetEvent(TDataEvent, TField*) override { ++n; }
    } observer;
    cds.AddObserver(&observer);

    QStringList lines;
    cds.DisableControls();
    TBookmark mark = cds.GetBookmark();
    // Set after the bookmark is taken, so it counts the moves of the walk and the return only.
    cds.AfterScroll = [&](TDataSet*) { ++scrolls; };
    for (cds.First(); !cds.Eof(); cds.Next()) {
        QString line;
        for (int i = 0; i < cds.FieldCount(); ++i) {
            // The test is on the text so far, not on the column number. In the first row A is Null
            // and adds nothing, so B follows without a tab and the line is "1\t2.5".
            if (!line.isEmpty())
                line += u'\t';
            line += cds.Fields(i)->AsString();
        }
        lines << line;
    }
    // The return happens while controls are still off, so observers hear of the whole walk once,
    // from EnableControls.
    cds.GotoBookmark(mark);
    cds.FreeBookmark(mark);
    cds.EnableControls();

    EXPECT_EQ(lines, QStringList({"1\t2.5", "x\t2\t3", "y\t3\t0.25"}));
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(observer.n, 1); // one refresh, not one per row
    // First, two moves by Next and the return to the bookmark make 4. The Next that reaches Eof
    // does not count, and DisableControls does not hold back AfterScroll.
    EXPECT_EQ(scrolls, 4);
    // The observer is declared after cds and so destroyed before it; it is taken off the list
    // while both still exist.
    cds.RemoveObserver(&observer);
}

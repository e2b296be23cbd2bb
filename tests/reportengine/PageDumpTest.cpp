// Prepared pages compared whole with the pages the engine gave when the
// dumps were taken: every item, place, width, font and text. The dumps sit
// in tests/reportengine/dumps; VM_WRITE_PAGE_DUMPS=1 writes them anew from
// the engine in the tree (only after checking that the change is wanted).
//
// The layouts: the module's two ("CCF" over two pages of groups, "UNI"),
// and a test report with the total page count in several boxes, wrapped,
// marked-up and justified texts, stretched boxes split across pages,
// frames, fills and lines.

#include "LayoutFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace report;

namespace {

// The path leads into the source tree, so writing the dumps anew changes the files kept there.
// With VM_SOURCE_DIR unset it falls back to a path relative to the working directory.
QString dumpPath(const QString& name) {
    return QDir(qEnvironmentVariable("VM_SOURCE_DIR"))
        .filePath(u"tests/reportengine/dumps/%1.txt"_qs.arg(name));
}

// The page header's date and time texts would change from run to run.
void fixClock(TfrxReport& report) {
    for (const auto& page : report.Pages()) {
        for (const auto& band : page->bands) {
            for (const auto& object : band->objects) {
                // Objects of other kinds, such as lines, give null here and are skipped.
                auto* text = dynamic_cast<TextObject*>(object.get());
                // The whole text of the box is replaced, not just the insert. A box holding both
                // [DATE] and [TIME] would thus end with the date text alone, since the second test
                // then finds no [TIME].
                if (text && text->text.contains(u"[DATE]"_qs))
                    text->text = u"Fecha: 26/12/2026"_qs;
                if (text && text->text.contains(u"[TIME]"_qs))
                    text->text = u"Hora: 01:00:00"_qs;
            }
        }
    }
}

// The engine's own file, one line per page and per item.
QByteArray dumpOf(const PreparedReport& pages) {
    const QJsonObject root = QJsonDocument::fromJson(pages.toJson()).object();
    QByteArray dump = root.value(u"title"_qs).toString().toUtf8() + '\n';
    for (const QJsonValue& page : root.value(u"pages"_qs).toArray()) {
        QJsonObject head = page.toObject();
        // Taking the items out leaves the page's own properties in head, so a change of paper
        // shows up on one line, apart from the items.
        const QJsonArray items = head.take(u"items"_qs).toArray();
        // The compact form has no line breaks and escapes those inside texts, which keeps one
        // object to one line. QJsonObject sorts its keys, so the order is the same from run to
        // run.
        dump += QJsonDocument(head).toJson(QJsonDocument::Compact) + '\n';
        for (const QJsonValue& item : items)
            dump += QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact) + '\n';
    }
    return dump;
}

// The clock texts are fixed in the layout, so this must come before PrepareReport. A failed ASSERT
// here leaves this helper but not the calling test, which goes on to its next layout.
void expectSameAsDump(TfrxReport& report, const QString& name) {
    fixClock(report);
    ASSERT_TRUE(report.PrepareReport());
    const QByteArray dump = dumpOf(report.PreparedPages());
    QFile file(dumpPath(name));
    // In writing mode nothing is compared and the test passes once the file is open. Truncate
    // matters when the new dump is shorter, as the old tail would otherwise remain.
    if (qEnvironmentVariableIntValue("VM_WRITE_PAGE_DUMPS") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(dump);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray expected = file.readAll();
    if (dump == expected)
        return;
    // The first line that differs says what moved.
    const QList<QByteArray> got = dump.split('\n'), want = expected.split('\n');
    // A dump ends in a line break, so its split ends in an empty piece. If the engine gives one
    // item fewer, that empty piece meets the item's line and fails here.
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i) {
        ASSERT_EQ(got[i].toStdString(), want[i].toStdString())
            << name.toStdString() << " line " << i + 1;
    }
    // Reached when the shared lines agree but one side has more pieces, as with a stored file that
    // lost its final line break.
    ASSERT_EQ(got.size(), want.size()) << name.toStdString();
}

// Gives the layouts fixed answers for the program's names, so the prepared pages do not vary. A
// changed answer that a layout prints also changes its dump.
void onGetValue(TfrxReport& report) {
    report.OnGetValue = [](const QString& name, rtl::Variant& value) {
        if (name == u"gStNomProg")
            value = rtl::Variant(u"VNmZelbo"_qs);
        else if (name == u"gStCodUsua")
            value = rtl::Variant(u"ADMIN"_qs);
        else if (name == u"gStRangFec")
            value = rtl::Variant(u"01/01/2024 a 31/01/2024"_qs);
        else if (name == u"gStCanEmpl")
            value = rtl::Variant(7);
    };
}

// A report built for the comparison: what the module's layouts do not use.
void buildTestReport(TfrxReport& report, std::shared_ptr<MemoryReportData> rows) {
    // Number texts then follow the report's own format and not the settings of the machine running
    // the test.
    report.PlatformFormat = false;
    report.AddDataSet(u"Filas"_qs, rows);
    ReportPage& page = report.AddPage();
    page.paper = PaperSize::a4();
    Band& header = page.addBand(BandKind::PageHeader, u"PageHeader1"_qs, 14);
    fixtures::addText(header, u"Titulo"_qs, 0, 0, 120, 6, u"<b>Informe</b> de <i>prueba</i>"_qs, 12)
        .allowHtmlTags = true;
    // The text of a right-aligned or centred box shifts with its width, so the total page count
    // affects its place as well as its wording.
    fixtures::addText(header, u"Derecha"_qs, 130, 0, 60, 4, u"Página [PAGE#] de [TOTALPAGES#]"_qs)
        .hAlign = HAlign::Right;
    fixtures::addText(header, u"Centro"_qs, 130, 5, 60, 4, u"[TOTALPAGES#] páginas"_qs).hAlign =
        HAlign::Center;
    TextObject& framed = fixtures::addText(header, u"Marco"_qs, 0, 8, 190, 5,
                                           u"Total de páginas: [TOTALPAGES#]"_qs, 9, true);
    framed.frameSides = FrameAll;
    framed.fillColor = QColor(240, 240, 200);
    Band& group = page.addBand(BandKind::GroupHeader, u"GroupHeader1"_qs, 6);
    // A new group starts when this value changes. testRows uses i / 9, so the 70 rows make eight
    // groups, the last with seven rows.
    group.condition = u"<Filas.\"GRUPO\">"_qs;
    fixtures::addText(group, u"Grupo"_qs, 0, 0, 190, 5, u"Grupo [Filas.\"GRUPO\"]"_qs, 9, true);
    Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, 5);
    master.dataSet = u"Filas"_qs;
    master.stretch = true;
    master.allowSplit = true;
    fixtures::addText(master, u"Numero"_qs, 0, 0, 15, 4.5, u"[LINE#]"_qs).hAlign = HAlign::Right;
    TextObject& memo =
        fixtures::addText(master, u"Nota"_qs, 16, 0, 110, 4.5, u"[Filas.\"NOTA\"]"_qs);
    // The note is the box that grows with its text; the band must have stretch on to follow it and
    // allowSplit on to continue on the next page.
    memo.stretch = TextObject::Stretch::Grow;
    memo.hAlign = HAlign::Block;
    TextObject& amount =
        fixtures::addText(master, u"Monto"_qs, 130, 0, 60, 4.5, u"[Filas.\"MONTO\"]"_qs);
    amount.hAlign = HAlign::Right;
    amount.displayFormat = u"%2.2n"_qs;
    LineObject& rule = master.add<LineObject>(u"Regla"_qs);
    rule.left = 130;
    // Just below the 4.5 high boxes and still within the band's height of 5.
    rule.top = 4.6;
    rule.width = 60;
    Band& footer = page.addBand(BandKind::PageFooter, u"PageFooter1"_qs, 5);
    fixtures::addText(footer, u"Pie"_qs, 0, 0, 190, 4, u"[PAGE#]/[TOTALPAGES#]"_qs).hAlign =
        HAlign::Center;
}

// Everything is computed from the row number, with no random part, because the dumps need the same
// rows on each run.
std::shared_ptr<MemoryReportData> testRows() {
    auto rows =
        std::make_shared<MemoryReportData>(QStringList{u"GRUPO"_qs, u"NOTA"_qs, u"MONTO"_qs});
    const QString words = u"el aporte de la caja de compensación familiar se liquida sobre "
                          u"la base del mes con la tarifa vigente "_qs;
    for (int i = 0; i < 70; ++i) {
        QString note = u"Línea %1: "_qs.arg(i);
        // Note lengths run from 0 to 22 words: row 0 has none, row 3 has 21. The phrase has 19
        // words and a trailing space, so section 19 is empty and adds a lone space, and w = 20
        // starts over with "el".
        for (int w = 0; w < (i * 7) % 23; ++w)
            note += words.section(u' ', w % 20, w % 20) + u' ';
        // Rows 0, 17, 34, 51 and 68 get a line break of their own; rows 0 and 41 get the long word
        // below.
        if (i % 17 == 0)
            note += u"\nsegunda línea del renglón"_qs;
        if (i % 41 == 0)
            note += QString(60, u'x'); // wider than the box: breaks inside the word
        // Trimming drops the space left by the word loop. The amounts start at 0.25 and 1234.75,
        // so cents and thousands both appear.
        rows->addRow({Value(i / 9), Value(note.trimmed()), Value(1234.5 * i + 0.25)});
    }
    return rows;
}

} // namespace

TEST(PageDumps, TheModuleLayoutsPrepareTheSamePages) {
    {
        fixtures::CcfData data;
        // Twelve rows to an entity: codes 10 to 15, the last with ten rows.
        for (int i = 0; i < 70; ++i)
            data.addRow(10 + i / 12, u"ENTIDAD %1"_qs.arg(i / 12), i % 12 + 1,
                        u"CONCEPTO %1"_qs.arg(i % 12), Value(1000.0 + i * 3.5),
                        Value(40.0 + i % 7));
        TfrxReport report;
        fixtures::buildCcf(report, data);
        onGetValue(report);
        expectSameAsDump(report, u"ccf"_qs);
    }
    {
        auto repor1 = std::make_shared<MemoryReportData>(QStringList{
            u"COD_PROV"_qs, u"NIT_BENE"_qs, u"NOM_PROV"_qs, u"BAS_LIQU"_qs, u"VAL_LIQU"_qs});
        // Four rows to a code, so the eighth and last code has just two, rows 28 and 29.
        for (int i = 0; i < 30; ++i)
            repor1->addRow({Value(i / 4), Value(u"8000%1"_qs.arg(i)),
                            Value(u"CONCEPTO %1"_qs.arg(i / 4)), Value(500.0 + i),
                            Value(20.0 + i % 3)});
        auto empresa = std::make_shared<MemoryReportData>(
            QStringList{u"NOM_EMPR"_qs, u"NIT_EMPR"_qs, u"BMP_REPO"_qs});
        // The last column is null, so the pages are compared for a company row without that value.
        empresa->addRow({Value(u"EMPRESA DEMO S.A."_qs), Value(u"900123456"_qs), Value()});
        TfrxReport report;
        fixtures::buildUni(report, repor1, empresa);
        onGetValue(report);
        expectSameAsDump(report, u"uni"_qs);
    }
}

TEST(PageDumps, ATestReportWithTotalPagesPreparesTheSamePages) {
    TfrxReport report;
    buildTestReport(report, testRows());
    // In writing mode the name decides which file is overwritten, so each layout needs a name of
    // its own.
    expectSameAsDump(report, u"paginas"_qs);
}

/*
 * Builds complete TfrxReport layouts in code and reads prepared pages back as plain strings for
 * comparison. The parts are tied together by name: bands name a dataset and script procedures, and
 * bracketed inserts name fields, script variables or values that the program supplies. A renamed
 * dataset, variable or procedure must therefore be changed in the script, the bands and the
 * inserts alike. buildCcf and buildUni share the page header and footer, and both create their
 * text boxes through addText.
 */
#pragma once
// The two report-engine layouts of the contributions report, "CCF" and
// "UNI", built in code over small in-memory data, with their running
// totals written in the layout script.

#include "reportengine/FrxReport.h"

#include <map>

namespace fixtures {

using namespace report;

// The order of the three events carries the totals. Each detail row adds to gExTotAporte; before
// the footer prints, that sum goes into gExGTotAporte; after it has printed, the sum returns to 0
// for the next group. With rows of 100.25 and 200.5 the footer shows 300.75 and the grand total
// grows by 300.75. Clearing the sum before printing would make the footer show zero.
inline const QString kCcfScript = QStringLiteral(R"(var
  gExTotAporte: Extended;
  gExGTotAporte: Extended;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  gExTotAporte := gExTotAporte + <QryNmPropa."APORTE">;
end;

procedure GroupFooter1OnBeforePrint(Sender: TfrxComponent);
begin
  gExGTotAporte := gExGTotAporte + gExTotAporte;
end;

procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);
begin
  gExTotAporte := 0;
end;

begin
  gExTotAporte := 0;
  gExGTotAporte := 0;
end.
)");

// Here one procedure, run after the footer has printed, both adds the group sums to the totals and
// clears them. The footer can thus still show gDoBase and gDoAporte, and the totals are complete
// once the last footer is done. The main block is empty, so the sums start from the initial values
// of the declared variables.
inline const QString kUniScript = QStringLiteral(R"(var
  gDoBase, gDoAporte, gDoTotalBase, gDoTotalAporte: Double;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  gDoBase := gDoBase + <QryRepor1."BAS_LIQU">;
  gDoAporte := gDoAporte + <QryRepor1."VAL_LIQU">;
end;

procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);
begin
  gDoTotalBase := gDoTotalBase + gDoBase;
  gDoTotalAporte := gDoTotalAporte + gDoAporte;
  gDoBase := 0;
  gDoAporte := 0;
end;

begin
end.
)");

// Returns the new box by reference so that callers can set alignment, format or colour on it,
// often in the same statement. Position is given within the band, not on the page.
inline TextObject& addText(Band& band, const QString& name, double left, double top, double width,
                           double height, const QString& text, double sizePt = 8,
                           bool bold = false) {
    TextObject& t = band.add<TextObject>(name);
    t.left = left;
    t.top = top;
    t.width = width;
    t.height = height;
    t.text = text;
    t.font.sizePt = sizePt;
    t.font.bold = bold;
    return t;
}

// The header band is added first, and buildCcf relies on that when it takes page.bands.front() to
// add its column heads. The texts here end at 25, so the rest of headerHeight is room for the
// caller.
inline void addPageHeaderAndFooter(ReportPage& page, double headerHeight) {
    Band& header = page.addBand(BandKind::PageHeader, u"PageHeader1"_qs, headerHeight);
    addText(header, u"Memo1"_qs, 40, 3, 129.5, 10.3, u"[QryGnEmpre.\"NOM_EMPR\"]"_qs, 10, true);
    addText(header, u"Memo2"_qs, 110, 13, 50, 4, u"NIT: [QryGnEmpre.\"NIT_EMPR\"]"_qs, 8, true);
    addText(header, u"Memo3"_qs, 40, 21, 120, 4,
            u"Reporte Parafiscales X Caja de Compensación De [gStRangFec]"_qs, 8, true);
    // The tops are written as 8.0, 12.0 and 16.0 because all tuples in the list must have one
    // type; a plain 8 would make an int member and the loop would not compile. Each box is 4 high,
    // so the three stack without a gap.
    for (auto [name, top, text] : {std::tuple{u"Memo4"_qs, 8.0, u"Página: [PAGE#]"_qs},
                                   std::tuple{u"Memo5"_qs, 12.0, u"Fecha: [DATE]"_qs},
                                   std::tuple{u"Memo6"_qs, 16.0, u"Hora: [TIME]"_qs}}) {
        addText(header, name, 170, top, 26, 4, text, 6, true).vAlign = VAlign::Center;
    }
    Band& footer = page.addBand(BandKind::PageFooter, u"PageFooter1"_qs, 4);
    addText(footer, u"Memo30"_qs, 0, 0, 40, 4, u"VordeN: [gStNomProg]"_qs).hAlign = HAlign::Right;
    addText(footer, u"Memo31"_qs, 60, 0, 50, 4, u"Usuario: [gStCodUsua]"_qs);
}

// Datasets of the "CCF" layout; the contribution dataset follows the
// selection through its after-scroll event, as the data module's re-query does.
struct CcfData {
    std::shared_ptr<MemoryReportData> empresa = std::make_shared<MemoryReportData>(
        QStringList{u"NOM_EMPR"_qs, u"NIT_EMPR"_qs, u"BMP_REPO"_qs});
    std::shared_ptr<MemoryReportData> entid = std::make_shared<MemoryReportData>(
        QStringList{u"COD_ENTI"_qs, u"NOM_ENTI"_qs, u"NIT_ENTI"_qs, u"COD_PROV"_qs, u"NOM_PROV"_qs,
                    u"POR_PROV"_qs});
    std::shared_ptr<MemoryReportData> propa =
        std::make_shared<MemoryReportData>(QStringList{u"BASE"_qs, u"APORTE"_qs});
    std::vector<std::pair<Value, Value>> sums; // base and contribution per selection row
    int scrolls = 0;

    // The handler keeps a pointer to this object, so a CcfData must stay alive and in place for as
    // long as its entid can scroll. On each move it empties propa and puts in the one pair that
    // belongs to the current row: on row 1, propa holds sums[1]. The closing first() puts the
    // cursor on that row for whoever reads BASE and APORTE next. A row with no entry in sums makes
    // at() throw.
    CcfData() {
        empresa->addRow({Value(u"EMPRESA DEMO S.A."_qs), Value(u"900123456"_qs), Value()});
        entid->afterScroll = [this](MemoryReportData& d) {
            ++scrolls;
            propa->clear();
            const auto& [base, aporte] = sums.at(d.currentRow());
            propa->addRow({base, aporte});
            propa->first();
        };
    }
    // Adds to entid and sums together, because the scroll handler finds the amounts by row number;
    // filling one without the other would break the match. The NIT is derived from the code, so 15
    // gives 800000015, and the rate is 4.0 for every row.
    void addRow(int codEnti, const QString& nomEnti, int codProv, const QString& nomProv,
                Value base, Value aporte) {
        entid->addRow({Value(codEnti), Value(nomEnti), Value(qint64(800000000 + codEnti)),
                       Value(codProv), Value(nomProv), Value(4.0)});
        sums.emplace_back(base, aporte);
    }
};

// Registers the data, sets the script and then adds the bands in printing order. The report shares
// the datasets with data, but the amounts still depend on the scroll handler inside it, so data
// must outlive the run.
inline void buildCcf(TfrxReport& report, CcfData& data) {
    report.Name = u"frxRNmZelbo"_qs;
    report.PlatformFormat = false; // the expected texts use '.' and ','
    report.PrintIfEmpty = true;
    report.AddDataSet(u"QryGnEmpre"_qs, data.empresa);
    report.AddDataSet(u"QryNmEntid"_qs, data.entid);
    report.AddDataSet(u"QryNmPropa"_qs, data.propa);
    // Gives the rate one decimal and a percent sign, so 4.0 prints as 4.0%. The cast is there
    // because toFloat yields a long double, for which QString::number has no overload.
    data.entid->setDisplayFormatter(u"POR_PROV"_qs, [](const Value& v) {
        return QString::number(static_cast<double>(v.toFloat()), 'f', 1) + u'%';
    });
    report.SetScriptText(kCcfScript);
    ReportPage& page = report.AddPage();
    addPageHeaderAndFooter(page, 43);
    Band& header = *page.bands.front();
    const QStringList heads{u"Aporte"_qs, u"Base Liquidación"_qs, u"% "_qs, u"V/r. Liquidado"_qs};
    // Each column begins about where the one before ends, as 124.9 + 14.8 = 139.7, and the last
    // one ends at 195.8. The detail boxes below use nearly the same positions, so a change here
    // has to be made there too.
    const double lefts[] = {0, 75.1, 124.9, 139.7}, widths[] = {75.1, 49.7, 14.8, 56.1};
    for (int i = 0; i < 4; ++i) {
        TextObject& t =
            addText(header, u"Head%1"_qs.arg(i), lefts[i], 34.9, widths[i], 4.2, heads[i], 10);
        t.hAlign = HAlign::Center;
        t.font.color = Qt::blue;
        t.fillColor = QColor(233, 233, 233);
        // All four cells get top and bottom lines, the first also a left and the last a right one,
        // so the row looks like one frame without inner dividers.
        t.frameSides = FrameTop | FrameBottom | (i == 0 ? unsigned(FrameLeft) : 0u) |
                       (i == 3 ? unsigned(FrameRight) : 0u);
    }
    Band& group = page.addBand(BandKind::GroupHeader, u"GroupHeader1"_qs, 5.3);
    // A new group starts when this value changes from one row to the next, so the rows of one
    // entity must be added one after another.
    group.condition = u"QryNmEntid.\"COD_ENTI\""_qs;
    addText(group, u"Memo10"_qs, 0, 0, 21.2, 4.2, u"ENTIDAD :"_qs, 8, true);
    addText(group, u"Memo11"_qs, 21.2, 0, 63.5, 4.2,
            u"[QryNmEntid.\"COD_ENTI\"] [QryNmEntid.\"NOM_ENTI\"]"_qs, 8, true);
    // gStCanEmpl is neither a field nor a script variable of this layout, so the report's value
    // event has to supply it.
    addText(group, u"Memo14"_qs, 149.2, 0, 21.2, 4.2, u"EMPLEADOS :"_qs, 8, true);
    addText(group, u"Memo15"_qs, 170.4, 0, 25.4, 4.2, u"[gStCanEmpl]"_qs, 8, true).displayFormat =
        u"%g"_qs;
    Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, 4.2);
    // The band walks QryNmEntid, yet its amounts come from QryNmPropa. That works because moving
    // entid refills propa, so MasterData1OnBeforePrint and the boxes below see the amounts of the
    // current row.
    master.dataSet = u"QryNmEntid"_qs;
    master.onBeforePrint = u"MasterData1OnBeforePrint"_qs;
    addText(master, u"Memo16"_qs, 0, 0, 10.6, 4.2, u"[QryNmEntid.\"COD_PROV\"]"_qs).hAlign =
        HAlign::Right;
    addText(master, u"Memo17"_qs, 10.6, 0, 64.6, 4.2, u"[QryNmEntid.\"NOM_PROV\"]"_qs);
    for (auto [name, left, width, field] : {std::tuple{u"Memo18"_qs, 75.1, 49.7, u"BASE"_qs},
                                            std::tuple{u"Memo20"_qs, 139.7, 56.1, u"APORTE"_qs}}) {
        TextObject& t =
            addText(master, name, left, 0, width, 4.2, u"[QryNmPropa.\"%1\"]"_qs.arg(field));
        t.hAlign = HAlign::Center;
        t.displayFormat = u"%2.2n"_qs;
    }
    addText(master, u"Memo19"_qs, 124.9, 0, 14.8, 4.2, u"[QryNmEntid.\"POR_PROV\"]"_qs).hAlign =
        HAlign::Center;
    Band& footer = page.addBand(BandKind::GroupFooter, u"GroupFooter1"_qs, 6.3);
    footer.onBeforePrint = u"GroupFooter1OnBeforePrint"_qs;
    footer.onAfterPrint = u"GroupFooter1OnAfterPrint"_qs;
    addText(footer, u"Memo21"_qs, 52.9, 1.1, 86.8, 4.2,
            u"TOTAL APORTES PARAFISCALES ENTIDAD................................"_qs, 8, true);
    // Prints between the footer's two events, while gExTotAporte still holds the group's sum.
    TextObject& total =
        addText(footer, u"Memo22"_qs, 139.7, 1.1, 56.1, 4.2, u"[gExTotAporte]"_qs, 8, true);
    total.hAlign = HAlign::Center;
    total.displayFormat = u"%2.2n"_qs;
    // Printed after the last group footer, when gExGTotAporte has taken in every group. The last
    // box ends at 7.4 + 4.2 = 11.6, the full height of the band.
    Band& summary = page.addBand(BandKind::ReportSummary, u"ReportSummary1"_qs, 11.6);
    addText(summary, u"Memo23"_qs, 62.4, 0, 77.3, 4.2,
            u"GRAN TOTAL APORTES PARAFISCALES.........................."_qs, 8, true);
    TextObject& grand =
        addText(summary, u"Memo24"_qs, 139.7, 0, 56.1, 4.2, u"[gExGTotAporte]"_qs, 8, true);
    grand.hAlign = HAlign::Center;
    grand.displayFormat = u"%2.2n"_qs;
    addText(summary, u"Memo25"_qs, 0, 7.4, 195.8, 4.2,
            u"Número de Registros de Detalle: [COUNT(MasterData1)]"_qs, 8, true)
        .hAlign = HAlign::Right;
}

// Prints one line per group rather than one per row, with the group's sums in its footer.
inline void buildUni(TfrxReport& report, std::shared_ptr<MemoryReportData> repor1,
                     std::shared_ptr<MemoryReportData> empresa) {
    report.Name = u"frxRNmZelbo1"_qs;
    report.PlatformFormat = false;
    report.AddDataSet(u"QryGnEmpre"_qs, empresa);
    report.AddDataSet(u"QryRepor1"_qs, repor1);
    report.SetScriptText(kUniScript);
    ReportPage& page = report.AddPage();
    addPageHeaderAndFooter(page, 37);
    // This band and the detail band have height 0 and no text: the group header is there for its
    // condition, the detail band to walk the rows and run the script that adds them up.
    Band& group = page.addBand(BandKind::GroupHeader, u"GroupHeader1"_qs, 0);
    // Same kind of condition as in buildCcf, here in angle brackets; the expression syntax takes a
    // field in both forms.
    group.condition = u"<QryRepor1.\"COD_PROV\">"_qs;
    Band& master = page.addBand(BandKind::MasterData, u"MasterData1"_qs, 0);
    master.dataSet = u"QryRepor1"_qs;
    master.onBeforePrint = u"MasterData1OnBeforePrint"_qs;
    Band& footer = page.addBand(BandKind::GroupFooter, u"GroupFooter1"_qs, 4.2);
    footer.onAfterPrint = u"GroupFooter1OnAfterPrint"_qs;
    addText(footer, u"Memo1"_qs, 0, 0, 26.5, 4.2, u"[QryRepor1.\"COD_PROV\"]"_qs);
    addText(footer, u"Memo2"_qs, 26.5, 0, 21.2, 4.2, u"[QryRepor1.\"NIT_BENE\"]"_qs);
    addText(footer, u"Memo3"_qs, 47.6, 0, 95.2, 4.2, u"[QryRepor1.\"NOM_PROV\"]"_qs);
    for (auto [name, left, var] : {std::tuple{u"Memo4"_qs, 142.9, u"gDoBase"_qs},
                                   std::tuple{u"Memo5"_qs, 169.3, u"gDoAporte"_qs}}) {
        TextObject& t = addText(footer, name, left, 0, 26.5, 4.2, u"[%1]"_qs.arg(var));
        t.hAlign = HAlign::Right;
        t.displayFormat = u"%2.2n"_qs;
    }
    Band& summary = page.addBand(BandKind::ReportSummary, u"ReportSummary1"_qs, 6.3);
    addText(summary, u"Memo6"_qs, 0, 2.1, 21.2, 4.2, u"Total"_qs, 10, true);
    // The rule lies at 1.1, above the totals at 2.1, and runs from 141.8 to 195.8, across both
    // amount columns.
    LineObject& rule = summary.add<LineObject>(u"Line1"_qs);
    rule.left = 141.8;
    rule.top = 1.1;
    rule.width = 54;
    rule.penWidthMm = 0.53;
    for (auto [name, left, var] : {std::tuple{u"Memo7"_qs, 142.9, u"gDoTotalBase"_qs},
                                   std::tuple{u"Memo8"_qs, 169.3, u"gDoTotalAporte"_qs}}) {
        TextObject& t = addText(summary, name, left, 2.1, 26.5, 4.2, u"[%1]"_qs.arg(var), 8, true);
        t.hAlign = HAlign::Right;
        t.displayFormat = u"%2.2n"_qs;
    }
}

// Texts of every page, in reading order, one string per text box.
inline QStringList pageTexts(const PreparedPage& page) {
    QStringList out;
    for (const PreparedText* t : page.texts())
        out << t->plainText;
    return out;
}

// Joins the pages into one flat list, so page breaks can't be seen in it; use pageTexts where the
// page matters.
inline QStringList allTexts(const PreparedReport& report) {
    QStringList out;
    for (const PreparedPage& page : report.pages)
        out << pageTexts(page);
    return out;
}

} // namespace fixtures

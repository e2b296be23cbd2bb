/*
 * Builds a report from a stored text definition, runs it over in-memory datasets and checks the
 * printed texts and shading, then breaks the same definition in several ways to check the errors.
 * One definition serves both tests, so an edit to it can change the expected texts and also the
 * fragments that the error cases replace. The build has to come before the datasets and the value
 * handler are used, because preparing the report joins the layout's names to them.
 */
#include "reportengine/LayoutBuilder.h"

#include "LayoutFixtures.h"
#include "db/ClientDataSet.h"
#include "db/Field.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// The error report as its data module stores it: two independent master
// bands, bold markup, odd lines shaded, company header and page footer.
const QString kErrorReport = QStringLiteral(R"(object RptErrores: TfrxReport
  Version = '5.6.1'
  PrintIfEmpty = True
  ReportOptions.Name = 'Reporte Errores'
  ScriptText.Strings = (
    'var gInFilas: Integer;'
    'procedure MasterData1OnAfterPrint(Sender: TfrxComponent);'
    'begin'
    '  gInFilas := gInFilas + 1;'
    'end;'
    'begin'
    'end.')
  Variables = <
    item
      Category = ' Globales'
      Name = 'gStCodUsua'
    end>
  object frxDtsErrorres: TfrxDBDataset
    UserName = 'CdsRptErrores'
  end
  object Page1: TfrxReportPage
    PaperWidth = 215.9
    PaperHeight = 279.4
    PaperSize = 1
    LeftMargin = 10
    RightMargin = 10
    TopMargin = 10
    BottomMargin = 10
    object PageFooter1: TfrxPageFooter
      Top = 300
      Height = 4
      object Memo20: TfrxMemoView
        Width = 40
        Height = 4
        HAlign = haRight
        Font.Name = 'Arial'
        Font.Height = -11
        Memo.UTF8 = ('VordeN: [gStNomProg]')
      end
      object Memo21: TfrxMemoView
        Left = 60
        Width = 50
        Height = 4
        Memo.UTF8 = ('Usuario: [gStCodUsua] filas [gInFilas]')
      end
    end
    object MasterData2: TfrxMasterData
      Top = 120
      Height = 6
      Stretched = True
      AllowSplit = True
      DataSet = 'QryGnDloge'
      object Memo3: TfrxMemoView
        Top = 1
        Width = 195.9
        Height = 5
        StretchMode = smActualHeight
        ShiftMode = smWhenOverlapped
        Memo.UTF8 = ('[QryGnDloge."TXT_ERRO"]')
      end
    end
    object PageHeader1: TfrxPageHeader
      Top = 10
      Height = 25
      object Memo1: TfrxMemoView
        Left = 40
        Top = 3
        Width = 120
        Height = 5
        Font.Style = [fsBold]
        Font.Size = 10
        Memo.UTF8 = ('[QryGnEmpre."NOM_EMPR"]')
      end
      object Memo2: TfrxMemoView
        Left = 170
        Top = 8
        Width = 26
        Height = 4
        VAlign = vaCenter
        Frame.Typ = [ftLeft, ftTop]
        Frame.Width = 2
        Memo.UTF8 = ('P'#225'gina: [PAGE#] de [TOTALPAGES#]')
      end
      object Line1: TfrxLineView
        Top = 24
        Width = 195.8
        Frame.Width = 2
        Frame.Color = clBlack
      end
    end
    object MasterData1: TfrxMasterData
      Top = 80
      Height = 6
      Stretched = True
      AllowSplit = True
      DataSet = 'CdsRptErrores'
      OnAfterPrint = 'MasterData1OnAfterPrint'
      object Memo4: TfrxMemoView
        Top = 1
        Width = 195.9
        Height = 5
        AllowHTMLTags = True
        StretchMode = smActualHeight
        Highlight.Condition = '(<LINE> MOD 2)<>0'
        Highlight.Color = $00E9E9E9
        Memo.UTF8 = ('[CdsRptErrores."TXT_ERRO"]')
      end
    end
  end
end
)");

// Makes a one-column dataset with the texts in the order given. The field must be defined before
// CreateDataSet, and rows can be added only after it. The cursor is not rewound here, so printing
// from the first row is left to the engine.
void makeList(db::TClientDataSet& cds, const QStringList& texts) {
    cds.FieldDefs().Add(u"TXT_ERRO"_qs, db::ftString, 1024);
    cds.CreateDataSet();
    for (const QString& t : texts)
        cds.AppendRecord({rtl::Variant(t)});
}

} // namespace

TEST(LayoutBuilder, BuildsTheErrorReportFromItsStoredDefinition) {
    TfrxReport report;
    BuildReportFromText(report, kErrorReport, u"UGnLibre.dfm"_qs);
    EXPECT_EQ(report.Name, u"RptErrores"_qs);
    // The size is asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(report.Variables.size(), 1u);
    EXPECT_EQ(report.Variables[0].category, u" Globales"_qs);
    ReportPage& page = *report.Pages().front();
    ASSERT_EQ(page.bands.size(), 4u);
    // The definition stores the bands as footer, MasterData2, header, MasterData1, with Top 300,
    // 120, 10 and 80. Sorted they run 10, 80, 120, 300, which puts MasterData1 ahead of
    // MasterData2.
    EXPECT_EQ(page.bands[0]->kind, BandKind::PageHeader); // ordered by Top
    EXPECT_EQ(page.bands[1]->name, u"MasterData1"_qs);
    EXPECT_EQ(page.bands[2]->name, u"MasterData2"_qs);

    db::TClientDataSet list, log, empresa;
    makeList(list, {u"<b>12</b>  primer error"_qs, u"segundo"_qs, u"<b>7</b>  tercero"_qs});
    makeList(log, {u"del servidor"_qs});
    empresa.FieldDefs().Add(u"NOM_EMPR"_qs, db::ftString, 60);
    empresa.CreateDataSet();
    empresa.AppendRecord({rtl::Variant(u"EMPRESA DEMO"_qs)});
    int scrolls = 0;
    // Hooked up after the rows are appended, so filling the list does not count as scrolling. The
    // check below is a lower bound, as the engine may move the cursor more often than once a row.
    list.AfterScroll = [&](db::TDataSet*) { ++scrolls; };
    // The names must match the DataSet properties of the bands and the prefixes used in the
    // inserts.
    report.AddDataSet(u"CdsRptErrores"_qs, list);
    report.AddDataSet(u"QryGnDloge"_qs, log);
    report.AddDataSet(u"QryGnEmpre"_qs, empresa);
    // Names other than gStCodUsua are left unanswered, so gStNomProg prints as nothing and its box
    // ends at "VordeN: ". The gInFilas count comes from the layout's own script variable.
    report.OnGetValue = [](const QString& name, rtl::Variant& value) {
        if (name == u"gStCodUsua")
            value = rtl::Variant(u"ADMIN"_qs);
    };
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_GE(scrolls, 3);
    EXPECT_TRUE(list.Active()); // the report never closes its datasets
    const QStringList texts = fixtures::allTexts(report.PreparedPages());
    // The tags around 12 and 7 are gone while the two spaces after them stay. The footer shows 3
    // because the script adds one after each MasterData1 row and the footer is printed after them;
    // the row of MasterData2 has no such handler and is not counted.
    EXPECT_EQ(texts, (QStringList{u"EMPRESA DEMO"_qs, u"Página: 1 de 1"_qs, u"12  primer error"_qs,
                                  u"segundo"_qs, u"7  tercero"_qs, u"del servidor"_qs,
                                  u"VordeN: "_qs, u"Usuario: ADMIN filas 3"_qs}));
    int shaded = 0;
    for (const auto& item : report.PreparedPages().pages[0].items) {
        if (const auto* fill = std::get_if<PreparedFill>(&item))
            shaded += fill->color == QColor(233, 233, 233) ? 1 : 0;
    }
    EXPECT_EQ(shaded, 2);
}

TEST(LayoutBuilder, NamesTheFileAndLineOfAFault) {
    struct Case {
        QString replace, with, reason;
    };
    // Each fragment must occur in the definition exactly as written. One that no longer matches
    // would leave the text unbroken, and the case would then fail as accepted.
    const Case cases[] = {
        {u"TfrxLineView"_qs, u"TfrxNada"_qs, u"clase de objeto desconocida: TfrxNada"_qs},
        {u"HAlign = haRight"_qs, u"HAlign = haArriba"_qs, u"valor desconocido 'haArriba'"_qs},
        {u"Height = 25"_qs, u"Height = 'alto'"_qs, u"Height debe ser un número"_qs},
        {u"'  gInFilas := gInFilas + 1;'"_qs, u"'  gInFilas := ;'"_qs, u"guion del informe"_qs},
        {u"Highlight.Color = $00E9E9E9"_qs, u"Highlight.Color = clNoExiste"_qs,
         u"color desconocido"_qs},
    };
    for (const Case& c : cases) {
        QString text = kErrorReport;
        text.replace(c.replace, c.with);
        TfrxReport report;
        // This page marks the old layout, so that a build which fails halfway and has already
        // cleared or replaced the pages can be told from one that left them alone.
        report.AddPage(u"Previa"_qs);
        try {
            BuildReportFromText(report, text, u"UGnLibre.dfm"_qs);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.with.toStdString();
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.Message().startsWith(u"UGnLibre.dfm, línea "_qs))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.reason)) << e.Message().toStdString();
        }
        EXPECT_EQ(report.Pages().front()->name,
                  u"Previa"_qs); // a failed build keeps the old layout
    }
    TfrxReport report;
    // An object with no closing end is refused, not read as an empty report.
    EXPECT_THROW(BuildReportFromText(report, u"object X: TfrxReport"_qs, u"a.dfm"_qs), ReportError);
}

#pragma once
// Builds a report-engine layout from its stored definition: the
// `object frxX: TfrxReport ... end` sub-tree of a data module's definition.
//
//   TfrxReport      PrintIfEmpty, ReportTitle, OnStartReport (script procedure),
//                   ScriptText.Strings = ('...'), DataSets = <item DataSetName = 'QryGnEmpre' end>,
//                   Variables = <item Category = ' Globales' Name = 'gStCodUsua' end>
//   TfrxReportPage  PaperSize (1 Letter, 9 A4), PaperWidth, PaperHeight,
//                   Orientation (poPortrait, poLandscape), LeftMargin, TopMargin,
//                   RightMargin, BottomMargin
//   bands           TfrxReportTitle TfrxPageHeader TfrxColumnHeader TfrxGroupHeader
//                   TfrxMasterData TfrxGroupFooter TfrxReportSummary TfrxPageFooter TfrxChild:
//                   Top (orders the bands), Height, Stretched, AllowSplit, Visible,
//                   DataSet / DataSetName (master), Condition, KeepWithData (group),
//                   PrintOnFirstPage, PrintOnLastPage, Child, OnBeforePrint, OnAfterPrint
//   TfrxMemoView    Left Top Width Height, Memo.UTF8 / Memo.Strings / Text, Font.Name,
//                   Font.Size (points) or Font.Height (pixels at 96 dpi, negative),
//                   Font.Style [fsBold, fsItalic, fsUnderline], Font.Color, Color (fill),
//                   HAlign (haLeft haCenter haRight haBlock), VAlign (vaTop vaCenter vaBottom),
//                   Frame.Typ [ftLeft, ftRight, ftTop, ftBottom], Frame.Width (pixels),
//                   Frame.Color, WordWrap, StretchMode (smDontStretch smActualHeight
//                   smMaxHeight), ShiftMode (smDontShift smAlways smWhenOverlapped),
//                   DisplayFormat.FormatStr, AllowHTMLTags, GapX, GapY (pixels),
//                   Highlight.Condition, Highlight.Color, Highlight.Font.Color,
//                   DataSet + DataField, Visible, OnBeforePrint, OnAfterPrint
//   TfrxPictureView DataSet / DataSetName, DataField, Stretched, KeepAspectRatio, Center
//   TfrxLineView    Left Top Width Height, Frame.Width (pixels), Frame.Color
//   TfrxShapeView   Left Top Width Height, Shape (skRectangle, skEllipse), Frame.Width,
//                   Frame.Color, Color (fill)
//
// Positions and sizes are millimetres. Colours are the platform's names
// (clBlack, clNavy, clSilver...) or $00BBGGRR numbers. Settings the engine has
// no use for (version, printer, preview options) are read and dropped.

#include "reportengine/FrxReport.h"

namespace vcl {
struct DefinitionNode;
}

namespace report {

// Replaces the layout of `report` (pages, variables, script) with the one
// the node describes; raises ReportError naming the file and line of a fault.
void BuildReportFromDefinition(TfrxReport& report, const vcl::DefinitionNode& node,
                               const QString& fileName);

// The same from a definition text whose root is the report (the layout as
// the preview's editor shows it).
void BuildReportFromText(TfrxReport& report, const QString& text, const QString& fileName);

} // namespace report

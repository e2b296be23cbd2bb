object RptReporteMaestro: TRptReporteMaestro
  Left = 0
  Top = 0
  Width = 840
  Height = 600
  Caption = 'RptReporteMaestro'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Scaled = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object QCKReporte: TQuickRep
    BeforePrint = QCKReporteBeforePrint
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -13
    Font.Name = 'Arial'
    Font.Style = []
    Functions.Strings = (
      'PAGENUMBER'
      'COLUMNNUMBER'
      'REPORTTITLE')
    Functions.DATA = (
      '0'
      '0'
      #39#39)
    Options = [FirstPageHeader, LastPageFooter]
    Page.Columns = 1
    Page.Orientation = poPortrait
    Page.PaperSize = Letter
    Page.Width = 215.9
    Page.Length = 279.4
    Page.LeftMargin = 10.0
    Page.RightMargin = 10.0
    Page.TopMargin = 10.0
    Page.BottomMargin = 10.0
    Page.ColumnSpace = 0.0
    Page.Continuous = False
    PrinterSettings.Copies = 1
    PrinterSettings.OutputBin = First
    PrinterSettings.Duplex = False
    PrinterSettings.FirstPage = 0
    PrinterSettings.LastPage = 0
    PrinterSettings.UseStandardprinter = False
    PrinterSettings.UseCustomBinCode = False
    PrinterSettings.CustomBinCode = 0
    PrinterSettings.ExtendedDuplex = 0
    PrinterSettings.UseCustomPaperCode = False
    PrinterSettings.CustomPaperCode = 0
    PrinterSettings.PrintMetaFile = False
    PrinterSettings.PrintQuality = 0
    PrinterSettings.Collate = 0
    PrinterSettings.ColorOption = 0
    PrintIfEmpty = False
    SnapToGrid = True
    Units = MM
    Zoom = 100
    PrevFormStyle = fsNormal
    PreviewInitialState = wsNormal
    PreviewWidth = 500
    PreviewHeight = 500
    PreviewLeft = 0
    PreviewTop = 0
    PrevInitialZoom = qrZoomToFit
    PreviewDefaultSaveType = stQRP
    ReportTitle = ''
    object PageHeaderBand1: TQRBand
      BandType = rbPageHeader
      Size.Height = 24.6
      Size.Width = 195.8
      object QRDBImgBMP_REPO: TQRDBImage
        Left = 0.5
        Top = 0.3
        Width = 19.6
        Height = 22.8
        DataSet = QryEmpresa
        DataField = 'BMP_REPO'
      end
      object QRDBTxtNOM_EMPR: TQRDBText
        Left = 21.2
        Top = 4.0
        Width = 24.3
        Height = 4.8
        Color = clWhite
        DataSet = QryEmpresa
        DataField = 'NOM_EMPR'
        ParentFont = False
        Font.Height = -15
        Font.Name = 'Times New Roman'
        Font.Style = [fsBold]
        Transparent = False
      end
      object QRSysDatReportTitle: TQRSysData
        Left = 21.2
        Top = 9.3
        Width = 18.3
        Height = 4.2
        Color = clWhite
        Data = qrsReportTitle
        ParentFont = False
        Font.Height = -12
        Font.Name = 'Times New Roman'
        Font.Style = [fsBold]
        Transparent = False
      end
      object QRLblDescripcion: TQRLabel
        Left = 21.2
        Top = 13.8
        Width = 31.5
        Height = 3.7
        Caption = 'Descripcion Informe    '
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Times New Roman'
        Font.Style = [fsBold]
        Transparent = False
      end
      object QRLblNIT: TQRLabel
        Left = 116.7
        Top = 4.8
        Width = 6.1
        Height = 3.7
        Caption = 'NIT:'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Times New Roman'
        Font.Style = [fsBold]
        Transparent = False
      end
      object QRDBTxtNIT_EMPR: TQRDBText
        Left = 124.4
        Top = 4.8
        Width = 14.8
        Height = 3.7
        Color = clWhite
        DataSet = QryEmpresa
        DataField = 'NIT_EMPR'
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Times New Roman'
        Font.Style = [fsBold]
        Transparent = False
      end
      object QRLblPagina: TQRLabel
        Left = 174.9
        Top = 1.3
        Width = 8.5
        Height = 3.4
        Caption = 'P'#225'gina:'
        Color = clWhite
        ParentFont = False
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        Transparent = False
      end
      object QRSysDatPagina: TQRSysData
        Left = 183.9
        Top = 1.3
        Width = 8.7
        Height = 3.4
        Color = clWhite
        Data = qrsPageNumber
        ParentFont = False
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        Transparent = False
      end
      object QRLblFecha: TQRLabel
        Left = 174.9
        Top = 5.3
        Width = 7.9
        Height = 3.4
        Caption = 'Fecha:'
        Color = clWhite
        ParentFont = False
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        Transparent = False
      end
      object QRSysDatFecha: TQRSysData
        Left = 183.9
        Top = 5.3
        Width = 7.1
        Height = 3.4
        Color = clWhite
        Data = qrsDate
        ParentFont = False
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        Transparent = False
      end
      object QRLblHora: TQRLabel
        Left = 174.9
        Top = 9.3
        Width = 6.3
        Height = 3.4
        Caption = 'Hora:'
        Color = clWhite
        ParentFont = False
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        Transparent = False
      end
      object QRSysDatHora: TQRSysData
        Left = 183.9
        Top = 9.3
        Width = 7.1
        Height = 3.4
        Color = clWhite
        Data = qrsTime
        ParentFont = False
        Font.Height = -9
        Font.Name = 'Arial'
        Font.Style = []
        Transparent = False
      end
    end
    object ColumnHeaderBand1: TQRBand
      BandType = rbColumnHeader
      Size.Height = 13.2
      Size.Width = 195.8
      object QRShpLineaSuperior: TQRShape
        Left = 0.0
        Top = 0.3
        Width = 198.4
        Height = 0.8
        Shape = qrsHorLine
        Pen.Width = 3
      end
      object QRShpLineaInferior: TQRShape
        Left = 0.0
        Top = 9.5
        Width = 198.4
        Height = 0.8
        Shape = qrsHorLine
        Pen.Width = 3
      end
      object QRLblACT_USUA: TQRLabel
        Left = 136.5
        Top = 3.7
        Width = 9.8
        Height = 3.7
        Caption = 'Usuario'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        Transparent = False
      end
      object QRLblACT_HORA: TQRLabel
        Left = 156.4
        Top = 3.7
        Width = 6.3
        Height = 3.7
        Caption = 'Hora'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        Transparent = False
      end
      object QRLblACT_ESTA: TQRLabel
        Left = 190.2
        Top = 3.7
        Width = 4.8
        Height = 3.7
        Caption = 'Op.'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'MS Sans Serif'
        Font.Style = []
        Transparent = False
      end
    end
    object DetailBand1: TQRBand
      BandType = rbDetail
      Size.Height = 6.1
      Size.Width = 195.8
      object QRDBTxtACT_USUA: TQRDBText
        Left = 136.0
        Top = 0.3
        Width = 19.6
        Height = 4.5
        AutoSize = False
        Color = clWhite
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
        Transparent = False
        WordWrap = False
      end
      object QRDBTxtACT_HORA: TQRDBText
        Left = 155.8
        Top = 0.3
        Width = 34.4
        Height = 4.5
        AutoSize = False
        Color = clWhite
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
        Transparent = False
        WordWrap = False
      end
      object QRDBTxtACT_ESTA: TQRDBText
        Left = 190.2
        Top = 0.3
        Width = 5.0
        Height = 4.5
        AutoSize = False
        Color = clWhite
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = []
        ParentFont = False
        Transparent = False
        WordWrap = False
      end
    end
    object SmmBndResumen: TQRBand
      BandType = rbSummary
      Size.Height = 7.1
      Size.Width = 195.8
      object QRLblRegistros: TQRLabel
        Left = 113.8
        Top = 1.3
        Width = 50.0
        Height = 4.5
        Caption = 'N'#250'mero de Registros de Detalle:'
        Color = clWhite
        Transparent = False
      end
      object QRSysDatRegistros: TQRSysData
        Left = 166.2
        Top = 1.3
        Width = 20.6
        Height = 4.5
        Color = clWhite
        Data = qrsDetailCount
        Transparent = False
      end
    end
    object PageFooterBand1: TQRBand
      BandType = rbPageFooter
      Size.Height = 10.8
      Size.Width = 195.8
      object QRLblVordeN: TQRLabel
        Left = 3.2
        Top = 1.9
        Width = 13.2
        Height = 4.0
        Caption = 'VordeN:'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        Transparent = False
      end
      object QRLblNomProg: TQRLabel
        Left = 17.5
        Top = 1.9
        Width = 16.9
        Height = 4.0
        Caption = 'Programa '
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        Transparent = False
      end
      object QRLblUsuario: TQRLabel
        Left = 40.5
        Top = 1.9
        Width = 15.1
        Height = 4.0
        Caption = 'Usuario:'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        Transparent = False
      end
      object QRLblNomUsua: TQRLabel
        Left = 56.6
        Top = 1.9
        Width = 26.2
        Height = 4.0
        Caption = 'Nombre Usuario'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        Transparent = False
      end
      object QRLblFFecha: TQRLabel
        Left = 95.2
        Top = 1.9
        Width = 26.2
        Height = 4.0
        Caption = 'Formato Fecha:'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        Transparent = False
      end
      object QRLblForFecha: TQRLabel
        Left = 123.0
        Top = 1.9
        Width = 24.3
        Height = 4.0
        Caption = 'Formato Fecha'
        Color = clWhite
        ParentFont = False
        Font.Height = -11
        Font.Name = 'Courier New'
        Font.Style = []
        Transparent = False
      end
    end
  end
  object QryEmpresa: SClientDataSet
    Params = <
      item
        Name = 'CODEMPR'
      end>
    ProviderName = 'DtsPEmpresa'
    SQL.Strings = (
      ' SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR ')
    CommandText = ' SELECT NOM_EMPR, NIT_EMPR, BMP_REPO  FROM GN_EMPRE  WHERE COD_EMPR = :CODEMPR '#13#10
    StoreDefs = True
    Company = 0
    SAuditFields = True
  end
  object QryTemp: SClientDataSet
    ProviderName = 'DtsPTemporal'
    StoreDefs = True
    Company = 0
    SAuditFields = True
  end
  object PrinterSetupDialog1: TPrinterSetupDialog
  end
  object QRTextFilter1: TQRTextFilter
    TextEncoding = DefaultEncoding
  end
  object QRHTMLFilter1: TQRHTMLFilter
    MultiPage = False
    PageLinks = False
    FinalPage = 0
    FirstLastLinks = False
    Concat = False
    ConcatCount = 1
    LinkFontName = 'Arial'
    LinkFontSize = 12
    TextEncoding = AnsiEncoding
  end
  object QRCSVFilter1: TQRCSVFilter
    Separator = ','
    TextEncoding = DefaultEncoding
  end
end

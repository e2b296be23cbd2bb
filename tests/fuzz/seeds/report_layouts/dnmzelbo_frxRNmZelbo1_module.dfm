object Fuzz: TDataModule
  object frxRNmZelbo1: TfrxReport
    Version = '5.6.1'
    DotMatrixReport = False
    IniFile = '\Software\Fast Reports'
    PreviewOptions.Buttons = [pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick]
    PreviewOptions.Zoom = 1
    PrintOptions.Printer = 'Por defecto'
    PrintOptions.PrintOnSheet = 0
    ScriptLanguage = 'PascalScript'
    ScriptText.Strings = (
      'var'
      '  gDoBase, gDoAporte, gDoTotalBase, gDoTotalAporte: Double;'
      ''
      'procedure MasterData1OnBeforePrint(Sender: TfrxComponent);'
      'begin'
      '  gDoBase := gDoBase + <QryRepor1."BAS_LIQU">;'
      '  gDoAporte := gDoAporte + <QryRepor1."VAL_LIQU">;'
      'end;'
      ''
      'procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);'
      'begin'
      '  gDoTotalBase := gDoTotalBase + gDoBase;'
      '  gDoTotalAporte := gDoTotalAporte + gDoAporte;'
      '  gDoBase := 0;'
      '  gDoAporte := 0;'
      'end;'
      ''
      'begin'
      '  gDoBase := 0;'
      '  gDoAporte := 0;'
      '  gDoTotalBase := 0;'
      '  gDoTotalAporte := 0;'
      'end.')
    Datasets = <
      item
        DataSet = frxDBQryGnEmpre
        DataSetName = 'QryGnEmpre'
      end
      item
        DataSet = frxDBQryRepor1
        DataSetName = 'QryRepor1'
      end
      item
        DataSet = frxDBQryAporteBase
        DataSetName = 'QryAporteBase'
      end>
    Variables = <
      item
        Category = ' Globales'
        Name = 'gStRangFec'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStNomProg'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStCodUsua'
        Value = ''
      end>
    Style = <>
    object Page1: TfrxReportPage
      PaperWidth = 215.9
      PaperHeight = 279.4
      PaperSize = 1
      LeftMargin = 10
      RightMargin = 10
      TopMargin = 10
      BottomMargin = 10
      Orientation = poPortrait
      object PageHeader1: TfrxPageHeader
        Height = 37
        Top = 18.9
        Width = 195.9
        object Picture1: TfrxPictureView
          Width = 40
          Height = 25
          Center = True
          DataField = 'BMP_REPO'
          DataSetName = 'QryGnEmpre'
          KeepAspectRatio = True
          Stretched = True
        end
        object Memo1: TfrxMemoView
          Left = 40
          Top = 3
          Width = 129.5
          Height = 10.3
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 10
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            '[QryGnEmpre."NOM_EMPR"]')
          ParentFont = False
        end
        object Memo2: TfrxMemoView
          Left = 110
          Top = 13
          Width = 50
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'NIT: [QryGnEmpre."NIT_EMPR"]')
          ParentFont = False
        end
        object Memo3: TfrxMemoView
          Left = 40
          Top = 17
          Width = 120
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'Reporte Parafiscales X Caja de Compensaci'#243'n De [gStRangFec]')
          ParentFont = False
        end
        object Memo4: TfrxMemoView
          Left = 170
          Top = 8
          Width = 26
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 6
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          VAlign = vaCenter
          Memo.UTF8 = (
            'P'#225'gina: [Page#]')
          ParentFont = False
        end
        object Memo5: TfrxMemoView
          Left = 170
          Top = 12
          Width = 26
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 6
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          VAlign = vaCenter
          Memo.UTF8 = (
            'Fecha: [Date]')
          ParentFont = False
        end
        object Memo6: TfrxMemoView
          Left = 170
          Top = 16
          Width = 26
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 6
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          VAlign = vaCenter
          Memo.UTF8 = (
            'Hora: [Time]')
          ParentFont = False
        end
        object Line1: TfrxLineView
          Left = 0
          Top = 27.5
          Width = 195.8
          Color = clBlack
          Frame.Typ = [ftTop]
          Frame.Width = 2
        end
        object Line2: TfrxLineView
          Left = 0
          Top = 29.6
          Width = 195.8
          Color = clBlack
          Frame.Typ = [ftTop]
          Frame.Width = 2
        end
        object Memo7: TfrxMemoView
          Left = 0
          Top = 30.7
          Width = 26.5
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'C'#243'digo')
          ParentFont = False
        end
        object Memo8: TfrxMemoView
          Left = 26.5
          Top = 30.7
          Width = 21.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'Nit')
          ParentFont = False
        end
        object Memo9: TfrxMemoView
          Left = 47.6
          Top = 30.7
          Width = 95.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'Nombre')
          ParentFont = False
        end
        object Memo10: TfrxMemoView
          Left = 142.9
          Top = 30.7
          Width = 26.5
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haCenter
          Memo.UTF8 = (
            'Base')
          ParentFont = False
        end
        object Memo11: TfrxMemoView
          Left = 169.3
          Top = 30.7
          Width = 26.5
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haCenter
          Memo.UTF8 = (
            'Aporte')
          ParentFont = False
        end
      end
      object GroupHeader1: TfrxGroupHeader
        Height = 0
        Top = 79.4
        Width = 195.9
        Condition = 'QryRepor1."COD_PROV"'
      end
      object MasterData1: TfrxMasterData
        Height = 0
        Top = 102.05
        Width = 195.9
        DataSetName = 'QryRepor1'
        OnBeforePrint = 'MasterData1OnBeforePrint'
        RowCount = 0
      end
      object GroupFooter1: TfrxGroupFooter
        Height = 4.2
        Top = 124.7
        Width = 195.9
        OnAfterPrint = 'GroupFooter1OnAfterPrint'
        object Memo12: TfrxMemoView
          Left = 0
          Top = 0
          Width = 26.5
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          Memo.UTF8 = (
            '[QryRepor1."COD_PROV"]')
          ParentFont = False
        end
        object Memo13: TfrxMemoView
          Left = 26.5
          Top = 0
          Width = 21.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          Memo.UTF8 = (
            '[QryRepor1."NIT_BENE"]')
          ParentFont = False
        end
        object Memo14: TfrxMemoView
          Left = 47.6
          Top = 0
          Width = 95.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          Memo.UTF8 = (
            '[QryRepor1."NOM_PROV"]')
          ParentFont = False
        end
        object Memo15: TfrxMemoView
          Left = 142.9
          Top = 0
          Width = 26.5
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haRight
          Memo.UTF8 = (
            '[gDoBase]')
          ParentFont = False
        end
        object Memo16: TfrxMemoView
          Left = 169.3
          Top = 0
          Width = 26.5
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haRight
          Memo.UTF8 = (
            '[gDoAporte]')
          ParentFont = False
        end
      end
      object ReportSummary1: TfrxReportSummary
        Height = 6.3
        Top = 151.2
        Width = 195.9
        object Memo17: TfrxMemoView
          Left = 0
          Top = 2.1
          Width = 21.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 10
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'Total')
          ParentFont = False
        end
        object Line3: TfrxLineView
          Left = 141.8
          Top = 1.1
          Width = 54
          Color = clBlack
          Frame.Typ = [ftTop]
          Frame.Width = 2
        end
        object Memo18: TfrxMemoView
          Left = 142.9
          Top = 2.1
          Width = 26.5
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haRight
          Memo.UTF8 = (
            '[gDoTotalBase]')
          ParentFont = False
        end
        object Memo19: TfrxMemoView
          Left = 169.3
          Top = 2.1
          Width = 26.5
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haRight
          Memo.UTF8 = (
            '[gDoTotalAporte]')
          ParentFont = False
        end
      end
      object PageFooter1: TfrxPageFooter
        Height = 4
        Top = 181.4
        Width = 195.9
        object Memo20: TfrxMemoView
          Left = 0
          Top = 0
          Width = 40
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haRight
          Memo.UTF8 = (
            'VordeN: [gStNomProg]')
          ParentFont = False
        end
        object Memo21: TfrxMemoView
          Left = 60
          Top = 0
          Width = 50
          Height = 4
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          Memo.UTF8 = (
            'Usuario: [gStCodUsua]')
          ParentFont = False
        end
      end
    end
  end
end

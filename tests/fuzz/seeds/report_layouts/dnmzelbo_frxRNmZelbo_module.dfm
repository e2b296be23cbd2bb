object Fuzz: TDataModule
  object frxRNmZelbo: TfrxReport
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
      '  gExTotAporte: Extended;'
      '  gExGTotAporte: Extended;'
      ''
      'procedure MasterData1OnBeforePrint(Sender: TfrxComponent);'
      'begin'
      '  gExTotAporte := gExTotAporte + <QryNmPropa."APORTE">;'
      'end;'
      ''
      'procedure GroupFooter1OnBeforePrint(Sender: TfrxComponent);'
      'begin'
      '  gExGTotAporte := gExGTotAporte + gExTotAporte;'
      'end;'
      ''
      'procedure GroupFooter1OnAfterPrint(Sender: TfrxComponent);'
      'begin'
      '  gExTotAporte := 0;'
      'end;'
      ''
      'begin'
      '  gExTotAporte := 0;'
      '  gExGTotAporte := 0;'
      'end.')
    Datasets = <
      item
        DataSet = frxDBQryGnEmpre
        DataSetName = 'QryGnEmpre'
      end
      item
        DataSet = frxDBQryNmEntid
        DataSetName = 'QryNmEntid'
      end
      item
        DataSet = frxDBQryNmPropa
        DataSetName = 'QryNmPropa'
      end>
    Variables = <
      item
        Category = ' Globales'
        Name = 'gStRangFec'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStCanEmpl'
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
        Height = 43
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
            'N'#243'mina - Resumen Parafiscales por Caja')
          ParentFont = False
        end
        object Memo4: TfrxMemoView
          Left = 40
          Top = 21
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
        object Memo5: TfrxMemoView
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
        object Memo6: TfrxMemoView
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
        object Memo7: TfrxMemoView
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
        object Memo8: TfrxMemoView
          Left = 0
          Top = 34.9
          Width = 75.1
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clBlue
          Font.Size = 10
          Font.Name = 'Arial'
          Font.Style = []
          Color = $00E9E9E9
          Frame.Typ = [ftLeft, ftTop, ftBottom]
          HAlign = haCenter
          Memo.UTF8 = (
            'Aporte')
          ParentFont = False
        end
        object Memo9: TfrxMemoView
          Left = 75.1
          Top = 34.9
          Width = 49.7
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clBlue
          Font.Size = 10
          Font.Name = 'Arial'
          Font.Style = []
          Color = $00E9E9E9
          Frame.Typ = [ftTop, ftBottom]
          HAlign = haCenter
          Memo.UTF8 = (
            'Base Liquidaci'#243'n')
          ParentFont = False
        end
        object Memo10: TfrxMemoView
          Left = 124.9
          Top = 34.9
          Width = 14.8
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clBlue
          Font.Size = 10
          Font.Name = 'Arial'
          Font.Style = []
          Color = $00E9E9E9
          Frame.Typ = [ftTop, ftBottom]
          HAlign = haCenter
          Memo.UTF8 = (
            '% ')
          ParentFont = False
        end
        object Memo11: TfrxMemoView
          Left = 139.7
          Top = 34.9
          Width = 56.1
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clBlue
          Font.Size = 10
          Font.Name = 'Arial'
          Font.Style = []
          Color = $00E9E9E9
          Frame.Typ = [ftRight, ftTop, ftBottom]
          HAlign = haCenter
          Memo.UTF8 = (
            'V/r. Liquidado')
          ParentFont = False
        end
      end
      object GroupHeader1: TfrxGroupHeader
        Height = 5.3
        Top = 83.15
        Width = 195.9
        Condition = 'QryNmEntid."COD_ENTI"'
        object Memo12: TfrxMemoView
          Left = 0
          Top = 0
          Width = 21.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'ENTIDAD :')
          ParentFont = False
        end
        object Memo13: TfrxMemoView
          Left = 21.2
          Top = 0
          Width = 63.5
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            '[QryNmEntid."COD_ENTI"] [QryNmEntid."NOM_ENTI"]')
          ParentFont = False
        end
        object Memo14: TfrxMemoView
          Left = 84.7
          Top = 0
          Width = 8.5
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'NIT :')
          ParentFont = False
        end
        object Memo15: TfrxMemoView
          Left = 93.1
          Top = 0
          Width = 33.9
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            '[QryNmEntid."NIT_ENTI"]')
          ParentFont = False
        end
        object Memo16: TfrxMemoView
          Left = 149.2
          Top = 0
          Width = 21.2
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'EMPLEADOS :')
          ParentFont = False
        end
        object Memo17: TfrxMemoView
          Left = 170.4
          Top = 0
          Width = 25.4
          Height = 4.2
          DisplayFormat.FormatStr = '%g'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            '[gStCanEmpl]')
          ParentFont = False
        end
      end
      object MasterData1: TfrxMasterData
        Height = 4.2
        Top = 109.6
        Width = 195.9
        DataSetName = 'QryNmEntid'
        OnBeforePrint = 'MasterData1OnBeforePrint'
        RowCount = 0
        object Memo18: TfrxMemoView
          Left = 0
          Top = 0
          Width = 10.6
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haRight
          Memo.UTF8 = (
            '[QryNmEntid."COD_PROV"]')
          ParentFont = False
        end
        object Memo19: TfrxMemoView
          Left = 10.6
          Top = 0
          Width = 64.6
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          Memo.UTF8 = (
            '[QryNmEntid."NOM_PROV"]')
          ParentFont = False
        end
        object Memo20: TfrxMemoView
          Left = 75.1
          Top = 0
          Width = 49.7
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haCenter
          Memo.UTF8 = (
            '[QryNmPropa."BASE"]')
          ParentFont = False
        end
        object Memo21: TfrxMemoView
          Left = 124.9
          Top = 0
          Width = 14.8
          Height = 4.2
          DataField = 'POR_PROV'
          DataSetName = 'QryNmEntid'
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haCenter
          Memo.UTF8 = (
            '[QryNmEntid."POR_PROV"]')
          ParentFont = False
        end
        object Memo22: TfrxMemoView
          Left = 139.7
          Top = 0
          Width = 56.1
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = []
          HAlign = haCenter
          Memo.UTF8 = (
            '[QryNmPropa."APORTE"]')
          ParentFont = False
        end
      end
      object GroupFooter1: TfrxGroupFooter
        Height = 6.3
        Top = 136.05
        Width = 195.9
        OnAfterPrint = 'GroupFooter1OnAfterPrint'
        OnBeforePrint = 'GroupFooter1OnBeforePrint'
        object Memo23: TfrxMemoView
          Left = 52.9
          Top = 1.1
          Width = 86.8
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'TOTAL APORTES PARAFISCALES ENTIDAD................................')
          ParentFont = False
        end
        object Memo24: TfrxMemoView
          Left = 139.7
          Top = 1.1
          Width = 56.1
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haCenter
          Memo.UTF8 = (
            '[gExTotAporte]')
          ParentFont = False
        end
      end
      object ReportSummary1: TfrxReportSummary
        Height = 11.6
        Top = 166.3
        Width = 195.9
        object Memo25: TfrxMemoView
          Left = 62.4
          Top = 0
          Width = 77.3
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'GRAN TOTAL APORTES PARAFISCALES..........................')
          ParentFont = False
        end
        object Memo26: TfrxMemoView
          Left = 139.7
          Top = 0
          Width = 56.1
          Height = 4.2
          DisplayFormat.FormatStr = '%2.2n'
          DisplayFormat.Kind = fkNumeric
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haCenter
          Memo.UTF8 = (
            '[gExGTotAporte]')
          ParentFont = False
        end
        object Memo27: TfrxMemoView
          Left = 0
          Top = 7.4
          Width = 195.8
          Height = 4.2
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          HAlign = haRight
          Memo.UTF8 = (
            'N'#250'mero de Registros de Detalle: [COUNT(MasterData1)]')
          ParentFont = False
        end
      end
      object PageFooter1: TfrxPageFooter
        Height = 4
        Top = 200.3
        Width = 195.9
        object Memo28: TfrxMemoView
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
        object Memo29: TfrxMemoView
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

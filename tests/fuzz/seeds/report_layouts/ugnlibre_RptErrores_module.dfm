object Fuzz: TDataModule
  object RptErrores: TfrxReport
    Version = '5.6.1'
    DotMatrixReport = False
    PreviewOptions.Buttons = [pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick]
    PreviewOptions.Zoom = 1
    PrintOptions.Printer = 'Por defecto'
    PrintOptions.PrintOnSheet = 0
    ScriptLanguage = 'PascalScript'
    ScriptText.Strings = (
      'begin'
      ''
      'end.')
    Datasets = <
      item
        DataSet = frxDtsErrorres
        DataSetName = 'CdsRptErrores'
      end
      item
        DataSet = frxDtsGnDloge
        DataSetName = 'QryGnDloge'
      end
      item
        DataSet = frxDtsGnEmpre
        DataSetName = 'QryGnEmpre'
      end>
    Variables = <
      item
        Category = ' Globales'
        Name = 'gStCodUsua'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStDateFormat'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStNomProg'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStRptDefinicion'
        Value = ''
      end
      item
        Category = ' Globales'
        Name = 'gStTituloReporte'
        Value = ''
      end
      item
        Category = ' Reporte'
        Name = 'gSmCodEmpr'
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
        Height = 25
        Top = 18.9
        Width = 195.9
        Stretched = True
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
          Width = 120
          Height = 5
          StretchMode = smActualHeight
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
          Top = 8
          Width = 50
          Height = 4
          ShiftMode = smWhenOverlapped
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
          Top = 11.97
          Width = 120
          Height = 4
          StretchMode = smActualHeight
          ShiftMode = smWhenOverlapped
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            '[gStTituloReporte]')
          ParentFont = False
        end
        object Memo4: TfrxMemoView
          Left = 40
          Top = 15.97
          Width = 120
          Height = 4
          StretchMode = smActualHeight
          ShiftMode = smWhenOverlapped
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            '[gStRptDefinicion]')
          ParentFont = False
        end
        object Memo5: TfrxMemoView
          Left = 170
          Top = 8
          Width = 26
          Height = 4
          VAlign = vaCenter
          Font.Color = clWindowText
          Font.Size = 6
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'P'#225'gina: [PAGE#]')
          ParentFont = False
        end
        object Memo6: TfrxMemoView
          Left = 170
          Top = 12
          Width = 26
          Height = 4
          VAlign = vaCenter
          Font.Color = clWindowText
          Font.Size = 6
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'Fecha: [DATE]')
          ParentFont = False
        end
        object Memo7: TfrxMemoView
          Left = 170
          Top = 16
          Width = 26
          Height = 4
          VAlign = vaCenter
          Font.Color = clWindowText
          Font.Size = 6
          Font.Name = 'Arial'
          Font.Style = [fsBold]
          Memo.UTF8 = (
            'Hora: [TIME]')
          ParentFont = False
        end
      end
      object MasterData1: TfrxMasterData
        Height = 6
        Top = 60
        Width = 195.9
        AllowSplit = True
        DataSetName = 'CdsRptErrores'
        Stretched = True
        object Memo8: TfrxMemoView
          Top = 1
          Width = 195.9
          Height = 5
          StretchMode = smActualHeight
          ShiftMode = smWhenOverlapped
          AllowHTMLTags = True
          Highlight.Condition = '(<LINE> MOD 2)<>0'
          Highlight.Color = $00E9E9E9
          Memo.UTF8 = (
            '[CdsRptErrores."TXT_ERRO"]')
        end
      end
      object MasterData2: TfrxMasterData
        Height = 6
        Top = 90
        Width = 195.9
        AllowSplit = True
        DataSetName = 'QryGnDloge'
        Stretched = True
        object Memo9: TfrxMemoView
          Top = 1
          Width = 195.9
          Height = 5
          StretchMode = smActualHeight
          ShiftMode = smWhenOverlapped
          AllowHTMLTags = True
          Highlight.Condition = '(<LINE> MOD 2)<>0'
          Highlight.Color = $00E9E9E9
          Memo.UTF8 = (
            '[QryGnDloge."TXT_ERRO"]')
        end
      end
      object PageFooter1: TfrxPageFooter
        Height = 4
        Top = 120
        Width = 195.9
        object Memo10: TfrxMemoView
          Width = 40
          Height = 4
          HAlign = haRight
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Memo.UTF8 = (
            'VordeN: [gStNomProg]')
          ParentFont = False
        end
        object Memo11: TfrxMemoView
          Left = 60
          Width = 50
          Height = 4
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Memo.UTF8 = (
            'Usuario: [gStCodUsua]')
          ParentFont = False
        end
        object Memo12: TfrxMemoView
          Left = 110
          Width = 50
          Height = 4
          Font.Color = clWindowText
          Font.Size = 8
          Font.Name = 'Arial'
          Memo.UTF8 = (
            'Vorden by Merisel')
          ParentFont = False
        end
      end
    end
  end
end

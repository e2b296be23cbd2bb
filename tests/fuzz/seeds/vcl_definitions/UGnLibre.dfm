object DtmGnLibre: TDtmGnLibre
  object QryPais: SClientDataSet
    SQL.Strings = (
      'select * from gn_paise')
    Filter = 'cod_pais > 0'
    Filtered = True
    Company = 0
    SAuditFields = False
  end
  object QryDpto: SClientDataSet
    SQL.Strings = (
      'select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0')
    Filter = 'cod_dpto > 0'
    Filtered = True
    Company = 0
    SAuditFields = False
  end
  object QryMpio: SClientDataSet
    SQL.Strings = (
      'select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0')
    Filter = 'cod_mpio > 0'
    Filtered = True
    Company = 0
    SAuditFields = False
  end
  object QryLoca: SClientDataSet
    SQL.Strings = (
      'select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0')
    Filter = 'cod_loca > 0'
    Filtered = True
    Company = 0
    SAuditFields = False
  end
  object CdsRptErrores: TClientDataSet
    FieldDefs = <
      item
        Name = 'TXT_ERRO'
        DataType = ftString
        Size = 1024
      end>
  end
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
    OnGetValue = RptErroresGetValue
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
  object frxDtsErrorres: TfrxDBDataset
    UserName = 'CdsRptErrores'
    CloseDataSource = False
    DataSet = CdsRptErrores
    BCDToCurrency = False
  end
  object frxDtsGnEmpre: TfrxDBDataset
    UserName = 'QryGnEmpre'
    CloseDataSource = False
    BCDToCurrency = False
  end
  object CdsRptErrorAux: TClientDataSet
  end
  object QryTemporal: SQuery
    Company = 0
    DebugMode = False
    SLogSQL = False
  end
  object QryInsGnDloge: SQuery
    Connection = DBGnLibre
    SQL.Strings = (
      'SELECT *'
      'FROM GN_DLOGE {IF MSSQL}WITH (NOLOCK){fi}'
      'WHERE COD_EMPR = :PSM_COD_EMPR'
      '  AND RMT_LOGP = :PIN_RMT_LOGP'
      '  AND UPPER(LTRIM(RTRIM(COD_USUA))) = UPPER(RTRIM(LTRIM(:PST_COD_USUA)))'
      '  AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(RTRIM(LTRIM(:PST_COD_PROG)))'
      '  AND RMT_THRD = :PIN_RMT_THRD')
  end
  object DBGnLibre: SDatabase
    Params.Strings = (
      'DATABASE=VORDEN'
      'USER_NAME=VORDEN'
      'DriverID=MSSQL')
    FormatOptions.OwnMapRules = True
    FormatOptions.MapRules = <
      item
        SourceDataType = dtBCD
        TargetDataType = dtDouble
      end
      item
        SourceDataType = dtFmtBCD
        TargetDataType = dtDouble
      end
      item
        SourceDataType = dtDateTimeStamp
        TargetDataType = dtDateTime
      end
      item
        SourceDataType = dtWideString
        TargetDataType = dtAnsiString
      end>
    LoginPrompt = False
    STransac = False
    SIsolationLevel = 0
    AfterConnect = DBGnLibreAfterConnect
  end
  object QryUpdGnDloge: SQuery
    Connection = DBGnLibre
  end
  object QryGnProgr: SQuery
    Connection = DBGnLibre
    SQL.Strings = (
      'SELECT COD_PROG'
      'FROM GN_PROGR'
      'WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)')
  end
  object QryGnDloge: SClientDataSet
    ProviderName = 'DtsPGnDloge'
    Params = <
      item
        DataType = ftSmallint
        Name = 'PSM_COD_EMPR'
        ParamType = ptInput
      end
      item
        DataType = ftInteger
        Name = 'PIN_RMT_LOGP'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'PST_COD_PROG'
        ParamType = ptInput
      end>
  end
  object frxDtsGnDloge: TfrxDBDataset
    UserName = 'QryGnDloge'
    CloseDataSource = False
    DataSet = QryGnDloge
    BCDToCurrency = False
  end
  object QryInsGnDlogeCache: TADQuery
    Connection = DBGnLibre
    SQL.Strings = (
      'SELECT ACT_USUA, ACT_HORA, ACT_ESTA,'
      'COD_EMPR, RMT_LOGP, COD_USUA,'
      'COD_PROG, FEC_PROC, RMT_ERRO,'
      'RMT_THRD, TXT_ERRO'
      'FROM GN_DLOGE'
      'WHERE 1 = 0')
    CachedUpdates = True
  end
  object QryGnDlogeCount: SQuery
    Connection = DBGnLibre
    SQL.Strings = (
      'SELECT COUNT(COD_EMPR) AS CONTEO'
      'FROM GN_DLOGE'
      'WHERE COD_EMPR = :PSM_COD_EMPR'
      '  AND RMT_LOGP = :PIN_RMT_LOGP'
      '  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)'
      '  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)'
      '  AND RMT_THRD = :PIN_RMT_THRD')
  end
  object QryGnDlogeIns: SQuery
    Connection = DBGnLibre
  end
end

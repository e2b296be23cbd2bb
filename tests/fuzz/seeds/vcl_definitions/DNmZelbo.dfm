object DtmNmZelbo: TDtmNmZelbo
  OldCreateOrder = False
  Height = 420
  Width = 530
  object QryNmEntid: SClientDataSet
    ProviderName = 'DtsPNmEntid'
    RemoteServer = FrmNmZelbo.DCOMCnction
    CommandText = 
      'SELECT  A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI, A.NIT_ENTI,'#13#10 +
      'B.COD_PROV, B.NOM_PROV, B.POR_PROV, A.ACT_USUA, A.ACT_HORA, A.ACT_ESTA  '#13#10 +
      'FROM NM_ENTID A, NM_BEPRO B'#13#10 +
      'WHERE A.COD_EMPR = B.COD_EMPR AND'#13#10 +
      '          A.TIP_ENTI = B.TIP_PAGO AND'#13#10 +
      '          A.TIP_ENTI = ''CCF'' AND '#13#10 +
      '          A.COD_SUCU = 0'#13#10
    SQL.Strings = (
      'SELECT  A.COD_EMPR, A.COD_ENTI, A.NOM_ENTI, A.NIT_ENTI,'
      'B.COD_PROV, B.NOM_PROV, B.POR_PROV, A.ACT_USUA, A.ACT_HORA, A.ACT_ESTA  '
      'FROM NM_ENTID A, NM_BEPRO B'
      'WHERE A.COD_EMPR = B.COD_EMPR AND'
      '          A.TIP_ENTI = B.TIP_PAGO AND'
      '          A.TIP_ENTI = ''CCF'' AND '
      '          A.COD_SUCU = 0')
    Company = 0
    SAuditFields = False
    AfterOpen = QryNmEntidAfterOpen
    AfterClose = QryNmEntidAfterClose
    AfterScroll = QryNmEntidAfterScroll
    object QryNmEntidCOD_EMPR: TSmallintField
      DisplayLabel = 'C'#243'digo Empresa'
      Required = True
      FieldName = 'COD_EMPR'
    end
    object QryNmEntidCOD_ENTI: TSmallintField
      DisplayLabel = 'Entidad'
      Required = True
      FieldName = 'COD_ENTI'
    end
    object QryNmEntidNOM_ENTI: TStringField
      DisplayLabel = 'Nombre Entidad'
      Size = 100
      FieldName = 'NOM_ENTI'
    end
    object QryNmEntidNIT_ENTI: TFloatField
      DisplayLabel = 'Nit'
      Required = True
      FieldName = 'NIT_ENTI'
    end
    object QryNmEntidCOD_PROV: TSmallintField
      DisplayLabel = 'Aporte'
      Required = True
      FieldName = 'COD_PROV'
    end
    object QryNmEntidNOM_PROV: TStringField
      DisplayLabel = 'Nombre Aporte'
      Required = True
      FixedChar = True
      Size = 40
      FieldName = 'NOM_PROV'
    end
    object QryNmEntidPOR_PROV: TFloatField
      DisplayLabel = 'Porcentaje'
      DisplayFormat = '#,##.0%'
      FieldName = 'POR_PROV'
    end
    object QryNmEntidACT_USUA: TStringField
      DisplayLabel = 'Usuario'
      Required = True
      FixedChar = True
      Size = 8
      FieldName = 'ACT_USUA'
    end
    object QryNmEntidACT_HORA: TDateTimeField
      DisplayLabel = 'Fecha'
      Required = True
      FieldName = 'ACT_HORA'
    end
    object QryNmEntidACT_ESTA: TStringField
      DisplayLabel = 'Operaci'#243'n'
      Required = True
      FixedChar = True
      Size = 1
      FieldName = 'ACT_ESTA'
    end
  end
  object QryNmPropa: SClientDataSet
    ProviderName = 'DtsPNmPropa'
    RemoteServer = FrmNmZelbo.DCOMCnction
    CommandText = 
      'SELECT SUM(BAS_LIQU) AS BASE, SUM(VAL_LIQU) AS APORTE'#13#10 +
      'FROM NM_PROPA'#13#10 +
      'WHERE COD_EMPR = :PCODEMPR AND'#13#10 +
      '               COD_PROV = :PCODPROV AND'#13#10 +
      '               NIT_BENE = :PNITENTI AND'#13#10 +
      '               IND_PROV = ''A'' AND'#13#10 +
      '               FEC_LIQU >= :PFECINIC AND'#13#10 +
      '               FEC_LIQU <= :PFECFINA'#13#10 +
      '               AND TIP_LIQU = :P_TIP_LIQU'#13#10 +
      '               AND RMT_PROP = :P_RMT_PROP'#13#10
    SQL.Strings = (
      'SELECT SUM(BAS_LIQU) AS BASE, SUM(VAL_LIQU) AS APORTE'
      'FROM NM_PROPA'
      'WHERE COD_EMPR = :PCODEMPR AND'
      '               COD_PROV = :PCODPROV AND'
      '               NIT_BENE = :PNITENTI AND'
      '               IND_PROV = ''A'' AND'
      '               FEC_LIQU >= :PFECINIC AND'
      '               FEC_LIQU <= :PFECFINA'
      '               AND TIP_LIQU = :P_TIP_LIQU'
      '               AND RMT_PROP = :P_RMT_PROP')
    Params = <
      item
        DataType = ftSmallint
        Name = 'PCODEMPR'
        ParamType = ptInput
      end
      item
        DataType = ftSmallint
        Name = 'PCODPROV'
        ParamType = ptInput
      end
      item
        DataType = ftFloat
        Name = 'PNITENTI'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'PFECINIC'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'PFECFINA'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'P_TIP_LIQU'
      end
      item
        DataType = ftInteger
        Name = 'P_RMT_PROP'
      end>
    Company = 0
    SAuditFields = False
    object QryNmPropaBASE: TFloatField
      ReadOnly = True
      FieldName = 'BASE'
    end
    object QryNmPropaAPORTE: TFloatField
      ReadOnly = True
      FieldName = 'APORTE'
    end
  end
  object QryCantEmple: SClientDataSet
    ProviderName = 'DtsPCantEmple'
    RemoteServer = FrmNmZelbo.DCOMCnction
    CommandText = 
      'SELECT COD_EMPL'#13#10 +
      'FROM NM_PROPA'#13#10 +
      'WHERE COD_EMPR = :PCODEMPR AND'#13#10 +
      '               COD_PROV = :PCODPROV AND'#13#10 +
      '               NIT_BENE = :PNITENTI AND'#13#10 +
      '               IND_PROV = ''A'' AND'#13#10 +
      '               FEC_LIQU >= :PFECINIC AND'#13#10 +
      '               FEC_LIQU <= :PFECFINA'#13#10
    SQL.Strings = (
      'SELECT COD_EMPL'
      'FROM NM_PROPA'
      'WHERE COD_EMPR = :PCODEMPR AND'
      '               COD_PROV = :PCODPROV AND'
      '               NIT_BENE = :PNITENTI AND'
      '               IND_PROV = ''A'' AND'
      '               FEC_LIQU >= :PFECINIC AND'
      '               FEC_LIQU <= :PFECFINA')
    Params = <
      item
        DataType = ftSmallint
        Name = 'PCODEMPR'
        ParamType = ptInput
      end
      item
        DataType = ftSmallint
        Name = 'PCODPROV'
        ParamType = ptInput
      end
      item
        DataType = ftFloat
        Name = 'PNITENTI'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'PFECINIC'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'PFECFINA'
        ParamType = ptInput
      end>
    Company = 0
    SAuditFields = False
  end
  object QryNroEmple: SClientDataSet
    ProviderName = 'DtsPNroEmple'
    RemoteServer = FrmNmZelbo.DCOMCnction
    CommandText = 
      'SELECT DISTINCT(COD_EMPL)'#13#10 +
      'FROM NM_PROPA'#13#10 +
      'WHERE COD_EMPR = :PCOEMPR AND'#13#10 +
      '               NIT_BENE = :PNITENTI AND'#13#10 +
      '               IND_PROV = ''A'' AND'#13#10 +
      '               FEC_LIQU >= :PFECINIC AND'#13#10 +
      '               FEC_LIQU <= :PFECFINA'#13#10
    SQL.Strings = (
      'SELECT DISTINCT(COD_EMPL)'
      'FROM NM_PROPA'
      'WHERE COD_EMPR = :PCOEMPR AND'
      '               NIT_BENE = :PNITENTI AND'
      '               IND_PROV = ''A'' AND'
      '               FEC_LIQU >= :PFECINIC AND'
      '               FEC_LIQU <= :PFECFINA')
    Params = <
      item
        DataType = ftSmallint
        Name = 'PCOEMPR'
        ParamType = ptInput
      end
      item
        DataType = ftFloat
        Name = 'PNITENTI'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'PFECINIC'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'PFECFINA'
        ParamType = ptInput
      end>
    Company = 0
    SAuditFields = False
  end
  object QryRepor1: SClientDataSet
    ProviderName = 'DtsPRepor1'
    RemoteServer = FrmNmZelbo.DCOMCnction
    CommandText = 
      'SELECT A.COD_PROV, B.NOM_PROV, A.NIT_BENE, A.BAS_LIQU, A.VAL_LIQU, POR_PROV'#13#10 +
      'FROM NM_PROPA A, NM_BEPRO B'#13#10 +
      'WHERE A.COD_EMPR = B.COD_EMPR'#13#10 +
      'AND A.COD_PROV = B.COD_PROV'#13#10 +
      'AND A.COD_EMPR = :P_COD_EMPR'#13#10 +
      'AND A.FEC_LIQU >=  :P_FEC_INIC '#13#10 +
      'AND A.FEC_LIQU <=  :P_FEC_FINA '#13#10 +
      'AND A.IND_PROV = ''A'''#13#10 +
      'AND A.TIP_LIQU = :P_TIP_LIQU'#13#10 +
      'AND A.RMT_PROP = :P_RMT_PROP'#13#10 +
      '--ORDER BY A.COD_PROV'#13#10 +
      'ORDER BY A.COD_PROV, A.NIT_BENE ASC'#13#10 +
      ' '#13#10
    SQL.Strings = (
      'SELECT A.COD_PROV, B.NOM_PROV, A.NIT_BENE, A.BAS_LIQU, A.VAL_LIQU, POR_PROV'
      'FROM NM_PROPA A, NM_BEPRO B'
      'WHERE A.COD_EMPR = B.COD_EMPR'
      'AND A.COD_PROV = B.COD_PROV'
      'AND A.COD_EMPR = :P_COD_EMPR'
      'AND A.FEC_LIQU >=  :P_FEC_INIC '
      'AND A.FEC_LIQU <=  :P_FEC_FINA '
      'AND A.IND_PROV = ''A'''
      'AND A.TIP_LIQU = :P_TIP_LIQU'
      'AND A.RMT_PROP = :P_RMT_PROP'
      '--ORDER BY A.COD_PROV'
      'ORDER BY A.COD_PROV, A.NIT_BENE ASC'
      ' ')
    Params = <
      item
        DataType = ftSmallint
        Name = 'P_COD_EMPR'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'P_FEC_INIC'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'P_FEC_FINA'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'P_TIP_LIQU'
        ParamType = ptInput
      end
      item
        DataType = ftInteger
        Name = 'P_RMT_PROP'
        ParamType = ptInput
      end>
    Company = 0
    SAuditFields = False
    object QryRepor1COD_PROV: TSmallintField
      Required = True
      FieldName = 'COD_PROV'
    end
    object QryRepor1NOM_PROV: TStringField
      Required = True
      FixedChar = True
      Size = 40
      FieldName = 'NOM_PROV'
    end
    object QryRepor1NIT_BENE: TFloatField
      FieldName = 'NIT_BENE'
    end
    object QryRepor1BAS_LIQU: TFloatField
      Required = True
      FieldName = 'BAS_LIQU'
    end
    object QryRepor1VAL_LIQU: TFloatField
      Required = True
      FieldName = 'VAL_LIQU'
    end
    object QryRepor1POR_PROV: TFloatField
      FieldName = 'POR_PROV'
    end
  end
  object QryAporteBase: SClientDataSet
    ProviderName = 'DtsPAporteBase'
    RemoteServer = FrmNmZelbo.DCOMCnction
    CommandText = 
      'SELECT SUM(BAS_LIQU) AS BAS_LIQU, SUM(VAL_LIQU) AS VAL_LIQU '#13#10 +
      'FROM NM_PROPA'#13#10 +
      'WHERE COD_EMPR = :P_COD_EMPR'#13#10 +
      'AND FEC_LIQU >=  :P_FEC_INIC '#13#10 +
      'AND FEC_LIQU <=  :P_FEC_FINA'#13#10 +
      'AND COD_PROV = :P_COD_PROV'#13#10 +
      'AND TIP_LIQU = :P_TIP_LIQU'#13#10 +
      'AND RMT_PROP = :P_RMT_PROP'#13#10
    SQL.Strings = (
      'SELECT SUM(BAS_LIQU) AS BAS_LIQU, SUM(VAL_LIQU) AS VAL_LIQU '
      'FROM NM_PROPA'
      'WHERE COD_EMPR = :P_COD_EMPR'
      'AND FEC_LIQU >=  :P_FEC_INIC '
      'AND FEC_LIQU <=  :P_FEC_FINA'
      'AND COD_PROV = :P_COD_PROV'
      'AND TIP_LIQU = :P_TIP_LIQU'
      'AND RMT_PROP = :P_RMT_PROP')
    Params = <
      item
        DataType = ftSmallint
        Name = 'P_COD_EMPR'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'P_FEC_INIC'
        ParamType = ptInput
      end
      item
        DataType = ftDateTime
        Name = 'P_FEC_FINA'
        ParamType = ptInput
      end
      item
        DataType = ftSmallint
        Name = 'P_COD_PROV'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'P_TIP_LIQU'
        ParamType = ptInput
      end
      item
        DataType = ftInteger
        Name = 'P_RMT_PROP'
        ParamType = ptInput
      end>
    Company = 0
    SAuditFields = False
    object QryAporteBaseBAS_LIQU: TFloatField
      ReadOnly = True
      FieldName = 'BAS_LIQU'
    end
    object QryAporteBaseVAL_LIQU: TFloatField
      ReadOnly = True
      FieldName = 'VAL_LIQU'
    end
  end
  object QryGnEmpre: SClientDataSet
    ProviderName = 'DtsGnEmpre'
    RemoteServer = FrmNmZelbo.DCOMCnction
    Params = <
      item
        DataType = ftSmallint
        Name = 'PSM_COD_EMPR'
        ParamType = ptInput
      end>
    Company = 0
    SAuditFields = False
    object QryGnEmpreCOD_EMPR: TSmallintField
      Required = True
      FieldName = 'COD_EMPR'
    end
    object QryGnEmpreINI_EMPR: TStringField
      Required = True
      FixedChar = True
      Size = 10
      FieldName = 'INI_EMPR'
    end
    object QryGnEmpreNOM_EMPR: TStringField
      Required = True
      FixedChar = True
      Size = 80
      FieldName = 'NOM_EMPR'
    end
    object QryGnEmpreBMP_REPO: TBlobField
      FieldName = 'BMP_REPO'
    end
    object QryGnEmpreNIT_EMPR: TFloatField
      Required = True
      FieldName = 'NIT_EMPR'
    end
    object QryGnEmprePAI_EMPR: TSmallintField
      FieldName = 'PAI_EMPR'
    end
  end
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
    OnGetValue = frxRNmZelboGetValue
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
  object frxDBQryGnEmpre: TfrxDBDataset
    UserName = 'QryGnEmpre'
    CloseDataSource = False
    DataSet = QryGnEmpre
    BCDToCurrency = False
  end
  object frxDBQryNmEntid: TfrxDBDataset
    UserName = 'QryNmEntid'
    CloseDataSource = False
    DataSet = QryNmEntid
    BCDToCurrency = False
  end
  object frxDBQryNmPropa: TfrxDBDataset
    UserName = 'QryNmPropa'
    CloseDataSource = False
    DataSet = QryNmPropa
    BCDToCurrency = False
  end
  object frxDBQryRepor1: TfrxDBDataset
    UserName = 'QryRepor1'
    CloseDataSource = False
    DataSet = QryRepor1
    BCDToCurrency = False
  end
  object frxDBQryAporteBase: TfrxDBDataset
    UserName = 'QryAporteBase'
    CloseDataSource = False
    DataSet = QryAporteBase
    BCDToCurrency = False
  end
  object frxPDFExport1: TfrxPDFExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
    PrintOptimized = False
    Outline = False
    Background = False
    HTMLTags = True
    Quality = 95
    Transparency = False
    Author = 'FastReport'
    Subject = 'FastReport PDF export'
    ProtectionFlags = [ePrint, eModify, eCopy, eAnnot]
    HideToolbar = False
    HideMenubar = False
    HideWindowUI = False
    FitWindow = False
    CenterWindow = False
    PrintScaling = False
    PdfA = False
  end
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
    OnGetValue = frxRNmZelbo1GetValue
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
  object frxDesigner1: TfrxDesigner
    DefaultScriptLanguage = 'PascalScript'
    DefaultFont.Charset = DEFAULT_CHARSET
    DefaultFont.Color = clWindowText
    DefaultFont.Size = 10
    DefaultFont.Name = 'Arial'
    DefaultFont.Style = []
    DefaultLeftMargin = 10
    DefaultRightMargin = 10
    DefaultTopMargin = 10
    DefaultBottomMargin = 10
    DefaultPaperSize = 9
    DefaultOrientation = poPortrait
    GradientEnd = 11982554
    GradientStart = clWindow
    TemplateExt = 'fr3'
    Restrictions = []
    RTLLanguage = False
    MemoParentFont = False
  end
end

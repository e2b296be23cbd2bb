inherited RptNmZelbo: TRptNmZelbo
  Caption = 'RptNmZelbo'
  inherited QCKReporte: TQuickRep
    DataSet = DtmNmZelbo.QryNmEntid
    ReportTitle = 'REPORTES DE NOMINA'
    inherited PageHeaderBand1: TQRBand
      inherited QRDBImgBMP_REPO: TQRDBImage
        Left = 0.5
        Top = 0.3
        Width = 31.5
        Height = 23.3
      end
      inherited QRDBTxtNOM_EMPR: TQRDBText
        Left = 34.9
        Top = 1.9
        Width = 136.8
        AutoSize = False
        AutoStretch = True
      end
      inherited QRLblNIT: TQRLabel
        Left = 34.9
        Top = 7.7
      end
      inherited QRDBTxtNIT_EMPR: TQRDBText
        Left = 42.6
        Top = 7.7
      end
      inherited QRSysDatReportTitle: TQRSysData
        Left = 34.9
        Top = 12.7
      end
      inherited QRLblDescripcion: TQRLabel
        Left = 34.9
        Top = 17.5
        Width = 63.8
        Caption = 'Reporte Parafiscales X Caja de Compensaci'#243'n'
      end
    end
    inherited ColumnHeaderBand1: TQRBand
      Size.Height = 11.9
      inherited QRShpLineaSuperior: TQRShape
        Left = 0.0
        Top = 0.5
        Width = 195.8
        Height = 8.7
        Shape = qrsRectangle
        Brush.Color = 15329769
        Pen.Width = 0
      end
      inherited QRShpLineaInferior: TQRShape
        Left = 0.0
        Top = 9.3
        Width = 195.8
        Pen.Width = 0
      end
      inherited QRLblACT_USUA: TQRLabel
        Left = 223.0
      end
      inherited QRLblACT_HORA: TQRLabel
        Left = 236.5
      end
      inherited QRLblACT_ESTA: TQRLabel
        Left = 255.6
      end
      object QRLabel1: TQRLabel
        Left = 23.5
        Top = 2.6
        Width = 11.4
        Height = 4.5
        Caption = 'Aporte'
        Color = 15329769
        Transparent = False
        ParentFont = False
        Font.Color = clNavy
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel2: TQRLabel
        Left = 87.3
        Top = 2.6
        Width = 29.4
        Height = 4.5
        Caption = 'Base Liquidaci'#243'n'
        Color = 15329769
        Transparent = False
        ParentFont = False
        Font.Color = clNavy
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel4: TQRLabel
        Left = 127.0
        Top = 2.6
        Width = 4.0
        Height = 4.5
        Caption = '% '
        Color = 15329769
        Transparent = False
        ParentFont = False
        Font.Color = clNavy
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel3: TQRLabel
        Left = 141.0
        Top = 2.6
        Width = 24.1
        Height = 4.5
        Caption = 'V/r. Liquidado'
        Color = 15329769
        Transparent = False
        ParentFont = False
        Font.Color = clNavy
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
    end
    object QRGroup1: TQRGroup
      BandType = rbGroupHeader
      Size.Height = 5.6
      Expression = 'QryNmEntid.cod_enti'
      FooterBand = QRBPieEntidad
      Master = QCKReporte
      ReprintOnNewPage = False
      LinkBand = DetailBand1
      BeforePrint = QRGroup1BeforePrint
      object QRLabel6: TQRLabel
        Left = 2.4
        Top = 0.5
        Width = 17.2
        Height = 4.5
        Caption = 'ENTIDAD :'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRDBText3: TQRDBText
        Left = 12.2
        Top = 0.5
        Width = 14.6
        Height = 4.5
        Alignment = taRightJustify
        DataSet = DtmNmZelbo.QryNmEntid
        DataField = 'cod_enti'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRDBText5: TQRDBText
        Left = 28.3
        Top = 0.0
        Width = 15.9
        Height = 4.5
        DataSet = DtmNmZelbo.QryNmEntid
        DataField = 'nom_enti'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel7: TQRLabel
        Left = 103.7
        Top = 0.5
        Width = 7.9
        Height = 4.5
        Caption = 'NIT :'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRDBText6: TQRDBText
        Left = 113.5
        Top = 0.5
        Width = 12.7
        Height = 4.5
        DataSet = DtmNmZelbo.QryNmEntid
        DataField = 'nit_enti'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel8: TQRLabel
        Left = 149.5
        Top = 0.5
        Width = 23.8
        Height = 4.5
        Caption = 'EMPLEADOS :'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLCanEmpl: TQRLabel
        Left = 175.2
        Top = 0.5
        Width = 22.5
        Height = 4.5
        Caption = 'QRLCanEmpl'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
    end
    inherited DetailBand1: TQRBand
      Size.Height = 5.0
      LinkBand = QRBPieEntidad
      BeforePrint = DetailBand1BeforePrint
      inherited QRDBTxtACT_USUA: TQRDBText
        Left = 221.7
        Font.Color = clBlack
        Font.Height = -11
      end
      inherited QRDBTxtACT_HORA: TQRDBText
        Left = 237.1
        Font.Color = clBlack
        Font.Height = -11
      end
      inherited QRDBTxtACT_ESTA: TQRDBText
        Left = 256.1
        Font.Color = clBlack
        Font.Height = -11
      end
      object QRDBText1: TQRDBText
        Left = 7.4
        Top = 0.5
        Width = 12.4
        Height = 4.5
        Alignment = taRightJustify
        DataSet = DtmNmZelbo.QryNmEntid
        DataField = 'cod_prov'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
      end
      object QRDBText7: TQRDBText
        Left = 21.7
        Top = 0.5
        Width = 13.0
        Height = 4.5
        DataSet = DtmNmZelbo.QryNmEntid
        DataField = 'nom_prov'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
      end
      object QRLBase: TQRLabel
        Left = 97.4
        Top = 0.5
        Width = 12.4
        Height = 4.0
        Caption = 'QRLBase'
        Alignment = taRightJustify
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
      end
      object QRDBText8: TQRDBText
        Left = 119.6
        Top = 0.5
        Width = 11.9
        Height = 4.5
        Alignment = taRightJustify
        DataSet = DtmNmZelbo.QryNmEntid
        DataField = 'por_prov'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
      end
      object QRLblAporte: TQRLabel
        Left = 143.1
        Top = 0.5
        Width = 16.7
        Height = 4.0
        Caption = 'QRLblAporte'
        Alignment = taRightJustify
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = []
      end
    end
    object QRBPieEntidad: TQRBand
      BandType = rbGroupFooter
      Size.Height = 7.1
      BeforePrint = QRBPieEntidadBeforePrint
      object QRLabel9: TQRLabel
        Left = 48.7
        Top = 1.6
        Width = 84.7
        Height = 4.8
        Caption = 'TOTAL APORTES PARAFISCALES ENTIDAD................................'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLTotAporte: TQRLabel
        Left = 137.6
        Top = 1.3
        Width = 22.2
        Height = 4.0
        Caption = 'QRLTotAporte'
        Alignment = taRightJustify
        AutoSize = False
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
    end
    inherited SmmBndResumen: TQRBand
      Size.Height = 13.5
      BeforePrint = SmmBndResumenBeforePrint
      inherited QRLblRegistros: TQRLabel
        Left = 132.0
        Top = 7.7
      end
      inherited QRSysDatRegistros: TQRSysData
        Left = 187.1
        Top = 7.7
      end
      object QRLabel5: TQRLabel
        Left = 38.1
        Top = 1.6
        Width = 95.0
        Height = 4.5
        Caption = 'GRAN TOTAL APORTES PARAFISCALES..........................'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLGTotAporte: TQRLabel
        Left = 137.3
        Top = 1.6
        Width = 22.2
        Height = 4.5
        Caption = 'QRLGTotAporte'
        Alignment = taRightJustify
        AutoSize = False
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
    end
  end
end

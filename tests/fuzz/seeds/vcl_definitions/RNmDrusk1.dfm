inherited RptNmDrusk1: TRptNmDrusk1
  Caption = 'RptNmDrusk1'
  inherited QCKReporte: TQuickRep
    inherited PageHeaderBand1: TQRBand
      Size.Height = 28.3
      inherited QRDBImgBMP_REPO: TQRDBImage
        Left = 0.5
        Top = 0.3
        Width = 33.6
        Height = 27.5
      end
      inherited QRDBTxtNOM_EMPR: TQRDBText
        Left = 36.2
        Top = 1.9
        Width = 135.5
        AutoSize = False
        AutoStretch = True
      end
      inherited QRLblNIT: TQRLabel
        Left = 36.2
        Top = 7.1
      end
      inherited QRDBTxtNIT_EMPR: TQRDBText
        Left = 43.9
        Top = 7.1
      end
      inherited QRSysDatReportTitle: TQRSysData
        Left = 36.2
        Top = 11.4
      end
      inherited QRLblDescripcion: TQRLabel
        Left = 36.5
        Top = 15.9
      end
    end
    inherited ColumnHeaderBand1: TQRBand
      Size.Height = 16.4
      object QRLabel1: TQRLabel
        Left = 12.4
        Top = 11.4
        Width = 12.2
        Height = 4.5
        Caption = 'Codigo'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel2: TQRLabel
        Left = 29.9
        Top = 11.4
        Width = 4.8
        Height = 4.5
        Caption = 'Nit'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel3: TQRLabel
        Left = 50.3
        Top = 11.4
        Width = 13.5
        Height = 4.5
        Caption = 'Nombre'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel4: TQRLabel
        Left = 130.4
        Top = 11.4
        Width = 8.5
        Height = 4.5
        Caption = 'Base'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel6: TQRLabel
        Left = 130.4
        Top = 11.4
        Width = 8.5
        Height = 4.5
        Caption = 'Base'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRLabel5: TQRLabel
        Left = 162.7
        Top = 11.4
        Width = 11.4
        Height = 4.5
        Caption = 'Aporte'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
    end
    object QRGroup1: TQRGroup
      BandType = rbGroupHeader
      Size.Height = 5.3
      Expression = 'QryRepor1.COD_PROV'
      Master = QCKReporte
      ReprintOnNewPage = False
      LinkBand = DetailBand1
      BeforePrint = QRGroup1BeforePrint
      object QRDBText2: TQRDBText
        Left = 12.7
        Top = 0.8
        Width = 13.8
        Height = 4.5
        DataSet = DtmNmZelbo.QryRepor1
        DataField = 'cod_prov'
      end
      object QRDBText1: TQRDBText
        Left = 29.6
        Top = 0.8
        Width = 13.2
        Height = 4.5
        DataSet = DtmNmZelbo.QryRepor1
        DataField = 'nit_bene'
      end
      object QRDBText3: TQRDBText
        Left = 50.3
        Top = 0.8
        Width = 14.8
        Height = 4.5
        DataSet = DtmNmZelbo.QryRepor1
        DataField = 'nom_prov'
      end
      object QRLblBase: TQRLabel
        Left = 130.7
        Top = 0.5
        Width = 17.7
        Height = 4.5
        Caption = 'QRLblBase'
        Alignment = taRightJustify
      end
      object QRLblAporte: TQRLabel
        Left = 162.5
        Top = 0.5
        Width = 19.8
        Height = 4.5
        Caption = 'QRLblAporte'
        Alignment = taRightJustify
      end
    end
    inherited DetailBand1: TQRBand
      Size.Height = 4.2
      BeforePrint = DetailBand1BeforePrint
      inherited QRDBTxtACT_USUA: TQRDBText
        Left = 185.5
      end
      inherited QRDBTxtACT_HORA: TQRDBText
        Left = 205.3
      end
      inherited QRDBTxtACT_ESTA: TQRDBText
        Left = 239.7
      end
    end
    inherited SmmBndResumen: TQRBand
      Size.Height = 9.5
      BeforePrint = SmmBndResumenBeforePrint
      inherited QRLblRegistros: TQRLabel
        Left = 245.5
        Top = 14.6
      end
      inherited QRSysDatRegistros: TQRSysData
        Left = 297.9
        Top = 14.6
      end
      object QRLabel7: TQRLabel
        Left = 13.0
        Top = 2.6
        Width = 8.7
        Height = 4.5
        Caption = 'Total'
        ParentFont = False
        Font.Color = clWindowText
        Font.Height = -13
        Font.Name = 'Arial'
        Font.Style = [fsBold]
      end
      object QRShape1: TQRShape
        Left = 116.4
        Top = 1.1
        Width = 73.6
        Height = 0.8
        Shape = qrsHorLine
        Pen.Width = 3
      end
      object QRBLTotBase: TQRLabel
        Left = 127.0
        Top = 2.6
        Width = 22.2
        Height = 4.5
        Caption = 'QRBLTotBase'
        Alignment = taRightJustify
      end
      object QRLBlApor: TQRLabel
        Left = 164.6
        Top = 2.6
        Width = 17.5
        Height = 4.5
        Caption = 'QRLBlApor'
        Alignment = taRightJustify
      end
    end
  end
end

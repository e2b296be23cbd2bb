inherited FrmNmZelbo: TFrmNmZelbo
  Caption = 'GESTION ADMON. DE REC. HUMANOS - N'#243'mina - Resumen de Aportes Parafiscales X Caja'
  ClientHeight = 444
  ClientWidth = 751
  inherited GridPanel1: TGridPanel
    inherited PnlMenu: TPanel
      inherited NotasVorden: TVNotas
        TituloForma = 'Resumen Parafiscales por Caja'
        Forma = 'FrmNmZelbo'
      end
    end
  end
  inherited PnlFrmPrncpal: TPanel
    inherited Panel2: TPanel
      inherited ScBFrm: TScrollBox
        inherited Label1: TLabel
          Visible = False
        end
        inherited EdtTitulo: TEdit
          Visible = False
        end
        inherited DBGFrm: TVordenDBgrid
          Left = 26
          Top = 140
          Width = 556
          Height = 137
          Anchors = [akLeft, akTop, akRight]
          Columns = <
            item
              FieldName = 'cod_enti'
            end
            item
              FieldName = 'nom_enti'
            end
            item
              FieldName = 'nit_enti'
            end
            item
              FieldName = 'cod_prov'
            end
            item
              FieldName = 'nom_prov'
            end
            item
              FieldName = 'por_prov'
            end>
        end
        inherited PnlOkCancel: TPanel
          inherited BitBtnPrelimin: TBitBtn
            OnClick = BtnReporteClick
          end
          inherited BitBtnImprimir: TBitBtn
            OnClick = BtnReporteClick
          end
          inherited DBQbe1: TVNDBQbe
            ExcluirCampos.Strings = (
              'nom_enti'
              'nom_prov')
          end
        end
        object Panel1: TPanel
          Left = 26
          Top = 4
          Width = 556
          Height = 53
          Anchors = [akLeft, akTop, akRight]
          BevelInner = bvRaised
          BevelOuter = bvLowered
          TabOrder = 3
          object LblFecInic: TLabel
            Left = 8
            Top = 6
            Caption = 'Fecha Inicial'
          end
          object EdtFecInic: TEdit
            Left = 8
            Top = 22
            Width = 80
            Height = 22
            TabOrder = 0
          end
          object VnFecInic: TVnFecha
            Left = 90
            Top = 20
            Width = 24
            Height = 24
            Flat = True
            Hint = 'Fecha'
            ShowHint = True
            NumGlyphs = 2
            OnClick = VnFecInicClick
          end
          object LblFecFina: TLabel
            Left = 124
            Top = 6
            Caption = 'Fecha Final'
          end
          object EdtFecFina: TEdit
            Left = 124
            Top = 22
            Width = 80
            Height = 22
            TabOrder = 1
          end
          object VnFecFina: TVnFecha
            Left = 206
            Top = 20
            Width = 24
            Height = 24
            Flat = True
            Hint = 'Fecha'
            ShowHint = True
            NumGlyphs = 2
            OnClick = VnFecFinaClick
          end
          object RdGReport: TRadioGroup
            Left = 240
            Top = 4
            Width = 72
            Height = 45
            Items.Strings = (
              'CCF'
              'UNI')
            ItemIndex = 0
            TabOrder = 2
          end
          object Label2: TLabel
            Left = 330
            Top = 6
            Caption = 'Imprimir Reporte con'
          end
          object ChkNroEmpl: TCheckBox
            Left = 330
            Top = 24
            Width = 180
            Height = 17
            Caption = '# Empleados por C'#233'dula'
            TabOrder = 3
          end
        end
        object RgpTipPlan: TRadioGroup
          Left = 26
          Top = 60
          Width = 185
          Height = 50
          Caption = 'Tipo Planilla'
          Columns = 2
          Items.Strings = (
            'Normal'
            'Correcci'#243'n'
            'Diferencia'
            'Adicional')
          ItemIndex = 0
          TabOrder = 4
          OnClick = RgpTipPlanClick
        end
        object Label3: TLabel
          Left = 220
          Top = 66
          Caption = 'Secuencial'
        end
        object EdtSecuencial: TEdit
          Left = 220
          Top = 82
          Width = 70
          Height = 22
          Color = clScrollBar
          Text = '1'
          TabOrder = 5
        end
        object LblCantidadRegistros: TLabel
          Left = 26
          Top = 122
          Caption = 'Selecci'#243'n de Registros (0 Reg.)'
        end
      end
    end
  end
  inherited DCOMCnction: SDCOMConnection
    ServerGUID = '{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}'
    ServerName = 'VNmZelbo.VNmZelboDmr'
  end
  inherited MnPrincipal: TMainMenu
    inherited Archivo1: TMenuItem
      inherited PresentacinPreliminar1: TMenuItem
        OnClick = BtnReporteClick
      end
      inherited Imprimir1: TMenuItem
        OnClick = BtnReporteClick
      end
    end
  end
end

object frmFormaReporte: TfrmFormaReporte
  Left = 0
  Top = 0
  Align = alClient
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsNone
  Caption = 'GESTION FINANCIERA - Modulo - programa'
  ClientHeight = 450
  ClientWidth = 789
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  KeyPreview = True
  Menu = MnPrincipal
  OnClose = FormClose
  OnKeyPress = FormKeyPress
  OnShow = FormCreate
  object GridPanel1: TGridPanel
    Left = 0
    Top = 0
    Width = 789
    Height = 63
    Align = alTop
    ShowCaption = False
    ColumnCollection = <
      item
        Value = 100.000000000000000000
      end
      item
        SizeStyle = ssAbsolute
        Value = 185.000000000000000000
      end>
    ControlCollection = <
      item
        Column = 0
        Control = PnlMenu
        Row = 0
      end
      item
        Column = 1
        Control = PnlVordeN
        Row = 0
      end>
    RowCollection = <
      item
        Value = 100.000000000000000000
      end>
    object PnlMenu: TPanel
      Left = 1
      Top = 1
      Width = 602
      Height = 61
      Align = alClient
      object cmbEmpresa: TVnCmbCodigo
        Left = 10
        Top = 19
        Width = 444
        Height = 22
        Style = csDropDownList
        Color = clInfoBk
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clBlack
        Font.Height = -11
        Font.Name = 'Arial'
        Font.Style = [fsBold]
        ParentFont = False
        TabOrder = 0
        OnChange = cmbEmpresaChange
      end
      object NotasVorden: TVNotas
        Left = 456
        Top = 16
        Width = 28
        Height = 28
        Flat = True
        Hint = 'Notas Vorden'
        ShowHint = True
        OnClick = NotasVordenClick
        OnMouseEnter = ObjectMouseEnter
        OnMouseLeave = ObjectMouseLeave
      end
    end
    object PnlVordeN: TPanel
      Left = 603
      Top = 1
      Width = 185
      Height = 61
      Align = alClient
      BevelInner = bvLowered
      object ImgVorden: TImage
        Left = 2
        Top = 2
        Width = 181
        Height = 57
        Align = alClient
        Hint = 'Acerca de VordeN'
        ShowHint = True
        Stretch = True
        OnClick = ImgVordeNClick
        OnMouseEnter = ObjectMouseEnter
        OnMouseLeave = ObjectMouseLeave
      end
    end
  end
  object PnlFrmPrncpal: TPanel
    Left = 0
    Top = 63
    Width = 789
    Height = 387
    Align = alClient
    object Panel2: TPanel
      Left = 1
      Top = 1
      Width = 787
      Height = 385
      Align = alClient
      BevelInner = bvLowered
      BorderWidth = 4
      object ScBFrm: TScrollBox
        Left = 6
        Top = 6
        Width = 775
        Height = 351
        Align = alTop
        AutoScroll = False
        BorderStyle = bsNone
        HorzScrollBar.Margin = 6
        VertScrollBar.Margin = 6
        VertScrollBar.Visible = False
        object Label1: TLabel
          Left = 26
          Top = 10
          Caption = 'Subt'#237'tulo Reporte'
        end
        object EdtTitulo: TEdit
          Left = 26
          Top = 25
          Width = 617
          Height = 22
          TabOrder = 0
        end
        object DBGFrm: TVordenDBgrid
          Left = 26
          Top = 64
          Width = 617
          Height = 217
          DataSource = DtsFrm
          Options = [dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgTitleClick, dgTitleHotTrack]
          DefaultDrawing = False
          TitleFont.Charset = DEFAULT_CHARSET
          TitleFont.Color = clBlack
          TitleFont.Height = -11
          TitleFont.Name = 'Arial'
          TitleFont.Style = []
          ColorFilaA = clWhite
          ColorFilaB = clWhite
          ColorFoco = clBlue
          TabOrder = 2
        end
        object PnlOkCancel: TPanel
          Left = 170
          Top = 294
          Width = 327
          Height = 43
          BevelInner = bvLowered
          TabOrder = 2
          object BitBtnPrelimin: TBitBtn
            Left = 25
            Top = 9
            Width = 89
            Height = 28
            Caption = '&Preliminar'
            Default = True
            Hint = 'Presentaci'#243'n Preliminar'
            NumGlyphs = 2
            TabOrder = 0
            OnMouseEnter = ObjectMouseEnter
            OnMouseLeave = ObjectMouseLeave
          end
          object BitBtnImprimir: TBitBtn
            Left = 126
            Top = 9
            Width = 75
            Height = 28
            Caption = '&Imprimir'
            Hint = 'Imprimir'
            ModalResult = 1
            NumGlyphs = 2
            TabOrder = 1
            OnMouseEnter = ObjectMouseEnter
            OnMouseLeave = ObjectMouseLeave
          end
          object DBQbe1: TVNDBQbe
            Left = 215
            Top = 9
            Width = 86
            Height = 28
            Caption = '&Selecci'#243'n'
            Hint = 'Selecci'#243'n y ordenamientos'
            Flat = True
            NumGlyphs = 2
            PermiteFiltro = False
            OnMouseEnter = ObjectMouseEnter
            OnMouseLeave = ObjectMouseLeave
          end
          object BitBtnAyuda: TBitBtn
            Left = 240
            Top = 9
            Width = 75
            Height = 28
            Caption = 'Ay&uda'
            Hint = 'Ayuda'
            Kind = bkHelp
            Visible = False
            TabOrder = 2
            OnClick = BitBtnAyudaClick
          end
          object BitBtnCancelar: TBitBtn
            Left = 240
            Top = 9
            Width = 75
            Height = 28
            Caption = '&Cancelar'
            Hint = 'Cancelar Proceso'
            ShowHint = True
            Kind = bkCancel
            Visible = False
            TabOrder = 3
            OnClick = BitBtnCancelarClick
          end
        end
      end
      object PnlStatus: TPanel
        Left = 6
        Top = 357
        Width = 775
        Height = 22
        Align = alTop
        object PnlHint: TPanel
          Left = 3
          Top = 2
          Width = 270
          Height = 17
          BevelInner = bvLowered
          BevelOuter = bvSpace
          Caption = 'VordeN'
          Font.Charset = DEFAULT_CHARSET
          Font.Color = clBlack
          Font.Height = -11
          Font.Name = 'Arial'
          Font.Style = [fsItalic]
          ParentFont = False
        end
        object pnlEmpresa: TPanel
          Left = 273
          Top = 2
          Width = 97
          Height = 17
          BevelInner = bvLowered
          BevelOuter = bvSpace
          object dbtEmpresa: TDBText
            Left = 2
            Top = 2
            Width = 93
            Height = 13
            Alignment = taCenter
            DataField = 'INI_EMPR'
            DataSource = DtsGnEmpre
          end
        end
        object pnlUsuario: TPanel
          Left = 370
          Top = 2
          Width = 212
          Height = 17
          BevelInner = bvLowered
          BevelOuter = bvSpace
          Caption = 'pnlUsuario'
        end
        object pnlPrograma: TPanel
          Left = 582
          Top = 2
          Width = 73
          Height = 17
          BevelInner = bvLowered
          BevelOuter = bvSpace
          Caption = 'pnlPrograma'
        end
        object pnlMotor: TPanel
          Left = 655
          Top = 2
          Width = 10
          Height = 17
          BevelInner = bvLowered
          BevelOuter = bvSpace
          ParentBackground = False
        end
      end
    end
  end
  object DtsFrm: TDataSource
  end
  object DCOMCnction: SDCOMConnection
  end
  object CdsGnEmpre: SClientDataSet
    Params = <
      item
        DataType = ftSmallint
        Name = 'PSM_COD_EMPR'
        ParamType = ptInput
      end>
    ProviderName = 'DtsGnEmpre'
    RemoteServer = DCOMCnction
    object CdsGnEmpreCOD_EMPR: TSmallintField
      FieldName = 'COD_EMPR'
      Required = True
    end
    object CdsGnEmpreINI_EMPR: TStringField
      FieldName = 'INI_EMPR'
      Required = True
      FixedChar = True
      Size = 10
    end
    object CdsGnEmpreNOM_EMPR: TStringField
      FieldName = 'NOM_EMPR'
      Required = True
      FixedChar = True
      Size = 80
    end
    object CdsGnEmpreBMP_REPO: TBlobField
      FieldName = 'BMP_REPO'
    end
    object CdsGnEmpreNIT_EMPR: TFloatField
      FieldName = 'NIT_EMPR'
      Required = True
    end
    object CdsGnEmprePAI_EMPR: TSmallintField
      FieldName = 'PAI_EMPR'
    end
  end
  object DtsGnEmpre: TDataSource
    DataSet = CdsGnEmpre
  end
  object QryGnUempr: SClientDataSet
    Params = <
      item
        DataType = ftString
        Name = 'P_COD_USUA'
        ParamType = ptInput
      end>
    ProviderName = 'DtsPGnUempr'
    RemoteServer = DCOMCnction
    Company = 0
    SAuditFields = False
  end
  object ApplicationEvents: TApplicationEvents
    OnModalBegin = ApplicationEventsModalBegin
    OnModalEnd = ApplicationEventsModalEnd
  end
  object ColorGrilla: TColorDialog
  end
  object PpMGrilla: TPopupMenu
    object ColorFoco1: TMenuItem
      Caption = 'Color Foco'
    end
    object DesactivarColores1: TMenuItem
      Caption = 'Desactivar Colores'
    end
    object ColoresDefault1: TMenuItem
      Caption = 'Colores Default'
    end
    object ColorFilaA1: TMenuItem
      Caption = 'Color Fila A'
    end
    object ColorFilaB1: TMenuItem
      Caption = 'Color Fila B'
    end
  end
  object Exportar: TSaveDialog
    DefaultExt = 'txt'
    Filter = 'Todos los Archivos|*.*|Texto|*.txt|DBase|*.dbf'
    Title = 'VordeN - Exportar '
  end
  object MnPrincipal: TMainMenu
    object Archivo1: TMenuItem
      Caption = '&Archivo'
      object PresentacinPreliminar1: TMenuItem
        Caption = 'Presentaci'#243'n Preliminar'
      end
      object PrepararPgina1: TMenuItem
        Caption = 'Preparar P'#225'gina ...'
      end
      object Imprimir1: TMenuItem
        Caption = 'Imprimir ...'
      end
    end
    object Exportar1: TMenuItem
      Caption = 'E&xportar'
      object Texto1: TMenuItem
        Caption = 'Texto'
      end
      object Dbase1: TMenuItem
        Caption = 'Dbase'
      end
      object Paradox1: TMenuItem
        Caption = 'Paradox'
      end
    end
    object Vacio01: TMenuItem
      Caption = '                                                                '
    end
    object InfoBde: TMenuItem
    end
  end
end

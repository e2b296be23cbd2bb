object DtmTestRes: TDtmTestRes
  OldCreateOrder = False
  Height = 150
  Width = 215
  object ColorGrilla: TColorDialog
    Color = clInfoBk
    Left = 16
    Top = 8
  end
  object Exportar: TSaveDialog
    DefaultExt = 'txt'
    Filter = 'Todos (*.*)|*.*|Texto (*.txt)|*.txt'
    Title = 'VordeN - Exportar '
    Left = 48
    Top = 8
  end
end

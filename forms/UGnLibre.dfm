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

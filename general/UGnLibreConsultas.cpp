// TDtmGnLibre: re-query by position and the query-text services.

#include "general/UGnLibre.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>

using namespace rtl;

// Reopens datasets with parameters given by position, and offers services over query texts,
// datasets and grid columns. The ReConsultar overloads funnel into one shared routine, which
// compares the given values with the parameters in place, reopens the dataset when they differ and
// leaves it on its first row. On the way, values are converted to each parameter's declared type,
// and input parameters are checked before the query opens. The text services find clauses by plain
// search in an upper-cased copy and cut the original at the same positions, without parsing the
// SQL.
void TDtmGnLibre::ReConsultar(db::TClientDataSet& ds, const VariantList& valores) {
    ReConsultar(ds, valores, false);
}

// The parameters travel as a separate argument because the shared version below takes a plain
// TDataSet; each overload supplies those of its own class.
void TDtmGnLibre::ReConsultar(db::TClientDataSet& ds, const VariantList& valores, bool forzar) {
    ReConsultar(ds, ds.Params(), valores, forzar);
}

void TDtmGnLibre::ReConsultar(remote::SClientDataSet& ds, const VariantList& valores) {
    ReConsultar(ds, valores, false);
}

void TDtmGnLibre::ReConsultar(remote::SClientDataSet& ds, const VariantList& valores, bool forzar) {
    ReConsultar(ds, ds.Params(), valores, forzar);
}

void TDtmGnLibre::ReConsultar(db::SQuery& ds, const VariantList& valores) {
    ReConsultar(ds, valores, false);
}

void TDtmGnLibre::ReConsultar(db::SQuery& ds, const VariantList& valores, bool forzar) {
    ReConsultar(ds, ds.Params(), valores, forzar);
}

// Marks a position for which the caller gives no value, be it unassigned or null.
static bool ausente(const Variant& valor) {
    return valor.IsEmpty() || valor.IsNull();
}

// Values match parameters by position, so valores[0] goes to the first one. Parameters beyond the
// end of the list keep what they hold.
void TDtmGnLibre::ReConsultar(db::TDataSet& ds, db::TParams& params, const VariantList& valores,
                              bool forzar) {
    // The comparison comes last, so it is skipped when the dataset is closed or the caller forces
    // the query.
    const bool reconsultar = forzar || !ds.Active() || !ParametrosIguales(params, valores);
    if (reconsultar) {
        // Closed before the parameters change, so that the rows on view never belong to other
        // values than those in params.
        ds.Close();
        for (int i = 0; i < valores.size(); ++i) {
            // An absent value leaves the parameter as it was: with {5, Null} the first one becomes
            // 5 and the second keeps its earlier value.
            if (!ausente(valores[i]))
                asignarParametro(params.Items(i), valores[i]);
        }
        // Runs after the assignment, since a parameter skipped above may still hold a usable
        // earlier value. If it throws, the dataset stays closed.
        verificarParametros(ds, params);
        ds.Open();
    }
    // Also done when nothing was queried again, so callers find the cursor on the first row either
    // way.
    if (ds.Active() && !ds.IsEmpty())
        ds.First();
}

// Answers true only when every given value is present and equals its parameter; a true answer
// spares the query.
bool TDtmGnLibre::ParametrosIguales(const db::TParams& params, const VariantList& valores) const {
    // An empty list gives nothing to compare, so ReConsultar treats it as a request to query
    // again.
    if (valores.isEmpty())
        return false;
    for (int i = 0; i < valores.size(); ++i) {
        // An absent value counts as a difference, so a list that contains one leads to a new query
        // each time.
        if (ausente(valores[i]))
            return false;
        const db::TParam& param = params.Items(i);
        if (param.IsNull() || !VarEquals(valores[i], param.Value()))
            return false;
    }
    return true;
}

// The parameter's declared type decides the conversion, not the value's: the text "12" for an
// ftInteger parameter is stored as a number.
void TDtmGnLibre::asignarParametro(db::TParam& param, const Variant& valor) const {
    switch (param.DataType()) {
    case db::ftString:
        param.SetAsString(valor.ToString());
        break;
    case db::ftSmallint:
        // Cut to the low 16 bits, as the parameter holds them.
        param.SetAsSmallInt(static_cast<qint16>(valor.ToInt64()));
        break;
    case db::ftInteger:
    case db::ftWord:
    case db::ftLongWord:
    case db::ftShortint:
    case db::ftByte:
        param.SetAsInteger(valor.ToInteger());
        break;
    case db::ftFloat:
    case db::ftCurrency:
    case db::ftSingle:
        param.SetAsFloat(valor.ToDouble());
        break;
    case db::ftDate:
        param.SetAsDate(valor.ToDateTime());
        break;
    case db::ftDateTime:
        param.SetAsDateTime(valor.ToDateTime());
        break;
    default:
        // The declared type is not one of those above, so the value's own type has to decide.
        asignarPorTipoDeValor(param, valor);
        break;
    }
}

void TDtmGnLibre::asignarPorTipoDeValor(db::TParam& param, const Variant& valor) const {
    // The mask strips the flag bits, such as array or by-reference, and leaves the base type to
    // compare.
    switch (valor.vType() & varTypeMask) {
    case varSmallint:
        param.SetAsSmallInt(static_cast<qint16>(valor.ToInteger()));
        break;
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64:
        param.SetAsInteger(valor.ToInteger());
        break;
    case varSingle:
    case varDouble:
    case varCurrency:
        param.SetAsFloat(valor.ToDouble());
        break;
    case varDate:
        param.SetAsDateTime(valor.ToDateTime());
        break;
    case varOleStr:
    case varString:
    case varUString:
        param.SetAsString(valor.ToString());
        break;
    default:
        // Types not listed are handed over as they are, without conversion.
        param.SetValue(valor);
        break;
    }
}

// Stops at the first input parameter still null; the message counts from 1, so index 0 is reported
// as parameter 1. Other parameter kinds are not checked.
void TDtmGnLibre::verificarParametros(const db::TDataSet& ds, const db::TParams& params) const {
    for (int i = 0; i < params.Count(); ++i) {
        const db::TParam& param = params.Items(i);
        if (param.ParamType() == db::ptInput && param.IsNull())
            throw Exception(Format(QStringLiteral("No se ha asignado el parámetro %d de la "
                                                  "consulta %s"),
                                   {i + 1, ds.Name()}));
    }
}

// ---- Query texts -------------------------------------------------------------

QString TDtmGnLibre::SentenciaWhere(const db::TClientDataSet& pQry) const {
    return SentenciaWhere(pQry.CommandText());
}

QString TDtmGnLibre::SentenciaWhere(const remote::SClientDataSet& pQry) const {
    // A remote dataset sends its SQL lines when it has any, else CommandText.
    return SentenciaWhere(pQry.StatementText());
}

// Returns the text from the first WHERE up to the clause that follows it, or an empty string when
// there is none. In "SELECT A FROM T WHERE A=1 ORDER BY A", WHERE is at 17 and ORDER BY at 27, so
// 10 characters are copied: "WHERE A=1 ", with its trailing space.
QString TDtmGnLibre::SentenciaWhere(const QString& commandText) const {
    const QString mayusculas = UpperCase(commandText);
    const int inicio = Pos(QStringLiteral("WHERE"), mayusculas);
    if (inicio == 0)
        return {};
    const int grupo = Pos(QStringLiteral("GROUP BY"), mayusculas);
    const int orden = Pos(QStringLiteral("ORDER BY"), mayusculas);
    int fin = static_cast<int>(commandText.size());
    if (grupo > 0 || orden > 0) {
        // With both clauses the earlier one ends the text. With just one, the other position is 0,
        // so the greater of the two is the one found.
        const int primera =
            (grupo > 0 && orden > 0) ? std::min(grupo, orden) : std::max(grupo, orden);
        fin = primera - 1;
    }
    // The GROUP BY or ORDER BY found stands before the WHERE, so there is no stretch to copy.
    if (fin < inicio)
        return {};
    return Copy(commandText, inicio, fin - inicio + 1);
}

// Replaces the query's ordering and opens it again. The old ORDER BY is cut first, so repeated
// calls do not pile up clauses.
void TDtmGnLibre::VerOrden(db::SQuery& pQuery, const QString& pStFiltro) {
    pQuery.Close();
    const QString sql = pQuery.SQLText();
    const int orden = Pos(QStringLiteral("ORDER BY"), UpperCase(sql));
    if (orden > 0) {
        pQuery.SQL().Clear();
        pQuery.SQL().Add(Copy(sql, 1, orden - 1));
    }
    // A blank pStFiltro leaves the query without an ORDER BY.
    if (!Trim(pStFiltro).isEmpty())
        pQuery.SQL().Add(QStringLiteral(" ORDER BY ") + pStFiltro);
    pQuery.Open();
}

// Finds the dataset of the same name inside the component that Application knows by the owner's
// name. Owners without an underscore in their name are not searched for, and the dataset itself is
// returned. The result may be null, so callers must check it.
db::TDataSet* TDtmGnLibre::BuscarDataset(db::TDataSet* pDataset) const {
    // Without an owner there is nowhere else to look: the dataset is its own answer.
    if (!pDataset || !pDataset->Owner())
        return pDataset;
    const QString dueno = pDataset->Owner()->Name();
    if (!dueno.contains(u'_'))
        return pDataset;
    vcl::TComponent* contenedor = vcl::Application().FindComponent(dueno);
    if (!contenedor)
        return nullptr;
    vcl::TComponent* componente = contenedor->FindComponent(pDataset->Name());
    if (!componente)
        return nullptr;
    auto* dataset = dynamic_cast<db::TDataSet*>(componente);
    // A component with the right name but another class raises an error, whereas a missing one
    // gives null.
    if (!dataset)
        throw EInvalidCast(QStringLiteral("Conversión de tipo inválida"));
    return dataset;
}

// Returns the zero-based position of the first column bound to NomCampo.
int TDtmGnLibre::NumeroColumna(db::TDBGrid& Grilla, const QString& NomCampo) const {
    // Items raises the index error past the last column: no column shows the field.
    for (int i = 0;; ++i) {
        if (Grilla.Columns().Items(i).FieldName == NomCampo)
            return i;
    }
}

/*
 * Turns what the user picks in the selection dialog into typed conditions and an order, and
 * reopens the dataset with them. Click asks for a selection and Ejecutar hands it to Aplicar,
 * which checks field names against the dataset's own columns, converts values by column type and
 * adds the company condition. Checks and conversions come before the dataset is closed, so a
 * refused selection leaves it as it was. The last selection that ran without an exception is kept
 * and fills the next dialog. Vquery takes a separate path that reopens the dataset without rows.
 */
#include "suite/VNDBQbe.h"

#include "suite/QbeDialog.h"

#include "db/ClientDataSet.h"
#include "remote/SClientDataSet.h"
#include "remote/SDCOMConnection.h" // before SClientDataSet.h: it needs the full server class
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <QRegularExpression>

namespace suite {

namespace {

const QStringList kCamposAuditoria{QStringLiteral("act_usua"), QStringLiteral("act_hora"),
                                   QStringLiteral("act_esta")};
const QString kCampoEmpresa = QStringLiteral("COD_EMPR");

bool EsCampoAuditoria(const QString& name) {
    return kCamposAuditoria.contains(name, Qt::CaseInsensitive);
}

struct CampoQbe {
    QString nombre;
    db::TFieldType tipo = db::ftUnknown;
};

// The dataset's columns: its fields when it has any, else its definitions.
QList<CampoQbe> CamposDe(const db::TDataSet& dataset) {
    // The list holds copies of names and types, so it stays usable after the dataset is closed.
    QList<CampoQbe> campos;
    for (const db::TField* field : dataset.FieldList())
        campos.append({field->FieldName(), field->DataType()});
    if (campos.isEmpty())
        for (const db::TFieldDef& def : dataset.FieldDefs().List())
            campos.append({def.Name, def.DataType});
    return campos;
}

// Ignores case and answers the column with the dataset's own spelling, which is what the
// conditions and the order then carry.
std::optional<CampoQbe> BuscarCampo(const QList<CampoQbe>& campos, const QString& name) {
    for (const CampoQbe& c : campos)
        if (c.nombre.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

// This group and the two below decide how ValorDeTexto reads the typed text. A type in none of
// them, other than ftBoolean, is taken as text.
bool EsEntero(db::TFieldType t) {
    using namespace db;
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLongWord || t == ftShortint ||
           t == ftByte || t == ftLargeint || t == ftAutoInc;
}

bool EsReal(db::TFieldType t) {
    using namespace db;
    return t == ftFloat || t == ftCurrency || t == ftSingle || t == ftBCD || t == ftFMTBcd;
}

bool EsFecha(db::TFieldType t) {
    using namespace db;
    return t == ftDate || t == ftDateTime || t == ftTimeStamp;
}

[[noreturn]] void ValorInvalido(const QString& valor, const QString& campo, const QString& tipo) {
    // The three texts go in with one arg() call, so a typed value that itself contains "%2" is
    // shown as typed and not filled in.
    throw rtl::EConvertError(
        QStringLiteral("El valor '%1' no es %2 válido para el campo %3.").arg(valor, tipo, campo));
}

} // namespace

const QStringList& OperadoresQbe() {
    // The order matters: Condicion passes the first six on unchanged as comparison operators, and
    // the dialog falls back on the first. A new comparison belongs among those six, with the count
    // in Condicion raised.
    static const QStringList operadores{QStringLiteral("="),        QStringLiteral("<>"),
                                        QStringLiteral("<"),        QStringLiteral("<="),
                                        QStringLiteral(">"),        QStringLiteral(">="),
                                        QStringLiteral("contiene"), QStringLiteral("empieza por"),
                                        QStringLiteral("vacío"),    QStringLiteral("no vacío")};
    return operadores;
}

TVNDBQbe::TVNDBQbe(vcl::TComponent* owner) : TSpeedButton(owner) {
    SetCaption(QStringLiteral("&Selección"));
}

void TVNDBQbe::SetDataset(db::TDataSet* dataset) {
    m_dataset.Set(dataset);
}

void TVNDBQbe::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    TSpeedButton::Notification(component, operation);
    // The link has to hear of removed components too, since the other methods rely on testing it
    // for null.
    m_dataset.Removed(component, operation);
}

void TVNDBQbe::Inicializar(bool auditoria) {
    m_auditoria = auditoria;
    // Forgetting the last selection makes the next dialog start blank, with no criteria on columns
    // that the new audit setting may hide.
    m_ultima = {};
}

// Feeds both the dialog's field list and the check in Aplicar, so a hidden column is also refused
// when a selection comes straight from code. Without a dataset the list is empty.
QStringList TVNDBQbe::CamposDisponibles() const {
    QStringList names;
    if (!m_dataset)
        return names;
    for (const CampoQbe& c : CamposDe(*m_dataset)) {
        if (m_excluir.contains(c.nombre, Qt::CaseInsensitive))
            continue;
        if (EsCampoAuditoria(c.nombre) && !m_auditoria)
            continue;
        names << c.nombre;
    }
    return names;
}

namespace {

// A typed value for the field, from the text the user entered.
rtl::Variant ValorDeTexto(const CampoQbe& campo, const QString& texto, bool mayusculas,
                          const QString& formatoFecha) {
    // The trimmed copy serves numbers, dates and booleans; text columns keep their blanks, and
    // error messages quote the text as typed. A blank value is therefore an error for a number but
    // a valid empty string for a text column.
    const QString t = texto.trimmed();
    if (EsEntero(campo.tipo)) {
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (!ok)
            ValorInvalido(texto, campo.nombre, QStringLiteral("un número entero"));
        return rtl::Variant(static_cast<long long>(v));
    }
    if (EsReal(campo.tipo)) {
        bool ok = false;
        QString normal = t;
        normal.replace(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
        const double v = normal.toDouble(&ok);
        if (!ok)
            ValorInvalido(texto, campo.nombre, QStringLiteral("un número"));
        return rtl::Variant(v);
    }
    if (EsFecha(campo.tipo)) {
        // Works on a copy of the settings, so the button's own date format does not leak into the
        // rest of the program.
        rtl::TFormatSettings fs = rtl::FormatSettings();
        if (!formatoFecha.isEmpty())
            fs.ShortDateFormat = formatoFecha;
        rtl::TDateTime value = 0;
        if (!rtl::TryStrToDate(t, value, fs))
            ValorInvalido(texto, campo.nombre, QStringLiteral("una fecha"));
        return rtl::Variant::FromDate(value);
    }
    if (campo.tipo == db::ftBoolean) {
        static const QStringList si{QStringLiteral("S"),         QStringLiteral("SI"),
                                    QStringLiteral("SÍ"),        QStringLiteral("1"),
                                    QStringLiteral("VERDADERO"), QStringLiteral("TRUE")};
        static const QStringList no{QStringLiteral("N"), QStringLiteral("NO"), QStringLiteral("0"),
                                    QStringLiteral("FALSO"), QStringLiteral("FALSE")};
        if (si.contains(t, Qt::CaseInsensitive))
            return rtl::Variant(true);
        if (no.contains(t, Qt::CaseInsensitive))
            return rtl::Variant(false);
        ValorInvalido(texto, campo.nombre, QStringLiteral("un valor Sí/No"));
    }
    return rtl::Variant(mayusculas ? texto.toUpper() : texto);
}

remote::SelectionCondition Condicion(const CampoQbe& campo, const CriterioQbe& criterio,
                                     bool mayusculas, const QString& formatoFecha) {
    const QString& op = criterio.operador;
    // The two emptiness operators come first because they ignore the value: text left in that box
    // is never converted and cannot raise an error.
    if (op == QStringLiteral("vacío"))
        return {campo.nombre, QStringLiteral("IS NULL"), rtl::Variant::Null()};
    if (op == QStringLiteral("no vacío"))
        return {campo.nombre, QStringLiteral("IS NOT NULL"), rtl::Variant::Null()};
    if (op == QStringLiteral("contiene") || op == QStringLiteral("empieza por")) {
        // The pattern is built from the text whatever the column type, without ValorDeTexto. With
        // upper case on, "ab" gives "%AB%" for "contiene" and "AB%" for "empieza por".
        const QString texto = mayusculas ? criterio.valor.toUpper() : criterio.valor;
        const QString patron = op == QStringLiteral("contiene") ? QStringLiteral("%%1%").arg(texto)
                                                                : QStringLiteral("%1%").arg(texto);
        return {campo.nombre, QStringLiteral("LIKE"), rtl::Variant(patron)};
    }
    // Only the six comparisons may pass as they stand; anything else, an empty operator included,
    // stops here.
    if (!OperadoresQbe().mid(0, 6).contains(op))
        throw rtl::Exception(QStringLiteral("Operador de selección desconocido: '%1'.").arg(op));
    return {campo.nombre, op, ValorDeTexto(campo, criterio.valor, mayusculas, formatoFecha)};
}

} // namespace

void TVNDBQbe::Ejecutar(const SeleccionQbe& seleccion) {
    // Aplicar uses the dataset without testing it, so this guard must come before the call.
    if (!m_dataset)
        throw rtl::Exception(QStringLiteral("La selección no tiene datos asociados."));
    Aplicar(seleccion);
    m_ultima = seleccion;
}

void TVNDBQbe::Aplicar(const SeleccionQbe& seleccion) {
    const QList<CampoQbe> todos = CamposDe(*m_dataset);
    const QStringList disponibles = CamposDisponibles();
    auto campoOfrecido = [&](const QString& name) {
        const auto campo = BuscarCampo(todos, name);
        // The second test may respect case because both lists take their spelling from the same
        // columns.
        if (!campo || !disponibles.contains(campo->nombre))
            throw rtl::Exception(
                QStringLiteral("El campo '%1' no está disponible para la selección.").arg(name));
        return *campo;
    };

    std::vector<remote::SelectionCondition> condiciones;
    for (const CriterioQbe& criterio : seleccion.criterios)
        condiciones.push_back(
            Condicion(campoOfrecido(criterio.campo), criterio, m_mayusculas, m_formatoFecha));
    // Looks in all columns, not just those offered, so excluding the company column from the
    // dialog does not lift the restriction. It is skipped when the dataset lacks the column or the
    // company is blank. The code is never put in upper case, whatever m_mayusculas says.
    if (const auto empresa = BuscarCampo(todos, kCampoEmpresa);
        empresa && !m_empresa.trimmed().isEmpty())
        condiciones.push_back({empresa->nombre, QStringLiteral("="),
                               ValorDeTexto(*empresa, m_empresa, false, m_formatoFecha)});

    QStringList orden;
    for (const QString& item : seleccion.orden) {
        QString name = item.trimmed();
        const bool desc = name.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
        // The 5 is the length of " DESC": "nombre desc" has 11 characters, the left 6 give
        // "nombre", and a column spelled NOMBRE yields "NOMBRE DESC".
        if (desc)
            name = name.left(name.size() - 5).trimmed();
        orden << campoOfrecido(name).nombre + (desc ? QStringLiteral(" DESC") : QString());
    }

    auto* remoto = dynamic_cast<remote::SClientDataSet*>(m_dataset.data());
    if (!remoto)
        throw rtl::Exception(QStringLiteral(
            "La selección sólo puede consultar conjuntos de datos del servidor de aplicaciones."));
    // The new conditions and order are set while the dataset is closed, so that Open() is the step
    // that uses them.
    remoto->Close();
    remoto->SetConditions(std::move(condiciones));
    remoto->SetOrder(orden);
    remoto->Open();
}

void TVNDBQbe::Vquery(const QString& condicionExtra) {
    static const QRegularExpression kNingunaFila(QStringLiteral("^\\s*AND\\s+1\\s*=\\s*0\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // The text is tested before the dataset, so an unsupported condition raises an exception even
    // when no dataset is linked. Case and spacing are free: "and 1 = 0" passes.
    if (!kNingunaFila.match(condicionExtra).hasMatch())
        throw rtl::Exception(
            QStringLiteral("Condición adicional no admitida en la selección: '%1'.")
                .arg(condicionExtra.trimmed()));
    // The last selection is left alone, so the next dialog still shows what the user chose before
    // the grid was emptied.
    if (m_dataset)
        AbrirVacio();
}

// No row meets "F IS NULL AND F IS NOT NULL": the provider answers the
// columns without rows, so the grid keeps its titles and shows nothing.
void TVNDBQbe::AbrirVacio() {
    auto* remoto = dynamic_cast<remote::SClientDataSet*>(m_dataset.data());
    const QList<CampoQbe> campos = CamposDe(*m_dataset);
    // Contradictory conditions need a remote dataset and at least one column name; lacking either,
    // closing is the way to show no rows.
    if (!remoto || campos.isEmpty()) {
        m_dataset->Close();
        return;
    }
    const QString campo = campos.first().nombre;
    remoto->Close();
    remoto->SetConditions({{campo, QStringLiteral("IS NULL"), rtl::Variant::Null()},
                           {campo, QStringLiteral("IS NOT NULL"), rtl::Variant::Null()}});
    remoto->SetOrder({});
    remoto->Open();
}

void TVNDBQbe::Click() {
    if (m_dataset) {
        const QString caption = Hint().isEmpty() ? QStringLiteral("Selección") : Hint();
        // Cancelling skips the run but not the inherited click below, which also happens without a
        // dataset. An exception from Ejecutar does skip it.
        if (const auto seleccion = PedirSeleccionQbe(caption, CamposDisponibles(), m_ultima))
            Ejecutar(*seleccion);
    }
    TSpeedButton::Click();
}

} // namespace suite

/*
 * Runs the SQL of a dataset through its SDatabase, loads the whole result into memory and, in
 * TADQuery, writes new rows back as INSERT statements. Opening and executing both pass through
 * Run, which expands macros, binds parameters, logs and traces. The parameter list follows the SQL
 * text and is brought up to date when Params() is called. TADQuery keeps the ids of unsent rows in
 * m_pending; posting, deleting, applying and cancelling all work on that log.
 */
#include "db/SQuery.h"

#include "db/FieldValue.h"
#include "db/SDatabase.h"
#include "db/SqlText.h"
#include "db/SqlValues.h"
#include "rtl/Exceptions.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcSql, "vdb.sql")

namespace db {

namespace {

QString EngineError(const QSqlError& error) {
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.text().trimmed();
    return QStringLiteral("Error de la base de datos: %1").arg(reason);
}

// Accepts a name with at most one qualifier: "ventas.lineas" passes, "a.b.c", "1x" and an empty
// string do not. Table and column names go into the statement as text because they cannot be
// bound, so they have to pass here first.
bool IsIdentifier(const QString& name) {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    return re.match(name).hasMatch();
}

} // namespace

SQuery::SQuery(vcl::TComponent* owner) : TDataSet(owner) {}

// Withdraws the request made in SetConnection, so the connection does not notify a query that no
// longer exists.
SQuery::~SQuery() {
    if (m_connection)
        m_connection->RemoveFreeNotification(this);
}

QString SQuery::SQLText() const {
    return m_sql.Items().join(u'\n');
}

// Rebuilds the list only when the SQL text has changed since the last scan. Parameters whose name
// survives keep their value and type: going from ":A :B" to ":B :C" keeps B, drops A and creates C
// with an unknown type.
void SQuery::syncParams() {
    const QString text = SQLText();
    if (m_scanned && text == m_scannedText)
        return;
    const ScannedSql scanned = ScanSqlParams(text);
    TParams fresh;
    for (const QString& name : scanned.names) {
        TParam& p = fresh.CreateParam(ftUnknown, name, ptInput);
        if (const TParam* old = m_params.FindParam(name)) {
            p = *old;
            // The copy brought along the old spelling of the name; the one in the current SQL
            // replaces it.
            p.SetName(name);
        }
    }
    m_params = fresh;
    m_scannedText = text;
    m_scanned = true;
}

TParams& SQuery::Params() {
    syncParams();
    return m_params;
}

// Moves the free notification along with the pointer. Notification relies on it to clear
// m_connection when the connection is destroyed first, so the query is not left with a dangling
// pointer.
void SQuery::SetConnection(SDatabase* connection) {
    if (m_connection == connection)
        return;
    if (m_connection)
        m_connection->RemoveFreeNotification(this);
    m_connection = connection;
    if (m_connection)
        m_connection->FreeNotification(this);
}

void SQuery::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    TDataSet::Notification(component, operation);
    if (operation == vcl::opRemove && component == m_connection)
        m_connection = nullptr;
}

SDatabase& SQuery::CheckConnection() const {
    if (!m_connection)
        DatabaseError(QStringLiteral("No tiene una conexión a la base de datos"));
    return *m_connection;
}

// Common path of InternalOpen, ExecSQL and sendInsert. The text is scanned after macro expansion,
// and values are added in the order of scanned.markers, which must match the placeholders in
// scanned.positional. Log and trace show the statement with its marker names, not the values.
void SQuery::Run(QSqlQuery& query, const QString& sql, const TParams& params) {
    SDatabase& connection = CheckConnection();
    const QString text = ExpandDriverMacros(sql, connection.DriverName());
    const ScannedSql scanned = ScanSqlParams(text);
    // Qt expects this before the query is prepared. It spares the driver from caching rows, and is
    // enough here because InternalOpen reads the result once from start to end.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble); // decimals arrive as double
    if (!query.prepare(scanned.positional))
        DatabaseError(EngineError(query.lastError()));
    for (const QString& marker : scanned.markers)
        query.addBindValue(ParamToSqlValue(params.ParamByName(marker)));
    if (m_logSql || m_debugMode)
        qCInfo(lcSql).noquote() << Name() << text;
    connection.Trace(text);
    if (!query.exec())
        DatabaseError(EngineError(query.lastError()));
}

void SQuery::InternalOpen() {
    SDatabase& connection = CheckConnection();
    QSqlQuery query(connection.Database());
    Run(query, SQLText(), Params());
    if (!query.isSelect())
        DatabaseError(QStringLiteral("La sentencia no devuelve filas"));
    // The definitions must be in place before the loop below, which matches fields to columns by
    // name.
    FieldDefs() = ColumnDefsOf(query, connection.IsSQLite());
    // Values are kept in the kind of the persistent field when there is one.
    std::vector<TFieldType> types;
    // Gives one type per column, in column order. A persistent data field with the same name and a
    // known type overrides the type reported by the engine, so its values are converted to that
    // field's kind while loading.
    for (const TFieldDef& def : FieldDefs().List()) {
        TFieldType type = def.DataType;
        for (const TField* f : FieldList())
            if (f->FieldKind() == fkData && !IsDynamicField(f) &&
                f->FieldName().compare(def.Name, Qt::CaseInsensitive) == 0 &&
                f->DataType() != ftUnknown)
                type = f->DataType();
        types.push_back(type);
    }
    std::vector<TDataRow> rows;
    const int columns = FieldDefs().Count();
    while (query.next()) {
        std::vector<rtl::Variant> values;
        values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            values.push_back(SqlValueToVariant(query.value(c), types[static_cast<size_t>(c)]));
        rows.push_back(TDataRow{0, std::move(values)});
    }
    // next() returns false at the end and also on failure, so a broken fetch shows only here. Rows
    // are handed over after this check, and a partial result is never presented.
    if (query.lastError().isValid())
        DatabaseError(EngineError(query.lastError()));
    SetRows(std::move(rows));
}

void SQuery::ExecSQL() {
    SDatabase& connection = CheckConnection();
    QSqlQuery query(connection.Database());
    Run(query, SQLText(), Params());
    // Qt answers -1 when the number cannot be determined.
    m_rowsAffected = query.numRowsAffected();
}

// ---- TADQuery -------------------------------------------------------------

TADQuery::TADQuery(vcl::TComponent* owner) : SQuery(owner) {}

// Switching the cache off forgets the unsent rows without sending them. They no longer count as
// pending, so InternalPost refuses later edits to them.
void TADQuery::SetCachedUpdates(bool on) {
    m_cachedUpdates = on;
    if (!on)
        m_pending.clear();
}

// The ids refer to rows of the closed result and mean nothing for the next one.
void TADQuery::InternalClose() {
    SQuery::InternalClose();
    m_pending.clear();
}

// Accepts a new row, or an edit of one that is still unsent. Without cached updates the INSERT is
// sent at once and the row never enters the log. With them only the id is noted, on insertion; a
// later edit needs no entry, as ApplyUpdates reads the row's current values.
void TADQuery::InternalPost(TDataRow& row, bool inserting) {
    const bool pending = std::find(m_pending.begin(), m_pending.end(), row.id) != m_pending.end();
    if (!inserting && !pending)
        DatabaseError(QStringLiteral("Solo se pueden grabar filas nuevas en esta consulta"));
    if (!m_cachedUpdates) {
        sendInsert(row);
        return;
    }
    if (inserting)
        m_pending.push_back(row.id);
}

// Only an unsent row can be deleted. No statement goes to the database; dropping the id is enough
// to keep the row from being inserted later.
void TADQuery::InternalDelete(const TDataRow& row) {
    const auto it = std::find(m_pending.begin(), m_pending.end(), row.id);
    if (it == m_pending.end())
        DatabaseError(QStringLiteral("Solo se pueden borrar filas que no se han enviado"));
    m_pending.erase(it);
}

// Builds the INSERT and fills params to match. For "select ID, NOMBRE from clientes" with two
// writable fields it gives "INSERT INTO clientes (ID, NOMBRE) VALUES (:P0, :P1)".
QString TADQuery::insertStatement(TParams& params, const TDataRow& row) {
    QString table = m_updateTable;
    if (table.isEmpty()) {
        static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([^\\s,;()]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Without a match the capture is empty, and the identifier check below then raises.
        table = from.match(SQLText()).captured(1);
    }
    if (!IsIdentifier(table))
        DatabaseError(QStringLiteral("El nombre de tabla '%1' no es válido").arg(table));
    QStringList columns, markers;
    for (const TField* f : FieldList()) {
        // Calculated and lookup fields, read-only fields and fields without a result column are
        // left out of the INSERT.
        if (f->FieldKind() != fkData || f->ReadOnly() || f->FieldNo() < 0)
            continue;
        if (!IsIdentifier(f->FieldName()))
            DatabaseError(
                QStringLiteral("El nombre de columna '%1' no es válido").arg(f->FieldName()));
        // Markers are numbered by accepted columns, so skipped fields leave no gaps, and column
        // names with characters such as $ or # do not end up in a marker.
        const QString marker = QStringLiteral("P%1").arg(columns.size());
        columns << f->FieldName();
        markers << u':' + marker;
        TParam& p = params.CreateParam(f->DataType(), marker, ptInput);
        // The value is found through FieldNo, the position in the row, which can differ from the
        // field's place in FieldList.
        p.SetValue(row.values[static_cast<size_t>(f->FieldNo())]);
    }
    if (columns.isEmpty())
        DatabaseError(QStringLiteral("No hay columnas que grabar"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")));
}

void TADQuery::sendInsert(const TDataRow& row) {
    TParams params;
    const QString sql = insertStatement(params, row);
    QSqlQuery query(CheckConnection().Database());
    Run(query, sql, params);
}

// Sends the pending rows in the order they were inserted and answers the number of failures. A
// failed row stays pending and its message goes to m_lastErrors. A negative maxErrors means no
// limit.
int TADQuery::ApplyUpdates(int maxErrors) {
    CheckActive();
    CheckBrowseMode();
    m_lastErrors.clear();
    std::unordered_map<quint64, size_t> index;
    for (size_t i = 0; i < Rows().size(); ++i)
        index.emplace(Rows()[i].id, i);
    std::vector<quint64> stillPending;
    int errors = 0;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const quint64 id = m_pending[i];
        const auto found = index.find(id);
        if (found == index.end())
            continue; // the row is gone
        // Sending stops once the failures exceed the limit. With maxErrors = 0 the first failure
        // ends it; with 1 the second does. The remaining rows are kept, not counted as errors.
        if (maxErrors >= 0 && errors > maxErrors) {
            stillPending.push_back(id); // not tried: stays for a later apply
            continue;
        }
        try {
            sendInsert(Rows()[found->second]);
        } catch (const rtl::Exception& e) {
            ++errors;
            m_lastErrors << e.Message();
            stillPending.push_back(id);
        }
    }
    m_pending = std::move(stillPending);
    return errors;
}

void TADQuery::CancelUpdates() {
    // Works on a copy because Delete removes the id from m_pending through InternalDelete, which
    // would invalidate a loop over the log itself.
    const std::vector<quint64> doomed = m_pending;
    for (quint64 id : doomed)
        if (BookmarkValid(TBookmark{id})) {
            GotoBookmark(TBookmark{id});
            Delete(); // leaves the log through InternalDelete
        }
    // Drops ids whose row no longer exists, which the loop passes over.
    m_pending.clear();
}

} // namespace db

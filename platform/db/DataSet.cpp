/*
 * Keeps a table of rows in memory and puts fields, a cursor, filtering, searching and editing on
 * top of it. The rows live in m_rows; m_view lists the indexes of those that pass the filter, in
 * store order, and m_cursor is a position in m_view, or -1 for none. Open runs InternalOpen, binds
 * fields to columns and then builds the view, each step needing the one before. Edits are made in
 * m_editRow and reach m_rows only in Post, once InternalPost has returned. Cursor moves first
 * settle a pending edit through CheckBrowseMode and end in arrive.
 */
#include "db/DataSet.h"

#include "db/FieldValue.h"
#include "db/Filter.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace db {

TDataSet::TDataSet(vcl::TComponent* owner) : vcl::TComponent(owner) {}

TDataSet::~TDataSet() {
    // No events while going away: their handlers may belong to an owner
    // that is being freed too.
    m_observers.clear();
    // Dynamic fields belong to the dataset. The back link is cut before the delete, so the field's
    // destructor finds no dataset to call into.
    for (TField* f : std::as_const(m_dynamicFields)) {
        m_fields.removeOne(f);
        f->m_dataSet = nullptr;
        delete f;
    }
    // The fields left are persistent ones, which may outlive the dataset: they are detached, not
    // deleted.
    for (TField* f : std::as_const(m_fields)) {
        f->m_dataSet = nullptr;
        f->m_fieldNo = -1;
    }
}

// ---- Errors and checks -------------------------------------------------------

void TDataSet::DatabaseError(const QString& message) const {
    throw rtl::EDatabaseError(Name().isEmpty() ? message : Name() + QStringLiteral(": ") + message);
}

void TDataSet::CheckActive() const {
    if (!Active())
        DatabaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de "
                                     "datos cerrado"));
}

void TDataSet::CheckInactive() const {
    if (Active())
        DatabaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de "
                                     "datos abierto"));
}

// ---- Events -------------------------------------------------------------------

void TDataSet::doEvent(const TDataSetNotifyEvent& handler) {
    if (handler)
        handler(this);
}

// Events raised while controls are disabled are dropped, not queued; EnableControls makes up for
// them with a single deDataSetChange.
void TDataSet::DataEvent(TDataEvent event, TField* field) {
    if (m_disableCount > 0)
        return;
    // The loop runs over a copy because an observer may add or remove observers while handling the
    // event. The contains test then skips one that was removed meanwhile and may no longer exist.
    const QList<TDataSetObserver*> observers = m_observers;
    for (TDataSetObserver* o : observers)
        if (m_observers.contains(o))
            o->DataSetEvent(event, field);
}

void TDataSet::EnableControls() {
    if (m_disableCount == 0)
        return;
    // Calls nest: after two disables only the second enable notifies.
    if (--m_disableCount == 0)
        DataEvent(deDataSetChange);
}

void TDataSet::AddObserver(TDataSetObserver* observer) {
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void TDataSet::RemoveObserver(TDataSetObserver* observer) {
    m_observers.removeAll(observer);
}

// Announces real changes only. Open and Close assign m_state directly and send deDataSetChange
// instead.
void TDataSet::setState(TDataSetState state) {
    if (m_state == state)
        return;
    m_state = state;
    DataEvent(deUpdateState);
}

// ---- Fields -------------------------------------------------------------------

void TDataSet::AddField(TField* field) {
    if (!field || m_fields.contains(field))
        return;
    // Columns are assigned and m_calcValues is sized at opening, so a field joining later would
    // have neither.
    if (Active() && !m_dynamicFields.contains(field))
        DatabaseError(QStringLiteral("No se pueden añadir campos a un conjunto de datos abierto"));
    m_fields.append(field);
    field->m_dataSet = this;
}

// Gives up the field without deleting it. It must leave m_dynamicFields too, or unbindFields would
// delete it a second time.
void TDataSet::RemoveField(TField* field) {
    m_fields.removeOne(field);
    m_dynamicFields.removeOne(field);
    field->m_dataSet = nullptr;
    field->m_fieldNo = -1;
}

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw rtl::EListError(
            rtl::Format(QStringLiteral("Índice de lista fuera de límites (%d)"), {index}));
    return m_fields[index];
}

TField* TDataSet::FindField(const QString& fieldName) const {
    for (TField* f : m_fields)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const {
    if (TField* f = FindField(fieldName))
        return f;
    DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(fieldName));
    // Not reached, since DatabaseError throws; it only gives the function a return on this path.
    return nullptr;
}

// Splits a list such as "COD_EMPR; NOM_ENTI;" into two fields: blanks around names are trimmed and
// the empty last part is skipped. An unknown name throws.
QList<TField*> TDataSet::fieldsOf(const QString& names) const {
    QList<TField*> fields;
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        fields << FieldByName(name.trimmed());
    return fields;
}

void TDataSet::bindFields() {
    // Fields are created only when there are none at all; a single persistent field is enough to
    // turn this off, and the other columns then have no field.
    if (m_fields.isEmpty()) {
        for (const TFieldDef& def : m_fieldDefs.List()) {
            TField* f = CreateFieldOfType(def.DataType, nullptr);
            f->SetFieldName(def.Name);
            f->SetSize(def.Size);
            f->SetRequired(def.Required);
            if (def.ReadOnly)
                f->SetReadOnly(true);
            // Membership in m_dynamicFields is what marks a field for deletion in unbindFields and
            // the destructor.
            m_dynamicFields.append(f);
            m_fields.append(f);
            f->m_dataSet = this;
        }
    }
    for (TField* f : std::as_const(m_fields)) {
        f->m_fieldNo = -1;
        if (f->FieldKind() != fkData)
            continue;
        // Columns are matched by name, so persistent fields may come in another order than the
        // definitions or cover only some of them.
        const int column = m_fieldDefs.IndexOf(f->FieldName());
        if (column < 0)
            DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(f->FieldName()));
        f->m_fieldNo = column;
        const TFieldType defType = m_fieldDefs[column].DataType;
        if (f->DataType() == ftUnknown)
            f->SetDataTypeInternal(defType);
        if (f->DataType() == defType)
            continue;
        // The persistent field decides how its column's values are kept.
        for (TDataRow& row : m_rows)
            if (static_cast<size_t>(column) < row.values.size())
                row.values[column] = CoerceToFieldType(row.values[column], f->DataType());
    }
    // One slot per position in m_fields, not per column, which is why it is sized once the field
    // list is final.
    m_calcValues.assign(static_cast<size_t>(m_fields.size()), rtl::Variant::Null());
}

// Also runs from Open's error path, so it has to cope with a bindFields that stopped halfway.
void TDataSet::unbindFields() {
    for (TField* f : std::as_const(m_dynamicFields)) {
        m_fields.removeOne(f);
        f->m_dataSet = nullptr;
        delete f;
    }
    m_dynamicFields.clear();
    for (TField* f : std::as_const(m_fields))
        f->m_fieldNo = -1;
    m_calcValues.clear();
}

const TDataRow* TDataSet::currentRow() const {
    // While a filter handler decides on a row, that row takes precedence over the cursor's.
    if (m_probeRow)
        return m_probeRow;
    if (m_cursor < 0 || m_cursor >= RecordCount())
        return nullptr;
    return &m_rows[static_cast<size_t>(m_view[static_cast<size_t>(m_cursor)])];
}

namespace {

// Gives Null for a column outside the row, such as the -1 of a field without a column. The static
// value keeps the returned reference valid.
const rtl::Variant& Cell(const TDataRow& row, int column) {
    static const rtl::Variant null = rtl::Variant::Null();
    if (column < 0 || static_cast<size_t>(column) >= row.values.size())
        return null;
    return row.values[static_cast<size_t>(column)];
}

} // namespace

// Takes the key values from the given row, not from the cursor's, so that ValueAt can resolve
// lookups for other records. A missing or closed lookup dataset gives Null.
rtl::Variant TDataSet::lookupValue(const TField* field, const TDataRow& row) const {
    TDataSet* source = field->LookupDataSet();
    if (!source || !source->Active())
        return rtl::Variant::Null();
    rtl::VariantList keys;
    for (TField* key : fieldsOf(field->KeyFields()))
        keys << Cell(row, key->FieldNo());
    // One key is passed as it is and several as an array; ValuesOf on the other side turns both
    // back into a list.
    const rtl::Variant keyValues = keys.size() == 1 ? keys.first() : rtl::VarArrayOf(keys);
    return source->Lookup(field->LookupKeyFields(), keyValues, field->LookupResultField());
}

rtl::Variant TDataSet::FieldValue(const TField* field) const {
    if (!Active() || !field)
        return rtl::Variant::Null();
    const bool editing = m_state == dsEdit || m_state == dsInsert;
    // Post applies the filter while the state is still dsEdit or dsInsert and m_editRow has
    // already been moved into the store. Without the m_probeRow test the handler would read that
    // emptied buffer instead of the row being judged.
    const TDataRow* row = editing && !m_probeRow ? &m_editRow : currentRow();
    // Handled before the row check because calculated values are kept in m_calcValues, not in a
    // row.
    if (field->FieldKind() == fkCalculated) {
        const int index = m_fields.indexOf(field);
        return index >= 0 && static_cast<size_t>(index) < m_calcValues.size()
                   ? m_calcValues[static_cast<size_t>(index)]
                   : rtl::Variant::Null();
    }
    if (!row)
        return rtl::Variant::Null();
    if (field->FieldKind() == fkLookup)
        return lookupValue(field, *row);
    return Cell(*row, field->FieldNo());
}

rtl::Variant TDataSet::ValueAt(int recIndex, const TField* field) const {
    if (!Active() || !field || recIndex < 0 || recIndex >= RecordCount())
        return rtl::Variant::Null();
    // The cursor's record goes through FieldValue, so searches see its unposted edits and its
    // calculated values.
    if (recIndex == m_cursor)
        return FieldValue(field);
    const TDataRow& row = m_rows[static_cast<size_t>(m_view[static_cast<size_t>(recIndex)])];
    if (field->FieldKind() == fkLookup)
        return lookupValue(field, row);
    // Calculated values exist for the cursor's record only; a search by such a field sees Null on
    // the others.
    if (field->FieldKind() == fkCalculated)
        return rtl::Variant::Null();
    return Cell(row, field->FieldNo());
}

void TDataSet::SetFieldValue(TField* field, const rtl::Variant& value) {
    CheckActive();
    // Comes before the state check so that OnCalcFields can assign values while browsing. It
    // neither marks the record as modified nor sends an event.
    if (field->FieldKind() == fkCalculated) {
        const int index = m_fields.indexOf(field);
        if (index >= 0 && static_cast<size_t>(index) < m_calcValues.size())
            m_calcValues[static_cast<size_t>(index)] = CoerceToFieldType(value, field->DataType());
        return;
    }
    if (m_state != dsEdit && m_state != dsInsert)
        DatabaseError(
            QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
    if (field->ReadOnly() || field->FieldKind() == fkLookup)
        DatabaseError(
            QStringLiteral("El campo '%1' no se puede modificar").arg(field->FieldName()));
    const int column = field->FieldNo();
    if (column < 0 || static_cast<size_t>(column) >= m_editRow.values.size())
        DatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(field->FieldName()));
    m_editRow.values[static_cast<size_t>(column)] = CoerceToFieldType(value, field->DataType());
    // Set before OnChange and the event, so handlers find the new value stored. This flag makes
    // CheckBrowseMode post the record rather than cancel it.
    m_modified = true;
    if (field->OnChange)
        field->OnChange(field);
    DataEvent(deFieldChange, field);
}

// ---- Opening and closing ------------------------------------------------------

void TDataSet::Loaded() {
    vcl::TComponent::Loaded();
    if (m_activeOnLoad)
        Open();
}

void TDataSet::InternalOpen() {}

void TDataSet::InternalClose() {
    m_rows.clear();
}

void TDataSet::InternalPost(TDataRow&, bool) {}

void TDataSet::InternalDelete(const TDataRow&) {}

// Adds to the store only. Rows added within InternalOpen become visible when Open builds the view.
void TDataSet::AppendRow(std::vector<rtl::Variant> values) {
    m_rows.push_back(TDataRow{NewRowId(), std::move(values)});
}

void TDataSet::SetRows(std::vector<TDataRow> rows) {
    m_rows = std::move(rows);
    // Ids that come with the rows are replaced, since bookmarks and viewIndexOf rely on ids given
    // out by this dataset.
    for (TDataRow& row : m_rows)
        row.id = NewRowId();
}

void TDataSet::Open() {
    if (Active())
        return;
    doEvent(BeforeOpen);
    try {
        InternalOpen();
        bindFields();
        if (m_filtered)
            compileFilter();
        rebuildView();
    } catch (...) {
        // A failed opening is undone completely before the exception goes on. m_state has not been
        // assigned yet, so the dataset simply stays closed.
        unbindFields();
        m_filter.reset();
        m_view.clear();
        InternalClose();
        throw;
    }
    m_state = dsBrowse;
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    recalc();
    doEvent(AfterOpen);
    DataEvent(deDataSetChange);
    if (!m_view.empty())
        doEvent(AfterScroll);
}

void TDataSet::Close() {
    if (!Active())
        return;
    doEvent(BeforeClose);
    // Closing discards an unposted edit; a BeforeClose handler is the last chance to post it.
    if (m_state == dsEdit || m_state == dsInsert)
        m_editRow = {};
    InternalClose();
    unbindFields();
    m_rows.clear();
    m_view.clear();
    m_filter.reset();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = dsInactive;
    DataEvent(deDataSetChange);
    doEvent(AfterClose);
}

// ---- Filter -----------------------------------------------------------------

void TDataSet::compileFilter() {
    // Names are resolved to column numbers, so the fields must be bound first. Matches gets only
    // the stored values of a row, hence -1 for calculated, lookup and unknown fields.
    m_filter = FilterExpression::Parse(m_filterText, [this](const QString& name) {
        const TField* f = FindField(name);
        return f && f->FieldKind() == fkData ? f->FieldNo() : -1;
    });
}

// A row must pass both the expression and the handler. The handler is not asked about rows the
// expression has rejected, and it accepts by default.
bool TDataSet::rowPasses(const TDataRow& row) {
    if (!m_filtered)
        return true;
    if (m_filter && !m_filter->Matches(row.values))
        return false;
    if (!OnFilterRecord)
        return true;
    bool accept = true;
    m_probeRow = &row; // fields read this row while the handler decides
    try {
        OnFilterRecord(this, accept);
    } catch (...) {
        // Left set, the pointer would make later field reads use this row instead of the cursor's.
        m_probeRow = nullptr;
        throw;
    }
    m_probeRow = nullptr;
    return accept;
}

// With four rows of which the second is rejected, m_view becomes 0, 2, 3. It must be rebuilt
// whenever store indexes shift.
void TDataSet::rebuildView() {
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (rowPasses(m_rows[i]))
            m_view.push_back(static_cast<int>(i));
}

void TDataSet::refilter() {
    if (!Active())
        return;
    CheckBrowseMode();
    // The old expression is kept until the new text has compiled, so a syntax error leaves the
    // filter and the view as they were.
    std::unique_ptr<FilterExpression> previous = std::move(m_filter);
    try {
        if (m_filtered)
            compileFilter();
    } catch (...) {
        m_filter = std::move(previous);
        throw;
    }
    rebuildView();
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    recalc();
    DataEvent(deDataSetChange);
    if (!m_view.empty())
        doEvent(AfterScroll);
}

void TDataSet::SetFilter(const QString& filter) {
    const QString previous = m_filterText;
    m_filterText = filter;
    // While filtering is off the text is only stored. A syntax error in it shows up later, when
    // filtering is turned on or the dataset is opened.
    if (!m_filtered)
        return;
    try {
        refilter();
    } catch (...) {
        m_filterText = previous;
        throw;
    }
}

void TDataSet::SetFiltered(bool filtered) {
    if (m_filtered == filtered)
        return;
    // Set before refilter because both compileFilter's caller and rowPasses read it; put back if
    // that fails. On a closed dataset refilter does nothing and the flag waits for Open.
    m_filtered = filtered;
    try {
        refilter();
    } catch (...) {
        m_filtered = !filtered;
        throw;
    }
}

// ---- Cursor -----------------------------------------------------------------

void TDataSet::recalc() {
    if (!OnCalcFields || m_cursor < 0)
        return;
    // Cleared first so that a field the handler leaves unset does not keep the previous record's
    // value.
    std::fill(m_calcValues.begin(), m_calcValues.end(), rtl::Variant::Null());
    OnCalcFields(this);
}

// Calculated fields are refreshed before anyone is notified, so observers never draw the new
// record with old values. Callers set m_bof and m_eof beforehand, as handlers may read them.
void TDataSet::arrive(int index) {
    m_cursor = index;
    recalc();
    DataEvent(deDataSetScroll);
    doEvent(AfterScroll);
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    doEvent(BeforeScroll);
    m_bof = true;
    // With a single record m_eof is still false here, so a loop that runs until the end visits it
    // once.
    m_eof = m_view.empty();
    if (m_view.empty()) {
        m_cursor = -1;
        return;
    }
    arrive(0);
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    doEvent(BeforeScroll);
    m_eof = true;
    m_bof = m_view.empty();
    if (m_view.empty()) {
        m_cursor = -1;
        return;
    }
    arrive(RecordCount() - 1);
}

int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (distance == 0)
        return 0;
    doEvent(BeforeScroll);
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    // Added in 64 bits so that a huge distance cannot overflow. With 5 records and m_cursor 3, a
    // distance of 4 wants 7, is clamped to 4, sets m_eof and returns 1. One more step returns 0
    // and leaves m_eof set, which is how forward loops end.
    const qint64 wanted = qint64(m_cursor) + distance;
    const int last = RecordCount() - 1;
    const int target = static_cast<int>(std::clamp<qint64>(wanted, 0, last));
    m_eof = wanted > last;
    m_bof = wanted < 0;
    const int moved = target - m_cursor;
    if (moved != 0)
        arrive(target);
    return moved;
}

int TDataSet::RecNo() const {
    return Active() && m_cursor >= 0 ? m_cursor + 1 : 0;
}

void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    if (m_view.empty())
        return;
    // Record numbers start at 1 and are clamped: with 10 records, 0 goes to the first and 99 to
    // the last.
    const int target = std::clamp(recNo, 1, RecordCount()) - 1;
    if (target == m_cursor)
        return;
    CheckBrowseMode();
    doEvent(BeforeScroll);
    m_bof = m_eof = false;
    arrive(target);
}

// ---- Bookmarks --------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    // A bookmark holds the row's id, not its position, so it still finds the row after others are
    // inserted, deleted or filtered out.
    const TDataRow* row = Active() ? currentRow() : nullptr;
    return row ? TBookmark{row->id} : TBookmark{};
}

// Returns a position in m_view, or -1 when the row is gone or hidden by the filter.
int TDataSet::viewIndexOf(quint64 rowId) const {
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_rows[static_cast<size_t>(m_view[i])].id == rowId)
            return static_cast<int>(i);
    return -1;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    return Active() && bookmark.IsValid() && viewIndexOf(bookmark.id) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    const int index = bookmark.IsValid() ? viewIndexOf(bookmark.id) : -1;
    if (index < 0)
        DatabaseError(QStringLiteral("Registro no encontrado"));
    CheckBrowseMode();
    doEvent(BeforeScroll);
    m_bof = m_eof = false;
    arrive(index);
}

// ---- Searching --------------------------------------------------------------

bool TDataSet::valueMatches(const rtl::Variant& have, const rtl::Variant& want,
                            TLocateOptions options) const {
    // Null and Empty count as the same thing and match only each other, never a value such as 0 or
    // "".
    const bool wantNull = want.IsNull() || want.IsEmpty();
    const bool haveNull = have.IsNull() || have.IsEmpty();
    if (wantNull || haveNull)
        return wantNull && haveNull;
    try {
        // The options apply only when the stored value is a string; the wanted value is then
        // compared as text. With loPartialKey, "Caja" is found by "Ca".
        if ((options & (loCaseInsensitive | loPartialKey)) && have.IsStr()) {
            const QString h = have.ToString();
            const QString w = want.ToString();
            const auto cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return (options & loPartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
        }
        return rtl::VarEquals(have, want);
    } catch (const rtl::Exception&) {
        return false; // a value of another kind that does not convert matches nothing
    }
}

// Scans the visible records in order and returns the first where every key matches, so the cost
// grows with the record count. A differing number of values and fields throws even on an empty
// dataset.
int TDataSet::findRow(const QList<TField*>& keys, const rtl::VariantList& values,
                      TLocateOptions options) const {
    if (keys.size() != values.size())
        DatabaseError(QStringLiteral("La búsqueda da %1 valores para %2 campos")
                          .arg(values.size())
                          .arg(keys.size()));
    for (int i = 0; i < RecordCount(); ++i) {
        bool all = true;
        for (int k = 0; k < keys.size() && all; ++k)
            all = valueMatches(ValueAt(i, keys[k]), values[k], options);
        if (all)
            return i;
    }
    return -1;
}

namespace {

rtl::VariantList ValuesOf(const rtl::Variant& keyValues) {
    rtl::VariantList list;
    if (!keyValues.IsArray())
        return {keyValues};
    // The array's own bounds are used, so it need not start at 0.
    for (int i = keyValues.LowBound(); i <= keyValues.HighBound(); ++i)
        list << keyValues[i];
    return list;
}

} // namespace

bool TDataSet::Locate(const QString& keyFields, const rtl::Variant& keyValues,
                      TLocateOptions options) {
    return Locate(keyFields, ValuesOf(keyValues), options);
}

bool TDataSet::Locate(const QString& keyFields, const rtl::VariantList& keyValues,
                      TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    const int index = findRow(fieldsOf(keyFields), keyValues, options);
    // A failed search leaves the cursor where it was and fires no scroll events, but a pending
    // edit has already been posted or cancelled above.
    if (index < 0)
        return false;
    doEvent(BeforeScroll);
    m_bof = m_eof = false;
    arrive(index);
    return true;
}

// Reads the found record without moving the cursor or settling an edit. One result field gives a
// plain value, several give an array; a record not found and a Null result look alike.
rtl::Variant TDataSet::Lookup(const QString& keyFields, const rtl::Variant& keyValues,
                              const QString& resultFields) {
    CheckActive();
    const int index = findRow(fieldsOf(keyFields), ValuesOf(keyValues), 0);
    if (index < 0)
        return rtl::Variant::Null();
    const QList<TField*> results = fieldsOf(resultFields);
    if (results.size() == 1)
        return ValueAt(index, results.first());
    rtl::VariantList values;
    for (TField* f : results)
        values << ValueAt(index, f);
    return rtl::VarArrayOf(values);
}

// ---- Editing ----------------------------------------------------------------

void TDataSet::CheckBrowseMode() {
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // An untouched new record is dropped instead of being stored blank. If Post throws, the
    // exception also stops the move or edit that called this.
    if (m_modified)
        Post();
    else
        Cancel();
}

void TDataSet::startInsert(int storeIndex) {
    doEvent(BeforeInsert);
    // The new record has id 0 until Post gives it one. m_cursor stays on the record it was on, so
    // Cancel has nothing to restore there.
    m_editRow = TDataRow{0, std::vector<rtl::Variant>(static_cast<size_t>(m_fieldDefs.Count()),
                                                      rtl::Variant::Null())};
    m_inserting = true;
    m_insertAt = storeIndex;
    m_modified = false;
    setState(dsInsert);
    // Comes after setState because SetFieldValue refuses writes to data fields outside dsEdit and
    // dsInsert.
    if (OnNewRecord)
        OnNewRecord(this);
    doEvent(AfterInsert);
}

void TDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    startInsert(static_cast<int>(m_rows.size()));
}

void TDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    // A store index, not a view position: the new row goes right before the current one, even with
    // hidden rows in between. Without a current record it goes to the end.
    const int at =
        m_cursor >= 0 ? m_view[static_cast<size_t>(m_cursor)] : static_cast<int>(m_rows.size());
    startInsert(at);
}

void TDataSet::Edit() {
    CheckActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // With no record to edit, the call becomes an append.
    if (m_view.empty()) {
        Append();
        return;
    }
    doEvent(BeforeEdit);
    // Working on a copy means the stored row stays untouched until Post.
    m_editRow = *currentRow();
    m_inserting = false;
    m_modified = false;
    setState(dsEdit);
    doEvent(AfterEdit);
}

void TDataSet::checkRequired() const {
    for (const TField* f : m_fields) {
        // Read-only and auto-increment fields may be posted without a value.
        if (f->FieldKind() != fkData || !f->Required() || f->ReadOnly() ||
            f->DataType() == ftAutoInc)
            continue;
        const rtl::Variant& v = Cell(m_editRow, f->FieldNo());
        if (v.IsNull() || v.IsEmpty())
            DatabaseError(
                QStringLiteral("Se requiere un valor para el campo '%1'").arg(f->FieldName()));
    }
}

void TDataSet::Post() {
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // An exception from the handler, from checkRequired or from InternalPost leaves the record in
    // edit state with its values, so it can be corrected and posted again.
    doEvent(BeforePost);
    checkRequired();
    if (m_inserting)
        m_editRow.id = NewRowId(); // known to InternalPost, e.g. for a change log
    InternalPost(m_editRow, m_inserting);
    if (m_inserting) {
        const bool atEnd = m_insertAt >= static_cast<int>(m_rows.size());
        const size_t at = atEnd ? m_rows.size() : static_cast<size_t>(m_insertAt);
        const quint64 id = m_editRow.id;
        m_rows.insert(m_rows.begin() + static_cast<qsizetype>(at), std::move(m_editRow));
        if (atEnd && rowPasses(m_rows.back())) {
            m_view.push_back(static_cast<int>(at)); // appends stay cheap for big loads
            m_cursor = RecordCount() - 1;
        } else {
            // Inserting in the middle shifts the store index of each later row, so the old m_view
            // would point at the wrong ones.
            rebuildView();
            const int index = viewIndexOf(id);
            // If the filter hides the posted row, the cursor keeps its position, limited to the
            // last record; an empty view gives -1.
            m_cursor = index >= 0 ? index : std::min(m_cursor, RecordCount() - 1);
        }
    } else {
        const quint64 id = m_editRow.id;
        const int store = m_view[static_cast<size_t>(m_cursor)];
        m_rows[static_cast<size_t>(store)] = std::move(m_editRow);
        // Without a filter an edited row keeps its place and stays visible, so the view still
        // holds.
        if (m_filtered) {
            rebuildView();
            const int index = viewIndexOf(id);
            m_cursor = index >= 0 ? index : std::min(m_cursor, RecordCount() - 1);
        }
    }
    m_editRow = {};
    m_inserting = false;
    m_modified = false;
    m_bof = m_eof = m_view.empty();
    // The state must change before recalc: in edit state FieldValue would read the buffer that was
    // just emptied.
    setState(dsBrowse);
    recalc();
    DataEvent(deDataSetChange);
    doEvent(AfterPost);
}

void TDataSet::Cancel() {
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    doEvent(BeforeCancel);
    m_editRow = {};
    m_inserting = false;
    m_modified = false;
    setState(dsBrowse);
    DataEvent(deRecordChange);
    doEvent(AfterCancel);
}

void TDataSet::Delete() {
    CheckActive();
    // The new record is not in the store yet, so dropping it is the whole deletion.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    CheckBrowseMode();
    if (m_view.empty())
        DatabaseError(QStringLiteral("No se puede borrar: el conjunto de datos está vacío"));
    doEvent(BeforeDelete);
    const int store = m_view[static_cast<size_t>(m_cursor)];
    // Called before the row is erased, so an exception here leaves the record in place.
    InternalDelete(m_rows[static_cast<size_t>(store)]);
    m_rows.erase(m_rows.begin() + store);
    rebuildView();
    // The cursor keeps its position and so lands on the record that followed. Deleting the last of
    // three gives min(2, 1) = 1, and deleting the only one gives -1.
    m_cursor = std::min(m_cursor, RecordCount() - 1);
    m_bof = m_cursor <= 0;
    m_eof = m_view.empty();
    recalc();
    DataEvent(deDataSetChange);
    doEvent(AfterDelete);
    if (!m_view.empty())
        doEvent(AfterScroll);
}

// Values go to fields by position. A calculated, lookup or read-only field still uses up its
// value, which is ignored, as are values beyond the last field.
void TDataSet::AppendRecord(const rtl::VariantList& values) {
    Append();
    try {
        for (int i = 0; i < values.size() && i < FieldCount(); ++i)
            if (m_fields[i]->FieldKind() == fkData && !m_fields[i]->ReadOnly())
                m_fields[i]->SetValue(values[i]);
        Post();
    } catch (...) {
        // Drops the half-filled record so the dataset is back in browse state before the caller
        // sees the error.
        Cancel();
        throw;
    }
}

// Empties the store in one go, without InternalDelete or the delete events. The dataset stays open
// with its fields bound.
void TDataSet::ClearRows() {
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    m_rows.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    DataEvent(deDataSetChange);
}

} // namespace db

#pragma once
// The dataset: rows kept in memory in their order, a cursor over the rows
// that pass the active filter, fields that read the cursor's row, events
// around every step, and the observers (data sources) told of changes.
//
// Subclasses bring the rows: InternalOpen fills FieldDefs() and the rows
// (AppendRow / SetRows); the base binds the fields, applies the filter and
// moves to the first row. Editing works on the rows in memory; subclasses
// that write elsewhere hook InternalPost / InternalDelete.

#include "db/Field.h"
#include "db/FieldDefs.h"
#include "rtl/Variant.h"
#include "vcl/Component.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class FilterExpression;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TDataEvent {
    deFieldChange,   // a field of the current row changed (field given)
    deRecordChange,  // the current row changed as a whole (post, cancel)
    deDataSetChange, // open, close, refresh, filter, rows added or deleted
    deDataSetScroll, // the cursor moved to another row
    deUpdateState,   // the state changed (browse, edit, insert)
};

// Observer of a dataset (data sources); told only while controls are enabled.
class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    virtual void DataSetEvent(TDataEvent event, TField* field) = 0;
};

// Identifies a row for as long as it exists, whatever moves around it.
struct TBookmark {
    quint64 id = 0;
    bool IsValid() const { return id != 0; }
};

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// One row of data: a stable identity and one value per column.
struct TDataRow {
    quint64 id = 0;
    std::vector<rtl::Variant> values;
};

class TDataSet : public vcl::TComponent {
    VCL_COMPONENT(TDataSet, vcl::TComponent)
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
    using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

    explicit TDataSet(vcl::TComponent* owner = nullptr);
    ~TDataSet() override;

    // ---- Opening and state -------------------------------------------------
    void Open();
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return m_state; }

    // ---- Cursor ---------------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to `distance` rows; answers how many it moved.
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    // Position of the current row from 1 among the visible rows; 0 without rows.
    int RecNo() const;
    void SetRecNo(int recNo);
    // Rows that pass the filter.
    int RecordCount() const { return static_cast<int>(m_view.size()); }
    bool IsEmpty() const { return m_view.empty(); }

    // ---- Fields -----------------------------------------------------------
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField* Fields(int index) const;
    const QList<TField*>& FieldList() const { return m_fields; }
    // Made by the dataset for this open (no persistent fields were given).
    bool IsDynamicField(const TField* field) const {
        return m_dynamicFields.contains(const_cast<TField*>(field));
    }
    // Regardless of case. FieldByName raises rtl::EDatabaseError
    // "<dataset>: Campo '<name>' no encontrado" when missing.
    TField* FindField(const QString& fieldName) const;
    TField* FieldByName(const QString& fieldName) const;
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TFieldDefs& FieldDefs() const { return m_fieldDefs; }

    // ---- Bookmarks ------------------------------------------------------------
    TBookmark GetBookmark() const;
    // A bookmark of a row that is gone (or hidden) raises rtl::EDatabaseError.
    void GotoBookmark(const TBookmark& bookmark);
    bool BookmarkValid(const TBookmark& bookmark) const;
    void FreeBookmark(TBookmark& bookmark) { bookmark = {}; }

    // ---- Observers ----------------------------------------------------------
    // Nested: observers hear nothing until the last EnableControls, which
    // sends them one deDataSetChange.
    void DisableControls() { ++m_disableCount; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void AddObserver(TDataSetObserver* observer);
    void RemoveObserver(TDataSetObserver* observer);

    // ---- Searching ------------------------------------------------------------
    // keyFields "a;b;c"; keyValues one value, or an array with one per field.
    // Exact match unless told otherwise; moves to the row found.
    bool Locate(const QString& keyFields, const rtl::Variant& keyValues,
                TLocateOptions options = 0);
    bool Locate(const QString& keyFields, const rtl::VariantList& keyValues,
                TLocateOptions options = 0);
    // The resultFields of the first row matching exactly, without moving;
    // Null when none does (an array when several result fields are named).
    rtl::Variant Lookup(const QString& keyFields, const rtl::Variant& keyValues,
                        const QString& resultFields);

    // ---- Filter -----------------------------------------------------------
    // Comparisons (= <> < <= > >=) of fields with numbers, 'texts' or fields,
    // IS [NOT] NULL, AND, OR, NOT and parentheses. A bad text raises
    // rtl::EDatabaseError when the filter takes effect.
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString& filter);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    TFilterRecordEvent OnFilterRecord;

    // ---- Editing ----------------------------------------------------------------
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Append, assign the values to the fields in order, Post.
    void AppendRecord(const rtl::VariantList& values);
    bool Modified() const { return m_modified; }
    // Throws away every row (in-memory data; the dataset stays open).
    void ClearRows();

    // ---- Events -------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, OnNewRecord, OnCalcFields;

    // ---- Access for fields, grids and subclasses --------------------------
    rtl::Variant FieldValue(const TField* field) const;
    void SetFieldValue(TField* field, const rtl::Variant& value);
    // Value of a field in the visible row at `recIndex` (from 0), without
    // moving the cursor. Calculated fields give Null there.
    rtl::Variant ValueAt(int recIndex, const TField* field) const;
    // Position of the current row from 0 among the visible rows; -1 if none.
    int CurrentIndex() const { return m_cursor; }

    // "Active = True" in a stored definition: opened once the load is done.
    void SetActiveOnLoad(bool active) { m_activeOnLoad = active; }
    void Loaded() override;

    // Called by TField.
    void AddField(TField* field);
    void RemoveField(TField* field);

protected:
    // Fill FieldDefs() and the rows. The default keeps whatever rows the
    // dataset holds (in-memory data).
    virtual void InternalOpen();
    // The default drops the rows.
    virtual void InternalClose();
    // A row is about to be stored (inserted or changed); raise to refuse.
    virtual void InternalPost(TDataRow& row, bool inserting);
    // The current row is about to be removed; raise to refuse.
    virtual void InternalDelete(const TDataRow& row);

    void AppendRow(std::vector<rtl::Variant> values);
    void SetRows(std::vector<TDataRow> rows);
    std::vector<TDataRow>& Rows() { return m_rows; }
    const std::vector<TDataRow>& Rows() const { return m_rows; }
    quint64 NewRowId() { return ++m_lastRowId; }
    void DatabaseError(const QString& message) const; // "<Name>: message"
    void CheckActive() const;
    void CheckInactive() const;
    void DataEvent(TDataEvent event, TField* field = nullptr);
    // Posts a pending edit (before a move or a close).
    void CheckBrowseMode();

private:
    void bindFields();
    void unbindFields();
    void rebuildView();
    void refilter();
    bool rowPasses(const TDataRow& row);
    void arrive(int index);
    int viewIndexOf(quint64 rowId) const;
    void startInsert(int storeIndex);
    void checkRequired() const;
    void doEvent(const TDataSetNotifyEvent& handler);
    QList<TField*> fieldsOf(const QString& names) const;
    int findRow(const QList<TField*>& keys, const rtl::VariantList& values,
                TLocateOptions options) const;
    bool valueMatches(const rtl::Variant& have, const rtl::Variant& want,
                      TLocateOptions options) const;
    rtl::Variant lookupValue(const TField* field, const TDataRow& row) const;
    void compileFilter();
    void recalc();
    const TDataRow* currentRow() const;
    void setState(TDataSetState state);

    TDataSetState m_state = dsInactive;
    TFieldDefs m_fieldDefs;
    QList<TField*> m_fields;
    QList<TField*> m_dynamicFields; // owned, made at open, freed at close
    std::vector<TDataRow> m_rows;
    std::vector<int> m_view; // indexes into m_rows of the visible rows
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_lastRowId = 0;

    TDataRow m_editRow;
    bool m_inserting = false;
    int m_insertAt = 0; // place in m_rows for an insert
    bool m_modified = false;
    std::vector<rtl::Variant> m_calcValues; // calculated fields of the current row

    QString m_filterText;
    bool m_filtered = false;
    std::unique_ptr<FilterExpression> m_filter;

    const TDataRow* m_probeRow = nullptr; // row an OnFilterRecord handler reads
    int m_disableCount = 0;
    bool m_activeOnLoad = false;
    QList<TDataSetObserver*> m_observers;
};

} // namespace db

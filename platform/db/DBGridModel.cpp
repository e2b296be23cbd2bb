/*
 * Presents a dataset's rows to a Qt view without copying values: rebind caches the row count, the
 * shown columns and their fields, and data reads a cell from the dataset when the view asks. A new
 * source, new columns or a dataset change leads to a full rebind. A cursor move is passed on as
 * CursorMoved, and a field or record change repaints the current row.
 */
#include "db/DBGridModel.h"

namespace db {

TDBGridModel::TDBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

TDBGridModel::~TDBGridModel() {
    // The QPointer is null if the source was destroyed first, so there is nothing to unlink.
    if (m_source)
        m_source->RemoveLink(this);
}

TDataSet* TDBGridModel::DataSet() const {
    return m_source ? m_source->DataSet() : nullptr;
}

void TDBGridModel::SetDataSource(TDataSource* source) {
    if (m_source)
        m_source->RemoveLink(this);
    m_source = source;
    if (m_source)
        m_source->AddLink(this);
    rebind();
}

void TDBGridModel::SetColumns(const QList<TDBGridColumnSpec>& columns) {
    m_columns = columns;
    rebind();
}

void TDBGridModel::rebind() {
    beginResetModel();
    m_shown.clear();
    m_fields.clear();
    TDataSet* ds = DataSet();
    // When this is false, explicit columns keep their headers but have no field and no rows, and
    // default columns vanish.
    const bool live = ds && ds->Active() && m_source && m_source->Enabled();
    if (!m_columns.isEmpty()) {
        m_shown = m_columns;
    } else if (live) {
        for (TField* f : ds->FieldList())
            if (f->Visible())
                m_shown << TDBGridColumnSpec{f->FieldName(), {}};
    }
    // A column whose name matches no field stays in place with a null field and blank cells, so
    // the sections keep matching the column list.
    for (const TDBGridColumnSpec& c : std::as_const(m_shown))
        m_fields << QPointer<TField>(live ? ds->FindField(c.fieldName) : nullptr);
    m_rows = live ? ds->RecordCount() : 0;
    endResetModel();
    // Sent after the reset, because a reset makes the view lose its current cell.
    if (live)
        emit CursorMoved(ds->CurrentIndex());
}

TField* TDBGridModel::FieldOfColumn(int column) const {
    return column >= 0 && column < m_fields.size() ? m_fields[column].data() : nullptr;
}

int TDBGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TDBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    TField* field = FieldOfColumn(index.column());
    TDataSet* ds = DataSet();
    // Also covers a field deleted since the last rebind, whose QPointer has become null.
    if (!field || !ds || index.row() >= m_rows)
        return {};
    if (role == Qt::DisplayRole)
        return field->FormatValue(ds->ValueAt(index.row(), field), true);
    if (role == Qt::TextAlignmentRole &&
        (IsIntegerType(field->DataType()) || IsFloatType(field->DataType())))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // An empty text keeps row numbers out of the row header.
    if (orientation == Qt::Vertical)
        return QString();
    if (section < 0 || section >= m_shown.size())
        return {};
    if (!m_shown[section].title.isEmpty())
        return m_shown[section].title;
    // Without a title the field's label is used, and without a field the bare column name.
    TField* field = FieldOfColumn(section);
    return field ? field->DisplayLabel() : m_shown[section].fieldName;
}

void TDBGridModel::DataSourceEvent(TDataSource* source, TDataEvent event, TField*) {
    if (source != m_source)
        return;
    TDataSet* ds = DataSet();
    switch (event) {
    case deDataSetChange:
        rebind();
        break;
    case deDataSetScroll:
        if (ds)
            emit CursorMoved(ds->CurrentIndex());
        break;
    case deFieldChange:
    case deRecordChange:
        // The index is -1 when there is no current row, and an empty column list has no last cell
        // to name.
        if (ds && ds->CurrentIndex() >= 0 && !m_shown.isEmpty())
            emit dataChanged(index(ds->CurrentIndex(), 0),
                             index(ds->CurrentIndex(), int(m_shown.size()) - 1));
        break;
    case deUpdateState:
        break;
    }
}

} // namespace db

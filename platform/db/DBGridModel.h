#pragma once
// The table model of a data-aware grid: one row per visible row of the data
// source's dataset, one column per bound field (by name, regardless of
// case), titles from the columns or the fields' display labels, cells in the
// fields' display formats. It follows the dataset's cursor (CursorMoved).

#include "db/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace db {

struct TDBGridColumnSpec {
    QString fieldName;
    QString title; // empty: the field's display label
};

class TDBGridModel : public QAbstractTableModel, public TDataLink {
    Q_OBJECT
public:
    explicit TDBGridModel(QObject* parent = nullptr);
    ~TDBGridModel() override;

    TDataSource* DataSource() const { return m_source.data(); }
    void SetDataSource(TDataSource* source);
    // No columns: every visible field of the dataset.
    void SetColumns(const QList<TDBGridColumnSpec>& columns);

    // The field a column shows, nullptr when the dataset has none of that name.
    TField* FieldOfColumn(int column) const;
    TDataSet* DataSet() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void DataSourceEvent(TDataSource* source, TDataEvent event, TField* field) override;

signals:
    // The dataset's cursor is now on this row (-1: none).
    void CursorMoved(int row);

private:
    void rebind();

    QPointer<TDataSource> m_source;
    QList<TDBGridColumnSpec> m_columns;
    QList<TDBGridColumnSpec> m_shown;
    QList<QPointer<TField>> m_fields;
    int m_rows = 0;
};

} // namespace db

#pragma once
// The data-aware grid (a QTableView over TDBGridModel) and the data-bound
// label. Selecting a grid row moves the dataset's cursor (its AfterScroll
// runs); moving the cursor moves the grid's current row.

#include "db/DBGridModel.h"
#include "db/DataSource.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

#include <QList>
#include <QString>

class QTableView;
class QLabel;

namespace db {

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
    dgTitleClick = 1u << 13,
    dgTitleHotTrack = 1u << 14,
};
using TDBGridOptions = unsigned;
// The identifier of an option ("dgTitles") to its flag; 0 for an unknown one.
TDBGridOptions DBGridOptionFromName(const QString& name);

struct TColumn {
    QString FieldName;
    QString Title; // the title's caption; empty: the field's display label
    int Width = 0;
    bool Visible = true;
};

class TDBGridColumns {
public:
    int Count() const { return int(m_items.size()); }
    // Outside the columns raises rtl::EListError naming the index.
    TColumn& Items(int index);
    const TColumn& Items(int index) const;
    TColumn& operator[](int index) { return Items(index); }
    TColumn& Add();
    void Clear() { m_items.clear(); }
    const QList<TColumn>& List() const { return m_items; }

private:
    QList<TColumn> m_items;
};

class TDBGrid : public vcl::TWinControl {
    VCL_COMPONENT(TDBGrid, vcl::TWinControl)
public:
    explicit TDBGrid(vcl::TComponent* owner = nullptr);
    ~TDBGrid() override;

    QTableView* View() const;
    TDBGridModel* Model() const { return m_model; }

    TDataSource* DataSource() const { return m_model->DataSource(); }
    void SetDataSource(TDataSource* source);

    // Change columns through Columns() and then call ColumnsChanged().
    TDBGridColumns& Columns() { return m_columns; }
    void ColumnsChanged();
    // Appends a column for a field of the dataset, looked up by name
    // (raises the dataset's field-not-found error when it has none).
    TColumn& AddColumnForField(const QString& fieldName);

    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    vcl::TFont& TitleFont() { return m_titleFont; }

    // The field of the grid's current column.
    TField* SelectedField() const;

    bool WantsTabs() const override { return (m_options & dgTabs) != 0; }
    void Loaded() override;

private:
    void currentRowChanged(int row);
    void followCursor(int row);

    TDBGridModel* m_model;
    TDBGridColumns m_columns;
    TDBGridOptions m_options = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                               dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;
    vcl::TFont m_titleFont;
    bool m_syncing = false;
};

class TDBText : public vcl::TControl, public TDataLink {
    VCL_COMPONENT(TDBText, vcl::TControl)
public:
    explicit TDBText(vcl::TComponent* owner = nullptr);
    ~TDBText() override;

    QLabel* Label() const;
    TDataSource* DataSource() const { return m_source; }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString& name);
    void SetAlignment(vcl::TAlignment alignment);
    // What it shows: the field's display text, empty without data.
    QString Text() const;

    void DataSourceEvent(TDataSource* source, TDataEvent event, TField* field) override;

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void refresh();

    TDataSource* m_source = nullptr;
    QString m_dataField;
};

} // namespace db

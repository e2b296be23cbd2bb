/*
 * Binds a table view and a label to a data source. The grid keeps its own column list and hands
 * the visible ones to TDBGridModel, which supplies cells and reports cursor moves. Row changes run
 * both ways between view and dataset, and m_syncing stops one direction from triggering the other.
 * The label registers itself as a link of its source and reads its text anew on data events. Both
 * controls detach from the source when destroyed.
 */
#include "db/DBGrid.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>

#include <array>

namespace db {

TDBGridOptions DBGridOptionFromName(const QString& name) {
    static const std::array<std::pair<const char*, TDBGridOption>, 15> names{{
        {"dgEditing", dgEditing},
        {"dgAlwaysShowEditor", dgAlwaysShowEditor},
        {"dgTitles", dgTitles},
        {"dgIndicator", dgIndicator},
        {"dgColumnResize", dgColumnResize},
        {"dgColLines", dgColLines},
        {"dgRowLines", dgRowLines},
        {"dgTabs", dgTabs},
        {"dgRowSelect", dgRowSelect},
        {"dgAlwaysShowSelection", dgAlwaysShowSelection},
        {"dgConfirmDelete", dgConfirmDelete},
        {"dgCancelOnExit", dgCancelOnExit},
        {"dgMultiSelect", dgMultiSelect},
        {"dgTitleClick", dgTitleClick},
        {"dgTitleHotTrack", dgTitleHotTrack},
    }};
    for (const auto& [n, flag] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return flag;
    return 0;
}

// Shares the range check of the const overload; casting const away is valid because this object is
// not const.
TColumn& TDBGridColumns::Items(int index) {
    return const_cast<TColumn&>(static_cast<const TDBGridColumns*>(this)->Items(index));
}

const TColumn& TDBGridColumns::Items(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::EListError(
            rtl::Format(QStringLiteral("Índice de lista fuera de límites (%d)"), {index}));
    return m_items[index];
}

// The reference holds until the list next changes, since appending may move the items.
TColumn& TDBGridColumns::Add() {
    m_items.append(TColumn{});
    return m_items.last();
}

// ---- TDBGrid ------------------------------------------------------------------

TDBGrid::TDBGrid(vcl::TComponent* owner)
    : vcl::TWinControl(owner, new QTableView), m_model(new TDBGridModel(this)) {
    QTableView* view = View();
    // setModel creates the view's selection model, so the connection to selectionModel() below has
    // to come after it.
    view->setModel(m_model);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Row height follows the font: a font 15 pixels high gives rows of 19.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    SetTabStop(true);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                currentRowChanged(current.row());
            });
    connect(m_model, &TDBGridModel::CursorMoved, this, [this](int row) { followCursor(row); });
    SetOptions(m_options);
}

TDBGrid::~TDBGrid() {
    // The model is a QObject child, deleted after the grid's own members are gone. Detaching it
    // here ends data events while the grid is still whole.
    m_model->SetDataSource(nullptr);
}

QTableView* TDBGrid::View() const {
    return static_cast<QTableView*>(Widget());
}

void TDBGrid::SetDataSource(TDataSource* source) {
    m_model->SetDataSource(source);
}

// Sends the visible columns to the model, then applies their widths. The widths come second
// because SetColumns resets the model and with it the header's sections.
void TDBGrid::ColumnsChanged() {
    QList<TDBGridColumnSpec> specs;
    for (const TColumn& c : m_columns.List())
        if (c.Visible)
            specs << TDBGridColumnSpec{c.FieldName, c.Title};
    m_model->SetColumns(specs);
    // Counts visible columns, since hidden ones have no section in the view. With A, hidden B and
    // C, the width of C goes to section 1, not 2.
    int shown = 0;
    for (const TColumn& c : m_columns.List())
        if (c.Visible) {
            // Width 0 leaves the width to the view.
            if (c.Width > 0)
                View()->setColumnWidth(shown, c.Width);
            ++shown;
        }
}

TColumn& TDBGrid::AddColumnForField(const QString& fieldName) {
    TDataSet* ds = m_model->DataSet();
    if (!ds)
        throw rtl::EDatabaseError(QStringLiteral("%1: no tiene un conjunto de datos").arg(Name()));
    // Looked up before the column list is touched, so an unknown name raises with the columns
    // unchanged.
    TField* field = ds->FieldByName(fieldName);
    // An empty list makes the model show every visible field, and a single explicit column would
    // replace them all. With 3 visible fields the grid ends up with 3 + 1 = 4 columns, even if the
    // added field was already among them.
    if (m_columns.Count() == 0) // the shown default columns become explicit first
        for (TField* f : ds->FieldList())
            if (f->Visible())
                m_columns.Add().FieldName = f->FieldName();
    TColumn& column = m_columns.Add();
    column.FieldName = field->FieldName();
    ColumnsChanged();
    return m_columns.Items(m_columns.Count() - 1);
}

void TDBGrid::SetOptions(TDBGridOptions options) {
    m_options = options;
    QTableView* view = View();
    view->horizontalHeader()->setVisible(options & dgTitles);
    view->verticalHeader()->setVisible(options & dgIndicator);
    // QTableView has one switch for its grid, so either line option turns on both horizontal and
    // vertical lines.
    view->setShowGrid(options & (dgColLines | dgRowLines));
    view->horizontalHeader()->setSectionResizeMode(
        (options & dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
    view->setSelectionBehavior((options & dgRowSelect) ? QAbstractItemView::SelectRows
                                                       : QAbstractItemView::SelectItems);
    view->setTabKeyNavigation(options & dgTabs);
}

TField* TDBGrid::SelectedField() const {
    // Without a current cell the column is -1 and the first column stands in; the result is null
    // if that column has no field.
    const int column = View()->currentIndex().column();
    return m_model->FieldOfColumn(column < 0 ? 0 : column);
}

// Columns filled in before loading ended reach the model here.
void TDBGrid::Loaded() {
    vcl::TWinControl::Loaded();
    ColumnsChanged();
}

void TDBGrid::currentRowChanged(int row) {
    TDataSet* ds = m_model->DataSet();
    // Leaves out changes made by followCursor, a cleared selection (row -1) and a row the dataset
    // is already on.
    if (m_syncing || !ds || !ds->Active() || row < 0 || row == ds->CurrentIndex())
        return;
    // Set while the dataset scrolls, so the CursorMoved that follows does not move the view again.
    // Record numbers start at 1: view row 0 becomes SetRecNo(1). Since SafeCall keeps a failure
    // from leaving this method, the flag is cleared in that case too.
    m_syncing = true;
    // A user's choice: a failure of the dataset's handlers goes to the
    // application's handler, not into Qt's event loop.
    vcl::SafeCall(this, [&] { ds->SetRecNo(row + 1); });
    m_syncing = false;
}

void TDBGrid::followCursor(int row) {
    if (m_syncing)
        return;
    m_syncing = true;
    QTableView* view = View();
    if (row < 0) {
        view->selectionModel()->clearCurrentIndex();
    } else {
        // Keeps the user's column while the row changes; with no current cell, column -1 becomes
        // 0.
        const int column = std::max(0, view->currentIndex().column());
        view->setCurrentIndex(m_model->index(row, column));
    }
    m_syncing = false;
}

// ---- TDBText ------------------------------------------------------------------

TDBText::TDBText(vcl::TComponent* owner) : vcl::TControl(owner, new QLabel) {}

TDBText::~TDBText() {
    // Takes the label off the source's list of links. If the source went first, Notification has
    // already set the pointer to null and this call returns at once.
    SetDataSource(nullptr);
}

QLabel* TDBText::Label() const {
    return static_cast<QLabel*>(Widget());
}

void TDBText::SetDataSource(TDataSource* source) {
    if (source == m_source)
        return;
    if (m_source) {
        m_source->RemoveLink(this);
        m_source->RemoveFreeNotification(this);
    }
    m_source = source;
    if (m_source) {
        m_source->AddLink(this);
        // Asks to be told when the source is destroyed, which arrives in Notification; without it
        // m_source would dangle.
        m_source->FreeNotification(this);
    }
    refresh();
}

void TDBText::SetDataField(const QString& name) {
    m_dataField = name;
    refresh();
}

void TDBText::SetAlignment(vcl::TAlignment alignment) {
    Qt::Alignment a = Qt::AlignVCenter;
    a |= alignment == vcl::taCenter         ? Qt::AlignHCenter
         : alignment == vcl::taRightJustify ? Qt::AlignRight
                                            : Qt::AlignLeft;
    Label()->setAlignment(a);
}

QString TDBText::Text() const {
    // A missing or disabled source, a closed dataset or an unknown field name all end in an empty
    // text.
    TDataSet* ds = m_source && m_source->Enabled() ? m_source->DataSet() : nullptr;
    TField* field = ds && ds->Active() ? ds->FindField(m_dataField) : nullptr;
    return field ? field->DisplayText() : QString();
}

void TDBText::refresh() {
    if (Label())
        Label()->setText(Text());
}

void TDBText::DataSourceEvent(TDataSource*, TDataEvent event, TField*) {
    // A change of dataset state alone does not alter the value shown.
    if (event != deUpdateState)
        refresh();
}

void TDBText::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    vcl::TControl::Notification(component, operation);
    if (operation == vcl::opRemove && component == m_source) {
        // The pointer is just cleared, with no RemoveLink call on a source that is going away.
        m_source = nullptr;
        refresh();
    }
}

} // namespace db

/*
 * Builds container and picture controls on Qt widgets, each control steering the widget it hands
 * to its base class. A panel paints through a widget that calls back into it, and keeps room for
 * bevels and border by narrowing AlignRect. The grid divides that same rectangle into cells and
 * places its children there. The scroll box aligns children to a content widget that it sizes
 * itself, so the content is fitted before they are aligned. The image leaves drawing to a label.
 */
#include "vcl/ExtCtrls.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace vcl {

namespace {

// The panel's widget paints what the panel describes.
class PanelWidget : public QWidget {
public:
    TCustomPanel* panel = nullptr; // set once the panel exists

protected:
    void paintEvent(QPaintEvent*) override {
        // The widget is created as an argument to the base class constructor, before the panel can
        // set this pointer; a paint in between draws nothing.
        if (!panel)
            return;
        QPainter painter(this);
        panel->Paint(painter);
    }
};

// Draws width nested rings and shrinks rect by one pixel per side for each, so the caller goes on
// with the area inside. bvSpace shrinks without drawing, and bvNone leaves rect as it is.
void DrawBevel(QPainter& painter, QRect& rect, TBevelCut cut, int width, const QPalette& palette) {
    if (cut == bvNone)
        return;
    for (int i = 0; i < width; ++i) {
        if (cut != bvSpace) {
            const QColor topLeft =
                cut == bvLowered ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
            const QColor bottomRight =
                cut == bvLowered ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
            painter.setPen(topLeft);
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            // Drawn second, so the corners at bottom left and top right take this colour.
            painter.setPen(bottomRight);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
        }
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

TCustomPanel::TCustomPanel(TComponent* owner) : TWinControl(owner, new PanelWidget) {
    static_cast<PanelWidget*>(Widget())->panel = this;
    SetParentColor(false);
    SetColor(rtl::clBtnFace);
}

// Counts the same room that Paint uses up: the border once, plus one bevel width for each bevel
// other than bvNone, bvSpace included. Border 3 with only an outer bevel of width 2 gives 5.
int TCustomPanel::Frame() const {
    int frame = m_borderWidth;
    if (m_bevelOuter != bvNone)
        frame += m_bevelWidth;
    if (m_bevelInner != bvNone)
        frame += m_bevelWidth;
    return frame;
}

QRect TCustomPanel::AlignRect() const {
    const int frame = Frame();
    return QRect(0, 0, Width(), Height()).adjusted(frame, frame, -frame, -frame);
}

// A bevel takes room, so the children are laid out again besides the repaint.
void TCustomPanel::SetBevelInner(TBevelCut cut) {
    m_bevelInner = cut;
    Invalidate();
    Realign();
}

void TCustomPanel::SetBevelOuter(TBevelCut cut) {
    m_bevelOuter = cut;
    Invalidate();
    Realign();
}

void TCustomPanel::SetBevelWidth(int width) {
    // Zero is raised to 1: a bevel is removed with bvNone, not through its width.
    m_bevelWidth = qMax(1, width);
    Invalidate();
    Realign();
}

void TCustomPanel::SetBorderWidth(int width) {
    m_borderWidth = qMax(0, width);
    Invalidate();
    Realign();
}

// The caption takes no room from the children, so a repaint is enough.
void TCustomPanel::SetShowCaption(bool show) {
    m_showCaption = show;
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment alignment) {
    m_alignment = alignment;
    Invalidate();
}

// Filling stops only when parentBackground and ParentColor() are both true; ParentColor() is read
// at the time of this call.
void TCustomPanel::SetParentBackground(bool parentBackground) {
    // Without a parent background the panel paints its own colour.
    if (Widget())
        Widget()->setAutoFillBackground(!parentBackground || !ParentColor());
}

// Works inwards on one rectangle: outer bevel, border, inner bevel, then the caption in what is
// left. A change to these steps needs the same change in Frame(), or children would overlap the
// bevels.
void TCustomPanel::Paint(QPainter& painter) const {
    const QWidget* widget = Widget();
    QRect rect = widget->rect().adjusted(0, 0, -1, -1);
    DrawBevel(painter, rect, m_bevelOuter, m_bevelWidth, widget->palette());
    rect.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    DrawBevel(painter, rect, m_bevelInner, m_bevelWidth, widget->palette());
    if (!m_showCaption || Caption().isEmpty())
        return;
    Qt::Alignment align = Qt::AlignVCenter;
    align |= m_alignment == taCenter        ? Qt::AlignHCenter
             : m_alignment == taLeftJustify ? Qt::AlignLeft
                                            : Qt::AlignRight;
    painter.setFont(widget->font());
    painter.setPen(widget->palette().color(QPalette::WindowText));
    painter.drawText(rect.adjusted(2, 0, -2, 0), int(align), StripAccelerator(Caption()));
}

// ---- TGridPanel -----------------------------------------------------------------

TGridPanel::TGridPanel(TComponent* owner) : TCustomPanel(owner) {
    m_columns = {{ssPercent, 50}, {ssPercent, 50}};
    m_rows = {{ssPercent, 50}, {ssPercent, 50}};
}

// Placements in m_cells are kept. A child whose cell no longer exists is skipped by AlignControls
// and stays where it is.
void TGridPanel::SetColumns(const QList<TCellItem>& columns) {
    m_columns = columns;
    ArrangeCells();
}

void TGridPanel::SetRows(const QList<TCellItem>& rows) {
    m_rows = rows;
    ArrangeCells();
}

// Keeps one entry per control: a second call moves the control instead of adding another entry.
// The cell is not checked against the grid here; CellRect does that during layout.
void TGridPanel::SetControlCell(TControl* control, int column, int row) {
    for (auto& cell : m_cells)
        if (cell.first == control) {
            cell.second = QPoint(column, row);
            ArrangeCells();
            return;
        }
    m_cells.append({QPointer<TControl>(control), QPoint(column, row)});
    ArrangeCells();
}

// Fixed sizes are served first, and percentages share the rest in proportion to their sum, which
// need not be 100. With a total of 300, one fixed 100 and percentages 50 and 30, the rest is 200
// and the sizes are 100, 125 and 75.
QList<int> TGridPanel::Sizes(const QList<TCellItem>& items, int total) {
    QList<int> sizes;
    int fixed = 0;
    double percent = 0;
    for (const TCellItem& item : items) {
        if (item.SizeStyle == ssPercent)
            percent += item.Value;
        else
            fixed += int(item.Value);
    }
    // Fixed sizes beyond the total leave zero for the percentages, never a negative size.
    const int rest = qMax(0, total - fixed);
    for (const TCellItem& item : items) {
        if (item.SizeStyle == ssPercent)
            sizes << (percent > 0 ? int(rest * item.Value / percent + 0.5) : 0);
        else
            sizes << int(item.Value);
    }
    return sizes;
}

// A cell outside the grid, such as the (-1, -1) that freeCell returns when the grid is full, gives
// a null rectangle, which AlignControls skips.
QRect TGridPanel::CellRect(int column, int row) const {
    const QRect area = AlignRect();
    const QList<int> widths = Sizes(m_columns, area.width());
    const QList<int> heights = Sizes(m_rows, area.height());
    if (column < 0 || row < 0 || column >= widths.size() || row >= heights.size())
        return {};
    int x = area.left();
    for (int c = 0; c < column; ++c)
        x += widths[c];
    int y = area.top();
    for (int r = 0; r < row; ++r)
        y += heights[r];
    return QRect(x, y, widths[column], heights[row]);
}

// A placed child fills its cell when aligned or anchored on all sides, else
// keeps its size at the cell's corner; unplaced children take the free
// cells in order, row by row.
void TGridPanel::AlignControls() {
    // An entry whose control was destroyed, which turns its QPointer null, or now has another
    // parent does not reserve its cell.
    QList<QPoint> taken;
    for (const auto& [control, cell] : m_cells)
        if (control && control->Parent() == this)
            taken << cell;
    int next = 0;
    // next lives outside the lambda, so each call goes on where the last one stopped and hands out
    // no cell twice. With 2 columns, index 3 is column 1, row 1. qMax keeps the division valid
    // when there are no columns.
    auto freeCell = [&]() -> QPoint {
        const int columns = qMax(1, int(m_columns.size()));
        while (next < columns * qMax(1, int(m_rows.size()))) {
            const QPoint cell(next % columns, next / columns);
            ++next;
            if (!taken.contains(cell))
                return cell;
        }
        return QPoint(-1, -1);
    };
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* control = Controls(i);
        QPoint cell(-1, -1);
        bool placed = false;
        for (const auto& entry : m_cells)
            if (entry.first == control) {
                cell = entry.second;
                placed = true;
            }
        if (!placed)
            cell = freeCell();
        const QRect rect = CellRect(cell.x(), cell.y());
        if (rect.isNull())
            continue;
        const bool fill = control->Align() != alNone ||
                          control->Anchors() == (akLeft | akTop | akRight | akBottom);
        PlaceChild(control, fill ? rect : QRect(rect.topLeft(), control->BoundsRect().size()));
    }
}

// ---- TScrollBox -----------------------------------------------------------------

TScrollBox::TScrollBox(TComponent* owner)
    : TWinControl(owner, new QScrollArea), m_content(new QWidget) {
    // The scroll area takes ownership of m_content here.
    Area()->setWidget(m_content);
    // FitContent decides the content size; with a resizable widget Qt would adjust it as well.
    Area()->setWidgetResizable(false);
    Area()->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);
    FitContent();
}

QScrollArea* TScrollBox::Area() const {
    return static_cast<QScrollArea*>(Widget());
}

// Children align to the whole scrolled surface, not just to the part in view.
QRect TScrollBox::AlignRect() const {
    return QRect(QPoint(0, 0), m_content->size());
}

void TScrollBox::SetBorderStyle(TBorderStyle style) {
    Area()->setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::SetAutoScroll(bool autoScroll) {
    m_autoScroll = autoScroll;
    FitContent();
}

// Visible means shown when the content needs it, not permanently.
void TScrollBox::SetVertScrollBarVisible(bool visible) {
    Area()->setVerticalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TScrollBox::SetHorzScrollBarVisible(bool visible) {
    Area()->setHorizontalScrollBarPolicy(visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TScrollBox::SetHorzScrollBarMargin(int margin) {
    m_horzMargin = qMax(0, margin);
    FitContent();
}

void TScrollBox::SetVertScrollBarMargin(int margin) {
    m_vertMargin = qMax(0, margin);
    FitContent();
}

// The content is at least the visible area; with automatic scrolling it
// grows to hold every child.
void TScrollBox::FitContent() {
    // A hidden area has no laid-out viewport yet: its bounds tell the size.
    const int frame = 2 * Area()->frameWidth();
    QSize size = Area()->isVisible() ? Area()->viewport()->size()
                                     : BoundsRect().size() - QSize(frame, frame);
    // A box smaller than its frame would give a negative size: width 0 with a frame of 1 gives -2.
    size = size.expandedTo(QSize(0, 0));
    // Aligned children take their size from the content, so counting them would keep it from
    // shrinking again. right() is the last pixel inside, hence the + 1: a child at 150 and 100
    // wide has right() 249 and needs 250 plus the margin.
    if (m_autoScroll)
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i)->Align() == alNone)
                size =
                    size.expandedTo(QSize(Controls(i)->BoundsRect().right() + 1 + m_horzMargin,
                                          Controls(i)->BoundsRect().bottom() + 1 + m_vertMargin));
    // A call that changes nothing sends no resize event.
    if (m_content->size() != size)
        m_content->resize(size);
}

void TScrollBox::Loaded() {
    FitContent();
    TWinControl::Loaded();
}

void TScrollBox::AlignControls() {
    // Must come first: AlignRect() reports the content size, so children would otherwise be
    // aligned to the old one.
    FitContent();
    TWinControl::AlignControls();
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event) {
    // This also covers a scroll bar that appears or goes, since that resizes the viewport. The
    // event is still passed on.
    if (watched == Area()->viewport() && event->type() == QEvent::Resize)
        FitContent();
    return TWinControl::eventFilter(watched, event);
}

// ---- TImage ---------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel) {
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* TImage::Label() const {
    return static_cast<QLabel*>(Widget());
}

// m_picture keeps the picture at its own size; stretching happens in the label.
void TImage::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    Label()->setPixmap(picture);
}

void TImage::SetStretch(bool stretch) {
    m_stretch = stretch;
    // The label scales the picture to fill it in both directions, without keeping its proportions.
    Label()->setScaledContents(stretch);
}

void TImage::SetCenter(bool center) {
    Label()->setAlignment(center ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
}

} // namespace vcl

/*
 * Gives panels, cell grids, scrolling containers and images their state and their hooks into
 * painting and child layout. TCustomPanel keeps the bevel, border and caption settings and draws
 * with them through Paint. TGridPanel and TScrollBox take over the placing of their children by
 * overriding AlignControls, and ArrangeCells asks for a new pass through Realign. TScrollBox
 * separates the scroll area from the content widget that serves as its client area.
 */
#pragma once
// Panels, grid panels, scroll boxes and images.

#include "vcl/Controls.h"

#include <QPixmap>

// Forward declarations are enough here, as the classes below use these types only through
// pointers.
class QLabel;
class QScrollArea;

namespace vcl {

class TCustomPanel : public TWinControl {
    VCL_COMPONENT(TCustomPanel, TWinControl)
public:
    explicit TCustomPanel(TComponent* owner = nullptr);
    QRect AlignRect() const override;

    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool show);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    void SetParentBackground(bool parentBackground);

    // Painting (used by the panel's widget).
    void Paint(QPainter& painter) const;

protected:
    // A changed caption needs no new layout, just a repaint.
    void ApplyCaption() override { Invalidate(); }

private:
    int Frame() const;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    bool m_showCaption = true;
    TAlignment m_alignment = taCenter;
};

class TPanel : public TCustomPanel {
    VCL_COMPONENT(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* owner = nullptr) : TCustomPanel(owner) {}
};

enum TSizeStyle { ssAbsolute, ssPercent, ssAuto };

struct TCellItem {
    // The style decides the unit of Value, so the two belong together: 50 is 50 pixels with
    // ssAbsolute but 50 per cent with ssPercent.
    TSizeStyle SizeStyle = ssPercent;
    double Value = 0;
};

// Children placed in the cells of rows and columns (pixels or per cent of
// what the pixel ones leave).
class TGridPanel : public TCustomPanel {
    VCL_COMPONENT(TGridPanel, TCustomPanel)
public:
    explicit TGridPanel(TComponent* owner = nullptr);
    // Returns a copy: edits to it do not reach the panel until the list goes back through
    // SetColumns.
    QList<TCellItem> Columns() const { return m_columns; }
    void SetColumns(const QList<TCellItem>& columns);
    QList<TCellItem> Rows() const { return m_rows; }
    void SetRows(const QList<TCellItem>& rows);
    // Puts a child into a cell (ControlCollection); unplaced children fill
    // the cells in order, row by row.
    void SetControlCell(TControl* control, int column, int row);
    QRect CellRect(int column, int row) const;
    void ArrangeCells() { Realign(); }

protected:
    void AlignControls() override;

private:
    // Static, so it works from the items and the total alone and suits columns and rows alike.
    static QList<int> Sizes(const QList<TCellItem>& items, int total);
    QList<TCellItem> m_columns;
    QList<TCellItem> m_rows;
    // The pointer turns null when a placed child is destroyed, so test it before use.
    QList<std::pair<QPointer<TControl>, QPoint>> m_cells;
};

class TScrollBox : public TWinControl {
    VCL_COMPONENT(TScrollBox, TWinControl)
public:
    explicit TScrollBox(TComponent* owner = nullptr);
    QScrollArea* Area() const;
    QWidget* ClientWidget() const override { return m_content; }
    QRect AlignRect() const override;
    void SetBorderStyle(TBorderStyle style);
    void SetAutoScroll(bool autoScroll);
    void SetVertScrollBarVisible(bool visible);
    void SetHorzScrollBarVisible(bool visible);
    // Room kept right of and below the farthest child when the box scrolls
    // automatically.
    int HorzScrollBarMargin() const { return m_horzMargin; }
    void SetHorzScrollBarMargin(int margin);
    int VertScrollBarMargin() const { return m_vertMargin; }
    void SetVertScrollBarMargin(int margin);

    void Loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AlignControls() override;

private:
    void FitContent();
    // Has no initialiser, unlike the fields below: the constructor must set it before ClientWidget
    // is called.
    QWidget* m_content;
    bool m_autoScroll = true;
    int m_horzMargin = 0;
    int m_vertMargin = 0;
};

class TImage : public TControl {
    VCL_COMPONENT(TImage, TControl)
public:
    explicit TImage(TComponent* owner = nullptr);
    QLabel* Label() const;
    // QPixmap is implicitly shared, so returning it by value copies no pixels.
    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    void SetCenter(bool center);

private:
    QPixmap m_picture;
    bool m_stretch = false;
};

} // namespace vcl

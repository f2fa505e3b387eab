#pragma once

#include "platform/framework/table/IndexPath.h"
#include "platform/framework/table/TableKeyboardInset.h"
#include "platform/framework/table/TableLayout.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <memory>

class Scroller;
class TableCell;
class TableDataSource;
class TableHeaderView;
class TableViewDelegate;
class TouchArbiter;

// A vertical list of rows in sections, scrolled by dragging or the wheel. It asks its
// data source for the rows and their cells and its delegate for heights, section
// headers and what a touch means. Only the cells of visible rows exist: a row that
// scrolls away gives its cell back to a pool, and the next row of the same cell class
// takes it (prepareForReuse(), then setObject()).
//
// Content coordinates: y 0 is the top of the table header view; contentOffset() is the
// content point shown at the table's top edge. A drag may pull the content past either
// end (the pull-to-refresh header lives above y 0); on release it flings on or settles
// back within [-contentInset.top, contentHeight + contentInset.bottom - height] (the
// kit's Scroller). Programmatic offsets are not clamped.
//
// Touches follow the kit's rule (TouchArbiter): a touch that moves further up or down
// than a tap may is the table's, even when it went down on a button or a link in a row,
// which then sees its touch cancelled.
//
// Neither the data source nor the delegate is owned. Header views a delegate hands out
// become the table's children; one no section has asked for since the last reload is
// deleted at the next reload, so delegates that keep views hold them in QPointer.
class TableView : public QWidget
{
    Q_OBJECT

public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    static constexpr qreal kDefaultRowHeight = 44;
    static constexpr qreal kDefaultSectionHeaderHeight = 22;
    static constexpr qreal kGroupedTitleHeaderHeight = 36;
    static constexpr qreal kGroupedSectionSpacing = 10;
    static constexpr int kGroupedInset = 10;
    static constexpr int kScrollAnimationMs = 300;
    /// Pixels scrolled per wheel notch.
    static constexpr int kWheelStep = 44;

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    [[nodiscard]] Style style() const { return m_style; }
    void setStyle(Style style);

    [[nodiscard]] TableDataSource* dataSource() const;
    void setDataSource(TableDataSource* dataSource);
    [[nodiscard]] TableViewDelegate* delegate() const;
    void setDelegate(TableViewDelegate* delegate);

    /// Height of every row when the delegate does not say otherwise.
    [[nodiscard]] qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    /// Height of a titled section's header in a plain table.
    [[nodiscard]] qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height);
    /// The header height of `section` without a delegate's opinion: titled sections get a
    /// header (plain: sectionHeaderHeight()), others none (grouped: a gap).
    [[nodiscard]] qreal defaultHeightForHeaderInSection(int section) const;

    /// Invalid: no separator lines.
    [[nodiscard]] QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color);
    [[nodiscard]] QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    [[nodiscard]] bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    // Scrolling.
    [[nodiscard]] QMarginsF contentInset() const { return m_contentInset; }
    /// Brings the offset back within the new bounds unless a drag is running.
    void setContentInset(const QMarginsF& inset, bool animated = false);
    [[nodiscard]] QPointF contentOffset() const { return m_contentOffset; }
    /// Under a dragging finger the drag goes on from the new offset.
    void setContentOffset(const QPointF& offset, bool animated = false);
    [[nodiscard]] QSizeF contentSize() const;
    [[nodiscard]] qreal minimumContentOffsetY() const;
    [[nodiscard]] qreal maximumContentOffsetY() const;
    /// Moves a pulled or over-scrolled offset back within the bounds.
    void settleContentOffset(bool animated = true);
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    /// Coasting after a fling, bouncing back or moving to an offset asked for.
    [[nodiscard]] bool isScrollAnimating() const;
    /// Off: neither a drag nor the wheel moves the content (a short form that fits its
    /// screen); a finger on a row or a control in it taps as usual. Offsets set in code
    /// still apply.
    [[nodiscard]] bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    /// Keeps the last rows above the window's keyboard while it is up (TableKeyboardInset);
    /// with OnDrag::DismissKeyboard a drag of the content also puts the keyboard down.
    void followKeyboard(TableKeyboardInset::OnDrag onDrag);
    /// The scroller that moves the content (tests and benchmarks drive its frames).
    [[nodiscard]] Scroller* scroller() const { return m_scroller; }

    /// A view above the first section (a banner), scrolled with the content; owned. Its
    /// height is kept; its width follows the table.
    [[nodiscard]] QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(QWidget* view);
    [[nodiscard]] QWidget* tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(QWidget* view);
    /// A view placed at `frame` in content coordinates and scrolled with the content,
    /// behind the rows (the pull-to-refresh header sits at a negative y). A frame width of
    /// 0 or less means the table's width. Owned.
    void addContentView(QWidget* view, const QRectF& frame);
    void setContentViewFrame(QWidget* view, const QRectF& frame);

    // Rows.
    /// Asks the data source and the delegate again for everything and shows the rows
    /// at the current offset. The selection is cleared. Content that got shorter than a
    /// resting offset reaches comes to rest at its new end (the delegate hears the move);
    /// a bounce back or an animated scroll heading past the new end heads for it instead;
    /// a drag goes on and, like a fling, comes to rest within the new content.
    void reloadData();
    /// Refreshes the given rows (new heights, new cells); an offset past the new end
    /// moves as in reloadData().
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths);
    [[nodiscard]] int numberOfSections() const { return m_layout.sectionCount(); }
    [[nodiscard]] int numberOfRowsInSection(int section) const
    {
        return m_layout.rowCount(section);
    }
    [[nodiscard]] const TableLayout& layout() const { return m_layout; }
    /// In content coordinates.
    [[nodiscard]] QRectF rectForRowAtIndexPath(const IndexPath& indexPath) const;
    [[nodiscard]] QRectF rectForHeaderInSection(int section) const;
    [[nodiscard]] QRectF rectForSection(int section) const;
    /// The row under `point` (the table's own coordinates); invalid over anything else.
    [[nodiscard]] IndexPath indexPathForRowAtPoint(const QPointF& point) const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleRows() const;
    [[nodiscard]] QList<TableCell*> visibleCells() const;
    /// The cell of a visible row, else null.
    [[nodiscard]] TableCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
    /// The header view shown for a visible section, else null.
    [[nodiscard]] QWidget* headerViewForSection(int section) const;
    /// A pooled cell of that class, already prepared for reuse; null when none waits.
    [[nodiscard]] TableCell* dequeueReusableCell(const QByteArray& identifier);
    void scrollToRowAtIndexPath(
        const IndexPath& indexPath, ScrollPosition position, bool animated = false);

    // Selection.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated = false,
        ScrollPosition position = ScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated = false);
    [[nodiscard]] IndexPath indexPathForSelectedRow() const { return m_selected; }

signals:
    /// A finger has started to move the content (after the delegate heard it).
    void willBeginDragging();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct HeaderSlot
    {
        QPointer<QWidget> view;
        bool isDefault = false;
    };

    void rebuildLayout();
    /// Lays the rows out; a resting offset past the end of the content moves to it.
    void layoutAtNewEnd(bool resting);
    void layoutContent();
    void layoutCells(const QList<IndexPath>& rows);
    void layoutHeaders();
    void layoutAccessoryViews();
    void replaceOwnedView(QPointer<QWidget>& slot, QWidget* view);
    void enqueue(TableCell* cell);
    void recycleAllCells();
    void releaseHeaders();
    [[nodiscard]] QWidget* headerFor(int section);
    void adoptHeader(QWidget* view);
    [[nodiscard]] QRect cellFrame(const IndexPath& indexPath) const;
    [[nodiscard]] QColor separatorFor(const IndexPath& indexPath) const;
    void setOffsetNow(const QPointF& offset);
    void syncScroller();
    void stopScrollAnimation();
    void setupTouches();
    void beginDrag(qint64 timestamp);
    void dragBy(qreal fingerDelta, qint64 timestamp);
    void endDrag(qreal fingerDelta, qint64 timestamp);
    void setPressedHighlight(bool on);
    void endTouch();

    Style m_style;
    QPointer<TableDataSource> m_dataSource;
    QPointer<TableViewDelegate> m_delegate;
    TableLayout m_layout;
    qreal m_rowHeight = kDefaultRowHeight;
    qreal m_sectionHeaderHeight = kDefaultSectionHeaderHeight;
    QColor m_separatorColor;
    QColor m_backgroundColor;
    bool m_allowsSelection = true;

    QMarginsF m_contentInset;
    QPointF m_contentOffset;
    Scroller* m_scroller;
    TouchArbiter* m_arbiter = nullptr;
    bool m_scrollEnabled = true;

    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    QList<QPair<QPointer<QWidget>, QRectF>> m_contentViews;

    QMap<IndexPath, TableCell*> m_visibleCells;
    QHash<QByteArray, QList<TableCell*>> m_pool;
    QHash<int, HeaderSlot> m_headers;
    QList<TableHeaderView*> m_defaultHeaderPool;
    QHash<QWidget*, quint64> m_headerGenerations;
    quint64 m_generation = 0;

    IndexPath m_selected;
    // The touch in progress.
    bool m_touching = false;
    bool m_dragging = false;
    IndexPath m_pressed;
    std::unique_ptr<TableKeyboardInset> m_keyboardInset;
};

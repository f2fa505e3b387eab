#include "platform/framework/table/TableView.h"

#include "platform/framework/StyleSheet.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableHeaderView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Scroller.h"
#include "platform/kit/TouchArbiter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// A delegate that keeps its headers would hand a retired one out again before it is
// deleted, and its section would keep an empty band once it is.
void forgetHeader(QHash<QString, QPointer<QWidget>>& kept, const QWidget* view)
{
    for (auto it = kept.begin(); it != kept.end();)
        it = it.value() == view ? kept.erase(it) : std::next(it);
}

const QColor kGroupBorder(171, 171, 171);
const QColor kPlainBackground(Qt::white);
const QColor kGroupedBackground(197, 204, 212);
const QColor kDefaultSeparator(224, 224, 224);

} // namespace

TableView::TableView(Style style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_scroller(new Scroller(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setupTouches();
    const StyleSheet& sheet = StyleSheet::globalStyleSheet();
    if (style == Style::Plain) {
        m_backgroundColor = sheet.tablePlainBackgroundColor();
        if (sheet.tablePlainSeparatorStyle() != StyleSheet::SeparatorStyle::None)
            m_separatorColor = sheet.tablePlainSeparatorColor();
    } else {
        m_backgroundColor = sheet.tableGroupedBackgroundColor();
        if (sheet.tableGroupedSeparatorStyle() != StyleSheet::SeparatorStyle::None)
            m_separatorColor = sheet.tableGroupedSeparatorColor();
    }
    if (!m_backgroundColor.isValid())
        m_backgroundColor = style == Style::Plain ? kPlainBackground : kGroupedBackground;
}

TableView::~TableView()
{
    // A field among the children gives up the focus as QWidget deletes it: the keyboard
    // then goes down, and nothing may follow it into a table that is half gone.
    m_keyboardInset.reset();
    // Cells borrow views from their items; let each give them back before it goes.
    recycleAllCells();
    for (auto& pool : m_pool)
        qDeleteAll(pool);
    m_pool.clear();
    // Header views a delegate handed over are still our children; their destroyed()
    // handlers must not reach the members gone before QWidget deletes them.
    for (auto it = m_headerGenerations.cbegin(); it != m_headerGenerations.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    m_headerGenerations.clear();
}

void TableView::setStyle(Style style)
{
    if (m_style == style)
        return;
    m_style = style;
    for (TableHeaderView* header : std::as_const(m_defaultHeaderPool))
        header->deleteLater();
    m_defaultHeaderPool.clear();
    reloadData();
}

TableDataSource* TableView::dataSource() const
{
    return m_dataSource;
}

TableViewDelegate* TableView::delegate() const
{
    return m_delegate;
}

void TableView::setDataSource(TableDataSource* dataSource)
{
    m_dataSource = dataSource;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
}

void TableView::setRowHeight(qreal height)
{
    m_rowHeight = height;
}

void TableView::setSectionHeaderHeight(qreal height)
{
    m_sectionHeaderHeight = height;
}

qreal TableView::defaultHeightForHeaderInSection(int section) const
{
    const bool titled = m_dataSource && !m_dataSource->titleForHeaderInSection(section).isEmpty();
    if (m_style == Style::Grouped)
        return titled ? kGroupedTitleHeaderHeight : kGroupedSectionSpacing;
    return titled ? m_sectionHeaderHeight : 0;
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    layoutContent();
}

void TableView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

// --- Scrolling --------------------------------------------------------------------------

void TableView::setContentInset(const QMarginsF& inset, bool animated)
{
    if (m_contentInset == inset)
        return;
    m_contentInset = inset;
    // Pinned section headers stand below the inset: they move with it even when the
    // content offset stays where it is.
    layoutContent();
    // A drag or a fling keeps going; it comes to rest within the new bounds.
    if (m_dragging || m_scroller->state() == Scroller::State::Flinging) {
        m_scroller->setBounds(minimumContentOffsetY(), maximumContentOffsetY());
        return;
    }
    // A move under way towards the old bounds (the pull-to-refresh header coming into
    // view) ends within the new ones instead of running on past them.
    if (m_scroller->state() == Scroller::State::Animating) {
        const qreal target = std::clamp(
            m_scroller->animationTarget(), minimumContentOffsetY(), maximumContentOffsetY());
        setContentOffset(QPointF(m_contentOffset.x(), target), false);
        return;
    }
    settleContentOffset(animated);
}

void TableView::followKeyboard(TableKeyboardInset::OnDrag onDrag)
{
    if (m_keyboardInset) {
        // The room the last one made goes with it.
        QMarginsF inset = m_contentInset;
        inset.setBottom(inset.bottom() - m_keyboardInset->coveredHeight());
        m_keyboardInset.reset();
        setContentInset(inset);
    }
    m_keyboardInset = std::make_unique<TableKeyboardInset>(this, onDrag);
}

void TableView::setContentOffset(const QPointF& offset, bool animated)
{
    if (animated && offset.y() != m_contentOffset.y()) {
        setOffsetNow(QPointF(offset.x(), m_contentOffset.y()));
        syncScroller();
        m_scroller->scrollTo(offset.y(), kScrollAnimationMs);
        return;
    }
    // Under a finger the drag goes on from the new place; the next move must not carry
    // the content back to where the scroller last had it.
    if (m_dragging)
        m_scroller->jumpTo(offset.y());
    else
        stopScrollAnimation();
    setOffsetNow(offset);
}

QSizeF TableView::contentSize() const
{
    return QSizeF(width(), m_layout.contentHeight());
}

qreal TableView::minimumContentOffsetY() const
{
    return -m_contentInset.top();
}

qreal TableView::maximumContentOffsetY() const
{
    return std::max(
        minimumContentOffsetY(), m_layout.contentHeight() + m_contentInset.bottom() - height());
}

void TableView::settleContentOffset(bool animated)
{
    const qreal y
        = std::clamp(m_contentOffset.y(), minimumContentOffsetY(), maximumContentOffsetY());
    if (qFuzzyCompare(y + 1, m_contentOffset.y() + 1))
        return;
    setContentOffset(QPointF(m_contentOffset.x(), y), animated);
}

bool TableView::isScrollAnimating() const
{
    return m_scroller->isMoving();
}

void TableView::setOffsetNow(const QPointF& offset)
{
    if (offset == m_contentOffset)
        return;
    m_contentOffset = offset;
    layoutContent();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void TableView::syncScroller()
{
    m_scroller->setBounds(minimumContentOffsetY(), maximumContentOffsetY());
    if (!m_scroller->isMoving() && !m_scroller->isDragging())
        m_scroller->setPosition(m_contentOffset.y());
}

void TableView::stopScrollAnimation()
{
    m_scroller->stop();
}

void TableView::setScrollEnabled(bool enabled)
{
    if (enabled == m_scrollEnabled)
        return;
    m_scrollEnabled = enabled;
    // Without the arbiter a moving finger stays with the row or control it went down on.
    m_arbiter->setEnabled(enabled);
    if (enabled)
        return;
    stopScrollAnimation();
    if (m_dragging) {
        // The drag's end will not come: leave no touch pending and no content pulled.
        m_dragging = false;
        m_touching = false;
        settleContentOffset(false);
    }
}

void TableView::setupTouches()
{
    m_scroller->setMovedHandler([this](qreal y) { setOffsetNow(QPointF(m_contentOffset.x(), y)); });
    m_arbiter = new TouchArbiter(this, TouchArbiter::Axis::Vertical);
    using Touch = TouchArbiter::Touch;
    // A finger going down anywhere on the table catches coasting content.
    m_arbiter->setPressHandler([this](const Touch&) { stopScrollAnimation(); });
    m_arbiter->setDragHandlers([this](const Touch& touch) { beginDrag(touch.timestamp); },
        [this](const Touch& touch) {
            dragBy(touch.delta(TouchArbiter::Axis::Vertical), touch.timestamp);
        },
        [this](const Touch& touch) {
            endDrag(touch.delta(TouchArbiter::Axis::Vertical), touch.timestamp);
        });
}

void TableView::beginDrag(qint64 timestamp)
{
    setPressedHighlight(false);
    m_pressed = {};
    m_touching = true;
    m_dragging = true;
    syncScroller();
    m_scroller->beginDrag(timestamp);
    const QPointer<TableView> self(this);
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(this);
    if (self)
        emit willBeginDragging();
}

void TableView::dragBy(qreal fingerDelta, qint64 timestamp)
{
    if (!m_dragging)
        return;
    // The content moves against the finger; past either end only half as far.
    m_scroller->setBounds(minimumContentOffsetY(), maximumContentOffsetY());
    m_scroller->dragBy(-fingerDelta, timestamp);
}

void TableView::endDrag(qreal fingerDelta, qint64 timestamp)
{
    if (!m_dragging)
        return;
    dragBy(fingerDelta, timestamp);
    m_touching = false;
    m_dragging = false;
    const bool willDecelerate = std::abs(m_scroller->releaseSpeed()) > Scroller::kMinFlingSpeed;
    const QPointer<TableView> self(this);
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, willDecelerate);
    if (!self)
        return;
    m_scroller->setBounds(minimumContentOffsetY(), maximumContentOffsetY());
    m_scroller->endDrag(timestamp);
}

// --- Accessory content views --------------------------------------------------------------

void TableView::setTableHeaderView(QWidget* view)
{
    replaceOwnedView(m_tableHeaderView, view);
}

void TableView::setTableFooterView(QWidget* view)
{
    replaceOwnedView(m_tableFooterView, view);
}

void TableView::replaceOwnedView(QPointer<QWidget>& slot, QWidget* view)
{
    if (slot == view)
        return;
    delete slot.data();
    slot = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    reloadData();
}

void TableView::addContentView(QWidget* view, const QRectF& frame)
{
    if (!view)
        return;
    view->setParent(this);
    view->lower();
    view->show();
    m_contentViews.append({ view, frame });
    layoutAccessoryViews();
}

void TableView::setContentViewFrame(QWidget* view, const QRectF& frame)
{
    for (auto& entry : m_contentViews) {
        if (entry.first == view)
            entry.second = frame;
    }
    layoutAccessoryViews();
}

// --- Rows ---------------------------------------------------------------------------------

void TableView::reloadData()
{
    // A drag or a fling comes to rest on its own, within the new content.
    const bool resting = m_scroller->state() == Scroller::State::Idle;
    // A finger moving the content goes on moving it; a row pressed is another row now.
    if (!m_dragging)
        endTouch();
    m_selected = {};
    recycleAllCells();
    releaseHeaders();
    rebuildLayout();
    layoutAtNewEnd(resting);
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    const bool resting = m_scroller->state() == Scroller::State::Idle;
    for (const IndexPath& indexPath : indexPaths) {
        if (TableCell* cell = m_visibleCells.take(indexPath))
            enqueue(cell);
    }
    rebuildLayout();
    layoutAtNewEnd(resting);
}

void TableView::layoutAtNewEnd(bool resting)
{
    // Content that got shorter under a resting offset would leave the table empty until
    // a drag; a pulled offset above the top is the pull's business.
    const qreal end = maximumContentOffsetY();
    const qreal last = std::max<qreal>(0, end);
    const bool pastEnd = resting && m_contentOffset.y() > last;
    if (pastEnd)
        m_contentOffset.setY(end);
    const QPointer<TableView> self(this);
    layoutContent();
    if (self && pastEnd && m_delegate)
        m_delegate->scrollViewDidScroll(this);
    // So would a bounce back or an animated scroll heading for the old end: it heads for
    // the new one from where it is. A drag or a fling rests within the new bounds anyway.
    if (self && m_scroller->state() == Scroller::State::Animating
        && m_scroller->animationTarget() > last)
        m_scroller->scrollTo(end, kScrollAnimationMs);
}

void TableView::rebuildLayout()
{
    m_layout.reset(m_tableHeaderView ? m_tableHeaderView->height() : 0);
    if (m_dataSource) {
        const int sections = m_dataSource->numberOfSections();
        for (int section = 0; section < sections; ++section) {
            const qreal header = m_delegate ? m_delegate->heightForHeaderInSection(this, section)
                                            : defaultHeightForHeaderInSection(section);
            const int rows = m_dataSource->numberOfRowsInSection(section);
            std::vector<qreal> heights;
            heights.reserve(rows);
            for (int row = 0; row < rows; ++row) {
                const IndexPath indexPath { section, row };
                heights.push_back(std::max<qreal>(0,
                    m_delegate ? m_delegate->heightForRowAtIndexPath(this, indexPath)
                               : m_rowHeight));
            }
            m_layout.appendSection(std::max<qreal>(0, header), heights);
        }
    }
    // A group's border is drawn just outside its rows: grouped content ends with the
    // spacing a section keeps, so the last group's border shows when scrolled to the end.
    const qreal groupEnd
        = m_style == Style::Grouped && !m_tableFooterView ? kGroupedSectionSpacing : 0;
    m_layout.finish((m_tableFooterView ? m_tableFooterView->height() : 0) + groupEnd);
    // A fling running on comes to rest within the new content.
    m_scroller->setBounds(minimumContentOffsetY(), maximumContentOffsetY());
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const
{
    if (!m_layout.contains(indexPath))
        return {};
    return QRectF(cellFrame(indexPath).x(), m_layout.rowTop(indexPath),
        cellFrame(indexPath).width(), m_layout.rowHeight(indexPath));
}

QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= m_layout.sectionCount())
        return {};
    const TableLayout::Section& s = m_layout.section(section);
    return QRectF(0, s.top, width(), s.headerHeight);
}

QRectF TableView::rectForSection(int section) const
{
    if (section < 0 || section >= m_layout.sectionCount())
        return {};
    const TableLayout::Section& s = m_layout.section(section);
    return QRectF(0, s.top, width(), s.bottom - s.top);
}

IndexPath TableView::indexPathForRowAtPoint(const QPointF& point) const
{
    const QPointF content = point + m_contentOffset;
    // A pinned plain header covers the rows below it.
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it) {
        if (it.value().view && !it.value().view->isHidden()
            && it.value().view->geometry().contains(point.toPoint()))
            return {};
    }
    const IndexPath indexPath = m_layout.indexPathAt(content.y());
    if (!indexPath.isValid())
        return {};
    const QRect frame = cellFrame(indexPath);
    if (content.x() < frame.left() || content.x() > frame.right())
        return {};
    return indexPath;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visibleCells.keys();
}

QList<TableCell*> TableView::visibleCells() const
{
    return m_visibleCells.values();
}

TableCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    return m_visibleCells.value(indexPath, nullptr);
}

QWidget* TableView::headerViewForSection(int section) const
{
    const auto it = m_headers.constFind(section);
    if (it == m_headers.cend() || !it->view || it->view->isHidden())
        return nullptr;
    return it->view;
}

TableCell* TableView::dequeueReusableCell(const QByteArray& identifier)
{
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->isEmpty())
        return nullptr;
    TableCell* cell = it->takeLast();
    cell->prepareForReuse();
    return cell;
}

void TableView::scrollToRowAtIndexPath(
    const IndexPath& indexPath, ScrollPosition position, bool animated)
{
    if (!m_layout.contains(indexPath))
        return;
    const qreal top = m_layout.rowTop(indexPath);
    const qreal height = m_layout.rowHeight(indexPath);
    // A pinned header would cover the row's top.
    const qreal header
        = m_style == Style::Plain ? m_layout.section(indexPath.section).headerHeight : 0;
    const qreal visibleTop = m_contentOffset.y() + m_contentInset.top() + header;
    const qreal visibleBottom = m_contentOffset.y() + this->height() - m_contentInset.bottom();
    if (position == ScrollPosition::None) {
        if (top < visibleTop)
            position = ScrollPosition::Top;
        else if (top + height > visibleBottom)
            position = ScrollPosition::Bottom;
        else
            return;
    }
    qreal y = m_contentOffset.y();
    switch (position) {
    case ScrollPosition::Top:
        y = top - header - m_contentInset.top();
        break;
    case ScrollPosition::Middle:
        y = top + height / 2 - this->height() / 2.0;
        break;
    case ScrollPosition::Bottom:
        y = top + height - this->height() + m_contentInset.bottom();
        break;
    case ScrollPosition::None:
        break;
    }
    y = std::clamp(y, minimumContentOffsetY(), maximumContentOffsetY());
    setContentOffset(QPointF(m_contentOffset.x(), y), animated);
}

// --- Selection ----------------------------------------------------------------------------

void TableView::selectRowAtIndexPath(
    const IndexPath& indexPath, bool animated, ScrollPosition position)
{
    if (m_selected.isValid() && m_selected != indexPath) {
        if (TableCell* cell = cellForRowAtIndexPath(m_selected))
            cell->setSelected(false);
    }
    m_selected = m_layout.contains(indexPath) ? indexPath : IndexPath();
    if (!m_selected.isValid())
        return;
    if (TableCell* cell = cellForRowAtIndexPath(m_selected))
        cell->setSelected(true);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(m_selected, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    if (TableCell* cell = cellForRowAtIndexPath(indexPath)) {
        cell->setSelected(false);
        cell->setHighlighted(false);
    }
    if (m_selected == indexPath)
        m_selected = {};
}

// --- Placing views ------------------------------------------------------------------------

QRect TableView::cellFrame(const IndexPath& indexPath) const
{
    const int inset = m_style == Style::Grouped ? kGroupedInset : 0;
    return QRect(inset, 0, std::max(0, width() - 2 * inset), 0);
}

QColor TableView::separatorFor(const IndexPath& indexPath) const
{
    if (!m_separatorColor.isValid())
        return {};
    // A group's border closes its last row.
    if (m_style == Style::Grouped && indexPath.row == m_layout.rowCount(indexPath.section) - 1)
        return {};
    return m_separatorColor;
}

void TableView::layoutContent()
{
    const qreal top = m_contentOffset.y();
    const qreal bottom = top + height();
    layoutCells(height() > 0 ? m_layout.rowsBetween(top, bottom) : QList<IndexPath>());
    layoutHeaders();
    layoutAccessoryViews();
    update();
}

void TableView::layoutCells(const QList<IndexPath>& rows)
{
    // Rows that left the visible band give their cells back first, so the new rows can
    // take them.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (!rows.contains(it.key())) {
            enqueue(it.value());
            it = m_visibleCells.erase(it);
        } else {
            ++it;
        }
    }
    const QPointer<TableView> self(this);
    for (const IndexPath& indexPath : rows) {
        TableCell* cell = m_visibleCells.value(indexPath, nullptr);
        const bool fresh = !cell;
        if (fresh) {
            if (!m_dataSource)
                return;
            cell = m_dataSource->cellForRowAtIndexPath(this, indexPath);
            if (!self)
                return;
            if (!cell)
                continue;
            if (cell->parentWidget() != this)
                cell->setParent(this);
            m_visibleCells.insert(indexPath, cell);
        }
        const qreal y = m_layout.rowTop(indexPath) - m_contentOffset.y();
        const int height = qRound(m_layout.rowHeight(indexPath));
        cell->attach(this, indexPath, separatorFor(indexPath));
        if (fresh) {
            const QRect frame = cellFrame(indexPath);
            cell->setGeometry(QRect(frame.x(), qRound(y), frame.width(), height));
        } else {
            // Only the row's place changes: a delegate may have moved the cell sideways.
            cell->setGeometry(QRect(cell->x(), qRound(y), cell->width(), height));
        }
        if (fresh) {
            cell->setSelected(indexPath == m_selected);
            cell->layoutSubviews();
            cell->show();
            if (m_delegate)
                m_delegate->willDisplayCell(this, cell, indexPath);
            if (!self)
                return;
        }
    }
}

void TableView::layoutHeaders()
{
    const qreal top = m_contentOffset.y();
    const qreal bottom = top + height();
    const QList<int> sections = height() > 0 ? m_layout.sectionsBetween(top, bottom) : QList<int>();
    // Headers of sections that scrolled away: default ones go back to the pool.
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (sections.contains(it.key())) {
            ++it;
            continue;
        }
        if (it->view) {
            it->view->hide();
            if (it->isDefault)
                m_defaultHeaderPool.append(static_cast<TableHeaderView*>(it->view.data()));
        }
        it = m_headers.erase(it);
    }
    QList<QWidget*> placed;
    for (const int section : sections) {
        const TableLayout::Section& s = m_layout.section(section);
        if (s.headerHeight <= 0)
            continue;
        QWidget* view = headerFor(section);
        // One view cannot stand in two places: a view shared by two sections shows once.
        if (!view || placed.contains(view))
            continue;
        placed.append(view);
        qreal y = s.top;
        if (m_style == Style::Plain) {
            const qreal pinned = top + m_contentInset.top();
            y = std::max(y, std::min(pinned, s.bottom - s.headerHeight));
        }
        view->setGeometry(0, qRound(y - top), width(), qRound(s.headerHeight));
        view->show();
        view->raise();
    }
}

QWidget* TableView::headerFor(int section)
{
    auto it = m_headers.find(section);
    if (it != m_headers.end() && it->view)
        return it->view;
    HeaderSlot slot;
    if (m_delegate)
        slot.view = m_delegate->viewForHeaderInSection(this, section);
    if (slot.view) {
        adoptHeader(slot.view);
    } else if (m_dataSource) {
        const QString title = m_dataSource->titleForHeaderInSection(section);
        if (title.isEmpty())
            return nullptr;
        TableHeaderView* header = m_defaultHeaderPool.isEmpty()
            ? new TableHeaderView(m_style == Style::Grouped, this)
            : m_defaultHeaderPool.takeLast();
        header->setTitle(title);
        slot.view = header;
        slot.isDefault = true;
    }
    m_headers.insert(section, slot);
    return slot.view;
}

void TableView::adoptHeader(QWidget* view)
{
    if (!m_headerGenerations.contains(view)) {
        connect(
            view, &QObject::destroyed, this, [this, view] { m_headerGenerations.remove(view); });
    }
    if (view->parentWidget() != this)
        view->setParent(this);
    m_headerGenerations.insert(view, m_generation);
}

void TableView::releaseHeaders()
{
    for (auto it = m_headers.begin(); it != m_headers.end(); ++it) {
        if (!it->view)
            continue;
        it->view->hide();
        if (it->isDefault)
            m_defaultHeaderPool.append(static_cast<TableHeaderView*>(it->view.data()));
    }
    m_headers.clear();
    ++m_generation;
    // Views no section asked for during the last generation are gone for good.
    for (auto it = m_headerGenerations.begin(); it != m_headerGenerations.end();) {
        if (it.value() + 1 < m_generation) {
            // Out of the table's books: its destroyed() must not reach a table that
            // may be gone by the time it is deleted (it is still our child meanwhile).
            disconnect(it.key(), &QObject::destroyed, this, nullptr);
            if (m_delegate)
                forgetHeader(m_delegate->headers(), it.key());
            it.key()->hide();
            it.key()->deleteLater();
            it = m_headerGenerations.erase(it);
        } else {
            ++it;
        }
    }
}

void TableView::layoutAccessoryViews()
{
    const qreal top = m_contentOffset.y();
    if (m_tableHeaderView) {
        m_tableHeaderView->setGeometry(0, qRound(-top), width(), m_tableHeaderView->height());
    }
    if (m_tableFooterView) {
        m_tableFooterView->setGeometry(
            0, qRound(m_layout.footerTop() - top), width(), m_tableFooterView->height());
    }
    for (const auto& [view, frame] : std::as_const(m_contentViews)) {
        if (!view)
            continue;
        const qreal w = frame.width() > 0 ? frame.width() : width();
        view->setGeometry(QRectF(frame.x(), frame.y() - top, w, frame.height()).toRect());
    }
}

void TableView::enqueue(TableCell* cell)
{
    cell->hide();
    cell->setHighlighted(false);
    m_pool[cell->reuseIdentifier()].append(cell);
}

void TableView::recycleAllCells()
{
    for (TableCell* cell : std::as_const(m_visibleCells))
        enqueue(cell);
    m_visibleCells.clear();
}

// --- Events -------------------------------------------------------------------------------

void TableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Row heights may depend on the width.
    const IndexPath selected = m_selected;
    recycleAllCells();
    releaseHeaders();
    rebuildLayout();
    m_selected = m_layout.contains(selected) ? selected : IndexPath();
    layoutContent();
}

void TableView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (m_style != Style::Grouped)
        return;
    const qreal top = m_contentOffset.y();
    painter.setPen(kGroupBorder);
    for (const int section : m_layout.sectionsBetween(top, top + height())) {
        const TableLayout::Section& s = m_layout.section(section);
        if (s.rowHeights.empty())
            continue;
        const QRectF rows(kGroupedInset - 1, s.rowsTop() - top - 1, width() - 2 * kGroupedInset + 1,
            s.bottom - s.rowsTop() + 1);
        painter.fillRect(rows, Qt::white);
        painter.drawRect(rows);
    }
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_touching = true;
    m_dragging = false;
    m_pressed = m_allowsSelection ? indexPathForRowAtPoint(event->position()) : IndexPath();
    setPressedHighlight(true);
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    // Within a tap's reach the row stays pressed; further, the touch arbiter drags.
    if (m_touching)
        event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_touching || m_dragging || event->button() != Qt::LeftButton)
        return;
    event->accept();
    const IndexPath pressed = m_pressed;
    const bool inside = pressed.isValid() && indexPathForRowAtPoint(event->position()) == pressed;
    setPressedHighlight(false);
    endTouch();
    if (!inside)
        return;
    selectRowAtIndexPath(pressed);
    if (m_delegate)
        m_delegate->didSelectRowAtIndexPath(this, pressed);
}

void TableView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    if (m_touching) {
        event->accept();
        return;
    }
    qreal dy = 0;
    if (!event->pixelDelta().isNull())
        dy = event->pixelDelta().y();
    else
        dy = event->angleDelta().y() / 120.0 * kWheelStep;
    if (dy == 0) {
        event->ignore();
        return;
    }
    event->accept();
    stopScrollAnimation();
    const qreal y
        = std::clamp(m_contentOffset.y() - dy, minimumContentOffsetY(), maximumContentOffsetY());
    setOffsetNow(QPointF(m_contentOffset.x(), y));
}

void TableView::setPressedHighlight(bool on)
{
    if (!m_pressed.isValid())
        return;
    if (TableCell* cell = cellForRowAtIndexPath(m_pressed))
        cell->setHighlighted(on);
}

void TableView::endTouch()
{
    if (m_touching && !m_dragging)
        setPressedHighlight(false);
    m_touching = false;
    m_dragging = false;
    m_pressed = {};
}

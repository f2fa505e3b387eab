/*
 * Lays out up to three widgets supplied by the caller on a fixed-height bar: left and right items
 * at the edges, and a title view or an elided title label centred between them. setItems() swaps
 * the items and hands replaced ones back to the owner, while layoutItems() runs again on each
 * item, title or size change. The background comes from the bar's own painter or, failing that,
 * from one shared default painter.
 */
#include "platform/kit/NavigationBar.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

namespace {

NavigationBar::BackgroundPainter& defaultPainter()
{
    // A function-local static: setDefaultBackgroundPainter() assigns into this same object, so
    // each bar without its own painter uses the new one at its next paint.
    static NavigationBar::BackgroundPainter painter = [](QPainter& p, const QRect& rect) {
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0.0, QColor(74, 86, 104));
        gradient.setColorAt(1.0, QColor(38, 46, 60));
        p.fillRect(rect, gradient);
        p.setPen(QColor(20, 24, 32));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    };
    return painter;
}

} // namespace

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
{
    setFixedHeight(kHeight);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(20);
    font.setBold(true);
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(palette);
}

void NavigationBar::setItems(
    QWidget* owner, QWidget* left, QWidget* right, QWidget* titleView, const QString& title)
{
    // Only replaced items are released; an item passed again stays where it is.
    if (m_left != left)
        release(m_left);
    if (m_right != right)
        release(m_right);
    if (m_titleView != titleView)
        release(m_titleView);
    m_owner = owner;
    m_left = left;
    m_right = right;
    m_titleView = titleView;
    for (QWidget* item : { left, right, titleView }) {
        if (!item)
            continue;
        item->setParent(this);
        item->show();
    }
    m_title = title;
    // The label is hidden while a title view is given, though the title text is still kept and
    // laid out.
    m_titleLabel->setVisible(!titleView);
    layoutItems();
}

void NavigationBar::setTitle(const QString& title)
{
    m_title = title;
    layoutItems();
}

QString NavigationBar::title() const
{
    return m_title;
}

void NavigationBar::setDefaultBackgroundPainter(BackgroundPainter painter)
{
    defaultPainter() = std::move(painter);
}

void NavigationBar::setBackgroundPainter(BackgroundPainter painter)
{
    m_painter = std::move(painter);
    update();
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // When the default painter is empty too, the bar paints nothing.
    const BackgroundPainter& painter = m_painter ? m_painter : defaultPainter();
    if (painter)
        painter(p, rect());
}

void NavigationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItems();
}

namespace {

// A fixed size wins over the size hint.
QSize itemSize(const QWidget* item, const QSize& bound)
{
    // Equal minimum and maximum mean a fixed size; either way the result is capped by bound.
    if (item->minimumSize() == item->maximumSize())
        return item->minimumSize().boundedTo(bound);
    return item->sizeHint().boundedTo(bound);
}

} // namespace

void NavigationBar::layoutItems()
{
    // Items are centred vertically at the edges; the title takes the widest strip
    // centred on the bar that clears both items.
    auto place = [this](QWidget* item, bool atLeft) -> int {
        if (!item)
            return kItemMargin;
        // An item gets at most half the width. Example: on a 320-wide bar a 50-wide left item sits
        // at x 5 and reserves 5 + 50 + 5 = 60.
        const QSize size = itemSize(item, QSize(width() / 2, kHeight));
        const int x = atLeft ? kItemMargin : width() - kItemMargin - size.width();
        item->setGeometry(x, (kHeight - size.height()) / 2, size.width(), size.height());
        return kItemMargin + size.width() + kItemMargin;
    };
    // Both sides reserve the larger margin so the title strip stays centred. Example: 60 on the
    // left and 40 on the right of a 320-wide bar give a strip starting at 60, 200 wide.
    const int side = std::max(place(m_left, true), place(m_right, false));
    const QRect titleRect(side, 0, std::max(width() - 2 * side, 0), kHeight);
    if (m_titleView) {
        const QSize size = itemSize(m_titleView, titleRect.size());
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(titleRect.center());
        m_titleView->setGeometry(frame);
    }
    m_titleLabel->setGeometry(titleRect);
    // Elided to the strip width, so a long title ends in an ellipsis instead of running under an
    // item.
    m_titleLabel->setText(
        m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, titleRect.width()));
}

void NavigationBar::release(QPointer<QWidget>& slot)
{
    if (!slot)
        return;
    slot->hide();
    // Without an owner the widget stays a hidden child of this bar.
    if (m_owner)
        slot->setParent(m_owner);
    slot = nullptr;
}

/*
 * The pull-to-refresh header: two centred labels and either a drawn arrow or a spinning indicator,
 * all anchored to the bottom edge. setStatus() switches the indicator and the arrow's direction.
 * refreshTexts() rebuilds both labels from the status and the update date. A last-updated
 * formatter stored once for the whole process replaces the default date wording in every header.
 * The widget is made tall so that its bottom band is what shows as the list is pulled down.
 */
#include "platform/framework/table/TableRefreshHeaderView.h"

#include "platform/framework/table/TableTexts.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBackground(226, 231, 237);
const QColor kTableRefreshHeaderViewTextColor(109, 128, 153);
const QColor kArrowColor(120, 135, 155);

// A function-local static holds the formatter, so every header reads the same one and it exists
// before first use.
TableRefreshHeaderView::LastUpdatedText& customText()
{
    static TableRefreshHeaderView::LastUpdatedText text;
    return text;
}

QString defaultText(const QDateTime& date)
{
    if (!date.isValid())
        return TableTexts::neverUpdated();
    // The date is shown in local time, as year-month-day hours:minutes.
    return TableTexts::lastUpdatedPrefix()
        + date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Both labels share the same colour, light shadow and centred alignment; only their fonts differ.
Label* makeLabel(const QFont& font, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(font);
    label->setTextColor(kTableRefreshHeaderViewTextColor);
    label->setShadowColor(QColor(255, 255, 255, 230));
    label->setShadowOffset(QPointF(0, 1));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TableRefreshHeaderView::TableRefreshHeaderView(QWidget* parent)
    : QWidget(parent)
    , m_statusLabel(makeLabel(Fonts::boldSystem(13), this))
    , m_lastUpdatedLabel(makeLabel(Fonts::system(12), this))
    , m_indicator(new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, this))
{
    // Touches pass through to the table beneath, so dragging over the header still scrolls the
    // list.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A starting size only; the table is expected to give the final frame.
    resize(320, kHeight);
    // The labels are filled at once, so a header that is never changed still reads correctly.
    refreshTexts();
}

TableRefreshHeaderView::~TableRefreshHeaderView() = default;

void TableRefreshHeaderView::setStatus(Status status)
{
    // The same status again changes nothing, so the indicator is not restarted.
    if (m_status == status)
        return;
    m_status = status;
    if (status == Status::Loading)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
    refreshTexts();
    // A repaint is needed because the arrow's direction or presence follows the status.
    update();
}

void TableRefreshHeaderView::setUpdateDate(const QDateTime& date)
{
    m_updateDate = date;
    refreshTexts();
}

QString TableRefreshHeaderView::statusText() const
{
    return m_statusLabel->text();
}

QString TableRefreshHeaderView::lastUpdatedText() const
{
    return m_lastUpdatedLabel->text();
}

void TableRefreshHeaderView::setLastUpdatedText(LastUpdatedText text)
{
    // Headers that already exist keep their text until their next status or date change calls
    // refreshTexts().
    customText() = std::move(text);
}

void TableRefreshHeaderView::refreshTexts()
{
    switch (m_status) {
    case Status::PullToReload:
        m_statusLabel->setText(TableTexts::pullToRefresh());
        break;
    case Status::ReleaseToReload:
        m_statusLabel->setText(TableTexts::releaseToRefresh());
        break;
    case Status::Loading:
        m_statusLabel->setText(TableTexts::refreshing());
        break;
    }
    // Worked out again on every change, so a relative time ("3分钟前") does not go stale.
    m_lastUpdatedLabel->setText(
        customText() ? customText()(m_updateDate) : defaultText(m_updateDate));
}

void TableRefreshHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    // The offsets are measured from the bottom edge, so the text stays in the visible band at any
    // height.
    m_statusLabel->setGeometry(0, h - 48, width(), 20);
    m_lastUpdatedLabel->setGeometry(0, h - 30, width(), 20);
    const QSize indicator = m_indicator->sizeHint();
    // The indicator stands at x 25, near the arrow's centre at x 40, so it takes the arrow's place
    // while loading.
    m_indicator->setGeometry(25, h - 38, indicator.width(), indicator.height());
}

void TableRefreshHeaderView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    // While loading, only the background is drawn, with no arrow.
    if (m_status == Status::Loading)
        return;
    // The arrow: down while pulling, up once a release would refresh.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF center(40, height() - 37.5);
    painter.translate(center);
    // Turning the painter by 180 degrees about the arrow's centre flips it in place.
    if (m_status == Status::ReleaseToReload)
        painter.rotate(180);
    QPainterPath arrow;
    // The shaft runs from y -20 to 8 and the head from 8 to its tip at 20. With y growing
    // downward, the unrotated arrow points down.
    arrow.moveTo(-2.5, -20);
    arrow.lineTo(2.5, -20);
    arrow.lineTo(2.5, 8);
    arrow.lineTo(9, 8);
    arrow.lineTo(0, 20);
    arrow.lineTo(-9, 8);
    arrow.lineTo(-2.5, 8);
    arrow.closeSubpath();
    painter.fillPath(arrow, kArrowColor);
}

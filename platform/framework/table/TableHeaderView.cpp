/*
 * A table section header that draws its title in one of two looks chosen at construction. A plain
 * header fills itself with a vertical grey gradient and centres a white, shadowed title
 * vertically. A grouped header paints nothing and sets a darker title at the bottom edge, so the
 * table's own background shows behind it. The label is the only child, and its frame is reset on
 * every resize from the inset that matches the look.
 */
#include "platform/framework/table/TableHeaderView.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
const QColor kPlainTop(144, 159, 171);
const QColor kPlainBottom(183, 192, 199);
const QColor kGroupedText(76, 86, 108);
constexpr int kInset = 10;
constexpr int kGroupedInset = 20;
} // namespace

TableHeaderView::TableHeaderView(bool grouped, QWidget* parent)
    : QWidget(parent)
    , m_label(new Label(this))
    , m_grouped(grouped)
{
    // Touches fall through to the table beneath, so the header never takes a tap or a drag meant
    // for the rows.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (grouped) {
        m_label->setFont(Fonts::boldSystem(17));
        m_label->setTextColor(kGroupedText);
        m_label->setShadowColor(Qt::white);
        m_label->setShadowOffset(QPointF(0, 1));
        // Bottom alignment puts a grouped title just above the rows of its group rather than in
        // the middle of the header.
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    } else {
        m_label->setFont(Fonts::boldSystem(18));
        m_label->setTextColor(Qt::white);
        m_label->setShadowColor(QColor(0, 0, 0, 110));
        m_label->setShadowOffset(QPointF(0, 1));
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

TableHeaderView::~TableHeaderView() = default;

QString TableHeaderView::title() const
{
    return m_label->text();
}

void TableHeaderView::setTitle(const QString& title)
{
    m_label->setText(title);
}

void TableHeaderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // For example, a grouped header 320 wide gives a label at x 20 and 280 wide; the width is
    // clamped at 0 for headers narrower than twice the inset.
    const int inset = m_grouped ? kGroupedInset : kInset;
    m_label->setGeometry(
        inset, 0, std::max(0, width() - 2 * inset), height() - (m_grouped ? 6 : 0));
}

void TableHeaderView::paintEvent(QPaintEvent* event)
{
    // A grouped header has no background of its own.
    if (m_grouped)
        return;
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, kPlainTop);
    gradient.setColorAt(1, kPlainBottom);
    painter.fillRect(rect(), gradient);
}

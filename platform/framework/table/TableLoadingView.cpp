/*
 * A full-size cover that shows a spinning indicator and a text side by side, centred as one group.
 * The indicator starts turning at construction and is never stopped here. Every change of text
 * runs the layout again, because the group's width follows the text's width.
 */
#include "platform/framework/table/TableLoadingView.h"

#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QPainter>

namespace {
constexpr int kGap = 6;
const QColor kTextColor(99, 109, 125);
} // namespace

TableLoadingView::TableLoadingView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_indicator(new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, this))
    , m_label(new Label(text, this))
    , m_backgroundColor(Qt::white)
{
    m_label->setFont(Fonts::boldSystem(17));
    m_label->setTextColor(kTextColor);
    m_indicator->startAnimating();
}

TableLoadingView::~TableLoadingView() = default;

QString TableLoadingView::text() const
{
    return m_label->text();
}

void TableLoadingView::setText(const QString& text)
{
    m_label->setText(text);
    // Laying out again centres the group for the new text width; the argument is never read.
    resizeEvent(nullptr);
}

void TableLoadingView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TableLoadingView::resizeEvent(QResizeEvent* event)
{
    const QSize indicator = m_indicator->sizeHint();
    const QSizeF text = m_label->sizeThatFits(QSizeF());
    const int textWidth = int(std::ceil(text.width()));
    const int textHeight = int(std::ceil(text.height()));
    // For example, a width of 320 with a 20-wide indicator and 100-wide text gives left 97, and
    // the label starts at 123. A group wider than the view is pinned to the left edge.
    const int left = std::max(0, (width() - indicator.width() - kGap - textWidth) / 2);
    // The indicator and the text are each centred on the same middle line, whatever their heights.
    const int middle = height() / 2;
    m_indicator->setGeometry(
        left, middle - indicator.height() / 2, indicator.width(), indicator.height());
    m_label->setGeometry(
        left + indicator.width() + kGap, middle - textHeight / 2, textWidth, textHeight);
}

void TableLoadingView::paintEvent(QPaintEvent* event)
{
    // The whole view is filled, so it fully hides the list underneath.
    QPainter(this).fillRect(rect(), m_backgroundColor);
}

/*
 * Lays out a vertically centred stack of optional image, title, subtitle and reload button over a
 * filled background. Parts with no content take neither space nor a gap. setReloadAction() creates
 * the button once, rewires it to the latest callback and lays the stack out again by calling
 * resizeEvent() directly. title() and subtitle() read back the labels' text.
 */
#include "platform/framework/table/TableErrorView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int kSpacing = 10;
constexpr int kSideMargin = 20;
const QColor kTitleColor(99, 109, 125);
const QColor kSubtitleColor(140, 148, 160);
const QSize kButtonSize(120, 34);
} // namespace

TableErrorView::TableErrorView(
    const QString& title, const QString& subtitle, const QString& image, QWidget* parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_titleLabel(new Label(title, this))
    , m_subtitleLabel(new Label(subtitle, this))
    , m_imageName(image)
    , m_backgroundColor(Qt::white)
{
    // The image never takes clicks, so they pass through to whatever lies under it.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!image.isEmpty())
        m_imageView->setPixmap(ImageLoader::shared().pixmap(image));
    // With no image name, the image label stays hidden and the layout skips its height.
    m_imageView->setVisible(!image.isEmpty());
    m_titleLabel->setFont(Fonts::boldSystem(18));
    m_titleLabel->setTextColor(kTitleColor);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_subtitleLabel->setFont(Fonts::system(14));
    m_subtitleLabel->setTextColor(kSubtitleColor);
    m_subtitleLabel->setAlignment(Qt::AlignCenter);
    // 0 lets the subtitle wrap over as many lines as it needs.
    m_subtitleLabel->setNumberOfLines(0);
}

TableErrorView::~TableErrorView() = default;

QString TableErrorView::title() const
{
    return m_titleLabel->text();
}

QString TableErrorView::subtitle() const
{
    return m_subtitleLabel->text();
}

void TableErrorView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TableErrorView::setReloadAction(std::function<void()> reload)
{
    // The button is made only once; later calls just swap the action.
    if (!m_reloadButton) {
        m_reloadButton = new Button(this);
        m_reloadButton->setTitle(TableTexts::reload());
        m_reloadButton->setTitleFont(Fonts::boldSystem(15));
        m_reloadButton->setTitleColor(kTitleColor);
        m_reloadButton->setBackgroundColor(QColor(235, 237, 240));
        m_reloadButton->show();
    }
    // Drops the previous action's connection, so only the latest reload runs on a touch.
    m_reloadButton->disconnect(this);
    connect(m_reloadButton, &Button::touchUpInside, this, [reload] {
        if (reload)
            reload();
    });
    // Re-lays the stack out now that the button adds a row; the event argument is unused.
    resizeEvent(nullptr);
}

void TableErrorView::resizeEvent(QResizeEvent* event)
{
    const int textWidth = std::max(0, width() - 2 * kSideMargin);
    const QSize image
        = m_imageName.isEmpty() ? QSize() : m_imageView->pixmap().deviceIndependentSize().toSize();
    const int titleHeight = m_titleLabel->text().isEmpty()
        ? 0
        : int(std::ceil(m_titleLabel->sizeThatFits(QSizeF(textWidth, 0)).height()));
    const int subtitleHeight = m_subtitleLabel->text().isEmpty()
        ? 0
        : int(std::ceil(m_subtitleLabel->sizeThatFits(QSizeF(textWidth, 0)).height()));
    const int buttonHeight = m_reloadButton ? kButtonSize.height() : 0;
    QList<int> parts;
    // Only parts with a positive height join the stack, so an empty title or missing button adds
    // neither height nor spacing.
    for (const int h : { image.height(), titleHeight, subtitleHeight, buttonHeight }) {
        if (h > 0)
            parts.append(h);
    }
    int total = 0;
    for (const int h : parts)
        total += h;
    // Gaps sit only between parts. For example, image 64, title 22 and button 34 make 120 plus 2 ×
    // 10, so 140.
    total += std::max<int>(0, int(parts.size()) - 1) * kSpacing;
    // Centres the stack; for example, 140 in a 400-high view starts at y 130. A stack taller than
    // the view starts at the top rather than above it.
    int y = std::max(0, (height() - total) / 2);
    // Returns the current top and moves down only past a part with height, so zero-height parts
    // all sit at the same y.
    auto next = [&y](int h) {
        const int top = y;
        if (h > 0)
            y += h + kSpacing;
        return top;
    };
    m_imageView->setGeometry(
        (width() - image.width()) / 2, next(image.height()), image.width(), image.height());
    m_titleLabel->setGeometry(kSideMargin, next(titleHeight), textWidth, titleHeight);
    m_subtitleLabel->setGeometry(kSideMargin, next(subtitleHeight), textWidth, subtitleHeight);
    if (m_reloadButton) {
        m_reloadButton->setGeometry((width() - kButtonSize.width()) / 2, next(buttonHeight),
            kButtonSize.width(), kButtonSize.height());
    }
}

void TableErrorView::paintEvent(QPaintEvent* event)
{
    // The view paints its own background colour on every repaint.
    QPainter(this).fillRect(rect(), m_backgroundColor);
}

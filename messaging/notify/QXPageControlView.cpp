/*
 * Builds the page-turning bar from four image buttons and a text label, placed side by side at
 * fixed x offsets. Each button passes its press to one delegate method. The styles live in the
 * global style sheet under the class's style names, registered through installStyles or, when they
 * are missing, by the constructor itself. setPageNumber rewrites the label and enables buttons
 * from the current page and the total, so setTotalPageNumber has to be called before it.
 */
#include "messaging/notify/QXPageControlView.h"

#include "messaging/notify/QXPageControlViewDelegate.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/StyledButton.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Fonts.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <QPainter>

namespace {

// Each offset is the previous one plus the width before it: 0, 44, 88, 88+144 = 232, then 276. The
// last button ends at 276+44 = 320, the bar's full width.
constexpr int kFirstX = 0;
constexpr int kForwardX = kFirstX + QXPageControlView::kButtonSize;
constexpr int kLabelX = kForwardX + QXPageControlView::kButtonSize;
constexpr int kBackwardsX = kLabelX + QXPageControlView::kLabelWidth;
constexpr int kLastX = kBackwardsX + QXPageControlView::kButtonSize;

// One image per state, named "<stem>_highlighted", "<stem>_disable" or "<stem>_normal".
StyleSheet::StyleFactory pageButton(const QString& stem)
{
    return [stem](int state) {
        QString suffix = QStringLiteral("_normal.png");
        // Highlighted is tested before Disabled, so a state with both bits gets the highlighted
        // image; with neither bit it keeps the normal one.
        if (state & ControlState::Highlighted)
            suffix = QStringLiteral("_highlighted.png");
        else if (state & ControlState::Disabled)
            suffix = QStringLiteral("_disable.png");
        return Style().then(ImageStyle({ .name = stem + suffix }));
    };
}

// Drawn from its image on the first paint, not at start: the bar appears only in a
// chat's history.
QBrush backgroundBrush()
{
    StyleSheet& sheet = StyleSheet::globalStyleSheet();
    const QString name(QXPageControlView::kBackgroundColor);
    QBrush brush = sheet.brushNamed(name);
    // The brush is cached in the sheet under kBackgroundColor, so the image is loaded only while
    // no brush is stored under that name.
    if (brush.style() == Qt::NoBrush) {
        brush = ImageLoader::shared().patternBrush(QStringLiteral("messageToolbarBG.png"));
        sheet.setBrush(name, brush);
    }
    return brush;
}

void registerPageControlStyles(StyleSheet& sheet)
{
    sheet.registerStyle(
        QString(QXPageControlView::kFirstStyle), pageButton(QStringLiteral("firstPage")));
    sheet.registerStyle(
        QString(QXPageControlView::kLastStyle), pageButton(QStringLiteral("lastPage")));
    sheet.registerStyle(
        QString(QXPageControlView::kForwardStyle), pageButton(QStringLiteral("forwardPage")));
    sheet.registerStyle(
        QString(QXPageControlView::kBackwardsStyle), pageButton(QStringLiteral("backwardsPage")));
    sheet.registerStyle(QString(QXPageControlView::kLabelStyle), [](int) {
        return Style().then(TextStyle({ .font = Fonts::arial(15),
            .color = QColor(61, 57, 57),
            .shadowColor = Qt::white,
            .shadowOffset = QPointF(1, 1) }));
    });
}

} // namespace

void QXPageControlView::installStyles()
{
    QXDefaultStyleSheet::addCategory(QStringLiteral("QXPageControl"), &registerPageControlStyles);
}

QXPageControlView::QXPageControlView(QXPageControlViewDelegate* delegate, QWidget* parent)
    : StyledView(parent)
    , m_delegate(delegate)
{
    // The styles may be asked for before the app installed its sheet (a test building
    // the bar alone): make sure they are there.
    if (!StyleSheet::globalStyleSheet().hasStyle(QString(kLabelStyle)))
        registerPageControlStyles(StyleSheet::globalStyleSheet());

    resize(kWidth, kHeight);
    m_firstButton
        = addButton(QString(kFirstStyle), kFirstX, &QXPageControlViewDelegate::firstPageControl);
    m_forwardButton = addButton(
        QString(kForwardStyle), kForwardX, &QXPageControlViewDelegate::forwardPageControl);

    m_pageLabel = new StyledView(this);
    m_pageLabel->setStyleName(QString(kLabelStyle));
    m_pageLabel->setGeometry(kLabelX, 0, kLabelWidth, kHeight);
    m_pageLabel->setAttribute(Qt::WA_TranslucentBackground);

    m_backwardsButton = addButton(
        QString(kBackwardsStyle), kBackwardsX, &QXPageControlViewDelegate::backwardsPageControl);
    m_lastButton
        = addButton(QString(kLastStyle), kLastX, &QXPageControlViewDelegate::lastPageControl);
}

QXPageControlView::~QXPageControlView() = default;

StyledButton* QXPageControlView::addButton(
    const QString& style, int x, void (QXPageControlViewDelegate::*call)())
{
    auto* button = new StyledButton(this);
    button->setStylesWithSelector(style);
    button->setGeometry(x, 0, kButtonSize, kButtonSize);
    // The delegate is read when the button is pressed, not when the action is added, so a later
    // setDelegate or a cleared delegate takes effect at once.
    button->addAction(ControlEvent::TouchUpInside, this, [this, call] {
        if (m_delegate)
            (m_delegate->*call)();
    });
    return button;
}

void QXPageControlView::setPageNumber(unsigned page)
{
    m_pageNumber = page;
    // For example, page 3 of 7 shows "3/7"; the total is whatever setTotalPageNumber last stored.
    m_pageLabel->setText(QStringLiteral("%1/%2").arg(page).arg(m_totalPageNumber));
    // Nothing to turn to in an empty list: every button stays off.
    const bool any = m_totalPageNumber > 0;
    // With a total of 5, page 1 turns off first and forward and leaves backwards and last on; page
    // 5 does the reverse. With a total of 1, page 1 turns all four off.
    m_firstButton->setEnabled(any && page != 1);
    m_forwardButton->setEnabled(any && page != 1);
    m_lastButton->setEnabled(any && page != m_totalPageNumber);
    m_backwardsButton->setEnabled(any && page != m_totalPageNumber);
}

void QXPageControlView::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so it ends before the base class paints its own content on the
        // same widget.
        QPainter painter(this);
        painter.fillRect(rect(), backgroundBrush());
    }
    StyledView::paintEvent(event);
}

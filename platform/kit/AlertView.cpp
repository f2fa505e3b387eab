/*
 * Shows a centred alert on a ChoiceOverlay: a radial backdrop plus a panel holding a title, a
 * message, an optional content view and the buttons. relayout() stacks these from top to bottom,
 * works out the panel height and centres the panel below the status bar. show() attaches to a host
 * and pops the panel in; during the pop-in and the fade-out the panel is hidden and a pixmap
 * snapshot of it is scaled and faded in paintEvent, while the backdrop fades through Animator. The
 * buttons are styled by the cancel index, and keys map Escape to cancel and Return to the first
 * other button.
 */
#include "platform/kit/AlertView.h"

#include "platform/kit/AlertChrome.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int kPadding = 16;
constexpr int kAlertViewTopPadding = 16;
constexpr int kAlertViewBottomPadding = 14;
constexpr int kAlertViewGap = 8;
// The message stops at 10 lines, while the title wraps without a limit.
constexpr int kMessageLines = 10;

// The pop: grows past its size, settles back a little, then rests.
qreal popScale(qreal t)
{
    // Worked values: t = 0 gives 0.7, t = 0.45 gives 1.06, t = 0.75 gives 0.96 and t = 1 gives 1;
    // the three pieces meet at their breakpoints.
    if (t < 0.45)
        return 0.7 + (1.06 - 0.7) * (t / 0.45);
    if (t < 0.75)
        return 1.06 - 0.1 * ((t - 0.45) / 0.3);
    return 0.96 + 0.04 * ((t - 0.75) / 0.25);
}

} // namespace

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
    const QStringList& otherButtonTitles, QWidget* parent)
    : ChoiceOverlay(parent)
{
    // Created before the panel, so the panel stacks above the backdrop.
    m_backdrop = AlertChrome::createBackdrop(this, AlertChrome::Backdrop::Radial);
    m_panel = new QWidget(this);

    m_titleLabel = new Label(title, m_panel);
    m_titleLabel->setFont(Fonts::boldSystem(17));
    m_titleLabel->setTextColor(AlertChrome::kAlertText);
    m_titleLabel->setShadowColor(QColor(0, 0, 0, 140));
    m_titleLabel->setShadowOffset(QPointF(0, -1));
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_titleLabel->setNumberOfLines(0);

    m_messageLabel = new Label(message, m_panel);
    m_messageLabel->setFont(Fonts::system(15));
    m_messageLabel->setTextColor(AlertChrome::kAlertText);
    m_messageLabel->setShadowColor(QColor(0, 0, 0, 120));
    m_messageLabel->setShadowOffset(QPointF(0, -1));
    m_messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_messageLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_messageLabel->setNumberOfLines(kMessageLines);

    // When given, the cancel button is index 0 and the other titles follow it.
    if (!cancelButtonTitle.isEmpty())
        m_cancelIndex = addButton(cancelButtonTitle);
    for (const QString& other : otherButtonTitles)
        addButton(other);
    // Styles and lays out once, after every button exists.
    buttonsChanged();
}

AlertView::~AlertView() = default;

QString AlertView::title() const
{
    return m_titleLabel->text();
}

void AlertView::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
    relayout();
}

QString AlertView::message() const
{
    return m_messageLabel->text();
}

void AlertView::setMessage(const QString& message)
{
    m_messageLabel->setText(message);
    relayout();
}

void AlertView::setCancelButtonIndex(int index)
{
    // An index with no button clears the cancel index to -1.
    m_cancelIndex = button(index) ? index : -1;
    buttonsChanged();
}

void AlertView::buttonsChanged()
{
    // Every button is restyled, so the former cancel button gets the ordinary Alert face back.
    for (int i = 0; i < numberOfButtons(); ++i) {
        AlertChrome::styleButton(button(i),
            i == m_cancelIndex ? AlertChrome::ButtonKind::AlertCancel
                               : AlertChrome::ButtonKind::Alert);
    }
    relayout();
}

// Example: cancel at 0 with two others returns 1; a lone cancel button returns -1.
int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

void AlertView::setContentView(QWidget* view)
{
    // Setting the same view again must not delete it; passing null deletes the current one.
    if (m_contentView == view)
        return;
    delete m_contentView;
    m_contentView = view;
    if (view) {
        view->setParent(m_panel);
        view->show();
    }
    relayout();
}

// With exactly two buttons the cancel button goes on the left; otherwise it goes last. Example:
// cancel 0 and others 1 and 2 give the order 1, 2, 0.
QList<Button*> AlertView::layoutOrder() const
{
    QList<Button*> order;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            order.append(button(i));
    }
    if (Button* cancel = button(m_cancelIndex)) {
        if (numberOfButtons() == 2)
            order.prepend(cancel);
        else
            order.append(cancel);
    }
    return order;
}

void AlertView::relayout()
{
    const int inner = kPanelWidth - 2 * kPadding;
    int y = kAlertViewTopPadding;
    auto place = [&](QWidget* view, int height) {
        view->setGeometry(kPadding, y, inner, height);
        y += height + kAlertViewGap;
    };
    m_titleLabel->setVisible(!m_titleLabel->text().isEmpty());
    // isVisibleTo checks the label's own flag against the panel, so the layout also works before
    // the alert itself is shown.
    if (m_titleLabel->isVisibleTo(m_panel))
        place(m_titleLabel, int(std::ceil(m_titleLabel->sizeThatFits(QSizeF(inner, 0)).height())));
    m_messageLabel->setVisible(!m_messageLabel->text().isEmpty());
    if (m_messageLabel->isVisibleTo(m_panel))
        place(m_messageLabel,
            int(std::ceil(m_messageLabel->sizeThatFits(QSizeF(inner, 0)).height())));
    if (m_contentView)
        place(m_contentView, m_contentView->height());
    // Adds 4 pt of extra space above the buttons.
    y += 4;

    const QList<Button*> order = layoutOrder();
    if (order.size() == 2) {
        // The second button is aligned to the right edge, so odd widths still end flush. Example:
        // inner 252 gives 122-wide halves at x 16 and 146.
        const int half = (inner - kAlertViewGap) / 2;
        order[0]->setGeometry(kPadding, y, half, kButtonHeight);
        order[1]->setGeometry(kPadding + inner - half, y, half, kButtonHeight);
        y += kButtonHeight + kAlertViewGap;
    } else {
        for (Button* b : order)
            place(b, kButtonHeight);
    }
    // Every row, the two-button row included, leaves a trailing gap; it is swapped here for the
    // bottom padding.
    const int panelHeight = y - kAlertViewGap + kAlertViewBottomPadding;

    // With a parent, the panel is centred in the area below the status bar.
    const QRect area = parentWidget()
        ? QRect(0, Window::kStatusBarHeight, width(), height() - Window::kStatusBarHeight)
        : rect();
    const QPoint topLeft(area.left() + (area.width() - kPanelWidth) / 2,
        area.top() + (area.height() - panelHeight) / 2);
    m_panel->setGeometry(QRect(topLeft, QSize(kPanelWidth, panelHeight)));
    // The backdrop is refitted on each layout because it does not follow resizes by itself.
    m_backdrop->setGeometry(rect());
    update();
}

void AlertView::show(QWidget* host)
{
    // Does nothing when the alert is already up or cannot attach to the host.
    if (isShowing() || !attach(host))
        return;
    relayout();
    startPopIn();
}

// The panel, chrome and children, drawn once into m_snapshot; the panel itself is hidden
// while the snapshot stands in for it.
void AlertView::takeSnapshot()
{
    // Sized in device pixels so the snapshot stays sharp on dense screens.
    m_snapshot = QPixmap(m_panel->size() * devicePixelRatioF());
    m_snapshot.setDevicePixelRatio(devicePixelRatioF());
    m_snapshot.fill(Qt::transparent);
    {
        QPainter painter(&m_snapshot);
        AlertChrome::paintAlertPanel(painter, QRectF(QPointF(0, 0), QSizeF(m_panel->size())));
        // Only the children are rendered, over the chrome just painted, because the panel itself
        // paints no background.
        m_panel->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    m_drawnFromSnapshot = true;
    // Hidden so the live children do not draw over the scaled snapshot.
    m_panel->hide();
}

void AlertView::runPanelAnimation(
    int ms, std::function<void(qreal)> step, std::function<void()> end)
{
    if (m_panelAnimation)
        m_panelAnimation->stop(); // deletes it, without its end
    // A zero time scale runs the last step and the end at once, with no animation.
    const int duration = int(std::lround(ms * Animator::timeScale()));
    if (duration <= 0) {
        step(1);
        end();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [step = std::move(step)](const QVariant& value) { step(value.toReal()); });
    connect(animation, &QVariantAnimation::finished, this, std::move(end));
    m_panelAnimation = animation;
    // The animation deletes itself once it stops.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlertView::startPopIn()
{
    Animator::setOpacity(m_backdrop, 0);
    // The backdrop fades in over the first two thirds of the pop.
    Animator::fadeTo(m_backdrop, 1, AnimationOptions::lasting(kPopInMs * 2 / 3));
    // Without animation time the panel stays live and is never snapshotted.
    if (int(std::lround(kPopInMs * Animator::timeScale())) <= 0)
        return;
    takeSnapshot();
    runPanelAnimation(
        kPopInMs,
        [this](qreal t) {
            m_popScale = popScale(t);
            // Opacity reaches 1 at t = 0.35; at t = 0.1 it is about 0.29.
            m_popOpacity = std::min<qreal>(1.0, t / 0.35);
            update();
        },
        [this] {
            // Back to the live panel, so its buttons take touches and repaint normally again.
            m_drawnFromSnapshot = false;
            m_snapshot = QPixmap();
            m_panel->show();
            update();
        });
}

void AlertView::animateOut(std::function<void()> done)
{
    // Drawn from the snapshot as well: an opacity effect over the whole alert would nest
    // the backdrop's own effect, and Qt cannot paint one effect inside another.
    if (!m_drawnFromSnapshot)
        takeSnapshot();
    m_popScale = 1;
    // The fade starts at the current opacity, so leaving during the pop-in does not jump back to
    // full.
    const qreal from = m_popOpacity;
    runPanelAnimation(
        kFadeOutMs,
        [this, from](qreal t) {
            m_popOpacity = from * (1 - t);
            update();
        },
        [] {});
    // `done` runs when the backdrop's fade ends; the panel fade's own end does nothing.
    Animator::fadeTo(m_backdrop, 0, AnimationOptions::lasting(kFadeOutMs, std::move(done)));
}

void AlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box(m_panel->geometry());
    // When live, only the chrome is painted here; the panel's children draw themselves above it.
    if (!m_drawnFromSnapshot) {
        AlertChrome::paintAlertPanel(painter, box);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_popOpacity);
    const QSizeF size = box.size() * m_popScale;
    // The snapshot is scaled about the panel's centre: at 0.7 a 280 x 160 panel draws as 196 x
    // 112.
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.drawPixmap(target, m_snapshot, QRectF(QPointF(0, 0), m_snapshot.size()));
}

void AlertView::keyPressEvent(QKeyEvent* event)
{
    // Keys are swallowed even while the alert is not showing.
    if (!isShowing()) {
        event->accept();
        return;
    }
    int index = -1;
    // Escape with no cancel button, like any other key, passes -1.
    if (event->key() == Qt::Key_Escape)
        index = m_cancelIndex;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        index = firstOtherButtonIndex() >= 0 ? firstOtherButtonIndex() : m_cancelIndex;
    event->accept();
    tapButton(index);
}

void AlertView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Recentres the panel and refits the backdrop after each resize.
    relayout();
}

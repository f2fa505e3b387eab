/*
 * Builds a join-now prompt over the key window: a black veil, a centred panel picture, two lines
 * of text and three styled buttons. The constructor pushes the prompt as a hidden overlay. show()
 * fades the veil's alpha in with a reusable animation. Any button calls dismiss(), which fades the
 * whole view out and then has it leave the window. The m_dismissing flag is shared by show() and
 * dismiss(): once set, the prompt neither shows again nor starts a second fade.
 */
#include "account/onboarding/prompt/QXSignInAlertView.h"

#include "account/onboarding/AccountRoutes.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Window.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kPanelWidth = 280;
constexpr int kPanelHeight = 188;
constexpr int kChoiceWidth = 95;
constexpr int kChoiceHeight = 38;
constexpr int kChoiceGap = 15;
constexpr int kCloseSide = 37;

Label* whiteLine(const QString& text, QWidget* parent)
{
    auto* label = new Label(text, parent);
    label->setFont(Fonts::boldSystem(20));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

StyledButton* button(const QString& selector, const QString& name, QWidget* parent)
{
    auto* button = new StyledButton(parent);
    button->setStylesWithSelector(selector);
    button->setAccessibleName(name);
    return button;
}

} // namespace

// Geometry is set before build(), because build() lays everything out from width() and height().
// Without a key window the prompt gets no parent, and show() then returns at once.
QXSignInAlertView::QXSignInAlertView(const QRect& frame)
{
    setGeometry(frame);
    build();
    if (Window* window = Window::keyWindow())
        window->pushOverlay(this, frame);
    QWidget::hide();
}

QXSignInAlertView::~QXSignInAlertView() = default;

void QXSignInAlertView::build()
{
    //  +--------------------------------------+ (x)  close, 37 x 37 over the corner
    //  |          赶快加入duv!                  |      title 30 below the panel's top
    //  |        更多精彩内容等着你!               |
    //  |     [ 登录 95x38 ]  [ 注册 95x38 ]     |      20 below the message, 15 apart
    //  +--------------------------------------+      panel 280 x 188, centred
    const int w = width();
    const int h = height();
    // The panel is centred in the frame. In a 320 x 480 frame it lands at (20, 146), 280 x 188.
    const QRect panel((w - kPanelWidth) / 2, (h - kPanelHeight) / 2, kPanelWidth, kPanelHeight);

    m_backgroundView = new QLabel(this);
    m_backgroundView->setPixmap(
        ImageLoader::shared().pixmap(QStringLiteral("bg_9304.png"), QSizeF(panel.size())));
    m_backgroundView->setGeometry(panel);
    // A picture only: touches on it belong to the veil.
    m_backgroundView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_titleLabel = whiteLine(QStringLiteral("赶快加入duv!"), this);
    m_titleLabel->setGeometry(0, panel.top() + 30, w, 30);
    m_messageLabel = whiteLine(QStringLiteral("更多精彩内容等着你!"), this);
    // Each line starts one point below the bottom of the line above it. For the 320 x 480 example
    // the title spans 176 to 205 and the message spans 206 to 235.
    m_messageLabel->setGeometry(0, m_titleLabel->geometry().bottom() + 1, w, 30);

    // The buttons sit 20 points below the message, at 256 in the example. Their left edge is (320
    // - 190 - 15) / 2 = 57.5, so the aligned rects start at x 57 and x 167.
    const int buttonsTop = m_messageLabel->geometry().bottom() + 1 + 20;
    const qreal left = (w - 2 * kChoiceWidth - kChoiceGap) * 0.5;
    m_signInButton = button(QStringLiteral("welcomeSigninButton:"), QStringLiteral("登录"), this);
    m_signInButton->setGeometry(
        QRectF(left, buttonsTop, kChoiceWidth, kChoiceHeight).toAlignedRect());
    m_signUpButton = button(QStringLiteral("welcomeSignupButton:"), QStringLiteral("注册"), this);
    m_signUpButton->setGeometry(
        QRectF(left + kChoiceWidth + kChoiceGap, buttonsTop, kChoiceWidth, kChoiceHeight)
            .toAlignedRect());
    m_deleteButton = button(QStringLiteral("deleteButton:"), QStringLiteral("关闭"), this);
    // The close button sticks out of the panel's top right corner: 30 points in from the right
    // edge and 7 above the top. In the example it sits at (270, 139).
    m_deleteButton->setGeometry(
        panel.left() + panel.width() - 30, panel.top() - 7, kCloseSide, kCloseSide);

    connect(m_signInButton, &Control::touchUpInside, this, [this] { onSignInTap(); });
    connect(m_signUpButton, &Control::touchUpInside, this, [this] { onSignupTap(); });
    connect(m_deleteButton, &Control::touchUpInside, this, [this] { onDeleteButtonTap(); });
}

void QXSignInAlertView::show()
{
    // A prompt that is fading out, or one that never reached a window, is not shown.
    if (m_dismissing || !parentWidget())
        return; // no window to cover
    QWidget::show();
    raise();
    // The backdrop animation is made once and reused. Stopping it first restarts the fade from 0
    // on a repeated show().
    if (!m_backdrop) {
        m_backdrop = new QVariantAnimation(this);
        connect(m_backdrop, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setBackdropAlpha(value.toInt()); });
    }
    m_backdrop->stop();
    const int ms = int(kShowMs * Animator::timeScale());
    // When the animation time scale brings the duration to zero or below, the veil goes straight
    // to its full alpha.
    if (ms <= 0) {
        setBackdropAlpha(kBackdropAlpha);
        return;
    }
    m_backdrop->setDuration(ms);
    m_backdrop->setStartValue(0);
    m_backdrop->setEndValue(kBackdropAlpha);
    m_backdrop->start();
}

void QXSignInAlertView::dismiss()
{
    // A second tap during the fade is ignored, so the fade and its end handler run only once.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // Fading out, the prompt lets every touch through to the screen below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The guard lets the end handler do nothing if the prompt has been deleted before the fade
    // finishes.
    const QPointer<QXSignInAlertView> self(this);
    Animator::fadeTo(this, 0, AnimationOptions::lasting(kDismissMs, [self] {
        if (self)
            self->leaveWindow();
    }));
}

void QXSignInAlertView::leaveWindow()
{
    // A Window parent is asked to remove the overlay. Any other parent leaves the deletion to
    // deleteLater.
    QWidget::hide();
    if (auto* window = qobject_cast<Window*>(parentWidget()))
        window->removeOverlay(this);
    else
        deleteLater();
}

void QXSignInAlertView::onSignInTap()
{
    dismiss();
    // The prompt starts fading before the route opens, and it already lets touches through to
    // whatever screen the route brings in.
    AppMap::map()->openUrl(QString(AccountRoutes::kSignin));
}

void QXSignInAlertView::onSignupTap()
{
    dismiss();
    AppMap::map()->openUrl(QString(AccountRoutes::kSignup));
}

void QXSignInAlertView::onDeleteButtonTap()
{
    dismiss();
}

void QXSignInAlertView::setBackdropAlpha(int alpha)
{
    // The value is only stored; the repaint it asks for draws it.
    m_backdropAlpha = alpha;
    update();
}

void QXSignInAlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only the veil is painted here. The panel picture, labels and buttons are child widgets drawn
    // above it.
    painter.fillRect(rect(), QColor(0, 0, 0, m_backdropAlpha));
}

void QXSignInAlertView::mousePressEvent(QMouseEvent* event)
{
    // The veil covers the window: a touch beside the panel reaches nothing.
    event->accept();
}

#include "messaging/notify/QXNotificationBar.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/StyledView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "shell/widgets/QXBadgeView.h"
#include "shell/widgets/QXLinkLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kBarColour(216, 58, 74);
const QColor kLineColour(248, 248, 248);
const QColor kZeroLineColour(177, 176, 179);

const QString kBarImage = QStringLiteral("notificationBarBG.png");
const QString kDetailImage = QStringLiteral("notificationDetailBG.png");

// Panel geometry, in the host's coordinates and in the panel's own.
const QRect kDetailFrame(10, 40, 300, 160);
constexpr int kDetailHiddenTop = 20;
const QRect kCloseFrame(258, 23, 25, 25);
constexpr int kCloseInset = 10;
const QRect kFirstLineFrame(22, 57, 256, 36);
const QRect kSecondLineFrame(22, 98, 256, 36);
constexpr int kLineFontSize = 16;
constexpr int kBadgeOffset = 20;

// The bar's picture, centred in the bar. Its size is read, not drawn: every member's
// center makes a bar, shown only when there is something to tell.
QRect imageRect(const QSize& bar)
{
    const QSizeF points = ImageLoader::shared().pointSize(kBarImage);
    const QSize size = points.isEmpty() ? bar : points.toSize();
    return QRect(
        QPoint((bar.width() - size.width()) / 2, (bar.height() - size.height()) / 2), size);
}

class BarPicture final : public QWidget
{
public:
    explicit BarPicture(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), kBarColour);
        const QPixmap image = ImageLoader::shared().pixmap(kBarImage, devicePixelRatioF());
        if (!image.isNull())
            painter.drawPixmap(imageRect(size()), image);
    }
};

// Once fully shown a widget drops its opacity effect: an effect inside another one (a
// container fading its screens) draws washed out.
AnimationOptions fadeIn(QWidget* widget, int ms)
{
    const QPointer<QWidget> guard(widget);
    return AnimationOptions::lasting(ms, [guard] {
        if (guard && Animator::opacity(guard) >= 1.0)
            guard->setGraphicsEffect(nullptr);
    });
}

void styleLine(QXLinkLabel* line, bool active, const QString& text, const QString& url)
{
    line->label()->setTextColor(active ? kLineColour : kZeroLineColour);
    line->label()->setText(text);
    line->setUrl(active ? url : QString());
}

} // namespace

QXNotificationBar::QXNotificationBar(QWidget* parent)
    : QWidget(parent)
{
    resize(kWidth, kHeight);
    auto* picture = new BarPicture(this);
    picture->setGeometry(rect());

    m_badgeView = new QXBadgeView(QStringLiteral("0"), this);
    const QRect image = imageRect(size());
    m_badgeView->move(image.right() + 1 - kBadgeOffset, image.bottom() + 1 - kBadgeOffset);
    m_badgeView->hide();
    QWidget::hide();

    AppMap* map = AppMap::map();
    map->addActionRoute(QString(kTappedItem1Route), this, [this] { itemTapped1(); });
    map->addActionRoute(QString(kTappedItem2Route), this, [this] { itemTapped2(); });
}

QXNotificationBar::~QXNotificationBar()
{
    // The panel may sit in another widget; it belongs to the bar all the same.
    delete m_notificationDetailView.data();
}

void QXNotificationBar::setBadgeCount(int count)
{
    m_badgeView->setTitle(QString::number(count));
    m_badgeView->setVisible(count >= 1);
}

QWidget* QXNotificationBar::hostOf(Screen* screen)
{
    if (!screen)
        return nullptr;
    if (NavigationStack* stack = screen->navigationStack())
        return stack;
    return screen;
}

void QXNotificationBar::showInViewController(Screen* screen)
{
    QWidget* host = hostOf(screen);
    if (m_isShownNotificationBar || !host)
        return;
    m_isShownNotificationBar = true;
    m_currentViewController = screen;

    Animator::finishAll(this);
    setParent(host);
    const int x = kCentreX - kWidth / 2;
    move(x, -kHeight);
    Animator::setOpacity(this, kHiddenAlpha);
    QWidget::show();
    raise();
    // A panel already over the host stays above the bar.
    if (m_notificationDetailView && m_notificationDetailView->parentWidget() == host)
        m_notificationDetailView->raise();
    Animator::moveTo(this, QPoint(x, 0), AnimationOptions::lasting(kShowMs));
    Animator::fadeTo(this, 1.0, fadeIn(this, kShowMs));
}

void QXNotificationBar::hide()
{
    if (!m_isShownNotificationBar)
        return;
    m_isShownNotificationBar = false;
    const QPointer<QXNotificationBar> self(this);
    Animator::moveTo(
        this, QPoint(kCentreX - kWidth / 2, -kHeight), AnimationOptions::lasting(kShowMs));
    Animator::fadeTo(this, kHiddenAlpha, AnimationOptions::lasting(kShowMs, [self] {
        // Shown again meanwhile: it stays.
        if (self && !self->m_isShownNotificationBar) {
            self->QWidget::hide();
            self->setParent(nullptr);
        }
    }));
    m_currentViewController = nullptr;
    hideDetail();
}

QWidget* QXNotificationBar::notificationDetailView()
{
    if (!m_notificationDetailView)
        buildDetail();
    return m_notificationDetailView;
}

QXLinkLabel* QXNotificationBar::firstLineLabel()
{
    (void)notificationDetailView();
    return m_firstLineLabel;
}

QXLinkLabel* QXNotificationBar::secondLineLabel()
{
    (void)notificationDetailView();
    return m_secondLineLabel;
}

Button* QXNotificationBar::closeButton()
{
    (void)notificationDetailView();
    return m_closeButton;
}

void QXNotificationBar::buildDetail()
{
    auto* panel = new QWidget;
    panel->resize(kDetailFrame.size());
    panel->hide();

    auto* background = new StyledView(panel);
    background->setViewStyle(
        std::make_shared<Style>(Style().then(ImageStyle::placed(kDetailImage))));
    background->setGeometry(panel->rect());
    background->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* close = new Button(panel);
    close->setGeometry(kCloseFrame);
    close->setContentEdgeInsets(QMarginsF(kCloseInset, kCloseInset, kCloseInset, kCloseInset));
    const qreal dpr = panel->devicePixelRatioF();
    close->setBackgroundImage(
        ImageLoader::shared().pixmap(QStringLiteral("notificationClose.png"), dpr));
    close->setBackgroundImage(
        ImageLoader::shared().pixmap(QStringLiteral("notificationClose_down.png"), dpr),
        ControlState::Highlighted);
    close->addAction(ControlEvent::TouchUpInside, this, [this] { hideDetail(); });

    for (auto [slot, frame] : { std::pair { &m_firstLineLabel, kFirstLineFrame },
             std::pair { &m_secondLineLabel, kSecondLineFrame } }) {
        auto* line = new QXLinkLabel(frame, panel);
        line->label()->setFont(Fonts::system(kLineFontSize));
        line->label()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The lines' routes are the bar's own: open them in the app's route table.
        line->setOpener(this, [](const QString& url) { AppMap::map()->openUrl(url); });
        *slot = line;
    }
    m_notificationDetailView = panel;
    m_closeButton = close;
    applyCounts();
}

void QXNotificationBar::showDetail()
{
    QWidget* host = hostOf(m_currentViewController);
    if (m_isShownNotificationDetail || !host)
        return;
    m_isShownNotificationDetail = true;
    QWidget* panel = notificationDetailView();
    Animator::finishAll(panel);
    panel->setParent(host);
    panel->move(kDetailFrame.left(), kDetailHiddenTop);
    Animator::setOpacity(panel, kHiddenAlpha);
    panel->show();
    panel->raise();
    Animator::moveTo(panel, kDetailFrame.topLeft(), AnimationOptions::lasting(kDetailMs));
    Animator::fadeTo(panel, 1.0, fadeIn(panel, kDetailMs));
}

void QXNotificationBar::hideDetail()
{
    if (!m_isShownNotificationDetail)
        return;
    m_isShownNotificationDetail = false;
    QWidget* panel = m_notificationDetailView;
    if (!panel)
        return;
    const QPointer<QXNotificationBar> self(this);
    const QPointer<QWidget> guard(panel);
    Animator::moveTo(
        panel, QPoint(kDetailFrame.left(), kDetailHiddenTop), AnimationOptions::lasting(kDetailMs));
    Animator::fadeTo(panel, kHiddenAlpha, AnimationOptions::lasting(kDetailMs, [self, guard] {
        if (self && guard && !self->m_isShownNotificationDetail) {
            guard->hide();
            guard->setParent(nullptr);
        }
    }));
}

QString QXNotificationBar::firstLineText(int atMe)
{
    return atMe < 1 ? QStringLiteral("0条通知") : QStringLiteral("%1条通知").arg(atMe);
}

QString QXNotificationBar::secondLineText(int invite, int message)
{
    if (invite == 0 && message == 0)
        return QStringLiteral("0条未读聊天信息");
    QString text;
    if (invite != 0)
        text += QStringLiteral("%1个好友邀请/").arg(invite);
    return text + QStringLiteral("%1条未读聊天信息").arg(message);
}

void QXNotificationBar::setDetailCount(int atMe, int invite, int message)
{
    m_atMe = atMe;
    m_invite = invite;
    m_message = message;
    setBadgeCount(atMe + invite + message);
    applyCounts();
}

void QXNotificationBar::applyCounts()
{
    if (!m_notificationDetailView)
        return; // the panel takes the counts when it is built
    styleLine(m_firstLineLabel, m_atMe >= 1, firstLineText(m_atMe), QString(kTappedItem1Route));
    styleLine(m_secondLineLabel, m_invite != 0 || m_message != 0,
        secondLineText(m_invite, m_message), QString(kTappedItem2Route));
}

void QXNotificationBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_isShownNotificationDetail)
        hideDetail();
    else
        showDetail();
}

void QXNotificationBar::itemTapped1()
{
    AppMap::map()->openUrl(QString(kAtMeRoute));
    hideDetail();
}

void QXNotificationBar::itemTapped2()
{
    AppMap::map()->openUrl(QString(kMessageListRoute));
    hideDetail();
}

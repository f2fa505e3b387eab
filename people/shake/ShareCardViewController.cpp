/*
 * Builds the share-card screen and posts the card as a picture. viewDidLoad builds four blocks:
 * the card (avatar, card picture and nickname), the description, the follow row and the share
 * button. It then creates the request handler, with this controller as its delegate and its
 * parent. A tap on the button renders the card widget into an image and passes it, with the
 * account type, to the handler. The m_sharing flag blocks a second tap until one of the two
 * delegate callbacks clears it. Success pops the screen; a failure leaves it in place.
 */
#include "people/shake/ShareCardViewController.h"

#include "core/app/AppAccount.h"
#include "core/model/QXUtilities.h"
#include "people/shake/QXShareCardRequestHandler.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Switch.h"
#include "platform/kit/WrapWidth.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QLabel>
#include <QPainter>

namespace {

// The screen's frames; the card's own are inside the card.
constexpr QRect kBackFrame(0, 0, 300, 100);
// The icon and name frames are in the card's own coordinates. The icon spans x 102 to 166, and the
// name starts at 172 and runs to 280, within the card's 300-point width.
constexpr QRect kIconFrame(102, 0, 64, 64);
constexpr QRect kNameFrame(172, 10, 108, 20);
// Three lines of bold 16-pixel Noto Sans CJK need 69 pixels; 60 would cut the last.
constexpr QRect kDescriptionFrame(10, 175, 300, 70);
// The follow row is 44 points tall at y 282. kSwitchOrigin is relative to this row, not to the
// screen.
constexpr QRect kFollowFrame(10, 282, 300, 44);
constexpr QPoint kSwitchOrigin(210, 7);
constexpr QRect kShareFrame(10, 356, 300, 44);
// Corner radius of the grey rounded shape painted behind the follow row.
constexpr int kFollowRadius = 6;
// Passed as both cap arguments to stretchableImage, for the normal and the pressed button images
// alike.
constexpr int kButtonCap = 3;
constexpr int kAvatarQuality = 3;
// Fill colour of the rounded follow-row background.
const QColor kFollowGround(233, 233, 233);

} // namespace

ShareCardViewController::ShareCardViewController(QWidget* parent)
    : QXViewController(parent)
{
    setTitle(kTitle);
}

ShareCardViewController::~ShareCardViewController() = default;

void ShareCardViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    // Without autoFillBackground the Window colour set below would not be painted behind the
    // widget.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StyleSheet::globalStyleSheet().backgroundColor());
    setPalette(palette);
    // setupCard must run before any share, since renderCard draws m_cardView and returns an empty
    // image while it is null.
    setupCard();
    setupText();
    setupFollow();
    setupButton();
    // The controller is both delegate and Qt parent, so the handler is deleted with the screen.
    m_requestHandler = new QXShareCardRequestHandler(this, this);
}

void ShareCardViewController::setupCard()
{
    const AppAccount& account = AppAccount::account();
    m_cardView = new QWidget(this);
    m_cardView->setGeometry(kCardFrame);
    // The avatar lies under the card picture, which leaves its place open.
    m_iconView = new UrlImageView(m_cardView);
    m_iconView->setGeometry(kIconFrame);
    // Gender 1 gets the male placeholder; every other value gets the female one.
    m_iconView->setDefaultImage(account.gender() == 1 ? QStringLiteral("common-avatar-male.png")
                                                      : QStringLiteral("common-avatar-female.png"));
    m_iconView->setUrlPath(QXUtilities::imagePath(account.avatar(), kAvatarQuality));
    // Created after the icon, so this picture is stacked above it.
    m_backView = new QLabel(m_cardView);
    m_backView->setGeometry(kBackFrame);
    // The pixmap is requested at the label's device pixel ratio so it stays sharp on high-density
    // screens.
    m_backView->setPixmap(ImageLoader::shared().pixmap(
        QStringLiteral("card-background.png"), kBackFrame.size(), m_backView->devicePixelRatioF()));
    m_nameLabel = new Label(account.nickname(), m_cardView);
    m_nameLabel->setGeometry(kNameFrame);
    m_nameLabel->setFont(Fonts::boldSystem(12));
    m_nameLabel->setTextColor(Qt::white);
    m_nameLabel->setBackgroundColor(Qt::transparent);
    // One line with tail truncation keeps a long nickname inside the 108-point name frame.
    m_nameLabel->setNumberOfLines(1);
    m_nameLabel->setLineBreakMode(LineBreakMode::TruncateTail);
}

void ShareCardViewController::setupText()
{
    m_descView = new Label(kDescription, this);
    m_descView->setGeometry(kDescriptionFrame);
    m_descView->setFont(Fonts::boldSystem(16));
    m_descView->setTextColor(Qt::black);
    m_descView->setBackgroundColor(Qt::transparent);
    m_descView->setNumberOfLines(3);
    m_descView->setLineBreakMode(LineBreakMode::WordWrap);
    // Its question ends on a line of its own words, not on "里?" alone.
    m_descView->resize(int(WrapWidth::forLastLine(kDescription, m_descView->attributes(),
                           kDescriptionFrame.width(), kDescriptionFrame.height(), 3)),
        kDescriptionFrame.height());
}

void ShareCardViewController::setupFollow()
{
    m_switchView = new QWidget(this);
    m_switchView->setGeometry(kFollowFrame);
    auto* ground = new QLabel(m_switchView);
    ground->setGeometry(QRect(QPoint(), kFollowFrame.size()));
    // The pixmap is sized in device pixels and then tagged with the ratio, so painting works in
    // points. At ratio 2, the 300×44 row becomes a 600×88 pixmap.
    QPixmap rounded(kFollowFrame.size() * devicePixelRatioF());
    rounded.setDevicePixelRatio(devicePixelRatioF());
    // A transparent fill leaves the corners outside the rounded rectangle showing the window
    // colour.
    rounded.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so painting has ended before the pixmap is handed to
        // the label.
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFollowGround);
        painter.drawRoundedRect(
            QRectF(QPointF(), kFollowFrame.size()), kFollowRadius, kFollowRadius);
    }
    ground->setPixmap(rounded);
    // The text covers the whole row; the leading spaces in kFollowText indent it.
    auto* text = new Label(kFollowText, m_switchView);
    text->setGeometry(QRect(QPoint(), kFollowFrame.size()));
    text->setFont(Fonts::boldSystem(16));
    text->setTextColor(Qt::black);
    text->setBackgroundColor(Qt::transparent);
    text->setNumberOfLines(1);
    // Created last among the row's children, so it sits above the full-width text label and
    // receives the clicks.
    m_followSwitch = new Switch(m_switchView);
    m_followSwitch->move(kSwitchOrigin);
    // move alone leaves the size unset; the size hint gives the switch its natural size.
    m_followSwitch->resize(m_followSwitch->sizeHint());
    m_followSwitch->setOn(true);
}

void ShareCardViewController::setupButton()
{
    ImageLoader& images = ImageLoader::shared();
    m_shareButton = new Button(this);
    m_shareButton->setGeometry(kShareFrame);
    m_shareButton->setTitle(kShareTitle);
    m_shareButton->setTitleColor(Qt::white);
    m_shareButton->setTitleFont(Fonts::boldSystem(18));
    m_shareButton->setBackgroundImage(
        images.stretchableImage(QStringLiteral("common-button-green.png"), kButtonCap, kButtonCap));
    // The second image is used while the button is pressed.
    m_shareButton->setBackgroundImage(
        images.stretchableImage(
            QStringLiteral("common-button-green-pressed.png"), kButtonCap, kButtonCap),
        ControlState::Highlighted);
    connect(m_shareButton, &Button::touchUpInside, this, &ShareCardViewController::share);
}

QImage ShareCardViewController::renderCard() const
{
    if (!m_cardView)
        return {};
    const qreal ratio = m_cardView->devicePixelRatioF();
    // An opaque format at the widget's size times its ratio. A 300×100 card at ratio 2 gives
    // 600×200 pixels.
    QImage image(m_cardView->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // White fill first: only the children are drawn, so anything they leave transparent comes out
    // white.
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground skips the card widget's own background.
    m_cardView->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void ShareCardViewController::share()
{
    // A tap during a post is dropped.
    if (m_sharing)
        return;
    const QImage card = renderCard();
    const QXAccountType type = AppAccount::account().type();
    // Only Sina and Tencent accounts can post. For any other type, m_sharing stays false, so a
    // later tap is handled again.
    if (type != QXAccountTypeSina && type != QXAccountTypeTencent) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kNoMicroBlogText);
        return;
    }
    // The flag is set before the loading view and the request, so the flag is already up for the
    // whole post.
    m_sharing = true;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kSharingText, this);
    m_requestHandler->share(card, type);
}

void ShareCardViewController::requestHandlerDidFinishShareCardRequest(
    QXShareCardRequestHandler*, const QJsonValue&)
{
    // The flag is cleared before didShare, which may remove the screen.
    m_sharing = false;
    // The same dismissal call is used here, but it carries the success title and text.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSucceededTitle, kSucceededText, this);
    didShare();
}

void ShareCardViewController::requestHandlerDidFailShareCardRequest(
    QXShareCardRequestHandler*, const QXError&)
{
    // The screen stays, and with the flag cleared the member can tap again.
    m_sharing = false;
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedText, this);
}

void ShareCardViewController::didShare()
{
    // Nothing happens when the screen is not on a navigation stack.
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

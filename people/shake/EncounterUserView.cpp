/*
 * Builds a fixed-size card from child widgets placed by the layout constants. setEncounterInfo
 * refills them; the constructor calls it with an empty user, so the card starts in its cleared
 * state. The texts stack down from kTextTop, and the signature's height of 15 or 0 shifts the
 * nickname and the gender-and-city row. The frame image and link area are created after the texts,
 * so they sit above them. paintEvent draws a white rounded ground under every child. The two
 * buttons forward taps to the delegate when one is set.
 */
#include "people/shake/EncounterUserView.h"

#include "core/model/QXUtilities.h"
#include "people/shake/EncounterUserViewDelegate.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/widgets/QXLinkLabel.h"

#include <QLabel>
#include <QPainter>

namespace {

//  (0,0) +------------------------------------------+ frame "bg_003.png", 260 x 86,
//        | [avatar]   signature (15 high, or 0)     |   over the texts; the link
//        | (11,15)    nickname                      |   area (0,3) 260 x 83 on top
//        | 50 x 50    [g] city                      |
//        +------------------------------------------+
//  (0,96) [   聊天 115 x 30   ]   (145,96) [ 加为好友 ]
constexpr QRect kAvatarFrame(11, 15, 50, 50);
// The text column starts right of the avatar, which ends at x 61.
constexpr int kTextLeft = 90;
constexpr int kTextTop = 16;
constexpr int kTextWidth = 160;
constexpr int kSignatureHeight = 15;
constexpr int kNicknameHeight = 20;
constexpr int kEncounterUserViewGenderSize = 15;
constexpr int kCityGap = 10;
constexpr QSize kCitySize(100, 15);
constexpr QRect kFrameImage(0, 0, 260, 86);
constexpr QRect kLinkArea(0, 3, 260, 83);
constexpr QRect kChatFrame(0, 96, 115, 30);
constexpr QRect kAddFriendFrame(145, 96, 115, 30);
// Passed to the stretchable button background for both of its cap values.
constexpr int kButtonCap = 15;
constexpr int kAvatarQuality = 3;
const QColor kGreyText(127, 127, 127);
const QColor kButtonTitle(160, 160, 160);

// 1 gives the male icon and 0 the female one; any other value gives an empty name, which hides the
// icon.
QString genderImage(int gender)
{
    switch (gender) {
    case 1:
        return QStringLiteral("profile_gender_male.png");
    case 0:
        return QStringLiteral("profile_gender_female.png");
    default:
        return {};
    }
}

} // namespace

EncounterUserView::EncounterUserView(QWidget* parent)
    : QWidget(parent)
{
    // 260 x 130 holds the 86-high frame and the buttons at y 96, which are 30 high and end at 126.
    resize(kSize);
    m_userIcon = new UrlImageView(this);
    m_userIcon->setGeometry(kAvatarFrame);
    m_userIcon->setDefaultImage(QStringLiteral("common-avatar-female.png"));

    m_userSignature = new Label(this);
    m_userSignature->setFont(Fonts::arial(12));
    m_userSignature->setTextColor(kGreyText);
    m_userNickname = new Label(this);
    m_userNickname->setFont(Fonts::arial(16));
    m_genderIcon = new QLabel(this);
    m_cityLabel = new Label(this);
    m_cityLabel->setFont(Fonts::arial(12));
    m_cityLabel->setTextColor(kGreyText);

    auto* frame = new QLabel(this);
    frame->setGeometry(kFrameImage);
    // The pixmap is loaded at the frame's size for the label's device pixel ratio.
    frame->setPixmap(ImageLoader::shared().pixmap(
        QStringLiteral("bg_003.png"), kFrameImage.size(), frame->devicePixelRatioF()));
    // Created after the texts and the frame, so it is stacked above both over the card area.
    m_link = new QXLinkLabel(kLinkArea, this);

    m_chatButton = makeButton(kChatTitle, kChatFrame);
    // The delegate is read at tap time; with none set, the tap does nothing.
    connect(m_chatButton, &Button::touchUpInside, this, [this] {
        if (EncounterUserViewDelegate* delegate = m_delegate.get())
            delegate->onChatTapped();
    });
    m_addFriend = makeButton(kAddFriendTitle, kAddFriendFrame);
    connect(m_addFriend, &Button::touchUpInside, this, [this] {
        if (EncounterUserViewDelegate* delegate = m_delegate.get())
            delegate->onAddFriendTapped();
    });
    // An empty user leaves no signature, no gender icon, an empty city and an empty link.
    setEncounterInfo(QXUser());
}

EncounterUserView::~EncounterUserView() = default;

Button* EncounterUserView::makeButton(const QString& title, const QRect& frame)
{
    auto* button = new Button(this);
    button->setGeometry(frame);
    button->setTitle(title);
    button->setTitleColor(kButtonTitle);
    button->setTitleFont(Fonts::boldSystem(14));
    button->setBackgroundImage(ImageLoader::shared().stretchableImage(
        QStringLiteral("profile_button_BG.png"), kButtonCap, kButtonCap));
    return button;
}

void EncounterUserView::setEncounterInfo(const QXUser& user)
{
    m_userIcon->setUrlPath(QXUtilities::imagePath(user.avatar(), kAvatarQuality));

    const QString signature = user.signature();
    m_userSignature->setText(signature);
    // With a signature the nickname sits at y 31 and the detail row at y 51. Without one the label
    // is 0 high and hidden, and they move up to 16 and 36.
    m_userSignature->setGeometry(
        kTextLeft, kTextTop, kTextWidth, signature.isEmpty() ? 0 : kSignatureHeight);
    m_userSignature->setVisible(!signature.isEmpty());
    const int nicknameTop = kTextTop + m_userSignature->height();
    m_userNickname->setText(user.nickname());
    m_userNickname->setGeometry(kTextLeft, nicknameTop, kTextWidth, kNicknameHeight);

    const int detailTop = nicknameTop + kNicknameHeight;
    m_genderIcon->setGeometry(
        kTextLeft, detailTop, kEncounterUserViewGenderSize, kEncounterUserViewGenderSize);
    // A gender the card has no icon for shows none, not the last user's.
    const QString gender = genderImage(user.gender());
    m_genderIcon->setPixmap(gender.isEmpty()
            ? QPixmap()
            : ImageLoader::shared().pixmap(gender,
                QSizeF(kEncounterUserViewGenderSize, kEncounterUserViewGenderSize),
                m_genderIcon->devicePixelRatioF()));
    m_genderIcon->setVisible(!gender.isEmpty());

    m_cityLabel->setText(user.location() ? user.location()->city() : QString());
    // The city keeps its place even when the gender icon is hidden: icon right 104, plus 1, plus
    // the gap of 10 gives x 115.
    m_cityLabel->setGeometry(
        QRect(QPoint(m_genderIcon->geometry().right() + 1 + kCityGap, detailTop), kCitySize));

    // An id of 0 or below gives an empty URL, as on the empty card.
    m_link->setUrl(user.id() > 0 ? QStringLiteral("qx://user/%1").arg(user.id()) : QString());
}

void EncounterUserView::updateAddFriendButtonStatus(bool invited)
{
    // Works both ways, so a false call brings back the enabled "加为好友" button.
    m_addFriend->setTitle(invited ? kInvitedTitle : kAddFriendTitle);
    m_addFriend->setEnabled(!invited);
}

void EncounterUserView::paintEvent(QPaintEvent*)
{
    // The card's ground under the frame image, which is open in the middle.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Inset by 2 px on each side with a 6 px radius, inside the frame image's bounds.
    painter.drawRoundedRect(QRectF(kFrameImage).adjusted(2, 2, -2, -2), 6, 6);
}

/*
 * Shows an event organiser's avatar, badge, nickname link, gender icon and info line, and opens
 * the organiser's profile from the avatar. setCreator refills every part and keeps the user id,
 * which both the name link and the avatar tap use. A null creator is filled from a
 * default-constructed user rather than left blank. Only an id above zero produces a link or a
 * profile jump.
 */
#include "content/eventdetail/ActivityCreatorView.h"

#include "content/detail/MediaDetailHeaderInfoCell.h"
#include "content/rows/QXRowParts.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"
#include "shell/widgets/QXLinkLabel.h"

#include <algorithm>

namespace {

const QColor kActivityCreatorViewGrey(160, 160, 160);
// Names start 10 to the right of the 40-wide avatar, at x 50.
constexpr int kNameLeft = ActivityCreatorView::kAvatarSide + 10;
constexpr int kNameWidth = 240;
constexpr int kNameHeight = 20;
constexpr int kGenderSide = 15;
constexpr int kGenderTop = 23;
constexpr int kBadgeSide = 20;
constexpr int kInfoWidth = 220;

} // namespace

ActivityCreatorView::ActivityCreatorView(QWidget* parent)
    : QWidget(parent)
{
    m_myAvatar = new QXConatinerButton(QRect(0, 0, kAvatarSide, kAvatarSide), this);
    m_avatarView = new UrlImageView(m_myAvatar->contentView());
    m_avatarView->setGeometry(0, 0, kAvatarSide, kAvatarSide);
    m_avatarView->setContentMode(ContentMode::AspectFill);
    m_avatarView->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_myAvatar, &QXConatinerButton::touchUpInside, this, [this] { onAvatarTapped(); });

    m_myBadge = new QXMenuImageView(this);
    // The 20-wide badge sits at (25, 25), so it overlaps the avatar's lower right corner by 15.
    m_myBadge->setGeometry(kAvatarSide - 15, kAvatarSide - 15, kBadgeSide, kBadgeSide);

    m_myName = new QXLinkLabel(QRect(kNameLeft, 0, kNameWidth, kNameHeight), this);
    m_myName->label()->setFont(Fonts::boldSystem(15));
    m_myName->label()->setTextColor(Qt::black);

    m_myGenderIcon = new QXMenuImageView(this);
    m_myGenderIcon->setGeometry(kNameLeft, kGenderTop, kGenderSide, kGenderSide);

    m_myInfo = new Label(this);
    m_myInfo->setFont(Fonts::arial(12));
    m_myInfo->setTextColor(kActivityCreatorViewGrey);
    m_myInfo->setBackgroundColor(Qt::transparent);
    m_myInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ActivityCreatorView::~ActivityCreatorView() = default;

void ActivityCreatorView::setCreator(const QXUserPtr& creator)
{
    const QXUserPtr user = creator ? creator : std::make_shared<QXUser>();
    m_userId = user->id();

    m_avatarView->setDefaultImage(QXRowParts::defaultAvatar(user));
    m_avatarView->setUrlPath(QXUtilities::imagePath(user->avatar(), kAvatarQuality));

    const QString badge = MediaDetailHeaderInfoCell::badgeImage(*user);
    m_myBadge->setImage(badge);
    m_myBadge->setVisible(!badge.isEmpty());
    // Raised so it stays drawn over the avatar button it overlaps.
    m_myBadge->raise();

    m_myName->setUrl(m_userId > 0 ? QXRoutes::user(m_userId) : QString());
    m_myName->label()->setText(user->nickname());
    // Shrinks to the name, then clamps to at most 240 wide and exactly 20 high, so a long nickname
    // cannot run past the frame.
    m_myName->sizeToFit();
    m_myName->resize(std::min(m_myName->width(), kNameWidth), kNameHeight);

    // Any other gender clears the icon: a view filled again never keeps the last one's.
    QString gender;
    // Gender 1 picks the male icon and 0 the female one.
    if (user->gender() == 1)
        gender = QStringLiteral("profile_gender_male.png");
    else if (user->gender() == 0)
        gender = QStringLiteral("profile_gender_female.png");
    m_myGenderIcon->setImage(gender);
    m_myGenderIcon->setVisible(!gender.isEmpty());

    m_myInfo->setText(MediaDetailHeaderInfoCell::infoText(*user));
    m_myInfo->sizeToFit();
    // The gender icon's frame never moves, so the info line starts at 50 + 15 + 5 = 70 even when
    // the icon is hidden. Capped at 220 wide, it ends by x 290.
    const int infoLeft = m_myGenderIcon->geometry().right() + 1 + 5;
    m_myInfo->setGeometry(
        infoLeft, kGenderTop, std::min(m_myInfo->width(), kInfoWidth), kGenderSide);
}

void ActivityCreatorView::onAvatarTapped()
{
    if (m_userId > 0)
        AppMap::map()->openUrl(QXRoutes::user(m_userId));
}

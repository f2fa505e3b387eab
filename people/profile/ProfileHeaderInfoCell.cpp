/*
 * Draws the top of a profile: a background picture across the row, the avatar overlapping its
 * lower right corner, and under the picture a badge-and-nickname line and a gender, info and
 * last-login line. All widgets are made once, in the constructor and buildButtons. setObject fills
 * them and moves the avatar by whether the profile is the member's own, and layoutSubviews places
 * them against the current width. Touches on the avatar, or on the background of the own profile,
 * go to the profile screen through ProfileActionsFinder; nothing happens outside one.
 */
#include "people/profile/ProfileHeaderInfoCell.h"

#include "core/app/AppAccount.h"
#include "core/model/QXUtilities.h"
#include "people/profile/ProfileActions.h"
#include "people/profile/ProfileActionsFinder.h"
#include "people/profile/ProfileUserCellItem.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"

#include <algorithm>

namespace {

const QColor kProfileHeaderInfoCellGray(160, 160, 160);
constexpr int kProfileHeaderInfoCellLeft = 10;
constexpr int kProfileHeaderInfoCellGap = 5;
constexpr int kBadgeSize = 20;
// The name and gender lines are offsets below the background, so they follow kBackgroundHeight.
constexpr int kNameTop = ProfileHeaderInfoCell::kBackgroundHeight + 5;
constexpr int kGenderTop = ProfileHeaderInfoCell::kBackgroundHeight + 29;
constexpr int kGenderSize = 10;
// The own avatar sits 8 points higher because its frame is kChangeMarkHeight taller, with the
// change mark under the image.
constexpr int kOwnAvatarTop = 79;
constexpr int kOtherAvatarTop = 87;
constexpr int kChangeMarkHeight = 15;
constexpr int kChangeMarkInset = 6;

QString genderIcon(int gender)
{
    // Gender 1 is male and 0 is female. Any other value gives no icon, and layoutSubviews then
    // hides it and moves the info text left.
    switch (gender) {
    case 1:
        return QStringLiteral("profile_gender_male.png");
    case 0:
        return QStringLiteral("profile_gender_female.png");
    default:
        return {};
    }
}

QString badgeImage(const QXUser& user)
{
    // Advanced authentication wins over primary when both hold.
    if (user.isAdvanceAuthenticate())
        return QStringLiteral("profile_badge_golden.png");
    if (user.isPrimaryAuthenticate())
        return QStringLiteral("profile_badge_silver.png");
    return {};
}

Label* grayLabel(QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(12));
    label->setTextColor(kProfileHeaderInfoCellGray);
    return label;
}

} // namespace

//   +------------------------------------------------+  y 0
//   |  background picture (row width x 117)          |
//   |                          [change mark]  +----+ |  avatar 60 x 60 at
//   |                                         |    | |  (width - 70, 87), or
//   +-----------------------------------------|    |-+  60 x 75 with its change
//   | [badge] nickname (bold 16)              +----+ |  mark at (width - 70, 79)
//   | o 80后 天秤座 3级  3小时前                       |  y 146: gender icon, texts
//   +------------------------------------------------+  y 158
ProfileHeaderInfoCell::ProfileHeaderInfoCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(QXBaseTableViewCell::kCellTag);
    setBackgroundColor(Qt::white);

    m_background = new UrlImageView(contentView());
    m_background->setContentMode(ContentMode::AspectFill);
    m_background->setDefaultImage(QStringLiteral("profile_default_bg.png"));

    m_badge = new QXMenuImageView(contentView());
    m_name = new Label(contentView());
    m_name->setFont(Fonts::boldSystem(16));
    m_name->setTextColor(Qt::black);
    m_gender = new QXMenuImageView(contentView());
    m_info = grayLabel(contentView());
    m_loginTime = grayLabel(contentView());
    buildButtons();
}

ProfileHeaderInfoCell::~ProfileHeaderInfoCell() = default;

qreal ProfileHeaderInfoCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

QColor ProfileHeaderInfoCell::loginTimeColor(int activeStatus)
{
    // Statuses 0 to 2 each get their own colour; any other value gets light grey.
    switch (activeStatus) {
    case 0:
        return { 126, 169, 123 };
    case 1:
        return { 209, 173, 117 };
    case 2:
        return { 201, 111, 126 };
    default:
        return { 204, 204, 204 };
    }
}

QString ProfileHeaderInfoCell::infoText(const QXUser& user)
{
    QStringList parts;
    // Empty parts are dropped so no double spaces appear; with only age and level, the two are
    // joined by one space.
    for (const QString& part :
        { user.ageString(), user.constellationString(), user.levelString() }) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

void ProfileHeaderInfoCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const ProfileUserCellItem* item = ProfileUserCellItem::of(object);
    if (!item || !item->user()) {
        // An item without a user leaves the header blank, with both buttons hidden.
        clear();
        return;
    }
    const QXUser& user = *item->user();

    m_name->setText(user.nickname());
    // A user with no background gets the second default picture and no URL. The first default is
    // restored otherwise, since a reused cell may still hold the second.
    if (user.background().isEmpty()) {
        m_background->setDefaultImage(QStringLiteral("profile_default_bg2.jpg"));
        m_background->setUrlPath(QString());
    } else {
        m_background->setDefaultImage(QStringLiteral("profile_default_bg.png"));
        m_background->setUrlPath(QXUtilities::imagePath(user.background(), kBackgroundQuality));
    }
    m_own = ProfileUserCellItem::isOwnUser(user);
    // Shows the avatar again after clear hid it, and sets its frame and placeholder from own and
    // gender.
    showButtons(m_own, user.gender(), user.avatar());

    m_badge->setImage(badgeImage(user));
    m_gender->setImage(genderIcon(user.gender()));
    m_info->setText(infoText(user));
    m_loginTime->setText(QXUtilities::formatedStringSinceDate(user.loginTime()));
    m_loginTime->setTextColor(loginTimeColor(user.activeStatus()));
    // Positions wait for layoutSubviews, which reads the badge and gender images set here.
    setNeedsLayout();
}

void ProfileHeaderInfoCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    clear();
}

void ProfileHeaderInfoCell::clear()
{
    m_name->setText(QString());
    m_background->setDefaultImage(QStringLiteral("profile_default_bg.png"));
    m_background->setUrlPath(QString());
    m_badge->setImage(QString());
    m_gender->setImage(QString());
    m_info->setText(QString());
    m_loginTime->setText(QString());
    // With both buttons hidden, an empty header takes no avatar or background touches.
    m_changeBackground->hide();
    m_avatar->hide();
    m_avatarImage->setUrlPath(QString());
    m_own = false;
}

// Made once: a reused header only shows, hides and moves them.
void ProfileHeaderInfoCell::buildButtons()
{
    m_changeBackground = new Button(contentView());
    m_changeBackground->setImage(
        ImageLoader::shared().pixmap(QStringLiteral("profile_modify_bg_normal.png")));
    m_changeBackground->setContentAlignment(Qt::AlignRight | Qt::AlignTop);
    m_changeBackground->setContentEdgeInsets(QMarginsF(0, kChangeMarkInset, kChangeMarkInset, 0));
    connect(m_changeBackground, &Control::touchUpInside, this,
        &ProfileHeaderInfoCell::onBackgroundTapped);
    m_changeBackground->hide();

    m_avatar = new QXConatinerButton(
        QRect(320 - 70, kOtherAvatarTop, kAvatarSize, kAvatarSize), contentView());
    connect(m_avatar, &Control::touchUpInside, this, &ProfileHeaderInfoCell::onAvatarTapped);
    m_avatarImage = new UrlImageView(m_avatar->contentView());
    m_avatarImage->setGeometry(0, 0, kAvatarSize, kAvatarSize);
    // Mouse events pass through the image so touches reach the container button.
    m_avatarImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_avatarImage->setContentMode(ContentMode::AspectFill);
    m_avatarMark = new QXMenuImageView(m_avatar->contentView());
    m_avatarMark->setImage(QStringLiteral("profile_modify_avatar.png"));
    // The mark hangs just below the image, inside the taller own-profile frame; for other users it
    // is hidden.
    m_avatarMark->setGeometry(0, kAvatarSize, kAvatarSize, kChangeMarkHeight);
    m_avatar->hide();
}

void ProfileHeaderInfoCell::showButtons(bool own, int gender, const QString& avatarPath)
{
    // Falls back to 320 when the cell has not been laid out yet, for example width 0 before it
    // joins a table.
    const int width = contentView()->width() > 0 ? contentView()->width() : 320;
    m_changeBackground->setVisible(own);
    m_avatar->setGeometry(own
            ? QRect(width - 70, kOwnAvatarTop, kAvatarSize, kAvatarSize + kChangeMarkHeight)
            : QRect(width - 70, kOtherAvatarTop, kAvatarSize, kAvatarSize));
    m_avatarImage->setDefaultImage(gender == 1 ? QStringLiteral("common-avatar-male.png")
                                               : QStringLiteral("common-avatar-female.png"));
    m_avatarImage->setUrlPath(QXUtilities::imagePath(avatarPath, kAvatarQuality));
    m_avatarMark->setVisible(own);
    m_avatar->show();
}

void ProfileHeaderInfoCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const int width = contentView()->width();
    m_background->setGeometry(0, 0, width, kBackgroundHeight);
    // The change button covers the whole picture so a touch anywhere on it counts, and it is
    // raised above the picture.
    m_changeBackground->setGeometry(0, 0, width, kBackgroundHeight);
    m_changeBackground->raise();
    // Only x is updated here; y keeps the own or other top that showButtons chose.
    m_avatar->move(width - 70, m_avatar->y());
    m_avatar->raise();

    const bool badge = !m_badge->imageName().isEmpty();
    m_badge->setVisible(badge);
    m_badge->setGeometry(kProfileHeaderInfoCellLeft, kNameTop, kBadgeSize, kBadgeSize);
    const int nameLeft = badge ? kProfileHeaderInfoCellLeft + kBadgeSize + kProfileHeaderInfoCellGap
                               : kProfileHeaderInfoCellLeft;
    m_name->sizeToFit();
    // Example: with width 320 and a badge shown, nameLeft is 35, so the name is cut at 320 - 70 -
    // 5 - 35 = 210 to stay clear of the avatar. Negative room becomes 0.
    const int nameWidth
        = std::min(m_name->width(), width - 70 - kProfileHeaderInfoCellGap - nameLeft);
    // Centred vertically on the 20-point badge.
    m_name->setGeometry(nameLeft, kNameTop + (kBadgeSize - m_name->height()) / 2,
        std::max(nameWidth, 0), m_name->height());

    const bool gender = !m_gender->imageName().isEmpty();
    m_gender->setVisible(gender);
    m_gender->setGeometry(kProfileHeaderInfoCellLeft, kGenderTop, kGenderSize, kGenderSize);
    const int centreY = kGenderTop + kGenderSize / 2;
    m_info->sizeToFit();
    const int infoLeft = gender
        ? kProfileHeaderInfoCellLeft + kGenderSize + kProfileHeaderInfoCellGap
        : kProfileHeaderInfoCellLeft;
    m_info->move(infoLeft, centreY - m_info->height() / 2);
    m_loginTime->sizeToFit();
    // With no info text, the login time takes its place.
    const int loginLeft = m_info->text().isEmpty()
        ? infoLeft
        : m_info->geometry().right() + 1 + kProfileHeaderInfoCellGap;
    m_loginTime->move(loginLeft, centreY - m_loginTime->height() / 2);
}

void ProfileHeaderInfoCell::onAvatarTapped()
{
    if (ProfileActions* actions = ProfileActionsFinder::forView(this))
        actions->selectAvatar();
}

void ProfileHeaderInfoCell::onBackgroundTapped()
{
    if (ProfileActions* actions = ProfileActionsFinder::forView(this))
        actions->selectBackground();
}

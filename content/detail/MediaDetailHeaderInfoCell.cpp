/*
 * Shows the creator of a medium at the top of the detail screen. The constructor places the
 * avatar, the bold nickname, the gender icon, the badge and a grey info line at fixed positions.
 * setObject fills every part from a user, sizes the two labels to their text and clips them at the
 * right inset. It hides the gender icon and the badge when their image name is empty, so a reused
 * row shows nothing left over from the previous user. rowHeightForObject gives user items the
 * fixed row height.
 */
#include "content/detail/MediaDetailHeaderInfoCell.h"

#include "content/rows/QXRowParts.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/menu/QXMenuImageView.h"

#include <algorithm>

namespace {

const QColor kMediaDetailHeaderInfoCellGrey(160, 160, 160);
constexpr int kHeaderNameLeft = 55;
constexpr int kInfoLeft = 70;
constexpr int kRightInset = 10;

// Every part of the row ignores the mouse, so taps reach the row itself.
Label* makeLabel(QWidget* parent, const QFont& font, const QColor& colour)
{
    auto* label = new Label(parent);
    label->setFont(font);
    label->setTextColor(colour);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QPointF(1, 1));
    label->setBackgroundColor(Qt::transparent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Sized to its text, never past the row's right edge.
void fit(Label* label, int left, int top, int rowWidth)
{
    label->sizeToFit();
    // The width is the smaller of the text width and the room to the inset, never below 0; on a
    // 320 row, a label at 55 gets at most 320 - 10 - 55 = 255.
    label->setGeometry(left, top,
        std::min(label->width(), std::max(0, rowWidth - kRightInset - left)), label->height());
}

} // namespace

MediaDetailHeaderInfoCell::MediaDetailHeaderInfoCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    m_myAvatar = new UrlImageView(content);
    m_myAvatar->setGeometry(QXRowParts::kAvatarInset, QXRowParts::kAvatarInset,
        QXRowParts::kAvatarSide, QXRowParts::kAvatarSide);
    m_myAvatar->setContentMode(ContentMode::AspectFill);
    m_myAvatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_myName = makeLabel(content, Fonts::boldSystem(16), Qt::black);
    m_myName->move(kHeaderNameLeft, 10);
    m_myInfo = makeLabel(content, Fonts::system(12), kMediaDetailHeaderInfoCellGrey);
    m_myInfo->move(kInfoLeft, 31);
    m_myGender = new QXMenuImageView(content);
    m_myGender->setGeometry(kHeaderNameLeft, 34, 10, 10);
    m_myBadge = new QXMenuImageView(content);
    m_myBadge->setGeometry(30, 30, 20, 20);
    for (QWidget* view : { static_cast<QWidget*>(m_myGender), static_cast<QWidget*>(m_myBadge) })
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
}

MediaDetailHeaderInfoCell::~MediaDetailHeaderInfoCell() = default;

qreal MediaDetailHeaderInfoCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return TableCell::rowHeightForObject(tableView, object);
}

QString MediaDetailHeaderInfoCell::infoText(const QXUser& user)
{
    QString text = user.ageString();
    // Each later part joins with a space only when it is non-empty: age "25", no constellation and
    // level "Lv3" give "25 Lv3".
    for (const QString& part : { user.constellationString(), user.levelString() }) {
        if (!part.isEmpty())
            text += QLatin1Char(' ') + part;
    }
    return text;
}

QString MediaDetailHeaderInfoCell::badgeImage(const QXUser& user)
{
    // The advanced check comes first, so a user with both authentications gets the golden badge.
    if (user.isAdvanceAuthenticate())
        return QStringLiteral("profile_badge_golden.png");
    if (user.isPrimaryAuthenticate())
        return QStringLiteral("profile_badge_silver.png");
    return {};
}

void MediaDetailHeaderInfoCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    // A non-user item returns before the base setObject, leaving the row as it was.
    if (!user)
        return;
    TableCell::setObject(object);
    // Before the row's first layout its width can be 0, so clipping then uses 320.
    const int rowWidth = width() > 0 ? width() : 320;

    m_myName->setText(user->nickname());
    fit(m_myName, kHeaderNameLeft, 10, rowWidth);

    // Any gender but the two clears the icon: a reused row never shows the last one's.
    const QString gender = CachedFriendsListCell::genderImage(user->gender());
    m_myGender->setImage(gender);
    // An empty image name hides the icon, so a reused row drops the previous user's gender.
    m_myGender->setVisible(!gender.isEmpty());

    m_myAvatar->setDefaultImage(QXRowParts::defaultAvatar(user));
    m_myAvatar->setUrlPath(QXUtilities::imagePath(user->avatar(), kAvatarQuality));

    const QString badge = badgeImage(*user);
    m_myBadge->setImage(badge);
    m_myBadge->setVisible(!badge.isEmpty());
    // The badge is raised above the sibling views it sits among.
    m_myBadge->raise();

    m_myInfo->setText(infoText(*user));
    fit(m_myInfo, kInfoLeft, 31, rowWidth);
}

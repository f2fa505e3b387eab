/*
 * Draws a cached friend: name, tags line, gender icon and city around the avatar. The constructor
 * makes the views at provisional frames. setObject() fills them and recomputes every position from
 * the avatar's geometry. tagsText() and genderImage() turn user fields into the shown text and
 * icon name.
 */
#include "shell/friends/CachedFriendsListCell.h"

#include "core/model/QXLocation.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"

#include <QStringList>

namespace {

const QColor kGrey(160, 160, 160);
constexpr int kNameHeight = 15;
constexpr int kGap = 5; // between the name and the line below it
constexpr int kGenderSize = 10;

// Every text label shares a white shadow one point down and right, and a transparent background.
Label* makeLabel(QWidget* parent, const QRect& frame, int pixelSize, const QColor& color)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::arial(pixelSize));
    label->setTextColor(color);
    label->setShadowColor(Qt::white);
    label->setShadowOffset(QPointF(1, 1));
    label->setBackgroundColor(Qt::transparent);
    label->setGeometry(frame);
    return label;
}

} // namespace

CachedFriendsListCell::CachedFriendsListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = makeLabel(content, QRect(84, 25, 170, kNameHeight), 14, Qt::black);
    m_myTags = makeLabel(content, QRect(85, 9, 225, 12), 10, kGrey);
    m_myGender = new QXMenuImageView(content);
    m_myGender->setGeometry(86, 25 + kNameHeight + 9, kGenderSize, kGenderSize);
    // Zero width until setObject() sizes it to its text.
    m_myCity
        = makeLabel(content, QRect(86 + kGenderSize + 2, 25 + kNameHeight + 7, 0, 12), 10, kGrey);
}

CachedFriendsListCell::~CachedFriendsListCell() = default;

qreal CachedFriendsListCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    // Rows of other item kinds keep the base class's height.
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

QString CachedFriendsListCell::tagsText(const QString& tags)
{
    // No tags shows a placeholder instead of an empty line.
    if (tags.isEmpty())
        return QStringLiteral("标签:...");
    // Each tag a run of its own: controls left open in one reach no other.
    QStringList shown = tags.split(QLatin1Char(','));
    // Example: "a,b" becomes two isolated runs joined by a space.
    for (QString& tag : shown)
        tag = BidiIsolation::isolated(tag);
    return QStringLiteral("标签:") + shown.join(QLatin1Char(' '));
}

QString CachedFriendsListCell::genderImage(int gender)
{
    // Example: 1 gives the male icon and 0 the female one.
    switch (gender) {
    case 1:
        return QStringLiteral("profile_gender_male.png");
    case 0:
        return QStringLiteral("profile_gender_female.png");
    default:
        return {};
    }
}

void CachedFriendsListCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    // Items without a user are ignored before the base class sees them, so the cell keeps what it
    // showed.
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);

    // The name sits on the avatar's middle; the tags above it, gender and city below.
    const QRect avatar = myAvatar()->geometry();
    // Example: an avatar at y 10 and 50 high gives nameTop 10 + (50 - 15) / 2 = 27; the tags then
    // go at 11 and the line below at 27 + 15 + 5 = 47.
    const int nameTop = avatar.y() + (avatar.height() - kNameHeight) / 2;
    m_myName->setText(user->nickname());
    m_myName->setGeometry(84, nameTop, 170, kNameHeight);
    m_myTags->setText(tagsText(user->tags()));
    m_myTags->move(85, nameTop - 16);

    const int belowName = nameTop + kNameHeight + kGap;
    // Any other gender clears the icon, so a recycled row never shows the last one's.
    m_myGender->setImage(genderImage(user->gender()));
    m_myGender->setGeometry(86, belowName, kGenderSize, kGenderSize);

    // A user without a location gets an empty city.
    m_myCity->setText(user->location() ? user->location()->city() : QString());
    m_myCity->sizeToFit();
    // right() is the icon's last pixel column, so an icon at 86 and 10 wide gives 95, and the city
    // starts at 95 + 3 = 98, two points past the icon.
    m_myCity->move(m_myGender->geometry().right() + 1 + 2, belowName);
}

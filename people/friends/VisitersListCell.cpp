#include "people/friends/VisitersListCell.h"

#include "core/model/QXLocation.h"
#include "core/model/QXUtilities.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

constexpr int kNameLeft = 84;
constexpr int kNameTop = 25;
constexpr int kNameWidth = 170;
constexpr int kNameHeight = 15;
constexpr int kGenderSize = 10;

} // namespace

VisitersListCell::VisitersListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::make(
        content, QRect(kNameLeft, kNameTop, kNameWidth, kNameHeight), 14, Qt::black);
    m_myVisitTime
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 0, 12), 10, UserRowLabel::kGrey);
    m_myGender = new QXMenuImageView(content);
    m_myGender->setGeometry(86, kNameTop + kNameHeight + 9, kGenderSize, kGenderSize);
    m_myCity = UserRowLabel::make(content,
        QRect(86 + kGenderSize + 2, kNameTop + kNameHeight + 7, 0, 12), 10, UserRowLabel::kGrey);
}

VisitersListCell::~VisitersListCell() = default;

qreal VisitersListCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

QString VisitersListCell::visitText(const QDateTime& visitTime)
{
    if (!visitTime.isValid())
        return {};
    return QXUtilities::formatedStringSinceDate(visitTime) + QStringLiteral("到访");
}

void VisitersListCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);

    m_myName->setText(user->nickname());
    m_myName->sizeToFit();
    m_myName->resize(qMin(m_myName->width(), kNameWidth), m_myName->height());
    const QRect avatar = myAvatar()->geometry();
    m_myName->move(kNameLeft, avatar.y() + (avatar.height() - m_myName->height()) / 2);

    m_myVisitTime->setText(visitText(user->visitTime()));
    m_myVisitTime->sizeToFit();
    m_myGender->setImage(CachedFriendsListCell::genderImage(user->gender()));
    m_myCity->setText(user->location() ? user->location()->city() : QString());
    m_myCity->sizeToFit();
}

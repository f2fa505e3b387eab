/*
 * Builds and fills a visitor row with the shared user-row helpers: the name centred on the avatar,
 * the visit time above it, and gender and city below. rowHeightForObject gives 70 for user items
 * and leaves other items to the base.
 */
#include "people/friends/VisitersListCell.h"

#include "core/model/QXUtilities.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

using UserRowLabel::kNameHeight;
using UserRowLabel::kNameLeft;
using UserRowLabel::kNameTop;
using UserRowLabel::kNameWidth;

} // namespace

VisitersListCell::VisitersListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::makeName(content);
    // Zero width at y 9 (25 - 16); setObject sizes it to its text.
    m_myVisitTime
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 0, 12), 10, UserRowLabel::kGrey);
    m_myGender = UserRowLabel::makeGender(content);
    m_myCity = UserRowLabel::makeCity(content);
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
    // Unlike the button row, the name shrinks to its text but never grows past 170, and its own
    // height is used to centre it.
    m_myName->resize(qMin(m_myName->width(), kNameWidth), m_myName->height());
    const QRect avatar = myAvatar()->geometry();
    m_myName->move(kNameLeft, avatar.y() + (avatar.height() - m_myName->height()) / 2);

    // Sized after each text so that a reused row does not keep the previous width.
    m_myVisitTime->setText(visitText(user->visitTime()));
    m_myVisitTime->sizeToFit();
    UserRowLabel::showGenderAndCity(m_myGender, m_myCity, *user);
}

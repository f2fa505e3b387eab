#include "people/friends/BlockListCell.h"

#include "people/friends/BlockListViewController.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

using UserRowLabel::kNameHeight;
using UserRowLabel::kNameLeft;
using UserRowLabel::kNameTop;
using UserRowLabel::kNameWidth;
const QRect kButtonFrame(260, 10, 50, 50);

} // namespace

BlockListCell::BlockListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::makeName(content);
    m_myTags
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 170, 12), 10, UserRowLabel::kGrey);
    // Gender and city keep the places they get here; only the name follows the avatar.
    m_myGender = UserRowLabel::makeGender(content);
    m_myCity = UserRowLabel::makeCity(content);

    m_dismissBlock = new Button(content);
    ImageLoader& images = ImageLoader::shared();
    const QSizeF size = kButtonFrame.size();
    m_dismissBlock->setImage(images.pixmap(QStringLiteral("friendDismissBlock.png"), size));
    m_dismissBlock->setImage(images.pixmap(QStringLiteral("friendDismissBlock_down.png"), size),
        ControlState::Highlighted);
    m_dismissBlock->setGeometry(kButtonFrame);
    connect(m_dismissBlock, &Button::touchUpInside, this, &BlockListCell::dismissBlock);
}

BlockListCell::~BlockListCell() = default;

qreal BlockListCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

void BlockListCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);
    m_user = user;
    m_dismissBlock->setAccessibleName(QStringLiteral("解除黑名单:") + user->nickname());

    const QRect avatar = myAvatar()->geometry();
    m_myName->setText(user->nickname());
    m_myName->move(kNameLeft, avatar.y() + (avatar.height() - kNameHeight) / 2);
    m_myTags->setText(CachedFriendsListCell::tagsText(user->tags()));
    UserRowLabel::showGenderAndCity(m_myGender, m_myCity, *user);
}

void BlockListCell::dismissBlock()
{
    if (!m_user)
        return;
    // The first screen up the parents, when it is the block list.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(up)) {
            if (auto* list = qobject_cast<BlockListViewController*>(screen)) {
                const QXUserPtr user = m_user; // the row may be reused meanwhile
                list->dismissBlock(user);
            }
            return;
        }
    }
}

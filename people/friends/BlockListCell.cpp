#include "people/friends/BlockListCell.h"

#include "core/model/QXLocation.h"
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

constexpr int kNameLeft = 84;
constexpr int kNameTop = 25;
constexpr int kNameWidth = 170;
constexpr int kNameHeight = 15;
constexpr int kGenderSize = 10;
const QRect kButtonFrame(260, 10, 50, 50);

} // namespace

BlockListCell::BlockListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::make(
        content, QRect(kNameLeft, kNameTop, kNameWidth, kNameHeight), 14, Qt::black);
    m_myTags
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 170, 12), 10, UserRowLabel::kGrey);
    // Gender and city keep the places they get here; only the name follows the avatar.
    m_myGender = new QXMenuImageView(content);
    m_myGender->setGeometry(86, kNameTop + kNameHeight + 9, kGenderSize, kGenderSize);
    m_myCity = UserRowLabel::make(content,
        QRect(86 + kGenderSize + 2, kNameTop + kNameHeight + 7, 0, 12), 10, UserRowLabel::kGrey);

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
    m_myGender->setImage(CachedFriendsListCell::genderImage(user->gender()));
    m_myCity->setText(user->location() ? user->location()->city() : QString());
    m_myCity->sizeToFit();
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

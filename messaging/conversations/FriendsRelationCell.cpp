#include "messaging/conversations/FriendsRelationCell.h"

#include "messaging/conversations/MessageViewController.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Label.h"

#include <algorithm>

namespace {

const QRect kNameFrame(84, 25, 170, 15);
const QColor kTagGreen(126, 169, 123);
const QRect kAcceptFrame(220, 10, 44, 50);
const QRect kDeclineFrame(264, 10, 44, 50);
constexpr int kGap = 5;

Button* makeButton(QWidget* parent, const QRect& frame, const QString& image)
{
    auto* button = new Button(parent);
    button->setGeometry(frame);
    ImageLoader& images = ImageLoader::shared();
    button->setBackgroundImage(images.stretchableImage(image + QStringLiteral(".png"), 0, 0));
    button->setBackgroundImage(images.stretchableImage(image + QStringLiteral("_down.png"), 0, 0),
        ControlState::Highlighted);
    return button;
}

// The screen that shows the row, when it is a conversation list.
MessageViewController* owningList(const QWidget* cell)
{
    for (QWidget* widget = cell->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(widget))
            return qobject_cast<MessageViewController*>(screen);
    }
    return nullptr;
}

} // namespace

FriendsRelationCell::FriendsRelationCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::make(content, kNameFrame, 14, Qt::black);
    m_myTags
        = UserRowLabel::make(content, QRect(85, kNameFrame.top() - 16, 170, 12), 10, kTagGreen);
    m_myTags->setText(kTagText);
    m_myTags->sizeToFit();
    m_myCity = UserRowLabel::make(content,
        QRect(kNameFrame.left(), kNameFrame.bottom() + 1 + kGap, 0, 12), 10, UserRowLabel::kGrey);

    m_acceptButton = makeButton(content, kAcceptFrame, QStringLiteral("friendAccept"));
    m_declineButton = makeButton(content, kDeclineFrame, QStringLiteral("friendIgnore"));
    connect(m_acceptButton, &Button::touchUpInside, this, &FriendsRelationCell::onAcceptTapped);
    connect(m_declineButton, &Button::touchUpInside, this, &FriendsRelationCell::onDeclineTapped);
}

FriendsRelationCell::~FriendsRelationCell() = default;

qreal FriendsRelationCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

void FriendsRelationCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);
    // Sized to the text, up to the buttons: a longer name is cut there with "…".
    m_myName->setText(user->nickname());
    m_myName->sizeToFit();
    m_myName->setGeometry(QRect(kNameFrame.topLeft(),
        QSize(std::min(m_myName->width(), kAcceptFrame.left() - kGap - kNameFrame.left()),
            m_myName->height())));
    m_myCity->setText(user->location() ? user->location()->city() : QString());
    m_myCity->sizeToFit();
    m_myCity->move(kNameFrame.left(), kNameFrame.bottom() + 1 + kGap);
}

void FriendsRelationCell::onAcceptTapped()
{
    if (MessageViewController* list = owningList(this); list && userId() > 0)
        list->acceptFriend(userId());
}

void FriendsRelationCell::onDeclineTapped()
{
    if (MessageViewController* list = owningList(this); list && userId() > 0)
        list->declineFriend(userId());
}

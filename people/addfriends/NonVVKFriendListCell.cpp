/*
 * Draws one contact row of the MSN list: a top divider line, the name, a one-line contact summary
 * and an invite button whose state follows the contact's used flag. setObject fills the row from
 * its item. A tap on the button forwards the stored contact to the nearest FriendFinder.
 */
#include "people/addfriends/NonVVKFriendListCell.h"

#include "people/addfriends/FriendFinder.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

namespace {

const QRect kButtonFrame(260, 10, 50, 50);

} // namespace

NonVVKFriendListCell::NonVVKFriendListCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    m_lineView = new QWidget(content);
    // A 2-pixel light grey line across the row's top. setObject shows it again on reused cells
    // after hideCellTopLineView hid it.
    m_lineView->setGeometry(0, 0, 320, 2);
    m_lineView->setAutoFillBackground(true);
    QPalette palette = m_lineView->palette();
    palette.setColor(QPalette::Window, QColor(233, 233, 233));
    m_lineView->setPalette(palette);

    m_myName = UserRowLabel::make(content, QRect(10, 20, 240, 14), 14, Qt::black);
    m_myDescription = UserRowLabel::make(content, QRect(10, 45, 240, 14), 12, UserRowLabel::kGrey);
    m_myDescription->setFont(Fonts::system(12));

    m_inviteFriend = new Button(content);
    ImageLoader& images = ImageLoader::shared();
    const QSizeF size = kButtonFrame.size();
    m_inviteFriend->setImage(images.pixmap(QStringLiteral("friendInvite.png"), size));
    m_inviteFriend->setImage(
        images.pixmap(QStringLiteral("friendInvite_down.png"), size), ControlState::Highlighted);
    m_inviteFriend->setImage(
        images.pixmap(QStringLiteral("friendInvite_disabled.png"), size), ControlState::Disabled);
    m_inviteFriend->setGeometry(kButtonFrame);
    connect(m_inviteFriend, &Button::touchUpInside, this, &NonVVKFriendListCell::inviteFriend);
}

NonVVKFriendListCell::~NonVVKFriendListCell() = default;

qreal NonVVKFriendListCell::rowHeightForObject(
    const TableView* tableView, const TableItemPtr& object)
{
    // Contact rows have the fixed kRowHeight; any other item gets the base height.
    if (TableObjectItem<QXThirdPartyUser>::objectOf(object))
        return kRowHeight;
    return TableCell::rowHeightForObject(tableView, object);
}

QString NonVVKFriendListCell::descriptionText(const QXThirdPartyUser& contact)
{
    // Two or more ways of reaching the contact in total give the summary text, for example one
    // address plus one phone. With exactly one, that value is shown, an address before a phone;
    // with none the result is an empty string.
    if (contact.emails().size() + contact.phones().size() >= 2)
        return QStringLiteral("多条联系方式");
    if (!contact.emails().isEmpty())
        return contact.emails().first();
    if (!contact.phones().isEmpty())
        return contact.phones().first();
    return {};
}

void NonVVKFriendListCell::setObject(const TableItemPtr& object)
{
    const QXThirdPartyUserPtr contact = TableObjectItem<QXThirdPartyUser>::objectOf(object);
    // An item that is not a contact is ignored, and the cell keeps what it showed before.
    if (!contact)
        return;
    TableCell::setObject(object);
    m_user = contact;
    m_lineView->show();
    m_myName->setText(contact->name());
    m_myDescription->setText(descriptionText(*contact));
    m_myDescription->sizeToFit();
    // The list screen's constructor marks contacts without an address as used, so their button is
    // off.
    m_inviteFriend->setEnabled(!contact->isUsed());
    m_inviteFriend->setAccessibleName(QStringLiteral("邀请:") + contact->name());
}

void NonVVKFriendListCell::hideCellTopLineView()
{
    m_lineView->hide();
}

void NonVVKFriendListCell::inviteFriend()
{
    // Reads the contact set by the last setObject; a cell never filled does nothing.
    const QXThirdPartyUserPtr contact = m_user;
    if (!contact)
        return;
    if (FriendFinder* finder = FriendFinder::of(this))
        finder->inviteUser(contact);
}

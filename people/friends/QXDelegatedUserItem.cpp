/*
 * Holds a user whose row's add-button press is passed on to a weakly held delegate, which gets the
 * item itself as a shared pointer.
 */
#include "people/friends/QXDelegatedUserItem.h"

QXDelegatedUserItem::QXDelegatedUserItem() = default;

QXDelegatedUserItem::QXDelegatedUserItem(const QJsonObject& json)
    : QXUser(json)
{ }

QXDelegatedUserItem::~QXDelegatedUserItem() = default;

std::shared_ptr<QXDelegatedUserItem> QXDelegatedUserItem::fromJson(const QJsonObject& json)
{
    return std::make_shared<QXDelegatedUserItem>(json);
}

void QXDelegatedUserItem::addUser()
{
    // shared_from_this needs the item to be owned by a shared_ptr, as fromJson makes it.
    if (QXDelegatedUserItemDelegate* delegate = m_delegate.get())
        delegate->addUser(shared_from_this());
}

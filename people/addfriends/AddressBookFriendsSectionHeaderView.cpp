/*
 * Builds an address-book section header and, for type 1, adds a "全部添加" button that forwards its
 * tap to the enclosing screen.
 */
#include "people/addfriends/AddressBookFriendsSectionHeaderView.h"

#include "people/addfriends/AddressBookFriendsViewController.h"
#include "people/addfriends/SectionHeaderButton.h"
#include "platform/kit/Button.h"

AddressBookFriendsSectionHeaderView::AddressBookFriendsSectionHeaderView(
    const QString& title, int type, QWidget* parent)
    : QXBaseSectionHeaderView(title, parent)
{
    // Type 0, or any value other than 1, keeps the plain header, and button() then returns null.
    if (type != 1)
        return;
    m_button = SectionHeaderButton::make(this, QRect(180, 2, 100, 26), QStringLiteral("全部添加"),
        SectionHeaderButton::Colour::Green);
    connect(
        m_button, &Button::touchUpInside, this, &AddressBookFriendsSectionHeaderView::addFriends);
}

AddressBookFriendsSectionHeaderView::~AddressBookFriendsSectionHeaderView() = default;

void AddressBookFriendsSectionHeaderView::addFriends()
{
    // The screen is looked up through the parent chain. Under any other kind of screen the tap
    // does nothing.
    if (auto* screen = dynamic_cast<AddressBookFriendsViewController*>(FriendFinder::of(this)))
        screen->addAllUsers();
}

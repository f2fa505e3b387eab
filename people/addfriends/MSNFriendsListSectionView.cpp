/*
 * Builds the header of one MSN list section and wires its optional button to the list screen. A
 * tap finds the enclosing screen through FriendFinder::of and asks it to add or invite the whole
 * section at once.
 */
#include "people/addfriends/MSNFriendsListSectionView.h"

#include "people/addfriends/MSNFriendsListViewController.h"
#include "people/addfriends/SectionHeaderButton.h"
#include "platform/kit/Button.h"

MSNFriendsListSectionView::MSNFriendsListSectionView(
    const QString& title, int type, QWidget* parent)
    : QXBaseSectionHeaderView(title, parent)
{
    const QRect frame(210, 3, 100, 24);
    // Any type other than 1 or 2 gets no button, so m_button stays null and button() returns null.
    if (type == 1) {
        m_button = SectionHeaderButton::make(
            this, frame, QStringLiteral("全部添加"), SectionHeaderButton::Colour::Green);
        connect(m_button, &Button::touchUpInside, this, &MSNFriendsListSectionView::addFriends);
    } else if (type == 2) {
        m_button = SectionHeaderButton::make(
            this, frame, QStringLiteral("全部邀请"), SectionHeaderButton::Colour::Gray);
        connect(m_button, &Button::touchUpInside, this, &MSNFriendsListSectionView::inviteFriends);
    }
}

MSNFriendsListSectionView::~MSNFriendsListSectionView() = default;

void MSNFriendsListSectionView::addFriends()
{
    // Does nothing unless the finder found is the MSN list screen.
    if (auto* screen = dynamic_cast<MSNFriendsListViewController*>(FriendFinder::of(this)))
        screen->addAllUsers();
}

void MSNFriendsListSectionView::inviteFriends()
{
    if (auto* screen = dynamic_cast<MSNFriendsListViewController*>(FriendFinder::of(this)))
        screen->inviteAllUsers();
}

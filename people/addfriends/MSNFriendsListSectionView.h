#pragma once

#include "shell/list/QXBaseSectionHeaderView.h"

class Button;

// The header of an MSN list section: type 1 (users already on the service) carries
// "全部添加", type 2 (contacts not yet on it) "全部邀请"; each asks the list screen to
// act on its whole section.
class MSNFriendsListSectionView final : public QXBaseSectionHeaderView
{
    Q_OBJECT

public:
    MSNFriendsListSectionView(const QString& title, int type, QWidget* parent = nullptr);
    ~MSNFriendsListSectionView() override;

    void addFriends();
    void inviteFriends();
    [[nodiscard]] Button* button() const { return m_button; }

private:
    Button* m_button = nullptr;
};

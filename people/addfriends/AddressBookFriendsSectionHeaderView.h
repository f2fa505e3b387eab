#pragma once

#include "shell/list/QXBaseSectionHeaderView.h"

class Button;

// The header of an address-book section. Type 1 (the users already on the service)
// carries "全部添加", which asks the screen to add every listed user; type 0 is the
// plain header.
class AddressBookFriendsSectionHeaderView final : public QXBaseSectionHeaderView
{
    Q_OBJECT

public:
    AddressBookFriendsSectionHeaderView(const QString& title, int type, QWidget* parent = nullptr);
    ~AddressBookFriendsSectionHeaderView() override;

    /// The button's tap.
    void addFriends();
    [[nodiscard]] Button* button() const { return m_button; }

private:
    Button* m_button = nullptr;
};

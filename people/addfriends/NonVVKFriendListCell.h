#pragma once

#include "people/addfriends/QXThirdPartyUser.h"
#include "platform/framework/table/TableCell.h"
#include "shell/list/QXTopLineHiding.h"

class Button;
class Label;

// A contact who does not use the service yet: the name, how to reach the contact (the
// one address, or "多条联系方式") and the invite button, which tells the first screen up
// the parents. The button is off for a contact already invited from that screen.
//
//   10                                     260  310
//   +--------------------------------------+----+
//   | name                                 |    |
//   | 138 0000 0000                        |邀请|
//   +--------------------------------------+----+
class NonVVKFriendListCell final : public TableCell, public QXTopLineHiding
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;

    explicit NonVVKFriendListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~NonVVKFriendListCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// What the row says under the name.
    [[nodiscard]] static QString descriptionText(const QXThirdPartyUser& contact);

    void setObject(const TableItemPtr& object) override;
    void hideCellTopLineView() override;

    /// The invite button's tap.
    void inviteFriend();

    [[nodiscard]] const QXThirdPartyUserPtr& user() const { return m_user; }
    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* descriptionLabel() const { return m_myDescription; }
    [[nodiscard]] Button* inviteButton() const { return m_inviteFriend; }
    [[nodiscard]] QWidget* lineView() const { return m_lineView; }

private:
    Label* m_myName = nullptr;
    Label* m_myDescription = nullptr;
    QWidget* m_lineView = nullptr;
    Button* m_inviteFriend = nullptr;
    QXThirdPartyUserPtr m_user;
};

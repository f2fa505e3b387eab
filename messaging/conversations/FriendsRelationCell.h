#pragma once

#include "shell/list/QXBaseTableViewCell.h"

class Button;
class Label;

// A user whose friend request waits for the member's answer: the base user row with
// "好友申请" above the name, the city below it, and the accept and ignore buttons at
// the right. The buttons answer through the conversation list that shows the row, and
// do nothing in any other screen.
//
//        84                    220   264   308
//   +----+---------------------+-----+-----+
//   |avtr| 好友申请            |     |     |
//   |    | nickname            | ok  | x   |
//   |    | city                |     |     |
//   +----+---------------------+-----+-----+
class FriendsRelationCell final : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 70;
    static inline const QString kTagText = QStringLiteral("好友申请");

    explicit FriendsRelationCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~FriendsRelationCell() override;

    /// 70 for a user, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a user item; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] Label* nameLabel() const { return m_myName; }
    [[nodiscard]] Label* tagsLabel() const { return m_myTags; }
    [[nodiscard]] Label* cityLabel() const { return m_myCity; }
    [[nodiscard]] Button* acceptButton() const { return m_acceptButton; }
    [[nodiscard]] Button* declineButton() const { return m_declineButton; }

    void onAcceptTapped();
    void onDeclineTapped();

private:
    Label* m_myName = nullptr;
    Label* m_myTags = nullptr;
    Label* m_myCity = nullptr;
    Button* m_acceptButton = nullptr;
    Button* m_declineButton = nullptr;
};

#pragma once

#include "core/model/QXUserRelation.h"
#include "platform/framework/table/TableCell.h"
#include "platform/kit/Button.h"

#include <QPointer>

// The relation row of a profile: what the member can do with this user, and "涂鸦"
// (write on the wall) always. Own profile "修改资料", friend "聊天", invited
// "已经邀请" (disabled), stranger "加为好友"; a user whose friend request awaits the
// member gets the invitation panel with accept and ignore above a wide "涂鸦".
// A button that sends a request is disabled on the touch; the rows are built again
// when the request has been answered.
class ProfileFunctionCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 30;
    static constexpr qreal kInvitationRowHeight = 122.5;

    explicit ProfileFunctionCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ProfileFunctionCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;

    [[nodiscard]] Button* leftButton() const { return m_leftButton; }
    [[nodiscard]] Button* rightButton() const { return m_rightButton; }
    /// Only in the invitation panel.
    [[nodiscard]] Button* acceptButton() const { return m_acceptButton; }
    [[nodiscard]] Button* ignoreButton() const { return m_ignoreButton; }

    /// Asks the screen to remove the friend (no button of the row uses it).
    void onRemoveTapped();

private:
    void clear();
    void buildTwoButtons(QXUserRelation relation);
    void buildInvitation();
    [[nodiscard]] Button* makeButton(const QRect& frame, const QString& title, bool green);

    QPointer<Button> m_leftButton;
    QPointer<Button> m_rightButton;
    QPointer<Button> m_acceptButton;
    QPointer<Button> m_ignoreButton;
};

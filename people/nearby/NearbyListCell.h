#pragma once

#include "shell/friends/CachedFriendsListCell.h"

// A row of the nearby list: the friend-list row (avatar, nickname, tags, gender) with
// the distance beside the gender icon and, at the right, when the user last logged in,
// coloured by how active the user is.
//
//   [avatar] | 标签:跑步 咖啡
//            | Nickname                       3小时前   <- right edge at x 310
//            | [g] 1.2km
class NearbyListCell final : public CachedFriendsListCell
{
    Q_OBJECT

public:
    explicit NearbyListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~NearbyListCell() override;

    /// 70 for a nearby user, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Fills the row from a nearby user; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] Label* distanceLabel() const { return cityLabel(); }
    [[nodiscard]] Label* loginTimeLabel() const { return m_myLoginTime; }

    /// The colour of the login time for a user's activity status.
    [[nodiscard]] static QColor colorForActiveStatus(int status);

private:
    Label* m_myLoginTime = nullptr;
};

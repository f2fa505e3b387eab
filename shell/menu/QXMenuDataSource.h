#pragma once

#include "shell/base/QXSectionDataSource.h"
#include "shell/menu/QXMenuInfoItem.h"
#include "shell/menu/QXMenuLinkItem.h"

#include <QLatin1String>

// The rows of the side menu, in one section titled "duv": the member's profile row and
// seven destinations (feed, events, square, nearby, friends, messages with the unread
// badge, settings). A row's position is also the index of the destination the menu
// container shows for it.
class QXMenuDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static constexpr QLatin1String kSectionTitle { "duv" };

    enum Row : int {
        RowUserInfo = 0,
        RowFeed,
        RowActivity,
        RowSquare,
        RowNearby,
        RowFriend,
        RowMessage,
        RowSetting,
        RowCount,
    };

    /// The eight rows, made from the signed-in account; the messages row carries the
    /// notification center's count.
    [[nodiscard]] static QList<TableItemPtr> createItems();
    /// Row 0 from the account now: nickname, signature, avatar (image quality 2) and the
    /// gender's default avatar.
    static void updateUserInfoItem(QXMenuInfoItem& item);
    /// The badge of a count: its digits above 0, else none.
    [[nodiscard]] static QString badgeText(int count);

    /// With rows of its own.
    explicit QXMenuDataSource(QObject* parent = nullptr);
    /// Shows exactly `items` (normally the menu's) in one section named `title`.
    QXMenuDataSource(
        const QList<TableItemPtr>& items, const QString& title, QObject* parent = nullptr);
    ~QXMenuDataSource() override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;

    // The rows shown, by role (null when the list has no such row).
    [[nodiscard]] QXMenuInfoItemPtr userInfoItem() const;
    [[nodiscard]] QXMenuLinkItemPtr feedLinkItem() const { return linkAt(RowFeed); }
    [[nodiscard]] QXMenuLinkItemPtr activityLinkItem() const { return linkAt(RowActivity); }
    [[nodiscard]] QXMenuLinkItemPtr squareLinkItem() const { return linkAt(RowSquare); }
    [[nodiscard]] QXMenuLinkItemPtr nearbyLinkItem() const { return linkAt(RowNearby); }
    [[nodiscard]] QXMenuLinkItemPtr friendLinkItem() const { return linkAt(RowFriend); }
    [[nodiscard]] QXMenuLinkItemPtr messageLinkItem() const { return linkAt(RowMessage); }
    [[nodiscard]] QXMenuLinkItemPtr settingLinkItem() const { return linkAt(RowSetting); }

private:
    [[nodiscard]] TableItemPtr itemAt(int row) const;
    [[nodiscard]] QXMenuLinkItemPtr linkAt(int row) const;
};

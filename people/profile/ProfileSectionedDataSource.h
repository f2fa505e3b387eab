#pragma once

#include "core/model/QXUserRelation.h"
#include "people/profile/ProfileViewModel.h"
#include "shell/base/QXSectionDataSource.h"

#include <QHash>

// The rows of a profile, rebuilt after every load of its model:
//   ""      header, Margin, relation buttons, Margin, details, Margin, tiles
//           (no first Margin while the user's own friend request awaits an answer)
//   "涂鸦墙" one row per wall post, or "Loading..." while the first page travels
//   ""      "更多" while fewer posts are read than the wall holds
// The profile rows are made again only when the user was updated or the relation
// changed, and a post keeps its row across loads, so a wall page read adds only its
// own rows and a tiles strip shown again stays as it was.
class ProfileSectionedDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kMargin = QStringLiteral("Margin");
    static inline const QString kWallTitle = QStringLiteral("涂鸦墙");
    static inline const QString kLoadingText = QStringLiteral("Loading...");
    static inline const QString kMoreText = QStringLiteral("更多");

    explicit ProfileSectionedDataSource(qint64 userId, QObject* parent = nullptr);
    ~ProfileSectionedDataSource() override;

    /// The profile's model (owned).
    [[nodiscard]] ProfileViewModel* model() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    /// Forgets the rows made so far; the next build makes every row again.
    void invalidateRows();

private:
    [[nodiscard]] const QList<TableItemPtr>& profileBlock();
    [[nodiscard]] QList<TableItemPtr> wallRows();

    ProfileViewModel* m_model;
    QList<TableItemPtr> m_block;
    QXUserRelation m_blockRelation = QXUserRelation::Stranger;
    QHash<const QXMedia*, TableItemPtr> m_wallItems;
};

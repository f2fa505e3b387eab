#pragma once

#include "people/nearby/NearByUser.h"
#include "platform/framework/table/TableCell.h"
#include "platform/base/WeakDelegate.h"

#include <QList>

class QXThumbView;
class QXThumbsTableViewCell;

// Hears which user's tile of a grid row was touched.
class QXThumbsTableViewCellDelegate
{
public:
    virtual ~QXThumbsTableViewCellDelegate() = default;
    virtual void thumbsTableViewCellDidSelectPhoto(
        QXThumbsTableViewCell* cell, const NearByUserPtr& photo)
    {
        Q_UNUSED(cell);
        Q_UNUSED(photo);
    }
};

// A row of the nearby grid: one tile per column, showing the row's first user and the
// users after it in the same source. Tiles past the loaded users are hidden.
//
//   4   75   4   75   4   75   4   75
//   +----+  +----+  +----+  +----+     y 0, each 75 x 75, row 79 high
class QXThumbsTableViewCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kThumbSize = 75;
    static constexpr int kSpacing = 4;
    static constexpr int kRowHeight = kThumbSize + kSpacing;

    QXThumbsTableViewCell();
    ~QXThumbsTableViewCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Shows the row whose first user is `object`.
    void setObject(const TableItemPtr& object) override;
    [[nodiscard]] const NearByUserPtr& photo() const { return m_photo; }

    [[nodiscard]] int columnCount() const { return int(m_thumbs.size()); }
    /// Makes one tile per column; nothing when the count is unchanged.
    void setColumnCount(int count);
    [[nodiscard]] const QList<QXThumbView*>& thumbViews() const { return m_thumbs; }

    /// Not owned; a QObject delegate is dropped when destroyed.
    void setDelegate(QXThumbsTableViewCellDelegate* delegate) { m_delegate.reset(delegate); }

    /// Passes the flag to every tile's picture loading.
    void suspendLoading(bool suspended);

    void layoutSubviews() override;

private:
    void setPhoto(const NearByUserPtr& photo);
    void assignPhotoAtIndex(int index, QXThumbView* view) const;
    void thumbTouched(int column);

    NearByUserPtr m_photo;
    QList<QXThumbView*> m_thumbs;
    WeakDelegate<QXThumbsTableViewCellDelegate> m_delegate;
};

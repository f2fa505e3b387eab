#pragma once

#include "content/rows/QXCommentTableViewItem.h"
#include "shell/base/QXSectionDataSource.h"

#include <QHash>

class ActivityDetailModel;
class ActivityDetailScreen;

// The rows of an event's detail screen, rebuilt from its model after every change:
//
//   (no title)     the event (ActivityDetailCell)
//   "评论(N)"      its comments, when it has any; N is the server's count
//   (no title)     "更多" while comments remain on the server
//
// Nothing shows before the event is in. After each rebuild the screen (not owned; null
// in tests) has its open comment strip closed and hears didFinishLoadData().
class ActivityDetailDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kMoreText = QStringLiteral("更多");

    explicit ActivityDetailDataSource(qint64 activityId, QObject* parent = nullptr);
    ~ActivityDetailDataSource() override;

    [[nodiscard]] ActivityDetailModel* activityModel() const;
    [[nodiscard]] ActivityDetailScreen* screen() const { return m_screen; }
    void setScreen(ActivityDetailScreen* screen) { m_screen = screen; }

    [[nodiscard]] static QString commentsTitle(int count);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    [[nodiscard]] QList<TableItemPtr> commentRows();

    ActivityDetailScreen* m_screen = nullptr;
    // Each comment's row, kept across rebuilds so a row keeps its identity.
    QHash<const QXComment*, QXCommentTableViewItemPtr> m_commentRows;
};

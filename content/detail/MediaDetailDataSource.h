#pragma once

#include "content/rows/QXCommentTableViewItem.h"
#include "core/model/QXMedia.h"
#include "shell/base/QXSectionDataSource.h"

#include <QHash>

class MediaDetailModel;
class MediaDetailScreen;

// The rows of a medium's detail screen, rebuilt from its model after every load:
//
//   (no title)      the creator, the picture (when there is one), the text (when not
//                   empty), the footer with time, client and place
//   "评论(N)"       the comments, or a loading row while their first page travels
//   (no title)      "更多" while comments remain on the server
//
// Nothing shows before the medium is in. The screen (not owned, null in tests: then
// nobody is asked) gets every comment row's operations and the picture's height, has
// its open comment strip closed at each rebuild and, for the medium's owner, is asked
// for the delete button.
class MediaDetailDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kLoadingText = QStringLiteral("Loading...");
    static inline const QString kMoreText = QStringLiteral("更多");

    explicit MediaDetailDataSource(qint64 mediaId, QObject* parent = nullptr);
    ~MediaDetailDataSource() override;

    [[nodiscard]] MediaDetailModel* mediaModel() const;
    [[nodiscard]] MediaDetailScreen* screen() const { return m_screen; }
    void setScreen(MediaDetailScreen* screen) { m_screen = screen; }

    /// The title of the comment section.
    [[nodiscard]] static QString commentsTitle(int count);
    /// Whether the signed-in member may delete `medium`: a member's own medium, or a wall
    /// post on the member's own wall. Never a guest.
    [[nodiscard]] static bool isDeletableByAccount(const QXMedia& medium);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    [[nodiscard]] QList<TableItemPtr> mediumRows(const QXMediaPtr& medium) const;
    [[nodiscard]] QList<TableItemPtr> commentRows();

    MediaDetailScreen* m_screen = nullptr;
    // The row of each comment shown, kept across rebuilds: a page adds rows for its own
    // comments only, and a row keeps its identity.
    QHash<const QXComment*, QXCommentTableViewItemPtr> m_commentRows;
};

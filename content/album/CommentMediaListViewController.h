#pragma once

#include "content/album/CommentMediaListDataSource.h"
#include "shell/base/QXTableViewController.h"

// "评论过的": the photos or feelings a user commented on, one row per comment by the
// comment's day, the second tab of the switch screen. A row opens its medium (the
// table's delegate opens a linked row), a link inside its text that link. Nothing here can be
// edited: the switch screen's edit button goes while this tab shows.
class CommentMediaListViewController : public QXTableViewController
{
    Q_OBJECT

public:
    ~CommentMediaListViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] CommentMediaListDataSource* commentDataSource() const;

protected:
    CommentMediaListViewController(qint64 userId, QWidget* parent);

    /// The list's data source, made once.
    [[nodiscard]] virtual CommentMediaListDataSource* makeDataSource() const = 0;

    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewWillAppear(bool animated) override;

private:
    qint64 m_userId;
};

#pragma once

#include "content/album/CommentMediaListModel.h"
#include "content/album/CommentMediaTemplate.h"
#include "shell/base/QXSectionDataSource.h"

// The sections of a user's commented photos or feelings: one row per comment, by the
// comment's day; an empty-list row when there are none; "更多" while the server has
// more. No row can be edited. The photo and feeling lists differ in their model, their
// template and the empty-list rows.
class CommentMediaListDataSource : public QXSectionDataSource
{
    Q_OBJECT

public:
    ~CommentMediaListDataSource() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] bool isOwner() const;
    [[nodiscard]] CommentMediaListModel* commentModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

protected:
    CommentMediaListDataSource(qint64 userId, CommentMediaListModel* model,
        const CommentMediaTemplate* rowTemplate, int emptyOwn, int emptyOther, QObject* parent);

private:
    qint64 m_userId;
    CommentMediaListModel* m_model;
    const CommentMediaTemplate* m_template;
    int m_emptyOwn;
    int m_emptyOther;
};

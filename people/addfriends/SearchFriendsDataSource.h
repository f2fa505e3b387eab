#pragma once

#include "shell/base/QXSectionDataSource.h"

class QXDelegatedUserItemDelegate;
class SearchFriendsModel;

// The search results: one untitled section of users (their add buttons reach
// `delegate`, not owned) and, while more pages exist, "更多". Strangers get the row with
// the add button, friends and pending requests the plain user row. No row of its own
// says that nothing was found.
class SearchFriendsDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    explicit SearchFriendsDataSource(
        QXDelegatedUserItemDelegate* delegate, QObject* parent = nullptr);
    ~SearchFriendsDataSource() override;

    [[nodiscard]] SearchFriendsModel* searchModel() const;
    void search(const QString& text);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    void rebuildSections();

private:
    QXDelegatedUserItemDelegate* m_delegate = nullptr;
};

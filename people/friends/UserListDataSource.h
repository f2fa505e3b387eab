#pragma once

#include "platform/framework/table/TableCellClass.h"
#include "shell/base/QXSectionDataSource.h"

class PagedUserListModel;

// The sections of a paged user list (friends, visitors, blocked users): the users
// under a title counting them ("好友：30"), or the list's empty row if it has one;
// then the load-more row "更多" while the server has more. Users get the given cell
// class, strings the green action row, the load-more and empty rows the shell's cells.
class UserListDataSource : public QXSectionDataSource
{
    Q_OBJECT

public:
    /// No row stands for an empty list.
    static constexpr int kNoEmptyRow = -1;

    /// `titleFormat` holds "%1" for the count (empty: the users have no title);
    /// `emptyType` is a QXEmptyListType or kNoEmptyRow.
    UserListDataSource(PagedUserListModel* model, TableCellClass userCell, QString titleFormat,
        int emptyType, QObject* parent = nullptr);
    ~UserListDataSource() override;

    [[nodiscard]] PagedUserListModel* userModel() const;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

    /// Rebuilds the sections from the model as it is now (after a user left or came
    /// back: a section that empties goes, the empty row shows when nobody is left).
    void rebuildSections();

protected:
    /// Sections placed before the users' (e.g. an action row). None by default.
    [[nodiscard]] virtual QList<TableSection> leadingSections() const { return {}; }

private:
    TableCellClass m_userCell;
    QString m_titleFormat;
    int m_emptyType;
};

#pragma once

#include "shell/base/QXSectionDataSource.h"

// The MSN contacts in their sections: users of the service get the row with the add
// button, the others the row with the invite button.
class MSNFriendsListDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    explicit MSNFriendsListDataSource(
        const QList<TableSection>& sections, QObject* parent = nullptr);
    ~MSNFriendsListDataSource() override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
};

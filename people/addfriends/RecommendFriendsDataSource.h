#pragma once

#include "shell/base/QXSectionDataSource.h"

class RecommendFriendsModel;

// The hub's rows: the three ways to find friends (text message, address book, MSN),
// then the recommended users under "系统推荐". The address-book row asks for consent
// first when the list is the hub's (`asksBeforeAddressBook`).
class RecommendFriendsDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kRecommendTitle = QStringLiteral("系统推荐");
    static inline const QString kAskAddressBookUrl
        = QStringLiteral("qx://_recommendFriendsDataSource/askForReadAddressBook");
    static inline const QString kAddressBookUrl
        = QStringLiteral("qx://user/me/friends/add/addressbook");

    explicit RecommendFriendsDataSource(bool asksBeforeAddressBook, QObject* parent = nullptr);
    ~RecommendFriendsDataSource() override;

    [[nodiscard]] RecommendFriendsModel* recommendModel() const;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
    void rebuildSections();

private:
    bool m_asksBeforeAddressBook = false;
};

#pragma once

#include "platform/framework/table/TableScreen.h"

// "访客": the recent visitors of one user's profile, a page at a time, each with when
// the visit was; a row opens the visitor's profile.
class VisitersListViewController final : public TableScreen
{
    Q_OBJECT

public:
    explicit VisitersListViewController(qint64 userId, QWidget* parent = nullptr);
    ~VisitersListViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    qint64 m_userId;
};

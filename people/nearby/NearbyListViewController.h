#pragma once

#include "shell/base/QXTableViewController.h"

// The nearby users as a list for one nearby type (0 women, 1 men, any other value
// everyone): a row per user with tags, distance and login time, 25 a page. A touched
// row opens the user's profile.
class NearbyListViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    explicit NearbyListViewController(int type, QWidget* parent = nullptr);
    ~NearbyListViewController() override;

    [[nodiscard]] int type() const { return m_type; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;

private:
    int m_type;
};

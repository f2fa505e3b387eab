#pragma once

#include "shell/base/QXTableViewController.h"

class AtMeListDataSource;

// "@me": the notices addressed to the member, 25 a page, with pull-to-refresh; a row
// opens what it is about (a link inside its text opens that link instead). Showing
// the list while the @me count is above 0, or a new @me notice while it is in front,
// clears the count and loads the list again from page 1 (a page still travelling is
// dropped for it).
class AtMeListViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    explicit AtMeListViewController(QWidget* parent = nullptr);
    ~AtMeListViewController() override;

    [[nodiscard]] AtMeListDataSource* atMeDataSource() const;

    /// Clears the @me count and reloads from page 1.
    void update();

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
};

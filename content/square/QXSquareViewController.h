#pragma once

#include "shell/base/QXTableViewController.h"

class QXSquareDataSource;

// The square ("qx://main/square"): the tiles the server defines, two a row, each
// opening its link; pull to refresh.
class QXSquareViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    explicit QXSquareViewController(QWidget* parent = nullptr);
    ~QXSquareViewController() override;

    [[nodiscard]] QXSquareDataSource* squareDataSource() const;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
};
